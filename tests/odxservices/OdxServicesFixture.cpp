/*
 * Turns ODX text built by a test into a catalogue read from a file, and turns bytes and decoded
 * values into strings that one expectation can compare. Both ways of reading end in the same
 * catalogue member, so a second read destroys the first catalogue and any reference to it dangles.
 * The renderers keep no state: nested values are walked by two functions that call each other.
 */
#include "OdxServicesFixture.h"

#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

const VOdxServiceCatalog& OdxServicesTest::Read(const std::string& lists)
{
    mpCatalog = std::make_unique<VOdxServiceCatalog>(
        mDirectory.Write("Services.odx-d", OdxText::Container(lists)));
    return *mpCatalog;
}

const VOdxServiceCatalog& OdxServicesTest::OneValue(const std::string& dops)
{
    // The constants are decimal in the XML: 34 is the byte 22 in hex and 98 is 62.
    const std::string content =
        Dictionary(dops) + DiagComms(Service("S", "RQ", "PR")) +
        List("REQUESTS",
             Message("REQUEST", "RQ", CodedConst("SID_RQ", 0, "34") + Value("P", "D", At(1)))) +
        List("POS-RESPONSES",
             Message("POS-RESPONSE", "PR", CodedConst("SID_PR", 0, "98") + Value("P", "D", At(1))));
    return Read(OdxText::Bases(Layer("BASE-VARIANT", "ECU", content)));
}

std::string OdxServicesTest::Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // High nibble first, so the byte 0x2F gives "2F"; no bytes give an empty text.
    for (const std::uint8_t byte : bytes)
        text += std::string{kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

namespace
{

std::string Joined(const std::vector<VOdxValue>& values, bool bNamed);

std::string Rendered(const VOdxValue& value, bool bNamed)
{
    // Items of an array come without names, but a structure inside one names its children again,
    // as in [{C=3}].
    const std::string name = bNamed ? value.mName + "=" : "";
    if (value.mKind == EOdxValueKind::eStructure)
        return name + "{" + Joined(value.mChildren, true) + "}";
    if (value.mKind == EOdxValueKind::eArray)
        return name + "[" + Joined(value.mChildren, false) + "]";
    return name + value.mText;
}

std::string Joined(const std::vector<VOdxValue>& values, bool bNamed)
{
    std::string text;
    for (const VOdxValue& value : values)
        text += (text.empty() ? "" : ", ") + Rendered(value, bNamed);
    return text;
}

} // namespace

std::string OdxServicesTest::Rendered(const VOdxDecoded& decoded)
{
    return Joined(decoded.mValues, true);
}

std::vector<std::string> OdxServicesTest::Values(const VOdxDecoded& decoded)
{
    std::vector<std::string> values;
    // Children are not walked here, so tests of nested data compare Rendered instead.
    for (const VOdxValue& value : decoded.mValues)
        values.push_back(value.mName + "=" + value.mText +
                         (value.mUnit.empty() ? "" : " " + value.mUnit));
    return values;
}
