/*
 * Checks how a configuration becomes a parameter provider, which answers by resource key, and a
 * topology, which holds nodes for the bus system, the ECUs and the functional groups. The
 * fixture's configuration has duplicates, an empty ECU and a link across nodes, and both objects
 * have to take these as they are. The remaining tests go down to the parts: resource ids, a single
 * ECU node and a growing node list. The last one follows both objects back to the factory that
 * destroys them.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Mocks.h"
#include "TestSeams.h"
#include "Topology/VComParamProvider.h"
#include "Topology/VDiagnosticTopology.h"

using testing::ElementsAre;
using testing::Pair;
using testing::StrictMock;

namespace
{

using VNamedValues = std::vector<std::pair<std::string, std::string>>;

// The defaults fill in type and role where a test goes by the key alone. Some checks still compare
// the full id, so T and R appear there as literals and have to change together with these.
VResourceDesc Desc(const char* key, const char* type = "T", const char* role = "R")
{
    return VResourceDesc{key, type, role};
}

// Collects a key's parameters by walking the indexes below the count, then asks once more at the
// count itself, where name and value must both be null. For an unknown key the count is 0, so the
// walk is empty and the end check asks for index 0.
VNamedValues ComParamsOf(const IComParamProvider& provider, const char* key)
{
    VNamedValues comParams;
    const unsigned count = provider.GetComParamCount(key);
    for (unsigned index = 0; index < count; ++index)
        comParams.emplace_back(provider.GetComParamName(key, index),
                               provider.GetComParamValue(key, index));
    EXPECT_EQ(provider.GetComParamName(key, count), nullptr);
    EXPECT_EQ(provider.GetComParamValue(key, count), nullptr);
    return comParams;
}

class TopologyTest : public testing::Test
{
protected:
    // Engine lists one receiver twice and has a channel with a key of its own, Gearbox shares its
    // key with its channel, and the third ECU is empty. The group names Engine twice as a member.
    // The tests rely on these positions: Engine at 0 and the empty ECU at 2.
    TopologyTest()
    {
        mConfig.mBusSystem = Desc("CAN1", "Can", "BusSystem");
        mConfig.mBusSystemComParams = {{"CP_Baudrate", "500000"}};
        mConfig.mEcus = {
            VEcuDesc{Desc("Engine"),
                     Desc("Engine.Phys"),
                     {Desc("Engine.Tx")},
                     {Desc("Engine.Rx"), Desc("Engine.Rx")},
                     {{Desc("Engine.Tx"), Desc("Gearbox.Rx")}},
                     {{"CP_P2Max", "50000"}, {"CP_P3Phys", "5000000"}}},
            VEcuDesc{Desc("Gearbox"), Desc("Gearbox"), {}, {}, {}, {{"CP_P2Max", "25000"}}},
            VEcuDesc{}};
        mConfig.mFuncGroups = {VFuncGroupDesc{Desc("OBD"),
                                              Desc("OBD.Func"),
                                              {Desc("OBD.Tx")},
                                              {},
                                              {Desc("Engine"), Desc("Engine")},
                                              {{"Tester", "F1"}}}};
    }

    VSubnetComParamConfigColl mConfig;
};

// A channel bearing its node's own key gets the node's parameters once, not twice.
TEST_F(TopologyTest, ProviderFindsEachNodesParametersUnderItsOwnKeyAndItsChannelsKey)
{
    const VComParamProvider provider(mConfig);

    EXPECT_THAT(ComParamsOf(provider, "CAN1"), ElementsAre(Pair("CP_Baudrate", "500000")));
    for (const char* key : {"Engine", "Engine.Phys"})
        EXPECT_THAT(ComParamsOf(provider, key),
                    ElementsAre(Pair("CP_P2Max", "50000"), Pair("CP_P3Phys", "5000000")));
    EXPECT_THAT(ComParamsOf(provider, "Gearbox"), ElementsAre(Pair("CP_P2Max", "25000")));
    for (const char* key : {"OBD", "OBD.Func"})
        EXPECT_THAT(ComParamsOf(provider, key), ElementsAre(Pair("Tester", "F1")));
    EXPECT_THAT(ComParamsOf(provider, "Unknown"), ElementsAre());
    // A null key counts as one without parameters.
    EXPECT_EQ(provider.GetComParamCount(nullptr), 0U);
}

// Keys given to more than one resource, whichever kind, find one list: all of theirs, in
// configuration order, with the bus system's first.
TEST(ComParamProviderTest, ResourcesSharingAKeyShareTheirListsInConfigurationOrder)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = Desc("Shared");
    config.mBusSystemComParams = {{"Bus", "1"}};
    config.mEcus = {VEcuDesc{Desc("Zeta"), Desc("Shared"), {}, {}, {}, {{"Zeta", "2"}}},
                    VEcuDesc{Desc("Alpha"), Desc("Alpha.Phys"), {}, {}, {}, {{"Alpha", "3"}}},
                    VEcuDesc{Desc("Zeta"), Desc("Alpha"), {}, {}, {}, {{"Zeta2", "4"}}}};
    config.mFuncGroups = {
        VFuncGroupDesc{Desc("Shared"), Desc("Zeta"), {}, {}, {}, {{"Group", "5"}}}};

    const VComParamProvider provider(config);

    // Shared is the key of the bus system, of the first ECU's channel and of the group itself,
    // which gives the values 1, 2 and 5: bus system, then ECUs, then groups.
    EXPECT_THAT(ComParamsOf(provider, "Shared"),
                ElementsAre(Pair("Bus", "1"), Pair("Zeta", "2"), Pair("Group", "5")));
    // Zeta names the first and the third ECU and the group's channel, which gives 2, 4 and 5. The
    // second ECU stands between them but bears other keys, so it adds nothing.
    EXPECT_THAT(ComParamsOf(provider, "Zeta"),
                ElementsAre(Pair("Zeta", "2"), Pair("Zeta2", "4"), Pair("Group", "5")));
    // Alpha is the second ECU's own key and the third one's channel key, so both kinds of key lead
    // to one list.
    EXPECT_THAT(ComParamsOf(provider, "Alpha"),
                ElementsAre(Pair("Alpha", "3"), Pair("Zeta2", "4")));
    EXPECT_THAT(ComParamsOf(provider, "Alpha.Phys"), ElementsAre(Pair("Alpha", "3")));
    // One character short of Alpha here, one character beyond Zeta in the next check: only a whole
    // key matches, and a search by prefix or by nearest key would fail these.
    EXPECT_THAT(ComParamsOf(provider, "Alph"), ElementsAre());
    EXPECT_THAT(ComParamsOf(provider, "Zeta."), ElementsAre());
}

// Duplicates, links to other nodes' resources and empty nodes come out as they went in.
TEST_F(TopologyTest, TopologyKeepsTheDescriptionAsItStands)
{
    const VDiagnosticTopology topology(mConfig);

    EXPECT_THAT(topology.GetBusSystemNode().GetResourceId(), IdIs("CAN1", "Can", "BusSystem"));
    const VContainerEcuNode& ecus = topology.GetEcuNodes();
    // A wrong size ends the test here, before At is asked for an index that the list may not have.
    ASSERT_EQ(ecus.Size(), 3U);
    const VEcuNode& engine = ecus.At(0);
    EXPECT_THAT(engine.GetDiagChannelPhysNode().GetResourceId(), KeyIs("Engine.Phys"));
    ASSERT_EQ(engine.GetTransmitterNodes().Size(), 1U);
    ASSERT_EQ(engine.GetReceiverNodes().Size(), 2U);
    EXPECT_THAT(engine.GetReceiverNodes().At(1).GetResourceId(), KeyIs("Engine.Rx"));
    ASSERT_EQ(engine.GetLinks().Size(), 1U);
    // No ECU of the configuration lists Gearbox.Rx among its receivers. The link keeps the id as
    // given and does not depend on finding its target.
    EXPECT_THAT(engine.GetLinks().At(0).GetTgtResourceId(), KeyIs("Gearbox.Rx"));
    // The empty description is not dropped: it holds its place at index 2, with three empty texts.
    EXPECT_THAT(ecus.At(2).GetResourceId(), IdIs("", "", ""));
    EXPECT_EQ(ecus.At(2).GetTransmitterNodes().Size(), 0U);

    ASSERT_EQ(topology.GetFuncGroupNodes().Size(), 1U);
    const VFuncGroupNode& obd = topology.GetFuncGroupNodes().At(0);
    EXPECT_THAT(obd.GetDiagChannelFuncNode().GetResourceId(), KeyIs("OBD.Func"));
    ASSERT_EQ(obd.GetEcuNodes().Size(), 2U);
    EXPECT_THAT(obd.GetEcuNodes().At(0).GetResourceId(), IdIs("Engine", "T", "R"));
    EXPECT_THAT(obd.GetEcuNodes().At(1).GetResourceId(), IdIs("Engine", "T", "R"));
    // A group's member is a node of its own with the same id, not the topology's ECU node, so the
    // two cannot be matched by address.
    EXPECT_NE(&obd.GetEcuNodes().At(0), &ecus.At(0));
}

// The first three unequal cases each change a single part, so a comparison that left out that part
// would call them equal.
TEST(ResourceIdTest, IdsAreEqualOnlyWhenKeyTypeAndRoleAllAre)
{
    const VResourceId id("Engine", "IsoTp", "Request");

    EXPECT_TRUE(id == VResourceId("Engine", "IsoTp", "Request"));
    EXPECT_FALSE(id == VResourceId("Gearbox", "IsoTp", "Request"));
    EXPECT_FALSE(id == VResourceId("Engine", "Uudt", "Request"));
    EXPECT_FALSE(id == VResourceId("Engine", "IsoTp", "Response"));
    // The same letters, split otherwise.
    EXPECT_FALSE(VResourceId("Ab", "c", "") == VResourceId("A", "bc", ""));
    EXPECT_FALSE(VResourceId("A", "b", "c") == VResourceId("A", "bc", ""));
    // Null texts are taken as empty ones, so both ids are the same.
    EXPECT_TRUE(VResourceId(nullptr, nullptr, nullptr) == VResourceId("", "", ""));
}

// Short ids are kept in place, long ones on the heap; copies between the two keep the texts.
TEST(ResourceIdTest, CopiesAndAssignmentsKeepTheTextsWhateverTheirLength)
{
    const std::string longKey(200, 'k');
    const std::string longRole(40, 'r');
    const VResourceId shortId("Engine.Rx", "IsoTp", "");
    const VResourceId longId(longKey.c_str(), "IsoTp", longRole.c_str());
    // 29 bytes with the three ends, and one more.
    const VResourceId longestInPlace("0123456789abcdefghijk", "Ty", "Rol");
    // The key above has 21 characters; with 2, 3 and three ends that makes 29. The added l makes
    // 30 here, the first length that goes to the heap.
    const VResourceId shortestOnHeap("0123456789abcdefghijkl", "Ty", "Rol");

    EXPECT_THAT(longId, IdIs(longKey, "IsoTp", longRole));
    EXPECT_THAT(longestInPlace, IdIs("0123456789abcdefghijk", "Ty", "Rol"));
    EXPECT_THAT(shortestOnHeap, IdIs("0123456789abcdefghijkl", "Ty", "Rol"));
    EXPECT_FALSE(longestInPlace == shortestOnHeap);
    EXPECT_THAT(VResourceId(longId), IdIs(longKey, "IsoTp", longRole));
    EXPECT_TRUE(VResourceId(longId) == longId);
    // Key and type agree and the role starts alike, but it has one letter against 40, so a
    // comparison that stopped at the shorter text would wrongly find them equal.
    EXPECT_FALSE(longId == VResourceId(longKey.c_str(), "IsoTp", "r"));

    VResourceId assigned(shortId);
    // The same target goes from in place to the heap, back in place, to the heap and back once
    // more. Each change of storage thus happens twice, and remains of a longer text would show in
    // the next check.
    assigned = longId;
    EXPECT_THAT(assigned, IdIs(longKey, "IsoTp", longRole));
    assigned = longestInPlace;
    EXPECT_THAT(assigned, IdIs("0123456789abcdefghijk", "Ty", "Rol"));
    assigned = shortestOnHeap;
    EXPECT_TRUE(assigned == shortestOnHeap);
    assigned = shortId;
    EXPECT_THAT(assigned, IdIs("Engine.Rx", "IsoTp", ""));
    // Here the source is the target itself, so an assignment that cleared the target first would
    // have nothing left to copy.
    const VResourceId& self = assigned;
    assigned = self;
    EXPECT_THAT(assigned, IdIs("Engine.Rx", "IsoTp", ""));
}

// A node made without a channel, as a group's member is, reads as one with an empty channel and
// empty lists, and still takes resources and links of its own.
TEST(EcuNodeTest, NodeWithoutChannelReadsAsEmptyAndStillTakesResources)
{
    VEcuNode node(VResourceId("Engine", "T", "R"), VResourceId("", "", ""));
    // This second node stays untouched while the first one is filled. If nodes without resources
    // shared one empty list and an addition went into it, the last three checks would find the
    // additions here.
    const VEcuNode other(VResourceId("Gearbox", "T", "R"), VResourceId("", "", ""));

    EXPECT_THAT(node.GetDiagChannelPhysNode().GetResourceId(), IdIs("", "", ""));
    EXPECT_EQ(node.GetTransmitterNodes().Size(), 0U);
    EXPECT_EQ(node.GetReceiverNodes().Size(), 0U);
    EXPECT_EQ(node.GetLinks().Size(), 0U);

    node.AddReceiverNode(VResourceId("Engine.Rx", "T", "R"));
    node.AddTransmitterNode(VResourceId("Engine.Tx", "T", "R"));
    node.AddLink(VResourceId("Engine.Rx", "T", "R"), VResourceId("Engine.Tx", "T", "R"));

    // Resources and links do not bring a channel with them: its id is as empty as before.
    EXPECT_THAT(node.GetDiagChannelPhysNode().GetResourceId(), IdIs("", "", ""));
    ASSERT_EQ(node.GetReceiverNodes().Size(), 1U);
    EXPECT_THAT(node.GetReceiverNodes().At(0).GetResourceId(), KeyIs("Engine.Rx"));
    ASSERT_EQ(node.GetTransmitterNodes().Size(), 1U);
    ASSERT_EQ(node.GetLinks().Size(), 1U);
    EXPECT_THAT(node.GetLinks().At(0).GetSrcResourceId(), KeyIs("Engine.Rx"));
    EXPECT_EQ(other.GetReceiverNodes().Size(), 0U);
    EXPECT_EQ(other.GetTransmitterNodes().Size(), 0U);
    EXPECT_EQ(other.GetLinks().Size(), 0U);
}

// A list keeps its elements, whatever they hold, in the order made, as it grows past the short
// lists' one-at-a-time steps.
TEST(ContainerTest, ElementsKeepTheirOrderAndContentAsTheListGrows)
{
    VContainerEcuNode nodes;
    for (int index = 0; index < 12; ++index)
    {
        const std::string key = "Ecu" + std::to_string(index);
        // The returned reference is used within its own round only, so nothing here depends on
        // where the element lies once the list has grown.
        VEcuNode& node = nodes.Emplace(VResourceId(key.c_str(), "T", "R"),
                                       VResourceId((key + ".Phys").c_str(), "T", "R"));
        // The transmitter gives each element a list inside the list. Growth that lost it, or mixed
        // it up between elements, would show in the checks by key below.
        node.AddTransmitterNode(VResourceId((key + ".Tx").c_str(), "T", "R"));
    }

    ASSERT_EQ(nodes.Size(), 12U);
    for (unsigned index = 0; index < nodes.Size(); ++index)
    {
        const std::string key = "Ecu" + std::to_string(index);
        SCOPED_TRACE(key);
        EXPECT_THAT(nodes.At(index).GetResourceId(), KeyIs(key));
        EXPECT_THAT(nodes.At(index).GetDiagChannelPhysNode().GetResourceId(), KeyIs(key + ".Phys"));
        ASSERT_EQ(nodes.At(index).GetTransmitterNodes().Size(), 1U);
        EXPECT_THAT(nodes.At(index).GetTransmitterNodes().At(0).GetResourceId(),
                    KeyIs(key + ".Tx"));
    }
    // Twelve elements end at index 11, so 12 is the first index that must throw.
    EXPECT_THROW(nodes.At(12), std::out_of_range);
}

// Null is left alone without a call: a failed set-up hands over what it has not made yet.
TEST(ConfigBuilderTest, DestroyHandsOnlyMadeObjectsToTheFactoryAndEmptiesThePointer)
{
    // StrictMock fails the test on a call without an expectation, and that is what shows that the
    // two null pointers never reach the factory.
    StrictMock<MockTopologyFactory> factory;
    // The Destroy calls below are not given a factory, so the mock has to be put in place for them
    // beforehand.
    VScopedTopologyFactory scopedFactory(factory);
    const VSubnetComParamConfigColl config;
    IDiagnosticTopology* pTopology = new VDiagnosticTopology(config);
    IComParamProvider* pProvider = new VComParamProvider(config);
    IDiagnosticTopology* pNoTopology = nullptr;
    IComParamProvider* pNoProvider = nullptr;
    // Destroy is overloaded for the two pointer types, and the typed matcher picks the overload.
    // The action deletes the object, because a mock does nothing by itself and the object would be
    // left over.
    EXPECT_CALL(factory, Destroy(testing::Matcher<IDiagnosticTopology*>(pTopology)))
        .WillOnce([](IDiagnosticTopology* pDestroyed) { delete pDestroyed; });
    EXPECT_CALL(factory, Destroy(testing::Matcher<IComParamProvider*>(pProvider)))
        .WillOnce([](IComParamProvider* pDestroyed) { delete pDestroyed; });

    VHarwickConfigBuilder::Destroy(pTopology);
    VHarwickConfigBuilder::Destroy(pProvider);
    VHarwickConfigBuilder::Destroy(pNoTopology);
    VHarwickConfigBuilder::Destroy(pNoProvider);

    EXPECT_EQ(pTopology, nullptr);
    EXPECT_EQ(pProvider, nullptr);
}

} // namespace
