// A host written against the 0.5 headers, when configuration texts were std::string and a list
// took its elements as std::unique_ptr: it builds against these headers and does what it did.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Topology/VContainer.h"
#include "Topology/VDiagnosticNode.h"
#include "Topology/VLink.h"
#include "Topology/VSubnetComParamConfigColl.h"

namespace
{

// As such a host built its configuration.
VSubnetComParamConfigColl MakeConfigAsAnEarlierHost(const std::string& vehicle)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem.mKey = vehicle;
    config.mBusSystem.mKey += "_CAN";
    config.mBusSystem.mType = std::string("Bus") + "System";
    VEcuDesc ecu;
    ecu.mId = {"EngineControl", "Ecu", ""};
    ecu.mComParams.push_back({"CP_CanPhysReqId", "0x7E0"});
    // The parameter is edited after it was added, in place through the list, so "0x7E0" becomes
    // "0x7E00".
    ecu.mComParams.back().mValue += '0';
    config.mEcus.push_back(ecu);
    return config;
}

// As such a host read one back.
std::vector<std::string> ShortNamesAsAnEarlierHost(const VEcuDesc& ecu)
{
    std::vector<std::string> names;
    for (const VComParam& param : ecu.mComParams)
    {
        const std::string& name = param.mName;
        // "CP_CanPhysReqId" starts with the prefix and has an 'I', so it gives "CanPhysReqId=" and
        // its value. A name that fails either condition is listed as it is, without a value.
        if (param.mName.find("CP_") == 0 && param.mName.rfind('I') != std::string::npos)
            names.push_back(param.mName.substr(3) + "=" + param.mValue);
        else
            names.push_back(name);
    }
    return names;
}

TEST(EarlierHostSourceTest, BuildsAndReadsAConfigurationWithStringOperations)
{
    const VSubnetComParamConfigColl config = MakeConfigAsAnEarlierHost("Vehicle");

    EXPECT_EQ(config.mBusSystem.mKey, "Vehicle_CAN");
    EXPECT_EQ(config.mBusSystem.mType, "BusSystem");
    ASSERT_EQ(config.mEcus.size(), 1u);
    EXPECT_EQ(ShortNamesAsAnEarlierHost(config.mEcus[0]),
              std::vector<std::string>{"CanPhysReqId=0x7E00"});
}

// Across the 15 characters a text keeps in place, each member gives what std::string gives.
TEST(EarlierHostSourceTest, TextMembersAnswerAsTheStringsDid)
{
    // The lengths matter here: empty, short, exactly 15 characters, and a name already longer than
    // that.
    const std::vector<std::string> texts = {"", "CP_P2Max", std::string(15, 'a'),
                                            "CP_CanRespUSDTId_of_a_long_name"};
    for (const std::string& original : texts)
    {
        // Added to the 15-character text, "I" takes it just over the limit to 16, while 20
        // characters take even the empty text over it. The empty addition must leave the text as
        // it was.
        for (const std::string& added : {std::string(), std::string("I"), std::string(20, 'x')})
        {
            SCOPED_TRACE("\"" + original + "\" + \"" + added + "\"");
            std::string expected = original;
            expected += added;
            VText text = original;
            text += added;

            EXPECT_EQ(text, expected);
            EXPECT_EQ(text.length(), expected.length());
            EXPECT_EQ(std::string(text.begin(), text.end()), expected);
            EXPECT_EQ(text.find("_"), expected.find("_"));
            EXPECT_EQ(text.find('a', 1), expected.find('a', 1));
            EXPECT_EQ(text.rfind("x"), expected.rfind("x"));
            EXPECT_EQ(text.rfind('I', 4), expected.rfind('I', 4));
            // A start beyond the end would throw, so it is capped at the length: 0 for the empty
            // text, 2 for the longer ones.
            const std::size_t from = std::min<std::size_t>(2, expected.size());
            EXPECT_EQ(text.substr(from), expected.substr(from));
            EXPECT_EQ(text.substr(0, 3), expected.substr(0, 3));
            // For std::string only the sign of compare is specified, not its size, so the two are
            // compared by whether they are below zero.
            EXPECT_EQ(text.compare("CP_P2Max") < 0, expected.compare("CP_P2Max") < 0);
            EXPECT_EQ(text.compare(expected), 0);
        }
    }
}

TEST(EarlierHostSourceTest, SubstrBeyondTheEndThrowsAsTheStringsDid)
{
    const VText text = "CP_P2Max";

    // The text has 8 characters: a start of 8 is its end and gives an empty text, and 9 is the
    // first start that throws.
    EXPECT_EQ(text.substr(8), "");
    EXPECT_THROW(text.substr(9), std::out_of_range);
}

TEST(EarlierHostSourceTest, AddMovesTheOwnedElementIntoTheListInOrder)
{
    VContainerLink links;
    const VResourceId transmitter("EngineControl_Tx", "IsoTp", "Transmitter");
    const VResourceId receiver("EngineControl_Rx", "IsoTp", "Receiver");

    // Add hands back the element as it stands in the list, which the equal addresses show.
    const VLink& listed = links.Add(std::make_unique<VLink>(receiver, transmitter));
    EXPECT_EQ(&listed, &links.At(0));
    // The second link has source and target swapped, so the source keys below tell the two apart
    // and show their order.
    links.Add(std::make_unique<VLink>(transmitter, receiver));

    ASSERT_EQ(links.Size(), 2u);
    EXPECT_STREQ(links.At(0).GetSrcResourceId().GetKey(), "EngineControl_Rx");
    EXPECT_STREQ(links.At(1).GetSrcResourceId().GetKey(), "EngineControl_Tx");
    EXPECT_STREQ(links.At(1).GetTgtResourceId().GetKey(), "EngineControl_Rx");
}

TEST(EarlierHostSourceTest, AddRefusesANullElementAndKeepsTheList)
{
    VContainerLink links;

    // The size is checked after the throw because a refused element must not leave an empty place
    // behind in the list.
    EXPECT_THROW(links.Add(nullptr), std::invalid_argument);
    EXPECT_EQ(links.Size(), 0u);
}

} // namespace
