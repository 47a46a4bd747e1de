/*
 * Takes a configuration text through reading, checking and one network session, and sorts what
 * happens into one of three outcomes.
 */
#include "ConfigurationRun.h"

#include <memory>

#include "ConfigCheck.h"
#include "ConfigFile/VConfigFile.h"
#include "NetworkSession.h"
#include "Utility/VException.h"

namespace
{

// The session is torn down after a failed set-up too.
bool SetUpAndTearDown(const VSubnetComParamConfigColl& config, EBuilderKind builder)
{
    std::unique_ptr<INetworkSession> pSession = MakeNetworkSession(builder, "Fuzz");
    bool bSetUp = true;
    try
    {
        pSession->SetUp(config);
    }
    catch (const VException&)
    {
        bSetUp = false;
    }
    // A try block of its own lets tear-down run after a failed set-up. If it fails after a good
    // one, the outcome is still eSetUpFailed.
    try
    {
        pSession->TearDown();
    }
    catch (const VException&)
    {
        bSetUp = false;
    }
    return bSetUp;
}

} // namespace

EConfigurationOutcome RunConfiguration(const std::string& text, EBuilderKind builder)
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
    // The check does not decide the outcome: once it returns, set-up follows.
    CheckConfig(config, builder);
    return SetUpAndTearDown(config, builder) ? EConfigurationOutcome::eSetUpAndTornDown
                                             : EConfigurationOutcome::eSetUpFailed;
}
