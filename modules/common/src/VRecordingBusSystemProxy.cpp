/*
 * Records the calls made on a bus-system proxy and copies what they bring, without driving a bus.
 * Each operation logs its name before it does anything else, so a call that then throws still
 * shows in the list. Initialize runs the module's parser over its text, SetComParamProvider copies
 * parameters, and Start and Stop flip one flag. No order of calls is enforced.
 */
#include "ComModuleRecording/VRecordingBusSystemProxy.h"

#include "Utility/VFatalException.h"

namespace
{

// A provider that breaks its word and yields null within its count must not bring the proxy down.
std::string TextOf(const char* text)
{
    return text ? text : "";
}

// The count is asked for once and the indices run from 0 to count - 1, so a count of 2 gives
// entries 0 and 1 in the provider's order.
std::vector<VComParam> ComParamsOf(const IComParamProvider& provider, const char* key)
{
    std::vector<VComParam> comParams;
    const unsigned count = provider.GetComParamCount(key);
    for (unsigned index = 0; index < count; ++index)
        comParams.push_back(VComParam{TextOf(provider.GetComParamName(key, index)),
                                      TextOf(provider.GetComParamValue(key, index))});
    return comParams;
}

} // namespace

VRecordingBusSystemProxy::VRecordingBusSystemProxy(const VResourceId& id, std::string moduleName,
                                                   VInitializationParser parseInitialization,
                                                   bool bStopThrows)
    : mResourceId(id), mModuleName(std::move(moduleName)),
      mpParseInitialization(parseInitialization), mbStopThrows(bStopThrows), mbStarted(false)
{
}

void VRecordingBusSystemProxy::Initialize(const char* parameters)
{
    mCalls.push_back("Initialize");
    // A null text is parsed as an empty one. The assignment happens only after the parser returns,
    // so a refused text leaves the fields of the last accepted one in place.
    mInitialization = mpParseInitialization(parameters ? parameters : "");
}

void VRecordingBusSystemProxy::Deinitialize()
{
    // Only the call is recorded: the parsed fields and copied parameters stay readable afterwards.
    mCalls.push_back("Deinitialize");
}

const VResourceId& VRecordingBusSystemProxy::GetResourceId() const
{
    return mResourceId;
}

void VRecordingBusSystemProxy::SetComParamProvider(IComParamProvider* pProvider)
{
    mCalls.push_back("SetComParamProvider");
    // The new copy replaces the old one whole, and a null provider empties it.
    mComParams =
        pProvider ? ComParamsOf(*pProvider, mResourceId.GetKey()) : std::vector<VComParam>();
}

void VRecordingBusSystemProxy::Start()
{
    mCalls.push_back("Start");
    mbStarted = true;
}

void VRecordingBusSystemProxy::Stop()
{
    mCalls.push_back("Stop");
    // Throwing before the flag is cleared is what keeps the proxy started.
    if (mbStopThrows)
        throw VFatalException(
            ("Bus-system proxy could not be stopped: " + std::string(mResourceId.GetKey()))
                .c_str());
    mbStarted = false;
}

const char* VRecordingBusSystemProxy::GetKind() const
{
    return RecordedKind::kBusSystemProxy;
}

const char* VRecordingBusSystemProxy::GetModuleName() const
{
    return mModuleName.c_str();
}

const std::vector<std::string>& VRecordingBusSystemProxy::GetCalls() const
{
    return mCalls;
}

bool VRecordingBusSystemProxy::IsStarted() const
{
    return mbStarted;
}

const std::vector<VComParam>& VRecordingBusSystemProxy::GetInitialization() const
{
    return mInitialization;
}

const std::vector<VComParam>& VRecordingBusSystemProxy::GetComParams() const
{
    return mComParams;
}
