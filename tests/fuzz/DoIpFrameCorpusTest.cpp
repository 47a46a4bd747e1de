// The DoIP frame fuzzer's run on its seeds: they reach whole frames, skipped frames, the loss of
// the framing and a stream cut inside a frame, and the run's rules hold on each.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameReaderRun.h"

namespace
{

// One seed file and the outcome expected of it. A stream cut inside a frame is neither a frame nor
// a skip nor a loss of the framing, so it reads 0, 0 and false.
struct VSeed
{
    const char* mName;
    std::size_t mFrames;
    std::size_t mSkipped;
    bool mbBroken;
};

// gtest finds this through the namespace of VSeed, so the two must stay together; without it a
// parameter would be printed as raw bytes.
void PrintTo(const VSeed& seed, std::ostream* pStream)
{
    *pStream << seed.mName;
}

class DoIpFrameSeed : public testing::TestWithParam<VSeed>
{
};

} // namespace

// A broken rule does not show as a failed expectation: RunFrameReader aborts the whole test
// program.
TEST_P(DoIpFrameSeed, RunsWithinTheRulesToItsOutcome)
{
    std::ifstream file(std::string(HARWICK_DOIP_CORPUS_DIRECTORY "/") + GetParam().mName,
                       std::ios::binary);
    ASSERT_TRUE(file) << GetParam().mName;
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    const VFrameRunOutcome outcome = RunFrameReader(input.data(), input.size());
    EXPECT_EQ(outcome.mFrames, GetParam().mFrames);
    EXPECT_EQ(outcome.mSkipped, GetParam().mSkipped);
    EXPECT_EQ(outcome.mbBroken, GetParam().mbBroken);
}

// The first byte of each file only chooses the piece size; the stream starts at the second.
INSTANTIATE_TEST_SUITE_P(Seeds, DoIpFrameSeed,
                         testing::Values(VSeed{"diagnostic-and-ack.bin", 2, 0, false},
                                         VSeed{"activation-trickled.bin", 2, 0, false},
                                         VSeed{"unknown-type-skipped.bin", 1, 1, false},
                                         VSeed{"too-large-skipped.bin", 1, 1, false},
                                         VSeed{"length-far-beyond.bin", 0, 1, false},
                                         VSeed{"wrong-version.bin", 0, 0, true},
                                         VSeed{"invalid-length.bin", 0, 0, true},
                                         VSeed{"cut-mid-frame.bin", 0, 0, false}));
