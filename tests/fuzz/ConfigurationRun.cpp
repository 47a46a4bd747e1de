#include "ConfigurationRun.h"

#include "ConfigCheck.h"
#include "ConfigFile/VConfigFile.h"
#include "HarwickManager/DefaultNetworkConstructor.h"
#include "Timer/VOstrelLibRTE.h"
#include "Utility/VException.h"

namespace
{

// The constructor must be deinitialised after a failed set-up too.
bool SetUpAndTearDown(const VSubnetComParamConfigColl& config)
{
    VOstrelLibRTE rte;
    HarwickManager::VDefaultNetworkConstructor constructor;
    bool bSetUp = true;
    try
    {
        constructor.InitializeCommunication(config, rte);
    }
    catch (const VException&)
    {
        bSetUp = false;
    }
    try
    {
        constructor.DeinitializeCommunication();
    }
    catch (const VException&)
    {
        bSetUp = false;
    }
    return bSetUp;
}

} // namespace

EConfigurationOutcome RunConfiguration(const std::string& text)
{
    VSubnetComParamConfigColl config;
    try
    {
        config = LoadConfigText(text, "input");
    }
    catch (const VConfigFileError&)
    {
        return EConfigurationOutcome::eRefusedByReader;
    }
    CheckConfig(config, EBuilderKind::eRte);
    CheckConfig(config, EBuilderKind::eFlexRay);
    return SetUpAndTearDown(config) ? EConfigurationOutcome::eSetUpAndTornDown
                                    : EConfigurationOutcome::eSetUpFailed;
}
