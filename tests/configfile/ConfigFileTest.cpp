/*
 * Tests how a vehicle configuration is loaded from a JSON file, a text in memory, a device or a
 * pipe. A test usually writes a text through the fixture's Write(), loads it, and compares either
 * the returned collection with hand-built descriptors or the error message with the expected place
 * and reason. ErrorOfLoading() turns the thrown VConfigFileError into a string, so that a refusal
 * is checked like a value. Expectations about ODX data depend on HasOdxReader(), which tells
 * whether the build can read it. The device and pipe cases are left out on Windows; the pipe
 * fixture adds a writer thread that has to be started before loading.
 */
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigDescCompare.h"
#include "ConfigFile/VConfigFile.h"
#include "TempDirectory.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace
{

std::string MessageOf(const VException& exception)
{
    return exception.GetMessage().c_str();
}

// A path that cannot be opened gives an empty string and no error, because nothing can be inserted
// from the unopened buffer. The caller has to check for the content it needs, as the test of the
// documented example does with its first ASSERT_NE.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each case writes its files into a directory of its own.
class ConfigFileTest : public testing::Test
{
protected:
    // The same name that Write() uses, so that a test can match the path at the start of an error
    // message.
    std::string Path() const { return mDirectory.PathOf("vehicle.json"); }

    std::string Write(const std::string& text) const
    {
        return mDirectory.Write("vehicle.json", text);
    }

    // The message of the error that loading the file throws.
    static std::string ErrorOfLoading(const std::string& path,
                                      const VConfigFileOptions& options = VConfigFileOptions())
    {
        // Only VConfigFileError counts as a refusal. An exception of an unrelated type leaves this
        // function and makes GoogleTest fail the test.
        try
        {
            LoadConfigFile(path, options);
        }
        catch (const VConfigFileError& error)
        {
            return MessageOf(error);
        }
        // FAIL() would not compile here, since it returns without a value. The failure is recorded
        // instead, and the empty string then also misses the message the caller expects.
        ADD_FAILURE() << "loaded without error: " << path;
        return "";
    }

    VTempDirectory mDirectory;
};

TEST_F(ConfigFileTest, EveryFieldOfAGoodFileLandsInTheConfiguration)
{
    // Engine gives each optional list of an ECU, while Gearbox gives only a key and a channel, so
    // one file covers both filled and omitted fields. Engine_Tx has an empty role and Engine_Rx
    // has none; both must end up with the same empty role.
    const VSubnetComParamConfigColl config = LoadConfigFile(Write(R"({
      "busSystem": { "key": "CAN_HS", "type": "BusSystem", "role": "Main",
                     "comParams": { "CP_Baudrate": "500000", "Alpha": "1" } },
      "ecus": [
        { "key": "Engine", "type": "Ecu", "role": "Motor",
          "channel": { "key": "Engine_Phys", "type": "Phys", "role": "Diag" },
          "transmitters": [ { "key": "Engine_Tx", "type": "IsoTp", "role": "" } ],
          "receivers": [ { "key": "Engine_Rx", "type": "IsoTp" },
                         { "key": "Engine_Uudt", "type": "Can", "role": "Uudt" } ],
          "links": [ { "source": "Engine_Phys", "target": "Engine_Tx" },
                     { "source": "Engine_Rx", "target": "Engine_Uudt" } ],
          "comParams": { "CP_P2Max": "50000", "CP_CanPhysReqId": "0x7E0" } },
        { "key": "Gearbox", "channel": { "key": "Gearbox_Phys", "type": "Phys" } }
      ],
      "funcGroups": [
        { "key": "Emissions", "type": "Group", "role": "Obd",
          "channel": { "key": "Emissions_Func", "type": "Func" },
          "transmitters": [ { "key": "Emissions_Tx", "type": "AutosarFrTp", "role": "Fr" } ],
          "links": [ { "source": "Emissions_Func", "target": "Emissions_Tx" } ],
          "ecus": [ "Gearbox", "Engine", "Absent" ],
          "comParams": { "CP_CanFuncReqId": "0x7DF" } }
      ]
    })"));

    const VResourceDesc engine{"Engine", "Ecu", "Motor"};
    const VResourceDesc enginePhys{"Engine_Phys", "Phys", "Diag"};
    const VResourceDesc engineTx{"Engine_Tx", "IsoTp", ""};
    const VResourceDesc engineRx{"Engine_Rx", "IsoTp", ""};
    const VResourceDesc engineUudt{"Engine_Uudt", "Can", "Uudt"};
    const VResourceDesc emissionsFunc{"Emissions_Func", "Func", ""};
    const VResourceDesc emissionsTx{"Emissions_Tx", "AutosarFrTp", "Fr"};

    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"CAN_HS", "BusSystem", "Main"}));
    // The parameters keep the order of the file. CP_Baudrate comes before Alpha on purpose: a
    // reader that sorted the names would return them the other way round and fail here.
    EXPECT_EQ(config.mBusSystemComParams,
              (std::vector<VComParam>{{"CP_Baudrate", "500000"}, {"Alpha", "1"}}));

    // An ASSERT, because the elements are indexed next; with fewer than two ECUs the test must
    // stop here.
    ASSERT_EQ(config.mEcus.size(), 2u);
    const VEcuDesc& first = config.mEcus[0];
    EXPECT_EQ(first.mId, engine);
    EXPECT_EQ(first.mDiagChannelPhys, enginePhys);
    EXPECT_EQ(first.mTransmitters, std::vector<VResourceDesc>{engineTx});
    EXPECT_EQ(first.mReceivers, (std::vector<VResourceDesc>{engineRx, engineUudt}));
    // The file names link ends by key alone, but the loaded link holds the full descriptors.
    // "Engine_Phys" becomes the resource with type Phys and role Diag.
    EXPECT_EQ(first.mLinks,
              (std::vector<VLinkDesc>{{enginePhys, engineTx}, {engineRx, engineUudt}}));
    EXPECT_EQ(first.mComParams,
              (std::vector<VComParam>{{"CP_P2Max", "50000"}, {"CP_CanPhysReqId", "0x7E0"}}));

    const VEcuDesc& second = config.mEcus[1];
    EXPECT_EQ(second.mId, (VResourceDesc{"Gearbox", "", ""}));
    EXPECT_EQ(second.mDiagChannelPhys, (VResourceDesc{"Gearbox_Phys", "Phys", ""}));
    EXPECT_TRUE(second.mTransmitters.empty());
    EXPECT_TRUE(second.mReceivers.empty());
    EXPECT_TRUE(second.mLinks.empty());
    EXPECT_TRUE(second.mComParams.empty());

    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    const VFuncGroupDesc& group = config.mFuncGroups[0];
    EXPECT_EQ(group.mId, (VResourceDesc{"Emissions", "Group", "Obd"}));
    EXPECT_EQ(group.mDiagChannelFunc, emissionsFunc);
    EXPECT_EQ(group.mTransmitters, std::vector<VResourceDesc>{emissionsTx});
    EXPECT_EQ(group.mLinks, (std::vector<VLinkDesc>{{emissionsFunc, emissionsTx}}));
    // Members keep the order of the group's own list, not that of the ECUs in the file. Gearbox
    // and Engine are replaced by their full descriptors. Absent matches no ECU and is kept with
    // only its key, whereas a link end that matches nothing is an error.
    EXPECT_EQ(group.mEcus, (std::vector<VResourceDesc>{second.mId, engine, {"Absent", "", ""}}));
    EXPECT_EQ(group.mComParams, (std::vector<VComParam>{{"CP_CanFuncReqId", "0x7DF"}}));
}

TEST_F(ConfigFileTest, AFileWithOnlyABusSystemDescribesNoNodes)
{
    const VSubnetComParamConfigColl config =
        LoadConfigFile(Write(R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })"));

    EXPECT_EQ(config.mBusSystem, (VResourceDesc{"CAN", "BusSystem", ""}));
    EXPECT_TRUE(config.mBusSystemComParams.empty());
    EXPECT_TRUE(config.mEcus.empty());
    EXPECT_TRUE(config.mFuncGroups.empty());
}

TEST_F(ConfigFileTest, ALinkEndIsItsOwnNodesResourceFirstAndElseTheFirstOfTheFile)
{
    // "Shared" is declared twice with different types, in A as IsoTp and in B as Can, so the type
    // in a loaded link shows which declaration was chosen. The link in A points to B_Rx, which is
    // declared later in the file, so ends can be resolved only once all resources are known.
    const VSubnetComParamConfigColl config = LoadConfigFile(Write(R"({
      "busSystem": { "key": "CAN", "type": "BusSystem" },
      "ecus": [
        { "key": "A", "channel": { "key": "A_Phys", "type": "Phys" },
          "transmitters": [ { "key": "Shared", "type": "IsoTp" } ],
          "links": [ { "source": "A_Phys", "target": "B_Rx" } ] },
        { "key": "B", "channel": { "key": "B_Phys", "type": "Phys" },
          "receivers": [ { "key": "B_Rx", "type": "IsoTp" },
                         { "key": "Shared", "type": "Can", "role": "Uudt" } ],
          "links": [ { "source": "B_Rx", "target": "Shared" } ] }
      ],
      "funcGroups": [
        { "key": "G", "channel": { "key": "G_Func", "type": "Func" },
          "links": [ { "source": "Shared", "target": "CAN" } ] }
      ]
    })"));

    const VResourceDesc bRx{"B_Rx", "IsoTp", ""};
    const VResourceDesc sharedOfA{"Shared", "IsoTp", ""};
    const VResourceDesc sharedOfB{"Shared", "Can", "Uudt"};
    EXPECT_EQ(config.mEcus[0].mLinks, (std::vector<VLinkDesc>{{{"A_Phys", "Phys", ""}, bRx}}));
    // B declares a "Shared" of its own, which wins although A's comes earlier in the file.
    EXPECT_EQ(config.mEcus[1].mLinks, (std::vector<VLinkDesc>{{bRx, sharedOfB}}));
    // The group has no "Shared" of its own, so it gets the first of the file, A's transmitter. The
    // bus system can be a link end too.
    EXPECT_EQ(config.mFuncGroups[0].mLinks,
              (std::vector<VLinkDesc>{{sharedOfA, {"CAN", "BusSystem", ""}}}));
}

TEST_F(ConfigFileTest, ABadFileIsRefusedWithThePlaceOfItsFirstProblemAndWhatWasExpected)
{
    // Wraps the text of one or more ECUs in a document whose bus system is good, so that the fault
    // lies in the ECU text.
    const auto withEcus = [](const std::string& ecus) {
        return R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "ecus": [ )" + ecus +
               " ] }";
    };
    const std::string channel = R"("channel": { "key": "E_Phys", "type": "Phys" })";
    // More fields than an object's names are searched through one by one.
    std::string twentyParams;
    // Builds "P0": "1", up to "P19": "1", with a comma after the last one as well. The case that
    // uses it appends "P2", which repeats the third name and closes the list.
    for (int index = 0; index < 20; ++index)
        twentyParams += "\"P" + std::to_string(index) + "\": \"1\", ";
    struct VCase
    {
        const char* mName;
        std::string mText;
        // Syntax errors and numbers out of range are placed by line and column. Faults of content
        // are placed by a path of field names and array indexes, in which a slash within a name is
        // written ~1 and a tilde ~0, so a/b~c becomes /a~1b~0c.
        const char* mPlace;
        // Needs to be only a part of the message, so a case may leave out the end that another
        // case already checks.
        const char* mProblem;
    };
    const VCase cases[] = {
        {"malformed JSON", "{\n  \"busSystem\": {\n    \"key\": }\n}", "line 3, column 12",
         "malformed JSON: syntax error while parsing value - unexpected '}'"},
        {"empty file", "", "line 1, column 1",
         "malformed JSON: syntax error while parsing value - unexpected end of input"},
        {"number too large for a double", "{\n  \"busSystem\": {\n    \"key\": -1e+9999 }\n}",
         "line 3, column 12",
         "number too large for a double: -1e+9999; expected a number within about 1.8e308"},
        {"document not an object", "[]", "/", "expected an object (found: array)"},
        {"bus system missing", "{}", "/busSystem", "missing; expected an object"},
        {"type missing", R"({ "busSystem": { "key": "CAN" } })", "/busSystem/type",
         "missing; expected a string"},
        {"key missing", withEcus("{ " + channel + " }"), "/ecus/0/key",
         "missing; expected a non-empty string"},
        {"key empty", withEcus(R"({ "key": "", )" + channel + " }"), "/ecus/0/key",
         "expected a non-empty string (found: an empty string)"},
        {"type of the wrong kind",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "transmitters": [ { "key": "T", "type": 7 } ] })"),
         "/ecus/0/transmitters/0/type", "expected a string (found: number)"},
        {"parameter value not a string",
         withEcus(R"({ "key": "E", )" + channel + R"(, "comParams": { "CP_P2Max": 50 } })"),
         "/ecus/0/comParams/CP_P2Max", "expected a string (found: number)"},
        {"unknown field of a resource",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "receivers": [ { "key": "R", "type": "IsoTp", "rol": "Uudt" } ] })"),
         "/ecus/0/receivers/0/rol", R"(unknown field; expected one of "key", "type", "role")"},
        {"unknown field named with a slash", R"({ "a/b~c": 1 })", "/a~1b~0c",
         R"(unknown field; expected one of "busSystem", "ecus", "funcGroups")"},
        {"unknown field named with a zero byte and a line end", R"({ "a\u0000b\nc": 1 })",
         R"(/a\u0000b\u000ac)", "unknown field; expected one of"},
        {"receivers of a functional group",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "funcGroups": [ { "key": "G",
              "channel": { "key": "G_Func", "type": "Func" }, "receivers": [] } ] })",
         "/funcGroups/0/receivers", "unknown field"},
        {"member not a key",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "funcGroups": [ { "key": "G",
              "channel": { "key": "G_Func", "type": "Func" }, "ecus": [ "E", 3 ] } ] })",
         "/funcGroups/0/ecus/1", "expected a non-empty string (found: number)"},
        {"link end naming no resource",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "links": [ { "source": "E_Phys", "target": "Nowhere" } ] })"),
         "/ecus/0/links/0/target",
         R"(no resource has the key "Nowhere"; expected the key of a resource of this file)"},
        {"field given twice",
         withEcus(R"({ "key": "E", )" + channel + R"( }, { "key": "F", )" + channel +
                  R"(, "comParams": { "CP_P2Max": "1", "CP_P3Phys": "2", "CP_P2Max": "3" } })"),
         "/ecus/1/comParams/CP_P2Max", "field given twice; expected each field once"},
        {"field given twice among many",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem", "comParams": { )" + twentyParams +
             R"("P2": "2" } } })",
         "/busSystem/comParams/P2", "field given twice; expected each field once"},
        {"number too large at the end of its line",
         "{\n  \"busSystem\": {\n    \"key\": -1e+9999\n}\n}", "line 3, column 12",
         "number too large for a double: -1e+9999"},
        {"number too large beyond the first piece read",
         std::string(70000, '\n') + R"({ "busSystem": 1e999 })", "line 70001, column 16",
         "number too large for a double: 1e999"},
        {"malformed JSON after a field of the wrong kind", R"({ "busSystem": 5, "ecus": [ } )",
         "line 1, column 29", "malformed JSON: syntax error while parsing value - unexpected '}'"},
        {"field given twice after an unknown field",
         R"({ "extra": 1, "busSystem": { "key": "A", "key": "B" } })", "/busSystem/key",
         "field given twice"},
        {"field given twice in a value of the wrong kind",
         R"({ "busSystem": { "key": "A", "type": { "x": 1, "x": 2 } } })", "/busSystem/type/x",
         "field given twice"},
        {"link end naming no resource after an ECU of the wrong kind",
         withEcus(R"({ "key": "E", )" + channel +
                  R"(, "links": [ { "source": "E_Phys", "target": "Nowhere" } ] }, 5)"),
         "/ecus/1", "expected an object (found: number)"},
        {"member list of the wrong kind",
         R"({ "busSystem": { "key": "CAN", "type": "BusSystem" }, "funcGroups": [ { "key": "G",
              "channel": { "key": "G_Func", "type": "Func" }, "ecus": { "E": 1 } } ] })",
         "/funcGroups/0/ecus", "expected an array (found: object)"},
        {"nesting too deep for a configuration", std::string(100000, '['), "line 1, column 100001",
         "malformed JSON: syntax error while parsing value - unexpected end of input"},
    };
    for (const VCase& badCase : cases)
    {
        // Adds the name of the case to each failure below, since all cases share the same two
        // expectations.
        SCOPED_TRACE(badCase.mName);
        const std::string message = ErrorOfLoading(Write(badCase.mText));

        EXPECT_THAT(message, StartsWith(Path() + ": " + badCase.mPlace + ": "));
        EXPECT_THAT(message, HasSubstr(badCase.mProblem));
    }
}

TEST_F(ConfigFileTest, ATextInMemoryIsReadAsItsFileWouldBeAndNamedByItsSourceName)
{
    const std::string good = R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })";
    // Both ways of loading must give the same bus system; the source name has no influence on the
    // result.
    EXPECT_EQ(LoadConfigText(good, "memory").mBusSystem, LoadConfigFile(Write(good)).mBusSystem);

    // ErrorOfLoading() takes only a path, so the error is caught here. The whole message is
    // compared, which shows that "memory" stands where the path of a file would.
    try
    {
        LoadConfigText(R"({ "busSystem": { "key": "CAN" } })", "memory");
        ADD_FAILURE() << "loaded without error";
    }
    catch (const VConfigFileError& error)
    {
        EXPECT_EQ(MessageOf(error), "memory: /busSystem/type: missing; expected a string");
    }
}

TEST_F(ConfigFileTest, AFileThatCannotBeOpenedOrIsADirectoryIsRefusedByNameAndReason)
{
    const std::string path = mDirectory.PathOf("missing.json");

    // The reason is the system's own text for ENOENT, taken from strerror() so that the test does
    // not depend on its wording.
    EXPECT_EQ(ErrorOfLoading(path), path + ": cannot be opened: " + std::strerror(ENOENT));
    // Nothing has been written yet, so the directory holds no archive. With an ODX reader that is
    // the reason for the refusal; without one the reader itself is what the message reports as
    // absent.
    EXPECT_EQ(ErrorOfLoading(mDirectory.Path()),
              mDirectory.Path() +
                  (HasOdxReader() ? ": holds no .pdx file; expected a directory of PDX archives"
                                  : ": this build has no ODX reader (it was built without "
                                    "HARWICK_WITH_ODX); expected a .json configuration file"));
}

// The extension chooses the reader in either case; a part of ODX data is refused with the file
// to give in its place.
TEST_F(ConfigFileTest, TheExtensionChoosesTheReaderInEitherCaseAndAPartOfOdxDataIsNamed)
{
    // The names ending in .pdx reach the ODX reader if the build has one, and are otherwise
    // refused for the lack of it. The refusals of .odx-c, .odx-cs and .odx-v are the same in both
    // builds.
    const std::string odxRefusal =
        HasOdxReader() ? "not a zip archive" : "this build has no ODX reader";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"VEHICLE.PDX", odxRefusal},
        {"Vehicle.Pdx", odxRefusal},
        {"Comparams.odx-c", "communication parameters are read with the .odx-d file beside "
                            "them; give that .odx-d file, or the .pdx archive"},
        {"Subset.ODX-CS", "communication parameters are read with the .odx-d file beside "
                          "them; give that .odx-d file, or the .pdx archive"},
        {"Vehicle.odx-v",
         "a vehicle-info file is read with the .pdx archive it belongs to; give that archive"},
        {"VEHICLE.JSON", "line 1, column 1: malformed JSON"}};
    for (const auto& extensionCase : cases)
    {
        const std::string path = mDirectory.Write(extensionCase.first, "PK\x03\x04");

        EXPECT_THAT(ErrorOfLoading(path), HasSubstr(path + ": " + extensionCase.second));
    }
}

TEST_F(ConfigFileTest, AGivenFormatReadsAPartOfOdxDataAsThatFormat)
{
    // The test above has this name refused for its extension. With the format set, the extension
    // no longer decides: the content reaches the JSON parser, which refuses the leading "<".
    const std::string path = mDirectory.Write("Comparams.odx-c", "<ODX/>");
    VConfigFileOptions options;
    options.mFormat = EConfigFormat::eJson;

    EXPECT_THAT(ErrorOfLoading(path, options), HasSubstr("malformed JSON"));
}

// Sets the limit and leaves the other options at their defaults, so the extension still chooses
// the reader.
VConfigFileOptions WithLimit(std::size_t maxJsonBytes)
{
    VConfigFileOptions options;
    options.mMaxJsonBytes = maxJsonBytes;
    return options;
}

TEST_F(ConfigFileTest, AJsonFileLongerThanTheLimitIsRefusedWithItsLengthAndTheLimit)
{
    const std::string good = R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })";
    const std::string path = Write(good);

    // The limit itself is still allowed. The text is 54 bytes long, so it loads with a limit of 54
    // and is refused with 53, and the message then gives both numbers.
    EXPECT_NO_THROW(LoadConfigFile(path, WithLimit(good.size())));
    EXPECT_EQ(ErrorOfLoading(path, WithLimit(good.size() - 1)),
              path + ": " + std::to_string(good.size()) + " bytes long, longer than " +
                  std::to_string(good.size() - 1) +
                  " bytes, the limit for a JSON configuration; expected a shorter file or a "
                  "higher limit");
    EXPECT_EQ(VConfigFileOptions().mMaxJsonBytes, 256u * 1024u * 1024u);
}

#ifndef _WIN32
// A file that never ends is read only as far as the parser needs to refuse it, never held whole;
// one that stays well-formed is stopped by the limit, as the pipe below is.
TEST_F(ConfigFileTest, ADeviceThatNeverEndsIsRefusedAtItsFirstBadByte)
{
    EXPECT_THAT(ErrorOfLoading("/dev/zero"),
                StartsWith("/dev/zero: line 1, column 1: malformed JSON: syntax error"));
}

// A pipe has no length to measure; it is held to the limit as it is read, and read as a file
// while it stays within it.
class ConfigFileFifoTest : public ConfigFileTest
{
protected:
    // EXPECT rather than ASSERT, because a constructor cannot use the fatal form. mFifo already
    // has its value here, as members are initialized before the body runs.
    ConfigFileFifoTest() { EXPECT_EQ(mkfifo(mFifo.c_str(), 0600), 0) << std::strerror(errno); }

    // The thread uses mFifo, so it must have ended before the members are destroyed. Destroying a
    // std::thread that is still joinable would also end the whole test program.
    ~ConfigFileFifoTest() override
    {
        if (mWriter.joinable())
            mWriter.join();
    }

    // A thread writes the text into the pipe once it is opened for reading, and gives up after
    // ten seconds without a reader. The text must fit into the pipe, so that the writer is done
    // also when the reader stops early.
    void StartWriting(const std::string& text)
    {
        // The text is captured by copy because the thread goes on after this function has
        // returned, when a temporary argument is already gone.
        mWriter = std::thread(
            [this, text]
            {
                int fd = -1;
                for (int attempt = 0; attempt < 10000 && fd < 0; ++attempt)
                {
                    // With O_NONBLOCK, opening a pipe for writing fails at once while it has no
                    // reader. A blocking open would wait forever if loading never opened the pipe,
                    // and the join in the destructor would hang with it.
                    fd = open(mFifo.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (fd < 0)
                    return;
                // A non-blocking write may accept only a part of the text, so the count is
                // compared with the full size.
                EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
                // Closing the only writing end is what lets the reader see the end of the pipe.
                close(fd);
            });
    }

    const std::string mFifo = mDirectory.PathOf("fifo.json");
    std::thread mWriter;
};

TEST_F(ConfigFileFifoTest, APipeWithinTheLimitIsReadAsAFile)
{
    const std::string good = R"({ "busSystem": { "key": "CAN", "type": "BusSystem" } })";
    // Has to come before the load, which keeps this thread busy until the pipe has been read.
    StartWriting(good);

    EXPECT_EQ(LoadConfigFile(mFifo, WithLimit(good.size())).mBusSystem,
              (VResourceDesc{"CAN", "BusSystem", ""}));
}

TEST_F(ConfigFileFifoTest, APipeLongerThanTheLimitIsRefusedOnceItIsPassed)
{
    // An opening bracket followed by blanks is still a valid beginning of JSON, so only the limit
    // can stop the reading. Of the 20001 bytes at most 10000 are allowed. The message gives no
    // total length, unlike the one for a regular file.
    StartWriting("[" + std::string(20000, ' '));

    EXPECT_EQ(ErrorOfLoading(mFifo, WithLimit(10000)),
              mFifo + ": longer than 10000 bytes, the limit for a JSON configuration; expected a "
                      "shorter file or a higher limit");
}
#endif

// The documentation's example is the first JSON block of docs/configuration.md.
TEST_F(ConfigFileTest, TheDocumentedExampleLoads)
{
    const std::string document = ReadFile(HARWICK_CONFIGURATION_DOCUMENT);
    const std::string blockStart = "```json\n";
    const std::size_t begin = document.find(blockStart);
    ASSERT_NE(begin, std::string::npos);
    // The search starts behind the opening marker, which itself begins with the three backticks
    // looked for.
    const std::size_t end = document.find("```", begin + blockStart.size());
    ASSERT_NE(end, std::string::npos);

    // Cuts out the text between the markers. With begin at 100 and end at 400, the 8 characters of
    // the opening marker give a start of 108 and a length of 292.
    const VSubnetComParamConfigColl config = LoadConfigFile(
        Write(document.substr(begin + blockStart.size(), end - begin - blockStart.size())));

    // Only counts are compared, so names and values in the documented example may change without
    // touching this test.
    EXPECT_EQ(config.mEcus.size(), 2u);
    ASSERT_EQ(config.mFuncGroups.size(), 1u);
    EXPECT_EQ(config.mFuncGroups[0].mEcus.size(), 2u);
}

} // namespace
