/*
 * Feeds CheckParameterNames a small configuration with three unknown names among accepted ones and
 * pins the place, text and order of the problems it returns. Both tests start from a fresh
 * Config(); the second removes the unknown names by position, so reordering the entries there
 * breaks it.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ParameterNames.h"

namespace
{

using testing::ElementsAre;
using testing::Field;

VSubnetComParamConfigColl Config()
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = {"Bus", "BusSystem", ""};
    config.mBusSystemComParams = {{"CP_Baudrate", "500000"},
                                  {"DoIpGatewy", "127.0.0.1:13400"},
                                  {"DoIpGatewayPort", "13400"},
                                  {"DoIpVehicleIdentification", "1"}};
    VEcuDesc ecu;
    ecu.mId = {"Engine", "", ""};
    // CP_VendorSpecific passes by its prefix alone, while P2Mx has no prefix and is reported. It
    // must stay last, as pop_back removes it later.
    ecu.mComParams = {{"CP_P2Max", "50000"}, {"CP_VendorSpecific", "1"}, {"P2Mx", "1"}};
    config.mEcus.push_back(ecu);
    VFuncGroupDesc group;
    group.mId = {"All", "", ""};
    group.mComParams = {{"a/b~c", "1"}};
    config.mFuncGroups.push_back(group);
    return config;
}

// Any CP_ name passes, since vehicle data carries many; the modules' own names pass too.
TEST(ParameterNamesTest, NamesWhatNoModuleReadsAtItsPointerWithTheClosestKnownName)
{
    // ElementsAre wants exactly these three, in this order. The P2Mx text ends without a
    // suggestion, and the last place shows JSON Pointer escaping: / becomes ~1 and ~ becomes ~0,
    // so a/b~c reads a~1b~0c.
    EXPECT_THAT(
        CheckParameterNames(Config()),
        ElementsAre(
            testing::AllOf(
                Field(&VConfigProblem::mPlace, "/busSystem/comParams/DoIpGatewy"),
                Field(&VConfigProblem::mText,
                      "DoIpGatewy is neither an ISO 22900-2 parameter (CP_...) nor one the com "
                      "modules read; did you mean DoIpGateway?")),
            testing::AllOf(Field(&VConfigProblem::mPlace, "/ecus/0/comParams/P2Mx"),
                           Field(&VConfigProblem::mText, testing::EndsWith("modules read"))),
            Field(&VConfigProblem::mPlace, "/funcGroups/0/comParams/a~1b~0c")));
}

TEST(ParameterNamesTest, AConfigurationOfKnownNamesHasNothingToTell)
{
    VSubnetComParamConfigColl config = Config();
    // Index 1 is DoIpGatewy.
    config.mBusSystemComParams.erase(config.mBusSystemComParams.begin() + 1);
    config.mEcus[0].mComParams.pop_back();
    config.mFuncGroups[0].mComParams.clear();

    EXPECT_THAT(CheckParameterNames(config), testing::IsEmpty());
}

} // namespace
