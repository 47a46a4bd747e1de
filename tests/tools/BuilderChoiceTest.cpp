/*
 * Checks by table which builder ChooseBuilder picks from the types in a configuration, and how
 * ResolveBuilder combines that choice with what a request names. Config makes the small
 * configurations that both tables use. Each loop adds the case's name to a failure, so that the
 * row can be found.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BuilderChoice.h"

namespace
{

// One ECU with a transmitter and a receiver of these types, and a group with a transmitter.
VSubnetComParamConfigColl Config(const std::string& transmitter, const std::string& receiver,
                                 const std::string& receiverRole, const std::string& group)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = {"Bus", "BusSystem", ""};
    VEcuDesc ecu;
    ecu.mId = {"Engine", "", ""};
    ecu.mDiagChannelPhys = {"Engine_Phys", "Phys", ""};
    ecu.mTransmitters = {{"Engine_Tx", transmitter, ""}};
    ecu.mReceivers = {{"Engine_Rx", receiver, receiverRole}};
    config.mEcus.push_back(ecu);
    VFuncGroupDesc functional;
    functional.mId = {"All", "", ""};
    functional.mDiagChannelFunc = {"All_Func", "Func", ""};
    // The group has a transmitter but no receiver, so its one type can be varied apart from the
    // ECU's.
    functional.mTransmitters = {{"All_Tx", group, ""}};
    config.mFuncGroups.push_back(functional);
    return config;
}

struct VChoiceCase
{
    const char* mName;
    VSubnetComParamConfigColl mConfig;
    EBuilderKind mChosen;
};

// One type that a builder does not serve rules it out, whether it is the ECU's or the group's, and
// rte is the answer when no builder fits or there is nothing to serve. AutosarFrTp alone gives
// rte, but beside FrNw it goes with flexray. The near miss differs from DoIp in the case of one
// letter, so types must match exactly.
TEST(BuilderChoiceTest, TheBuilderThatServesEveryTransmitterAndReceiverIsChosen)
{
    const std::vector<VChoiceCase> cases = {
        {"can", Config("IsoTp", "Can", "Uudt", "IsoTp"), EBuilderKind::eRte},
        {"transport protocol both serve", Config("AutosarFrTp", "AutosarFrTp", "", "AutosarFrTp"),
         EBuilderKind::eRte},
        {"flexray", Config("FrNw", "FrNw", "", "AutosarFrTp"), EBuilderKind::eFlexRay},
        {"doip", Config("DoIp", "DoIp", "", "DoIp"), EBuilderKind::eDoIp},
        {"none serves all", Config("DoIp", "FrNw", "", "DoIp"), EBuilderKind::eRte},
        {"a group of another kind", Config("DoIp", "DoIp", "", "IsoTp"), EBuilderKind::eRte},
        {"near miss", Config("Doip", "DoIp", "", "DoIp"), EBuilderKind::eRte},
        {"nothing at all", VSubnetComParamConfigColl{}, EBuilderKind::eRte},
    };
    // Comparing names instead of enumerators makes a failure readable, and the std::string makes
    // it a comparison of text.
    for (const VChoiceCase& choice : cases)
        EXPECT_EQ(BuilderName(choice.mChosen),
                  std::string(BuilderName(ChooseBuilder(choice.mConfig))))
            << choice.mName;
}

// The words the problems are told in: the three builders, then the two options. They come back in
// the expected messages below.
const VBuilderWords kWords{{"rte", "flexray", "doip"}, "name", "gateway"};

struct VResolutionCase
{
    const char* mName;
    // In order: the builder named, or nullopt to have it chosen; whether a name is given; whether
    // a gateway is given.
    VBuilderRequest mRequest;
    VSubnetComParamConfigColl mConfig;
    EBuilderKind mBuilder;
    std::string mProblem;
};

// The one choice harwickctl, the C interface and Python make: each in its own words.
TEST(BuilderChoiceTest, ANamedBuilderIsTakenAndAnOptionOfAnotherBuilderIsAProblem)
{
    const VSubnetComParamConfigColl can = Config("IsoTp", "Can", "Uudt", "IsoTp");
    const VSubnetComParamConfigColl doip = Config("DoIp", "DoIp", "", "DoIp");
    const VSubnetComParamConfigColl flexRay = Config("FrNw", "FrNw", "", "AutosarFrTp");
    // A problem does not change the builder that is resolved. The same FlexRay configuration
    // without a name is accepted when the builder was chosen, but is a problem when flexray was
    // named. A gateway refused for a chosen builder also tells that the types chose it, since the
    // request did not name one.
    const std::vector<VResolutionCase> cases = {
        {"chosen", {std::nullopt, false, false}, doip, EBuilderKind::eDoIp, ""},
        {"chosen with its gateway", {std::nullopt, false, true}, doip, EBuilderKind::eDoIp, ""},
        {"chosen flexray without a name",
         {std::nullopt, false, false},
         flexRay,
         EBuilderKind::eFlexRay,
         ""},
        {"named against the types",
         {EBuilderKind::eRte, false, false},
         doip,
         EBuilderKind::eRte,
         ""},
        {"named flexray with a name",
         {EBuilderKind::eFlexRay, true, false},
         can,
         EBuilderKind::eFlexRay,
         ""},
        {"named flexray without a name",
         {EBuilderKind::eFlexRay, false, false},
         flexRay,
         EBuilderKind::eFlexRay,
         "name is required with flexray"},
        {"a name for another builder",
         {EBuilderKind::eDoIp, true, false},
         doip,
         EBuilderKind::eDoIp,
         "name is only for flexray"},
        {"a gateway for another named builder",
         {EBuilderKind::eRte, false, true},
         doip,
         EBuilderKind::eRte,
         "gateway is only for doip"},
        {"a gateway for another chosen builder",
         {std::nullopt, false, true},
         can,
         EBuilderKind::eRte,
         "gateway is only for doip; the configuration's types chose the rte builder"},
    };
    for (const VResolutionCase& resolutionCase : cases)
    {
        const VBuilderResolution resolution =
            ResolveBuilder(resolutionCase.mRequest, resolutionCase.mConfig, kWords);

        EXPECT_EQ(BuilderName(resolutionCase.mBuilder),
                  std::string(BuilderName(resolution.mBuilder)))
            << resolutionCase.mName;
        // The resolution counts as chosen exactly when the request names no builder, even if there
        // is a problem.
        EXPECT_EQ(!resolutionCase.mRequest.mBuilder, resolution.mbChosen) << resolutionCase.mName;
        EXPECT_EQ(resolutionCase.mProblem, resolution.mProblem) << resolutionCase.mName;
    }
}

} // namespace
