// The ODX decoder's fuzz seeds, replayed: each decodes to the response its name gives or is
// refused, and nothing else happens.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "OdxDecodeRun.h"

TEST(OdxDecodeCorpusTest, EverySeedDecodesAsItsNameSaysOrIsRefused)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HARWICK_ODX_DECODE_CORPUS))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        // "PR.Faults-1": decoded as PR.Faults; "refused-2": refused.
        const std::string name = entry.path().filename().string();
        const std::string expected = name.substr(0, name.rfind('-'));
        EXPECT_EQ(RunOdxDecode(HARWICK_ODX_SERVICES_DIRECTORY, input.data(), input.size()),
                  expected)
            << name;
        ++seeds;
    }
    EXPECT_GE(seeds, 8u);
}
