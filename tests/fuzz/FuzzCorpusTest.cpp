// The fuzzer's run on its seeds and on every input with which it found a fault: the seeds show
// that the run reaches the reader's refusal, a failed set-up and a full set-up and tear-down; each
// finding shows that its fault stays mended.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ConfigurationRun.h"
#include "TestSeams.h"

namespace
{

struct VCorpusFile
{
    const char* mName;
    EConfigurationOutcome mRteOutcome;
    EConfigurationOutcome mFlexRayOutcome;
};

void PrintTo(const VCorpusFile& file, std::ostream* pStream)
{
    *pStream << file.mName;
}

// "problems-foreign-link.json" runs as "problems_foreign_link".
std::string CaseName(const testing::TestParamInfo<VCorpusFile>& info)
{
    std::string name = info.param.mName;
    name.erase(name.rfind('.'));
    for (char& character : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    }
    return name;
}

std::string ReadCorpusFile(const char* name)
{
    std::ifstream file(std::string(HARWICK_FUZZ_CORPUS_DIRECTORY "/") + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class FuzzCorpusTest : public testing::TestWithParam<VCorpusFile>
{
protected:
    VScopedComModuleDirectory mModuleDirectory{HARWICK_MODULE_DIRECTORY};
};

TEST_P(FuzzCorpusTest, RunEndsWithTheFilesOutcomeForEachBuilder)
{
    const std::string text = ReadCorpusFile(GetParam().mName);

    EXPECT_EQ(GetParam().mRteOutcome, RunConfiguration(text, EBuilderKind::eRte));
    EXPECT_EQ(GetParam().mFlexRayOutcome, RunConfiguration(text, EBuilderKind::eFlexRay));
}

constexpr EConfigurationOutcome kRefused = EConfigurationOutcome::eRefusedByReader;
constexpr EConfigurationOutcome kFailed = EConfigurationOutcome::eSetUpFailed;
constexpr EConfigurationOutcome kDone = EConfigurationOutcome::eSetUpAndTornDown;

// Each example is made for one builder; the transmitter that the RTE builder does not serve in
// problems-unserved-type is of a type that the FlexRay builder serves.
const VCorpusFile kSeeds[] = {
    {"vehicle.json", kDone, kFailed},
    {"broken-malformed.json", kRefused, kRefused},
    {"broken-missing-channel.json", kRefused, kRefused},
    {"broken-number-overflow.json", kRefused, kRefused},
    {"broken-unknown-field.json", kRefused, kRefused},
    {"broken-unresolved-link.json", kRefused, kRefused},
    {"broken-wrong-kind.json", kRefused, kRefused},
    {"flexray.json", kFailed, kDone},
    {"problems-channel-as-target.json", kFailed, kFailed},
    {"problems-foreign-link.json", kFailed, kFailed},
    {"problems-unknown-member.json", kFailed, kFailed},
    {"problems-unserved-type.json", kFailed, kDone},
    // What the reader of parser events meets: escapes in every kind of name, a problem followed
    // by malformed JSON, a number too large at the end of its line, arrays nested deep.
    {"reader-escaped-names.json", kDone, kFailed},
    {"reader-problem-then-malformed.json", kRefused, kRefused},
    {"reader-overflow-at-line-end.json", kRefused, kRefused},
    {"reader-nested-arrays.json", kRefused, kRefused},
};
INSTANTIATE_TEST_SUITE_P(Seeds, FuzzCorpusTest, testing::ValuesIn(kSeeds), &CaseName);

// A number too large for a double ended the run with the JSON library's own exception.
const VCorpusFile kFindings[] = {
    {"finding-number-overflow.json", kRefused, kRefused},
};
INSTANTIATE_TEST_SUITE_P(Findings, FuzzCorpusTest, testing::ValuesIn(kFindings), &CaseName);

} // namespace
