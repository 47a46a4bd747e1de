#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DoIp/VDoIpConnection.h"
#include "EcuSim/OdxSimulation.h"
#include "EcuSim/VEcuSimulator.h"
#include "OdxServices/VOdxServices.h"
#include "OdxTestFiles.h"
#include "RecordingListener.h"
#include "ServiceLayers.h"
#include "TempDirectory.h"

using namespace ServiceText;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{

constexpr std::uint16_t kEngine = 0x1001;
const std::string kVin = "WVWZZZ1JZXW000001";

std::string Uint(unsigned bits)
{
    return Standard("A_UINT32", bits);
}

std::string Request(const std::string& id, const std::string& params)
{
    return Message("REQUEST", id, params);
}

std::string Positive(const std::string& id, const std::string& params)
{
    return Message("POS-RESPONSE", id, params);
}

// An ECU variant "EngineV2" of the engine whose hard reset answers 51 01 07.
std::string EngineVariant()
{
    const std::string content =
        DiagComms(Service("Reset", "RQ_R2", "PR_R2")) +
        List("REQUESTS", Request("RQ_R2", CodedConst("SID", 0, "17") + CodedConst("SF", 1, "1"))) +
        List("POS-RESPONSES",
             Positive("PR_R2", CodedConst("SID", 0, "81") + CodedConst("SF", 1, "1") +
                                   CodedConst("POWER_DOWN", 2, "7")));
    return Layer("ECU-VARIANT", "EngineV2", content, OdxText::Parent("Engine"));
}

// An ECU "Engine" at 0x1001 on a protocol whose tester is 0xFE00, gateway 0x2000 and functional
// address 0xE500, with a VIN to read (22 F190) and write (2E F190), a temperature without
// default (22 0102), the time the system gives (22 0103), the extended session (10 03), a hard
// reset (11 01) and a fault memory record by DTC (19 04, a structure of a DTC and its status, then
// a field of snapshots), the DTCs by status mask (19 02, a field of such structures), a clear of
// them (14 and a group) and security access (27 01 answering a 16-bit seed, 27 02 with a 16-bit
// key), the default session (10 01) and the read of the active session (22 F186); engineRefs are
// more COMPARAM-REFs of the ECU.
std::string EngineLayers(const std::string& engineRefs = "")
{
    const std::string faults =
        List("DTC-DOPS", DtcDop("D_DTC", Uint(24), Dtc("Lamp", "1193046", "P1234", "Lamp"))) +
        List("STRUCTURES",
             Structure("S_DTC", Value("DTC", "D_DTC", At(0)) + Value("Status", "D_T", At(3))) +
                 Structure("S_SNAP", Value("Number", "D_T", At(0)))) +
        List("END-OF-PDU-FIELDS",
             EndOfPduField("F_SNAP", "S_SNAP") + EndOfPduField("F_DTCS", "S_DTC"));
    const std::string dictionary =
        Dictionary(Dop("D_VIN", Standard("A_ASCIISTRING", 136), "A_ASCIISTRING") +
                       Dop("D_T", Uint(8), "A_UINT32") + Dop("D_GROUP", Uint(24), "A_UINT32") +
                       Dop("D_W", Uint(16), "A_UINT32") +
                       Dop("D_SESSION", Uint(8), "A_UNICODE2STRING",
                           Compu("TEXTTABLE",
                                 TextScale("3", "3", "Extended") + TextScale("1", "1", "Default"))),
                   "", faults);
    const std::string comms =
        DiagComms(Service("ReadVin", "RQ_RV", "PR_RV") + Service("WriteVin", "RQ_WV", "PR_WV") +
                  Service("Temperature", "RQ_T", "PR_T") + Service("Clock", "RQ_CL", "PR_CL") +
                  Service("Extended", "RQ_X", "PR_X") + Service("Reset", "RQ_R", "PR_R") +
                  Service("Snapshot", "RQ_S", "PR_S") + Service("Report", "RQ_D", "PR_D") +
                  Service("Clear", "RQ_C", "PR_C") + Service("Seed", "RQ_SD", "PR_SD") +
                  Service("Key", "RQ_K", "PR_K") + Service("Default", "RQ_DS", "PR_DS") +
                  Service("Session", "RQ_AS", "PR_AS"));
    const std::string requests = List(
        "REQUESTS",
        Request("RQ_RV", CodedConst("SID", 0, "34") + CodedConst("DID", 1, "61840", Uint(16))) +
            Request("RQ_WV", CodedConst("SID", 0, "46") + CodedConst("DID", 1, "61840", Uint(16)) +
                                 Value("VIN", "D_VIN", At(3))) +
            Request("RQ_T", CodedConst("SID", 0, "34") + CodedConst("DID", 1, "258", Uint(16))) +
            Request("RQ_CL", CodedConst("SID", 0, "34") + CodedConst("DID", 1, "259", Uint(16))) +
            Request("RQ_X", CodedConst("SID", 0, "16") + CodedConst("SF", 1, "3")) +
            Request("RQ_R", CodedConst("SID", 0, "17") + CodedConst("SF", 1, "1")) +
            Request("RQ_S", CodedConst("SID", 0, "25") + CodedConst("SF", 1, "4") +
                                Value("DTC", "D_DTC", At(2)) + Value("Record", "D_T", At(5))) +
            Request("RQ_D", CodedConst("SID", 0, "25") + CodedConst("SF", 1, "2") +
                                Value("Mask", "D_T", At(2))) +
            Request("RQ_C", CodedConst("SID", 0, "20") + Value("Group", "D_GROUP", At(1))) +
            Request("RQ_SD", CodedConst("SID", 0, "39") + CodedConst("SF", 1, "1")) +
            Request("RQ_K", CodedConst("SID", 0, "39") + CodedConst("SF", 1, "2") +
                                Value("Key", "D_W", At(2))) +
            Request("RQ_DS", CodedConst("SID", 0, "16") + CodedConst("SF", 1, "1")) +
            Request("RQ_AS", CodedConst("SID", 0, "34") + CodedConst("DID", 1, "61830", Uint(16))));
    const std::string responses =
        List("POS-RESPONSES",
             Positive("PR_RV", CodedConst("SID", 0, "98") + Matching("DID", 1, 1, 2) +
                                   Value("VIN", "D_VIN", At(3))) +
                 Positive("PR_WV", CodedConst("SID", 0, "110") + Matching("DID", 1, 1, 2)) +
                 Positive("PR_T", CodedConst("SID", 0, "98") + Matching("DID", 1, 1, 2) +
                                      Value("T", "D_T", At(3))) +
                 Positive("PR_CL", CodedConst("SID", 0, "98") + Matching("DID", 1, 1, 2) +
                                       "<PARAM xsi:type=\"SYSTEM\" SYSPARAM=\"TIMESTAMP\">"
                                       "<SHORT-NAME>Now</SHORT-NAME>" +
                                       At(3) + "<DOP-REF ID-REF=\"D_T\"/></PARAM>\n") +
                 Positive("PR_X", CodedConst("SID", 0, "80") + CodedConst("SF", 1, "3")) +
                 Positive("PR_R", CodedConst("SID", 0, "81") + CodedConst("SF", 1, "1")) +
                 Positive("PR_S", CodedConst("SID", 0, "89") + Matching("SF", 1, 1, 1) +
                                      Value("Record", "S_DTC", At(2)) +
                                      Value("Snapshots", "F_SNAP", At(6))) +
                 Positive("PR_D", CodedConst("SID", 0, "89") + Matching("SF", 1, 1, 1) +
                                      Value("Available", "D_T", At(2)) +
                                      Value("DTCs", "F_DTCS", At(3))) +
                 Positive("PR_C", CodedConst("SID", 0, "84")) +
                 Positive("PR_SD", CodedConst("SID", 0, "103") + CodedConst("SF", 1, "1") +
                                       Value("Seed", "D_W", At(2))) +
                 Positive("PR_K", CodedConst("SID", 0, "103") + CodedConst("SF", 1, "2")) +
                 Positive("PR_DS", CodedConst("SID", 0, "80") + CodedConst("SF", 1, "1")) +
                 Positive("PR_AS", CodedConst("SID", 0, "98") + Matching("DID", 1, 1, 2) +
                                       Value("Session", "D_SESSION", At(3))));
    const std::string network =
        List("COMPARAM-REFS",
             OdxText::Table({{"0x1001", "Engine"}}, "IP.CP_UniqueRespIdTable") + engineRefs);
    return OdxText::Container(
        OdxText::Protocols(
            OdxText::Protocol("PR", "IP",
                              OdxText::Ref("IP.CP_DoIPLogicalTesterAddress", "0xFE00") +
                                  OdxText::Ref("IP.CP_DoIPLogicalGatewayAddress", "0x2000") +
                                  OdxText::Ref("IP.CP_DoIPLogicalFunctionalAddress", "0xE500"))) +
        OdxText::Bases(Layer("BASE-VARIANT", "Engine",
                             dictionary + comms + requests + responses + network,
                             OdxText::Parent("PR"))) +
        OdxText::Variants(EngineVariant()));
}

DoIp::VBytes Bytes(const std::string& hex)
{
    return OdxBytesOfHex(hex);
}

std::string HexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += std::string{kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

std::string HexOfText(const std::string& text)
{
    return HexOf(std::vector<std::uint8_t>(text.begin(), text.end()));
}

class OdxSimulation : public ::testing::Test
{
protected:
    std::string WritePdx(const std::string& layers, const std::string& name = "vehicle.pdx") const
    {
        const std::vector<std::pair<std::string, std::string>> entries{
            {"index.xml", OdxText::Catalog({"Layers.odx-d", "Stacks.odx-c", "DoIp.odx-cs"})},
            {"Layers.odx-d", layers},
            {"Stacks.odx-c", OdxText::Stacks()},
            {"DoIp.odx-cs", OdxText::DoIpSubset()}};
        const std::string path = mDirectory.PathOf(name);
        WriteZip(path, entries);
        return path;
    }

    VSimulatorConfig Config(const std::string& values = "",
                            const std::vector<std::string>& variants = {})
    {
        const std::string valuesPath =
            values.empty() ? "" : mDirectory.Write("values.json", values);
        return SimulatorConfigFromOdx({WritePdx(EngineLayers())}, variants, valuesPath, mNotes);
    }

    // The engine's answer as hex; "-" for none.
    static std::string Answer(const VSimulatorConfig& config, const std::string& request)
    {
        const IEcuServices& services = *config.mEcus.at(0).mpServices;
        const std::optional<DoIp::VBytes> answer =
            services.Answer(Bytes(request), *services.NewMemory());
        return answer ? HexOf(*answer) : "-";
    }

    template <typename TCall> static std::string ErrorOf(TCall call)
    {
        try
        {
            call();
        }
        catch (const VSimulatorConfigError& error)
        {
            return error.what();
        }
        ADD_FAILURE() << "no error";
        return "";
    }

    VTempDirectory mDirectory;
    std::vector<std::string> mNotes;
};

struct VAnswerCase
{
    const char* mpName;
    std::string mRequest;
    std::string mAnswer;
};

void PrintTo(const VAnswerCase& answerCase, std::ostream* pOut)
{
    *pOut << answerCase.mpName;
}

class OdxSimulationAnswer : public OdxSimulation, public ::testing::WithParamInterface<VAnswerCase>
{
};

} // namespace

TEST_F(OdxSimulation, AddressesComeFromTheDataAndItsTesterIsAcceptedBesideTheDefaultRange)
{
    const VSimulatorConfig config = Config();

    EXPECT_EQ(config.mEntityAddress, 0x2000);
    EXPECT_EQ(config.mFunctionalAddress, 0xE500);

    ASSERT_EQ(config.mEcus.size(), 1u);
    EXPECT_EQ(config.mEcus[0].mName, "Engine");
    EXPECT_EQ(config.mEcus[0].mLogicalAddress, kEngine);
    ASSERT_EQ(config.mTesterAddresses.size(), 2u);
    EXPECT_EQ(config.mTesterAddresses[0].mFirst, 0x0E00);
    EXPECT_EQ(config.mTesterAddresses[0].mLast, 0x0FFF);
    EXPECT_EQ(config.mTesterAddresses[1].mFirst, 0xFE00);
    EXPECT_EQ(config.mTesterAddresses[1].mLast, 0xFE00);
    EXPECT_THAT(mNotes, ::testing::IsEmpty());
}

TEST_F(OdxSimulation, TesterThatAnEcuAsksForIsAcceptedToo)
{
    const std::string pdx =
        WritePdx(EngineLayers(OdxText::Ref("IP.CP_DoIPLogicalTesterAddress", "0xFE01")));

    const VSimulatorConfig config = SimulatorConfigFromOdx({pdx}, {}, "", mNotes);

    ASSERT_EQ(config.mTesterAddresses.size(), 3u);
    EXPECT_EQ(config.mTesterAddresses[1].mFirst, 0xFE00);
    EXPECT_EQ(config.mTesterAddresses[2].mFirst, 0xFE01);
    EXPECT_EQ(config.mTesterAddresses[2].mLast, 0xFE01);
}

TEST_F(OdxSimulation, EcuVariantAnswersItsOwnServiceAndInheritsTheOthers)
{
    const VSimulatorConfig config = Config("", {"EngineV2"});

    EXPECT_EQ(Answer(config, "1101"), "510107");
    EXPECT_EQ(Answer(config, "1003"), "5003");
}

TEST_F(OdxSimulation, DirectoryStandsForTheArchivesInIt)
{
    WritePdx(EngineLayers(), "Engine.pdx");
    mDirectory.Write("notes.txt", "not an archive");

    const VSimulatorConfig config = SimulatorConfigFromOdx({mDirectory.Path()}, {}, "", mNotes);

    ASSERT_EQ(config.mEcus.size(), 1u);
    EXPECT_EQ(config.mEcus[0].mName, "Engine");
    EXPECT_EQ(Answer(config, "1003"), "5003");
}

TEST_P(OdxSimulationAnswer, AnswersFromTheServicesConstants)
{
    EXPECT_EQ(Answer(Config(), GetParam().mRequest), GetParam().mAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, OdxSimulationAnswer,
    ::testing::Values(
        // A text without default fills its length with spaces, a number is zero.
        VAnswerCase{"TextOfSpaces", "22F190", "62F190" + HexOfText(std::string(17, ' '))},
        VAnswerCase{"NumberOfZero", "220102", "62010200"},
        VAnswerCase{"SystemValueOfZero", "220103", "62010300"},
        // A structure takes zeros of its own parameters: the first DTC, status 0; a field none.
        VAnswerCase{"StructureOfZeros", "1904123456FF", "590412345600"},
        VAnswerCase{"SubFunction", "1003", "5003"}, VAnswerCase{"SuppressedPositive", "1083", "-"},
        VAnswerCase{"BaseVariantsService", "1101", "5101"},
        VAnswerCase{"Written", "2EF190" + HexOfText(kVin), "6EF190"},
        VAnswerCase{"UnknownService", "3E00", "7F3E11"},
        VAnswerCase{"UnknownSubFunction", "1002", "7F1012"},
        VAnswerCase{"UnknownSubFunctionSuppressed", "1182", "7F1112"},
        VAnswerCase{"UnknownIdentifier", "22F191", "7F2231"},
        VAnswerCase{"UnknownIdentifierSecondByte", "2201FF", "7F2231"},
        VAnswerCase{"CutShort", "22F1", "7F2213"}, VAnswerCase{"OnlyTheService", "10", "7F1013"},
        VAnswerCase{"TooLong", "22F19000", "7F2213"},
        VAnswerCase{"WriteWithoutData", "2EF190", "7F2E13"}, VAnswerCase{"Empty", "", "-"}),
    [](const ::testing::TestParamInfo<VAnswerCase>& given) { return given.param.mpName; });

TEST_F(OdxSimulation, ValuesFileSetsThePositiveResponses)
{
    const VSimulatorConfig config =
        Config(R"({"Engine": {"ReadVin": {"VIN": ")" + kVin + R"("}, "Temperature": {"T": 42}}})");

    EXPECT_EQ(Answer(config, "22F190"), "62F190" + HexOfText(kVin));
    EXPECT_EQ(Answer(config, "220102"), "6201022A");
}

TEST_F(OdxSimulation, SecurityAccessGivesTheSeedAndTakesTheKeyOfTheValuesElseAny)
{
    const VSimulatorConfig config =
        Config(R"({"Engine": {"Seed": {"Seed": "0x1234"}, "Key": {"Key": "0xBEEF"}}})");

    EXPECT_EQ(Answer(config, "2701"), "67011234");
    EXPECT_EQ(Answer(config, "2702BEEF"), "6702");
    EXPECT_EQ(Answer(config, "27020000"), "7F2735");
    EXPECT_EQ(Answer(Config(), "27020000"), "6702");
}

TEST_F(OdxSimulation, ResponseThatCannotBeMadeIsNamedAndRejected)
{
    const VSimulatorConfig config = Config(R"({"Engine": {"Temperature": {"T": 300}}})");

    EXPECT_EQ(Answer(config, "220102"), "7F2210");
    EXPECT_EQ(Answer(config, "1003"), "5003");
    ASSERT_EQ(mNotes.size(), 1u);
    EXPECT_THAT(mNotes[0], HasSubstr("ECU Engine, service Temperature is answered with "
                                     "generalReject: "));
    EXPECT_THAT(mNotes[0], HasSubstr("parameter T"));
}

TEST_F(OdxSimulation, ValuesFileNamesWhatTheDataLacks)
{
    EXPECT_THAT(ErrorOf([&] { Config(R"({"Gearbox": {"ReadVin": {"VIN": "X"}}})"); }),
                HasSubstr("values.json: no DoIP ECU Gearbox in the data"));
    EXPECT_THAT(ErrorOf([&] { Config(R"({"Engine": {"ReadMileage": {"KM": 1}}})"); }),
                HasSubstr("values for service \"ReadMileage\", which ECU Engine does not have"));
    EXPECT_THAT(ErrorOf([&] { Config(R"({"Engine": ["ReadVin"]})"); }),
                HasSubstr("values.json: /Engine: expected {\"ECU\": {\"SERVICE\": {\"NAME\": "
                          "VALUE}}}"));
}

TEST_F(OdxSimulation, TesterOfTheDataReadsOverDoIp)
{
    VEcuSimulator simulator(Config(R"({"Engine": {"ReadVin": {"VIN": ")" + kVin + R"("}}})"));
    simulator.Start("127.0.0.1", 0, 0);
    VRecordingListener listener;
    DoIp::VDoIpConnection connection(&listener);
    connection.Connect({"127.0.0.1", simulator.TcpPort()}, 5s);
    connection.ActivateRouting(0xFE00, 5s);

    connection.SendDiagnostic(kEngine, Bytes("22F190"), 5s);
    // To the functional address of the data; an unknown DID is not answered there.
    connection.SendDiagnostic(0xE500, Bytes("22F191"), 5s);
    connection.SendDiagnostic(0xE500, Bytes("1003"), 5s);
    const auto messages = listener.WaitForMessages(2);

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].mSource, kEngine);
    EXPECT_EQ(messages[0].mTarget, 0xFE00);
    EXPECT_EQ(HexOf(messages[0].mUserData), "62F190" + HexOfText(kVin));
    EXPECT_EQ(messages[1].mSource, kEngine);
    EXPECT_EQ(HexOf(messages[1].mUserData), "5003");
    connection.Close();
    simulator.Stop();
}

// A tester's message to the engine and the engine's answer as hex, over one connection.
class VEngineTester
{
public:
    explicit VEngineTester(const VEcuSimulator& simulator) : mConnection(&mListener)
    {
        mConnection.Connect({"127.0.0.1", simulator.TcpPort()}, 5s);
        mConnection.ActivateRouting(0xFE00, 5s);
    }

    ~VEngineTester() { mConnection.Close(); }

    std::string Ask(const std::string& request)
    {
        mConnection.SendDiagnostic(kEngine, Bytes(request), 5s);
        const auto messages = mListener.WaitForMessages(++mAnswers);
        return messages.size() == mAnswers ? HexOf(messages.back().mUserData) : "none";
    }

private:
    VRecordingListener mListener;
    DoIp::VDoIpConnection mConnection;
    std::size_t mAnswers = 0;
};

TEST_F(OdxSimulation, WrittenDataIsWhatLaterReadsAnswerOnEveryConnection)
{
    VEcuSimulator simulator(Config());
    simulator.Start("127.0.0.1", 0, 0);
    {
        VEngineTester tester(simulator);

        EXPECT_EQ(tester.Ask("22F190"), "62F190" + HexOfText(std::string(17, ' ')));
        EXPECT_EQ(tester.Ask("2EF190" + HexOfText(kVin)), "6EF190");
        EXPECT_EQ(tester.Ask("22F190"), "62F190" + HexOfText(kVin));
        // Bytes that the read would not decode are refused and change nothing.
        EXPECT_EQ(tester.Ask("2EF190414243"), "7F2E13");
        EXPECT_EQ(tester.Ask("22F190"), "62F190" + HexOfText(kVin));
    }
    VEngineTester other(simulator);
    EXPECT_EQ(other.Ask("22F190"), "62F190" + HexOfText(kVin));
    simulator.Stop();
}

// The engine's answers, as hex, to the requests sent in turn over one connection.
std::vector<std::string> AnswersInTurn(const VSimulatorConfig& config,
                                       const std::vector<std::string>& requests)
{
    VEcuSimulator simulator(config);
    simulator.Start("127.0.0.1", 0, 0);
    std::vector<std::string> answers;
    {
        VEngineTester tester(simulator);
        for (const std::string& request : requests)
            answers.push_back(tester.Ask(request));
    }
    simulator.Stop();
    return answers;
}

TEST_F(OdxSimulation, ClearedFaultMemoryReportsNoDtc)
{
    // The report of one DTC's record is no list of DTCs: it stays.
    EXPECT_THAT(
        AnswersInTurn(Config(R"({"Engine": {"Report": {"DTCs": [{"DTC": "Lamp", "Status": 9}]}}})"),
                      {"1902FF", "14FFFFFF", "1902FF", "1904123456FF"}),
        ElementsAre("59020012345609", "54", "590200", "590412345600"));
}

TEST_F(OdxSimulation, ActiveSessionIsTheOneTheLastSessionControlOrResetLeft)
{
    EXPECT_THAT(AnswersInTurn(Config(), {"22F186", "1003", "22F186", "1101", "22F186"}),
                ElementsAre("62F18601", "5003", "62F18603", "5101", "62F18601"));
}
