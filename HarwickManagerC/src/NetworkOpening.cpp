#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "BuilderChoice.h"
#include "CallGuard.h"
#include "ConfigFile/VConfigFile.h"
#include "ModuleDirectory.h"
#include "NetworkCopy.h"
#include "SetUpFailure.h"
#include "SetUpScope.h"
#include "TlsFileNames.h"

namespace
{

// The builder the host named, or none when it left the choice to the configuration's types.
std::optional<EBuilderKind> NamedBuilder(const char* function, int builder)
{
    switch (builder)
    {
    case HARWICK_BUILDER_CHOSEN:
        return std::nullopt;
    case HARWICK_BUILDER_RTE:
        return EBuilderKind::eRte;
    case HARWICK_BUILDER_FLEXRAY:
        return EBuilderKind::eFlexRay;
    case HARWICK_BUILDER_DOIP:
        return EBuilderKind::eDoIp;
    default:
        break;
    }
    throw VCallError(HARWICK_ERROR_INVALID_ARGUMENT,
                     std::string(function) + ": unknown builder " + std::to_string(builder));
}

// As harwickctl chooses, in the names a C host gives.
EBuilderKind BuilderFor(const char* function, std::optional<EBuilderKind> named,
                        const harwick_options& options, const char* gateway,
                        const VSubnetComParamConfigColl& config)
{
    static const VBuilderWords kWords{
        {"HARWICK_BUILDER_RTE", "HARWICK_BUILDER_FLEXRAY", "HARWICK_BUILDER_DOIP"},
        "appl_name",
        "a gateway"};
    const VBuilderResolution resolution = ResolveBuilder(
        VBuilderRequest{named, options.appl_name != nullptr, gateway && *gateway}, config, kWords);
    if (!resolution.mProblem.empty())
        throw VCallError(HARWICK_ERROR_INVALID_ARGUMENT,
                         std::string(function) + ": " + resolution.mProblem);
    return resolution.mBuilder;
}

// 0: the reader's default.
std::atomic<std::size_t> gMaxConfigBytes{0};

VSubnetComParamConfigColl LoadConfiguration(const char* path)
{
    VConfigFileOptions options;
    // One load serves both the test and the assignment, so a limit changed by another thread in
    // between cannot slip a 0 into the options.
    if (const std::size_t maxBytes = gMaxConfigBytes.load())
        options.mMaxJsonBytes = maxBytes;
    try
    {
        return LoadConfigFile(path, options);
    }
    catch (const VConfigFileError& error)
    {
        // Guarded has no handler that would give this type HARWICK_ERROR_CONFIG, so the status is
        // attached here.
        throw VCallError(HARWICK_ERROR_CONFIG, error.GetMessage().c_str());
    }
}

// Null and "" both mean the sample modules of the tree the libraries belong to.
void LoadModulesFrom(const char* given)
{
    const std::string problem =
        UseModuleDirectory(given ? given : "", "harwick_options.module_directory");
    if (!problem.empty())
        throw VCallError(HARWICK_ERROR_MODULES, problem);
}

// The session releases what set-up made, also after a failure; a failure of that has no one
// left to tell. Null once the network copy holds the session.
void TearDownQuietly(INetworkSession* pSession) noexcept
{
    if (!pSession)
        return;
    try
    {
        pSession->TearDown();
    }
    catch (...)
    {
    }
}

std::unique_ptr<harwick_network> Open(const char* function, const char* configPath,
                                      const harwick_options& options, const char* gateway)
{
    const std::optional<EBuilderKind> named = NamedBuilder(function, options.builder);
    VSetUpScope scope(function);
    VSubnetComParamConfigColl config = LoadConfiguration(configPath);
    const EBuilderKind builder = BuilderFor(function, named, options, gateway, config);
    if (builder == EBuilderKind::eDoIp)
        ResolveTlsFileNames(configPath, config.mBusSystemComParams);
    LoadModulesFrom(options.module_directory);
    std::unique_ptr<INetworkSession> pSession = MakeNetworkSession(
        builder, options.appl_name ? options.appl_name : "", gateway ? gateway : "");
    try
    {
        HarwickManager::INetworkHandle& network = pSession->SetUp(config);
        const VNetworkView view = SnapshotNetwork(network, config);
        std::unique_ptr<harwick_network> pCopy = MakeNetworkCopy(std::move(pSession), view);
        pCopy->mpNetworkHandle = &network;
        pCopy->mConfigPath = configPath;
        return pCopy;
    }
    catch (const VException& exception)
    {
        const std::string failure = DescribeSetUpFailure(scope.Log(), exception, config, builder);
        TearDownQuietly(pSession.get());
        throw VCallError(HARWICK_ERROR_NETWORK, failure);
    }
    catch (...)
    {
        TearDownQuietly(pSession.get());
        throw;
    }
}

// Inside the scope, so that a refused close leaves the network open, and the network is freed
// whatever tear-down says: the caller cannot try again.
void Close(harwick_network* network)
{
    VSetUpScope scope("harwick_network_close");
    // Declared after the scope and so destroyed before it: the network is freed while the scope is
    // still in place.
    const std::unique_ptr<harwick_network> pNetwork(network);
    try
    {
        pNetwork->mpSession->TearDown();
    }
    catch (const VException& exception)
    {
        throw VCallError(HARWICK_ERROR_NETWORK,
                         scope.Log().DescribeFailure("tear-down", exception));
    }
}

harwick_status GuardedOpen(const char* function, const char* configPath,
                           const harwick_options* options, const char* gateway,
                           harwick_network** out)
{
    return Guarded(function,
                   [&]
                   {
                       Require(configPath, function, "config_path");
                       Require(out, function, "out");
                       *out = Open(function, configPath, options ? *options : harwick_options{},
                                   gateway)
                                  .release();
                   });
}

} // namespace

harwick_status harwick_set_trace_callback(harwick_trace_callback callback, void* context)
{
    return Guarded("harwick_set_trace_callback", [&] { SetTraceCallback(callback, context); });
}

// An open that has already loaded the limit keeps the value it read.
harwick_status harwick_set_config_size_limit(size_t bytes)
{
    return Guarded("harwick_set_config_size_limit", [&] { gMaxConfigBytes = bytes; });
}

harwick_status harwick_network_open(const char* config_path, const harwick_options* options,
                                    harwick_network** out)
{
    return GuardedOpen("harwick_network_open", config_path, options, nullptr, out);
}

harwick_status harwick_network_open_gateway(const char* config_path, const harwick_options* options,
                                            const char* gateway, harwick_network** out)
{
    return GuardedOpen("harwick_network_open_gateway", config_path, options, gateway, out);
}

harwick_status harwick_network_close(harwick_network* network)
{
    // Null never reaches the scope, so this succeeds even inside the trace callback, and Succeed
    // still clears the thread's last error.
    if (!network)
        return Succeed();
    return Guarded("harwick_network_close", [&] { Close(network); });
}
