/*
 * Runs the configuration check on small hand-built networks and compares the problems it reports
 * with a table of expected places and texts. The helpers build ECUs, groups and whole
 * configurations from shared resource constants, and each row of kCases becomes a test of its own.
 * A second test goes the other way and derives its configurations from the builders' table of
 * served types, expecting no problems. PrintTo stands outside the unnamed namespace so that
 * GoogleTest finds it for VConfigProblem.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConfigCheck.h"
#include "HarwickManager/BuilderVocabulary.h"

using testing::AllOf;
using testing::ElementsAreArray;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Matcher;

namespace Vocabulary = HarwickManager::Vocabulary;

namespace
{

VResourceDesc Res(const char* key, const char* type, const char* role = "")
{
    return VResourceDesc{key, type, role};
}

VLinkDesc Link(const VResourceDesc& source, const VResourceDesc& target)
{
    return VLinkDesc{source, target};
}

// The resources of ECU "Engine" that the cases link.
const VResourceDesc kPhys = Res("Engine_Phys", "Phys");
// The resource constants stand above kCases because objects of one file are initialised in order
// of definition, and the table copies them.
const VResourceDesc kTx = Res("Engine_Tx", "IsoTp");
const VResourceDesc kRx = Res("Engine_Rx", "IsoTp");
// Its role matters: under the rte builder the cases below refuse a Can receiver with role Obd but
// accept this one.
const VResourceDesc kUudt = Res("Engine_Uudt", "Can", "Uudt");
const VResourceDesc kFunc = Res("Emissions_Func", "Func");
const VResourceDesc kGroupTx = Res("Emissions_Tx", "IsoTp");

VEcuDesc Ecu(const char* key, const VResourceDesc& channel, std::vector<VResourceDesc> transmitters,
             std::vector<VResourceDesc> receivers, std::vector<VLinkDesc> links)
{
    return VEcuDesc{Res(key, ""), channel, transmitters, receivers, links, {}};
}

VFuncGroupDesc Group(const VResourceDesc& channel, std::vector<VResourceDesc> transmitters,
                     std::vector<VLinkDesc> links, std::vector<const char*> members)
{
    // The last two lists are the members, filled below, and the parameters, which stay empty.
    VFuncGroupDesc group{Res("Emissions", ""), channel, transmitters, links, {}, {}};
    // Members are made as Ecu makes its id, with only the key given, so a member refers to the ECU
    // whose key it repeats. With Engine as the only ECU, the members Engine and Gearbox give a
    // problem at /funcGroups/0/ecus/1.
    for (const char* member : members)
        group.mEcus.push_back(Res(member, ""));
    return group;
}

VSubnetComParamConfigColl Config(std::vector<VEcuDesc> ecus,
                                 std::vector<VFuncGroupDesc> groups = {})
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = Res("CAN", "BusSystem");
    config.mEcus = ecus;
    config.mFuncGroups = groups;
    return config;
}

// Every link kind of the ECU table and of the group table, and a member.
VSubnetComParamConfigColl CleanConfig()
{
    const VResourceDesc tx2 = Res("Engine_Tx2", "AutosarFrTp");
    // Sound for the rte builder, and used again for the FlexRay builder, where the positions
    // matter. tx2 has type AutosarFrTp, which that builder serves, so link 2, kTx to tx2, is
    // reported for its source only, while link 3, kTx to kRx, is reported at both ends.
    return Config({Ecu("Engine", kPhys, {kTx, tx2}, {kRx, kUudt},
                       {Link(kPhys, kTx), Link(kPhys, kRx), Link(kTx, tx2), Link(kTx, kRx),
                        Link(kRx, kTx), Link(kRx, kUudt)})},
                  {Group(kFunc, {kGroupTx, Res("Emissions_Tx2", "IsoTp")},
                         {Link(kFunc, kGroupTx), Link(kGroupTx, Res("Emissions_Tx2", "IsoTp"))},
                         {"Engine"})});
}

} // namespace

// Failures show the problem as the tool prints it.
void PrintTo(const VConfigProblem& problem, std::ostream* pOut)
{
    *pOut << problem.mPlace << ": " << problem.mText;
}

namespace
{

struct VExpectedProblem
{
    // Path of the problem with positions counted from zero, such as /ecus/1/links/0/target for the
    // first link of the second ECU.
    const char* mpPlace;
    const char* mpText; // a part of the text
};

struct VCheckCase
{
    const char* mpName;
    VSubnetComParamConfigColl mConfig;
    EBuilderKind mBuilder;
    // In the order the check reports them; an empty list means that no problem may come.
    std::vector<VExpectedProblem> mExpected;
};

// GoogleTest prints a failing case through this; without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const VCheckCase& checkCase)
{
    return out << checkCase.mpName;
}

// Problems come by ECU, resource types before links and a link's source before its target, then by
// group. One cause can show twice: an unserved FrNw transmitter is reported for its type and again
// for the link that needs it. When the same id is also a served receiver, as with kUudt in both
// lists, the link finds the receiver and only the type is reported. A link end must match in more
// than its key, so Engine_Tx as AutosarFrTp names nothing where Engine_Tx is IsoTp.
const VCheckCase kCases[] = {
    {"CleanConfigurationHasNoProblems", CleanConfig(), EBuilderKind::eRte, {}},
    {"EcuLinkToItsChannelHasNoRow",
     Config({Ecu("Engine", kPhys, {}, {kRx}, {Link(kRx, kPhys)})}),
     EBuilderKind::eRte,
     {{"/ecus/0/links/0/target", "ECU Engine: link Engine_Rx -> Engine_Phys: target Engine_Phys "
                                 "is the channel, which cannot be a link target"}}},
    {"GroupLinkToItsChannelHasNoRow",
     Config({Ecu("Engine", kPhys, {}, {}, {})},
            {Group(kFunc, {kGroupTx}, {Link(kGroupTx, kFunc)}, {"Engine"})}),
     EBuilderKind::eRte,
     {{"/funcGroups/0/links/0/target", "functional group Emissions: link Emissions_Tx -> "
                                       "Emissions_Func: target Emissions_Func is the channel"}}},
    {"LinkToAnotherEcusResourceNamesItsOwner",
     Config({Ecu("Engine", kPhys, {kTx}, {}, {}),
             Ecu("Gearbox", Res("Gearbox_Phys", "Phys"), {}, {}, {Link(kTx, kPhys)})}),
     EBuilderKind::eRte,
     {{"/ecus/1/links/0/source", "source Engine_Tx is a transmitter of ECU Engine, not a "
                                 "resource of ECU Gearbox"},
      {"/ecus/1/links/0/target", "target Engine_Phys is the channel of ECU Engine"}}},
    {"GroupLinkToAReceiverIsRefused",
     Config({Ecu("Engine", kPhys, {}, {kRx}, {})},
            {Group(kFunc, {}, {Link(kFunc, kRx)}, {"Engine"})}),
     EBuilderKind::eRte,
     {{"/funcGroups/0/links/0/target",
       "target Engine_Rx is a receiver of ECU Engine, not a resource of functional group "
       "Emissions"}}},
    {"LinkEndsMatchByTheWholeIdNotTheKeyAlone",
     Config({Ecu("Engine", kPhys, {kTx}, {}, {Link(kPhys, Res("Engine_Tx", "AutosarFrTp"))})}),
     EBuilderKind::eRte,
     {{"/ecus/0/links/0/target", "target Engine_Tx names no resource of ECU Engine"}}},
    {"MemberNamingNoEcuIsRefused",
     Config({Ecu("Engine", kPhys, {}, {}, {})}, {Group(kFunc, {}, {}, {"Engine", "Gearbox"})}),
     EBuilderKind::eRte,
     {{"/funcGroups/0/ecus/1", "functional group Emissions: member Gearbox names no ECU"}}},
    {"RteBuilderServesNoFlexRayNetworkResources",
     Config({Ecu(
         "Engine", kPhys, {Res("Engine_Tx", "FrNw")}, {Res("Engine_Rx", "Can", "Obd")},
         {Link(kPhys, Res("Engine_Tx", "FrNw")), Link(Res("Engine_Rx", "Can", "Obd"), kPhys)})}),
     EBuilderKind::eRte,
     {{"/ecus/0/transmitters/0/type",
       "transmitter Engine_Tx has type \"FrNw\", which the rte builder does not serve"},
      {"/ecus/0/receivers/0/type", "receiver Engine_Rx has type \"Can\" with role \"Obd\""},
      {"/ecus/0/links/0/target", "target Engine_Tx is never made, since the rte builder"},
      {"/ecus/0/links/1/source", "source Engine_Rx is never made"},
      {"/ecus/0/links/1/target", "target Engine_Phys is the channel"}}},
    {"FlexRayBuilderServesNoCanResources",
     CleanConfig(),
     EBuilderKind::eFlexRay,
     {{"/ecus/0/transmitters/0/type", "type \"IsoTp\", which the flexray builder does not serve"},
      {"/ecus/0/receivers/0/type", "receiver Engine_Rx"},
      {"/ecus/0/receivers/1/type", "receiver Engine_Uudt"},
      {"/ecus/0/links/0/target", "target Engine_Tx is never made"},
      {"/ecus/0/links/1/target", "target Engine_Rx is never made"},
      {"/ecus/0/links/2/source", "source Engine_Tx is never made"},
      {"/ecus/0/links/3/source", "source Engine_Tx"},
      {"/ecus/0/links/3/target", "target Engine_Rx"},
      {"/ecus/0/links/4/source", "source Engine_Rx"},
      {"/ecus/0/links/4/target", "target Engine_Tx"},
      {"/ecus/0/links/5/source", "source Engine_Rx"},
      {"/ecus/0/links/5/target", "target Engine_Uudt"},
      {"/funcGroups/0/transmitters/0/type", "transmitter Emissions_Tx"},
      {"/funcGroups/0/transmitters/1/type", "transmitter Emissions_Tx2"},
      {"/funcGroups/0/links/0/target", "target Emissions_Tx"},
      {"/funcGroups/0/links/1/source", "source Emissions_Tx"},
      {"/funcGroups/0/links/1/target", "target Emissions_Tx2"}}},
    {"UnservedTransmitterGivesWayToAReceiverOfTheSameId",
     Config({Ecu("Engine", kPhys, {kUudt}, {kUudt}, {Link(kPhys, kUudt)})}),
     EBuilderKind::eRte,
     {{"/ecus/0/transmitters/0/type",
       "transmitter Engine_Uudt has type \"Can\" with role \"Uudt\", which the rte builder"}}},
    {"ChannelsOfTheWrongTypeAreRefused",
     Config({Ecu("Engine", Res("Engine_Phys", "Func"), {}, {}, {})},
            {Group(Res("Emissions_Func", "Phys", "Obd"), {}, {}, {"Engine"})}),
     EBuilderKind::eRte,
     {{"/ecus/0/channel/type", "ECU Engine: channel Engine_Phys has type \"Func\"; only a "
                               "channel of type \"Phys\" can be made here"},
      {"/funcGroups/0/channel/type",
       "channel Emissions_Func has type \"Phys\" with role \"Obd\"; only a channel of type "
       "\"Func\""}}},
};

class ConfigCheckTest : public testing::TestWithParam<VCheckCase>
{
};

TEST_P(ConfigCheckTest, ReportsEachProblemAtItsPlace)
{
    std::vector<Matcher<VConfigProblem>> expected;
    // The place must match whole, while the text need only contain the expected part, so the
    // wording around it can change.
    for (const VExpectedProblem& problem : GetParam().mExpected)
        expected.push_back(AllOf(Field(&VConfigProblem::mPlace, problem.mpPlace),
                                 Field(&VConfigProblem::mText, HasSubstr(problem.mpText))));

    const std::vector<VConfigProblem> problems =
        CheckConfig(GetParam().mConfig, GetParam().mBuilder);

    // Demands the same number in the same order, so an extra or missing problem fails the case
    // too.
    EXPECT_THAT(problems, ElementsAreArray(expected));
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigCheckTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<VCheckCase>& caseInfo)
                         { return std::string(caseInfo.param.mpName); });

// The check reads the builders' own table: whatever a builder's rows serve, the check accepts for
// that builder, linked as the director links it.
TEST(ConfigCheckServedTypesTest, AcceptsEveryTypeTheBuildersTableServes)
{
    for (const EBuilderKind builder : {EBuilderKind::eRte, EBuilderKind::eFlexRay})
    {
        int rows = 0;
        for (const Vocabulary::VServedType& served : Vocabulary::kServedTypes)
        {
            if (!Vocabulary::IsWord(served.mpBuilder, BuilderName(builder)))
                continue;
            ++rows;
            SCOPED_TRACE(std::string(BuilderName(builder)) + " " + served.mpType);
            // A row without a role is taken to serve any role, so an arbitrary one is given and
            // has to be accepted.
            const VResourceDesc resource =
                Res("Engine_Res", served.mpType, served.mpRole ? served.mpRole : "Any");
            std::vector<VResourceDesc> transmitters;
            std::vector<VResourceDesc> receivers;
            // mResources holds bits, so one row can serve both kinds, and the same resource then
            // goes into both lists.
            if ((served.mResources & Vocabulary::eTransmitter) != 0)
                transmitters.push_back(resource);
            if ((served.mResources & Vocabulary::eReceiver) != 0)
                receivers.push_back(resource);

            // The link needs the resource to count as made, so a refused type would show at the
            // resource and again at the link.
            EXPECT_THAT(CheckConfig(Config({Ecu("Engine", kPhys, transmitters, receivers,
                                                {Link(kPhys, resource)})}),
                                    builder),
                        IsEmpty());
        }
        // Guards the loop above: if no row matched the builder's name, nothing would be checked
        // and the test would still pass.
        EXPECT_GT(rows, 0) << "the table has no rows of " << BuilderName(builder);
    }
}

} // namespace
