// The fuzzer's run on its seeds and on every input with which it found a fault: the seeds show
// that the run reaches the reader's refusal, a failed set-up and a full set-up and tear-down; each
// finding shows that its fault stays mended.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "ConfigurationRun.h"

namespace
{

struct VCorpusFile
{
    const char* mName;
    EConfigurationOutcome mOutcome;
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
    FuzzCorpusTest() : mPreviousDirectory(GetComModuleDirectory())
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    }
    ~FuzzCorpusTest() override { SetComModuleDirectory(mPreviousDirectory.c_str()); }

    std::string mPreviousDirectory;
};

TEST_P(FuzzCorpusTest, RunEndsWithTheFilesOutcome)
{
    EXPECT_EQ(GetParam().mOutcome, RunConfiguration(ReadCorpusFile(GetParam().mName)));
}

const VCorpusFile kSeeds[] = {
    {"vehicle.json", EConfigurationOutcome::eSetUpAndTornDown},
    {"broken-malformed.json", EConfigurationOutcome::eRefusedByReader},
    {"broken-missing-channel.json", EConfigurationOutcome::eRefusedByReader},
    {"broken-unknown-field.json", EConfigurationOutcome::eRefusedByReader},
    {"broken-unresolved-link.json", EConfigurationOutcome::eRefusedByReader},
    {"broken-wrong-kind.json", EConfigurationOutcome::eRefusedByReader},
    {"flexray.json", EConfigurationOutcome::eSetUpFailed},
    {"problems-channel-as-target.json", EConfigurationOutcome::eSetUpFailed},
    {"problems-foreign-link.json", EConfigurationOutcome::eSetUpFailed},
    {"problems-unknown-member.json", EConfigurationOutcome::eSetUpFailed},
    {"problems-unserved-type.json", EConfigurationOutcome::eSetUpFailed},
};
INSTANTIATE_TEST_SUITE_P(Seeds, FuzzCorpusTest, testing::ValuesIn(kSeeds), &CaseName);

// A number too large for a double ended the run with the JSON library's own exception.
const VCorpusFile kFindings[] = {
    {"finding-number-overflow.json", EConfigurationOutcome::eRefusedByReader},
};
INSTANTIATE_TEST_SUITE_P(Findings, FuzzCorpusTest, testing::ValuesIn(kFindings), &CaseName);

} // namespace
