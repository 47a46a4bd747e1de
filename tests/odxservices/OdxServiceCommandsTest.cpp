// harwickctl's services, encode and decode, run as a process on small layers.
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"
#include "TempDirectory.h"

using namespace ServiceText;
using testing::HasSubstr;

namespace
{

// Service "Read": 22 F1 90; its positive response 62, the DID repeated and a 4-byte ASCII Name;
// service "Write": 2E F1 90 and the Name; the global negative response 7F, the SID, the code.
std::string Layers()
{
    // 32 bits of ASCII make Name exactly four characters long: "ABCD" is 41424344, and a fifth
    // character is refused.
    const std::string dops = Dop("NAME", Standard("A_ASCIISTRING", 32), "A_UNICODE2STRING") +
                             Dop("BYTE", Standard("A_UINT32", 8), "A_UINT32");
    // Shared by both requests: 61840 is F190, two bytes from byte 1, so that Name starts at byte
    // 3.
    const std::string did = CodedConst("DID", 1, "61840", Standard("A_UINT32", 16));
    // Write names no positive response, and neither service has a negative one of its own; a
    // message that starts with 7F can fit only GNR.
    const std::string content =
        Dictionary(dops) + DiagComms(Service("Read", "RQ.R", "PR.R") + Service("Write", "RQ.W")) +
        List("REQUESTS",
             Message("REQUEST", "RQ.R", CodedConst("SID", 0, "34") + did) +
                 Message("REQUEST", "RQ.W",
                         CodedConst("SID", 0, "46") + did + Value("Name", "NAME", At(3)))) +
        List("POS-RESPONSES", Message("POS-RESPONSE", "PR.R",
                                      CodedConst("SID", 0, "98") + Matching("DID", 1, 1, 2) +
                                          Value("Name", "NAME", At(3)))) +
        List("GLOBAL-NEG-RESPONSES",
             Message("GLOBAL-NEG-RESPONSE", "GNR",
                     CodedConst("SID", 0, "127") + Value("SIDRQ", "BYTE", At(1)) +
                         Value("NRC", "BYTE", At(2))));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

// What a finished run of the program left behind: its exit code and the full text of both output
// streams.
struct VRun
{
    int mExitCode;
    std::string mOut;
    std::string mErr;
};

class OdxServiceCommandsTest : public testing::Test
{
protected:
    // harwickctl with the command, the layers' file and the other arguments.
    VRun Run(const std::string& command, const std::vector<std::string>& others) const
    {
        // The program's path comes first, then the command and the layers' file, so a test passes
        // just what follows these, beginning with the ECU.
        std::vector<std::string> arguments{HARWICKCTL_PATH, command, mConfig};
        arguments.insert(arguments.end(), others.begin(), others.end());
        // The same two files serve every run of a test, so their texts are copied into the VRun
        // before the next run writes to them.
        const std::string out = mDirectory.PathOf("out.txt");
        const std::string err = mDirectory.PathOf("err.txt");
        const int exitCode = RunChildProcess(arguments, out, err);
        return VRun{exitCode, Contents(out), Contents(err)};
    }

    static std::string Contents(const std::string& path)
    {
        // Binary mode keeps line ends as the program wrote them, since the tests compare whole
        // outputs, the final newline included.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        // An empty file inserts no characters and sets the fail bit of text, but str() still
        // returns an empty string, as the check for no output needs.
        text << file.rdbuf();
        return text.str();
    }

    // Must be declared before mConfig, whose initializer writes into this directory; members are
    // initialized in the order of their declaration.
    VTempDirectory mDirectory;
    // googletest makes a new fixture for each test, so each one writes its own copy of the layers.
    std::string mConfig = mDirectory.Write("Services.odx-d", OdxText::Container(Layers()));
};

} // namespace

TEST_F(OdxServiceCommandsTest, EncodePrintsTheRequestAsHex)
{
    // 2E and F190 are constants, so Name is the only value to give; its letters follow as 41 to
    // 44.
    const VRun run = Run("encode", {"ECU", "Write", "Name=ABCD"});
    EXPECT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_EQ(run.mOut, "2EF19041424344\n");
}

TEST_F(OdxServiceCommandsTest, EncodeMakesAResponseThatRepeatsTheRequestGiven)
{
    // The bytes F1 90 in the answer come from the request option, and WXYZ adds 57 58 59 5A.
    const VRun run =
        Run("encode", {"ECU", "Read", "--response", "PR.R", "--request", "22F190", "Name=WXYZ"});
    EXPECT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_EQ(run.mOut, "62F1905758595A\n");
}

TEST_F(OdxServiceCommandsTest, DecodeJsonNamesTheResponseAndEachValue)
{
    // The message arrives as two arguments in different spellings, one with spaces and one with
    // 0x, and is decoded as one run of seven bytes.
    const VRun run = Run("decode", {"ECU", "Read", "62 F1 90", "0x41424344", "--format", "json"});
    // Stops the test here on a failure, because parsing an output that is not JSON would throw and
    // hide the program's own error text.
    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    const nlohmann::json decoded = nlohmann::json::parse(run.mOut);
    EXPECT_EQ(decoded.at("response"), "PR.R");
    EXPECT_EQ(decoded.at("positive"), true);
    // Compared as a JSON object: names, values and types must agree, with numbers for SID and DID
    // and a text for Name, but the order of the names is not checked.
    EXPECT_EQ(decoded.at("params"),
              nlohmann::json::parse(R"({"SID": 98, "DID": 61840, "Name": "ABCD"})"));
    // A positive response leaves the key out altogether instead of giving an empty name.
    EXPECT_FALSE(decoded.contains("nrcName")) << run.mOut;
}

TEST_F(OdxServiceCommandsTest, DecodeJsonNamesANegativeResponsesCode)
{
    // 31 is 49. The layers give that code no text, so nrcName is the UDS name, while params keeps
    // the plain number.
    const VRun run = Run("decode", {"ECU", "Read", "7F2231", "--format", "json"});
    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    const nlohmann::json decoded = nlohmann::json::parse(run.mOut);
    EXPECT_EQ(decoded.at("response"), "GNR");
    EXPECT_EQ(decoded.at("positive"), false);
    EXPECT_EQ(decoded.at("nrcName"), "requestOutOfRange");
    EXPECT_EQ(decoded.at("params"),
              nlohmann::json::parse(R"({"SID": 127, "SIDRQ": 34, "NRC": 49})"));
}

TEST_F(OdxServiceCommandsTest, ServicesJsonListsEachServiceWithItsPrefix)
{
    const VRun run = Run("services", {"ECU", "--format", "json"});
    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    const nlohmann::json listed = nlohmann::json::parse(run.mOut).at("ECU");
    // An assertion rather than an expectation, because indexing a constant JSON array past its end
    // is undefined.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].at("name"), "Read");
    EXPECT_EQ(listed[0].at("prefix"), "22F190");
    // Write's parameters are SID, DID and Name, so index 2 is Name. Its type is the physical one;
    // the coded type would be A_ASCIISTRING.
    EXPECT_EQ(listed[1].at("request").at("params")[2].at("type"), "A_UNICODE2STRING");
}

TEST_F(OdxServiceCommandsTest, RefusalsGoToStandardErrorWithExitCode2)
{
    // Nine digits leave half a byte over. Standard output has to stay empty, so that a caller
    // reading it never takes a refusal for a result.
    const VRun shifted = Run("decode", {"ECU", "Read", "62F190414"});
    EXPECT_EQ(shifted.mExitCode, 2);
    EXPECT_EQ(shifted.mOut, "");
    EXPECT_THAT(shifted.mErr, HasSubstr("is not hex of whole bytes: 9 digits at character 1"));
    const VRun tooLong = Run("encode", {"ECU", "Write", "Name=ABCDE"});
    EXPECT_EQ(tooLong.mExitCode, 2);
    EXPECT_EQ(tooLong.mErr,
              "harwickctl: service Write: parameter Name: 5 bytes; expected exactly 4\n");
    // Without an equals sign the argument is refused as it stands, although Name is a parameter of
    // the service.
    EXPECT_EQ(Run("encode", {"ECU", "Write", "Name"}).mErr,
              "harwickctl: \"Name\" is no NAME=VALUE\n");
}
