// Parameters that share bits: data often gives a field's item count a parameter of its own at the
// same place, and packs values of complementary bit masks into one byte.
#include "OdxServicesFixture.h"
#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace
{

struct VOverlapCase
{
    const char* mName;
    const char* mService;
    std::map<std::string, std::string> mValues;
    std::string mRequest; // hex, or the error

    friend void PrintTo(const VOverlapCase& shown, std::ostream* pOut) { *pOut << shown.mName; }
};

std::vector<VOverlapCase> OverlapCases()
{
    const std::string twoItems = R"([{"V": 7}, {"V": 9}])";
    const std::string clash = "service Count: parameter Items: its bits overlap an earlier "
                              "parameter's at byte 1, which hold another value";
    return {
        {"CountOfTheItems", "Count", {{"Count", "2"}, {"Items", twoItems}}, "2E020709"},
        {"CountOfOtherItems", "Count", {{"Count", "85"}, {"Items", twoItems}}, clash},
        {"CountWithoutItems", "Count", {{"Count", "2"}, {"Items", "[]"}}, clash},
        {"NoCountWithoutItems", "Count", {{"Count", "0"}, {"Items", "[]"}}, "2E00"},
        {"ComplementaryMasks", "Nibbles", {{"Low", "5"}, {"High", "160"}}, "2EA5"},
        {"BitPositions", "Packed", {{"Lower", "5"}, {"Upper", "10"}}, "2EA5"},
    };
}

// Count: the VALUE Count and the DYNAMIC-LENGTH-FIELD Items, whose count is the same byte 1.
// Nibbles: Low and High in byte 1, of the bit masks 0F and F0. Packed: Lower and Upper, four bits
// each at bit positions 0 and 4 of byte 1.
std::string Layers()
{
    const std::string dops =
        Dop("B8", Standard("A_UINT32", 8), "A_UINT32") +
        Dop("B4", Standard("A_UINT32", 4), "A_UINT32") +
        Dop("Low", Standard("A_UINT32", 8, "", "<BIT-MASK>0F</BIT-MASK>"), "A_UINT32") +
        Dop("High", Standard("A_UINT32", 8, "", "<BIT-MASK>F0</BIT-MASK>"), "A_UINT32");
    const std::string others =
        List("STRUCTURES", Structure("Item", Value("V", "B8", At(0)))) +
        List("DYNAMIC-LENGTH-FIELDS", DynamicField("Items", "Item", 1, 0, "B8"));
    const auto request = [](const std::string& id, const std::string& params)
    { return Message("REQUEST", id, CodedConst("SID", 0, "46") + params); };
    const std::string content =
        Dictionary(dops, "", others) +
        DiagComms(Service("Count", "RQ.Count") + Service("Nibbles", "RQ.Nibbles") +
                  Service("Packed", "RQ.Packed")) +
        List("REQUESTS",
             request("RQ.Count", Value("Count", "B8", At(1)) + Value("Items", "Items", At(1))) +
                 request("RQ.Nibbles", Value("Low", "Low", At(1)) + Value("High", "High", At(1))) +
                 request("RQ.Packed",
                         Value("Lower", "B4", At(1, 0)) + Value("Upper", "B4", At(1, 4))));
    return OdxText::Bases(Layer("BASE-VARIANT", "ECU", content));
}

class OdxOverlapTest : public OdxServicesTest, public testing::WithParamInterface<VOverlapCase>
{
};

} // namespace

TEST_P(OdxOverlapTest, SharedBitsAgreeOrTheValuesAreRefused)
{
    const VOverlapCase& overlap = GetParam();
    const VOdxServiceCatalog& catalog = Read(Layers());

    std::string result;
    try
    {
        result = Hex(catalog.Encode("ECU", overlap.mService, overlap.mValues));
    }
    catch (const VOdxServiceError& error)
    {
        result = error.what();
    }
    EXPECT_EQ(result, overlap.mRequest);
}

INSTANTIATE_TEST_SUITE_P(Values, OdxOverlapTest, testing::ValuesIn(OverlapCases()),
                         [](const testing::TestParamInfo<VOverlapCase>& testInfo)
                         { return testInfo.param.mName; });
