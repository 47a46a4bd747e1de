/*
 * Checks which builder is chosen for a configuration from the types of its transmitters and
 * receivers. Config makes one small network from four texts, and each row of the table names the
 * builder expected for it.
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

TEST(BuilderChoiceTest, TheBuilderThatServesEveryTransmitterAndReceiverIsChosen)
{
    // The rte builder is also the expected answer when no builder serves everything: a DoIp
    // transmitter beside a FrNw receiver, or DoIp resources with an IsoTp group. Types match by
    // case, so one Doip among DoIp has the same result. An empty configuration chooses it too.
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
    // Comparing names rather than enum values makes a failure readable, and std::string on one
    // side makes the comparison go by text.
    for (const VChoiceCase& choice : cases)
        EXPECT_EQ(BuilderName(choice.mChosen),
                  std::string(BuilderName(ChooseBuilder(choice.mConfig))))
            << choice.mName;
}

} // namespace
