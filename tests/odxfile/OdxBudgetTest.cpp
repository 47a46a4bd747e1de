// The one budget of a reading, which grows with the XML read: what it is, what counts against it,
// shapes that make much from little text (refused naming the file and what ran out), and inputs
// that the fixed caps of element, attribute and text counts used to turn away.
#include <algorithm>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdxFile/VOdxFile.h"
#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;
using testing::StartsWith;

namespace
{

// Used both as a size in bytes and as the floor of the step budget: 1048576 steps is the same
// number as one mebibyte.
const std::size_t kMebibyte = 1024u * 1024u;

// Puts what directly ahead of the first place where before occurs. The text is taken by value, so
// the caller's string stays as it was.
std::string Inserted(std::string text, const std::string& before, const std::string& what)
{
    const std::size_t place = text.find(before);
    // Without this check insert would throw std::out_of_range for npos, which does not tell which
    // marker the text lacks.
    if (place == std::string::npos)
        throw std::runtime_error("no " + before);
    return text.insert(place, what);
}

// The search goes on one character after each hit, so hits that overlap would count too; the
// markers sought here, such as "</", cannot overlap themselves.
std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Joins make(0) to make(count - 1) in that order; the index lets a shape give its elements
// distinct IDs. A count of 0 gives an empty text.
std::string Repeated(const std::function<std::string(int)>& make, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index)
        text += make(index);
    return text;
}

// The base variants are E0, E1 and so on, siblings below one parent, so that what the parent
// inherits is worked out anew for each of them.
std::string Ecus(int count, const std::string& parent)
{
    return Bases(Repeated(
        [&parent](int index) { return Base("E" + std::to_string(index), Parent(parent)); }, count));
}

// A chain of groups, each inheriting from the one before, the first from "PR"; each PARENT-REF
// excludes what the function gives.
std::string Chain(int length, const std::function<std::string(int)>& notInherited)
{
    // The last group of a chain is "G" plus length - 1, which callers must name as the parent of
    // their ECUs: G9 for 10 groups, G997 for 998.
    return Groups(Repeated(
        [&notInherited](int index)
        {
            return Group(
                "G" + std::to_string(index),
                Parent(index == 0 ? "PR" : "G" + std::to_string(index - 1), notInherited(index)));
        },
        length));
}

// Read is for layers that must load, Refusal for files that must not. Both get the reader's
// figures through mpCost, and tests compare them with the sizes of the files on disk.
class OdxBudgetTest : public OdxFileTest
{
protected:
    // Replaces mConfig on success. When the load throws, mConfig keeps the result of the read
    // before, and the cost is lost with the exception; Refusal is the way to see it.
    VOdxReadCost Read(const std::string& layers, std::size_t maxXmlBytes = 256u * kMebibyte)
    {
        VOdxReadCost cost;
        VOdxReadOptions options;
        options.mpCost = &cost;
        options.mMaxXmlBytes = maxXmlBytes;
        mConfig = LoadOdxDFile(WriteOdxD(layers), options);
        return cost;
    }

    // The reader's message and what it had spent when it refused the files.
    std::pair<std::string, VOdxReadCost> Refusal(const std::string& path) const
    {
        VOdxReadCost cost;
        VOdxReadOptions options;
        options.mpCost = &cost;
        try
        {
            LoadOdxDFile(path, options);
        }
        catch (const VOdxFileError& error)
        {
            // The cost is read after the throw, so this relies on the reader writing its figures
            // through mpCost before it gives up.
            return {error.GetMessage().c_str(), cost};
        }
        // ADD_FAILURE does not end the test, so an empty message is returned, on which the
        // caller's checks of the text fail as well.
        ADD_FAILURE() << "read without error: " << path;
        return {"", cost};
    }

    // Sizes come from the disk, so call this after the files are written. file_size throws when
    // one of the four is absent.
    std::size_t XmlBytesWritten() const
    {
        std::size_t bytes = 0;
        for (const char* name : {kLayersFile, "Subset.odx-cs", "Stacks.odx-c", "DoIp.odx-cs"})
            bytes += std::filesystem::file_size(mDirectory.PathOf(name));
        return bytes;
    }

    VSubnetComParamConfigColl mConfig;
};

// The floor of 64 MiB holds up to 4 MiB of XML, where 16 times the text reaches it; the floor of
// 1048576 steps holds up to 512 KiB, at two steps a byte.
TEST_F(OdxBudgetTest, BudgetIsSixteenTimesTheXmlReadAndAtLeast64MiB)
{
    const VOdxReadCost small = Read(TwoEcus());

    EXPECT_EQ(small.mXmlBytes, XmlBytesWritten());
    EXPECT_EQ(small.mBudget, 64u * kMebibyte);
    // The text is held as read and as the parser's copy, and the tree comes on top.
    EXPECT_GT(small.mSpent, 2 * small.mXmlBytes);
    EXPECT_LT(small.mSpent, small.mBudget);
    EXPECT_EQ(small.mStepBudget, kMebibyte);
    EXPECT_GT(small.mSteps, 0u);

    // The comment of 5 MiB lifts the text past both floors, to a budget of more than 80 MiB,
    // without adding any element that the configuration would show.
    const VOdxReadCost large = Read(TwoEcus() + "<!--" + std::string(5u * kMebibyte, ' ') + "-->");

    EXPECT_EQ(large.mXmlBytes, XmlBytesWritten());
    EXPECT_EQ(large.mBudget, 16 * large.mXmlBytes);
    EXPECT_EQ(large.mStepBudget, 2 * large.mXmlBytes);
    EXPECT_GT(large.mSpent, 2 * large.mXmlBytes);
    EXPECT_EQ(mConfig.mEcus.size(), 2u);
}

// Two readings that differ in the number of ECUs alone are subtracted, which leaves the cost of
// ten ECUs without that of the protocol, the chain and the other files.
TEST_F(OdxBudgetTest, EveryEcuAndMembershipCounts)
{
    const std::string protocol = Protocols(Protocol("PR", "CAN"));
    const VOdxReadCost ten =
        Read(Container(protocol + Chain(10, [](int) { return ""; }) + Ecus(10, "G9")));
    const VOdxReadCost twenty =
        Read(Container(protocol + Chain(10, [](int) { return ""; }) + Ecus(20, "G9")));

    ASSERT_EQ(mConfig.mFuncGroups.size(), 10u);
    // The ECUs name G9 as parent, yet G0 at the far end of the chain lists all 20: membership
    // passes up through every group between.
    EXPECT_EQ(mConfig.mFuncGroups.front().mEcus.size(), 20u);
    // Ten more ECUs, each with its values and its ten memberships, cost more than their text.
    const std::size_t moreText = twenty.mXmlBytes - ten.mXmlBytes;
    // 16 is the factor of the budget, so these ECUs use up budget faster than their own text
    // brings it in.
    EXPECT_GT(twenty.mSpent - ten.mSpent, 16 * moreText);
    // Each walks its own way up: itself, the ten groups and the protocol, 16 steps a layer.
    EXPECT_GE(twenty.mSteps - ten.mSteps, 10u * 12u * 16u);
}

struct VShapeCase
{
    const char* mpName;
    // A function rather than a text, so that a large shape is built when its test runs and not
    // when the cases are registered.
    std::function<std::string()> mLayers;
    std::function<std::string()> mSubset; // the test subset unless given
    const char* mpBudget;                 // "67108864 bytes (16" or "1048576 steps (2"
    const char* mpRanOut;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
// dumping its bytes.
void PrintTo(const VShapeCase& shape, std::ostream* pStream)
{
    *pStream << shape.mpName;
}

class OdxAmplificationTest : public OdxBudgetTest, public testing::WithParamInterface<VShapeCase>
{
};

TEST_P(OdxAmplificationTest, IsRefusedWithinItsBudgetNamingFileAndCause)
{
    const std::string path = WriteOdxD(GetParam().mLayers());
    // Written after WriteOdxD, so that the subset of the shape is the one the reader finds.
    if (GetParam().mSubset)
        mDirectory.Write("Subset.odx-cs", GetParam().mSubset());

    const auto [message, cost] = Refusal(path);

    EXPECT_THAT(message, StartsWith(mDirectory.Path()));
    EXPECT_THAT(message, HasSubstr(": line "));
    const std::string budget = GetParam().mpBudget;
    // The message ends its budget with the floor of the same unit. "1048576 steps (2" has no
    // "bytes" in it, so the floor expected is 1048576.
    const std::string least = budget.find("bytes") == std::string::npos ? "1048576" : "67108864";
    EXPECT_THAT(message, HasSubstr(": the reading runs out of its budget of " + budget +
                                   " for each of the " + std::to_string(XmlBytesWritten()) +
                                   " bytes of XML read, at least " + least + ") with the " +
                                   GetParam().mpRanOut));
    // Both budgets stand at their floors, so these shapes are small in text. What was spent stays
    // within them because the reader stops before the step that would go over.
    EXPECT_EQ(cost.mBudget, 64u * kMebibyte);
    EXPECT_EQ(cost.mStepBudget, kMebibyte);
    EXPECT_LE(cost.mSpent, cost.mBudget);
    EXPECT_LE(cost.mSteps, cost.mStepBudget);
}

const std::string kNotInherited = "<NOT-INHERITED-DIAG-COMMS><NOT-INHERITED-DIAG-COMM>"
                                  "<DIAG-COMM-SNREF SHORT-NAME=\"X\"/>"
                                  "</NOT-INHERITED-DIAG-COMM></NOT-INHERITED-DIAG-COMMS>";

INSTANTIATE_TEST_SUITE_P(
    Shapes, OdxAmplificationTest,
    testing::Values(
        VShapeCase{"EmptyDefaultsCopiedToManyEcus",
                   [] { return Container(Protocols(Protocol("PR", "CAN")) + Ecus(1000, "PR")); },
                   []
                   {
                       // 1000 more parameters looked at for 1000 ECUs make a million pairs, while
                       // the text grows with the sum of the two numbers and not with their
                       // product.
                       return Inserted(Subset(), "</COMPARAMS>",
                                       Repeated(
                                           [](int index)
                                           {
                                               const std::string name = "P" + std::to_string(index);
                                               return "<COMPARAM ID=\"" + name + "\"><SHORT-NAME>" +
                                                      name +
                                                      "</SHORT-NAME><PHYSICAL-DEFAULT-VALUE/>"
                                                      "</COMPARAM>\n";
                                           },
                                           1000));
                   },
                   "1048576 steps (2", "parameter settings looked at"},
        VShapeCase{"EcusBelowALongChainOfGroups",
                   []
                   {
                       // With the ECU and the protocol each way up has 1000 layers, so the limit
                       // on inherited layers is not what refuses it. At 16 steps a layer, 200 ECUs
                       // would need 3.2 million steps.
                       return Container(Protocols(Protocol("PR", "CAN")) +
                                        Chain(998, [](int) { return ""; }) + Ecus(200, "G997"));
                   },
                   {},
                   "1048576 steps (2",
                   "inherited layers walked"},
        VShapeCase{"ChainOfGroupsThatExcludeNames",
                   []
                   {
                       // The same chain, but with an exclusion in each of its 998 PARENT-REFs and
                       // 100 settings of one parameter at the protocol, which must not get round
                       // the step budget.
                       return Container(
                           Protocols(
                               Protocol("PR", "CAN",
                                        Repeated([](int index)
                                                 { return Ref("CP_P2Max", std::to_string(index)); },
                                                 100))) +
                           Chain(998, [](int) { return kNotInherited; }) + Ecus(200, "G997"));
                   },
                   {},
                   "1048576 steps (2",
                   "inherited layers walked"}),
    [](const testing::TestParamInfo<VShapeCase>& shape)
    { return std::string(shape.param.mpName); });

TEST_F(OdxBudgetTest, ElementsAndTextBeyondFormerFixedCapsAreRead)
{
    // Each piece is 38 bytes and two elements, so this makes 520000 elements from about 9.9 MB of
    // text, which brings a budget of about 158 MB.
    const std::string elements =
        Repeated([](int) { return "<SDG><SD>a value of the ECU</SD></SDG>"; }, 260000);
    const std::string layers =
        Inserted(TwoEcus(), "<PARENT-REFS>", "<SDGS>" + elements + "</SDGS>");

    const VOdxReadCost many = Read(layers);

    EXPECT_EQ(mConfig.mEcus.size(), 2u);
    EXPECT_LE(many.mSpent, many.mBudget);

    const VOdxReadCost large = Read(TwoEcus() + "<!--" + std::string(33u * kMebibyte, ' ') + "-->");

    EXPECT_EQ(mConfig.mEcus.size(), 2u);
    EXPECT_GT(large.mXmlBytes, 32u * kMebibyte);
}

// An element of four bytes brings 64 bytes of budget, too little for its text and its node. The
// 4.8 MB of them also exceed the 4 MiB up to which the floor would apply.
TEST_F(OdxBudgetTest, TreeLargerThanItsBudgetIsRefusedBeforeItIsParsed)
{
    const std::string layers =
        Inserted(TwoEcus(), "<PARENT-REFS>",
                 "<SDGS>" + Repeated([](int) { return "<a/>"; }, 1200000) + "</SDGS>");
    const std::string path = WriteOdxD(layers);
    // Start tags: every "<" that opens neither an end tag nor a declaration.
    const std::size_t elements =
        static_cast<std::size_t>(std::count(layers.begin(), layers.end(), '<')) -
        CountOf(layers, "</") - CountOf(layers, "<?");
    // The XML declaration carries attributes in the same notation but is no element of the tree,
    // so those ahead of the first "?>" are taken off.
    const std::size_t declared = CountOf(layers.substr(0, layers.find("?>")), "=\"");
    const std::size_t attributes = CountOf(layers, "=\"") - declared;

    const auto [message, cost] = Refusal(path);

    // The message goes from the path straight to the cause, with no line number, as the refusal
    // concerns the file as a whole.
    EXPECT_THAT(message, StartsWith(path + ": the reading runs out of its budget of " +
                                    std::to_string(16 * XmlBytesWritten())));
    EXPECT_THAT(message, HasSubstr("with the tree of " + std::to_string(elements) +
                                   " elements and " + std::to_string(attributes) +
                                   " attributes of this file; expected ODX that makes less of "
                                   "its size"));
}

TEST_F(OdxBudgetTest, HostSetsTheMostXmlOfAReading)
{
    // The 100000 spaces alone exceed the 65536 bytes of the second reading, so the layers file is
    // the one named in whatever order the files are read.
    const std::string layers = TwoEcus() + "<!--" + std::string(100000, ' ') + "-->";

    const VOdxReadCost cost = Read(layers, 200000);
    EXPECT_EQ(cost.mXmlBytes, XmlBytesWritten());
    try
    {
        Read(layers, 65536);
        ADD_FAILURE() << "read past the most XML set";
    }
    catch (const VOdxFileError& error)
    {
        EXPECT_EQ(std::string(error.GetMessage().c_str()),
                  mDirectory.PathOf(kLayersFile) +
                      ": brings the files read to more than 65536 bytes; expected less ODX data");
    }
}

} // namespace
