#pragma once

#include <string>
#include <vector>

#include "ComModuleReadout/IRecordingResource.h"
#include "ComModuleRecording/InitializationTexts.h"

// A bus-system proxy that records its life, what its initialisation text said (taken apart by its
// module's parser) and the communication parameters of its own key.
class VRecordingBusSystemProxy final : public IBusSystemProxy, public IRecordingBusSystemProxy
{
public:
    // A proxy whose Stop throws records the call and stays started.
    VRecordingBusSystemProxy(const VResourceId& id, std::string moduleName,
                             VInitializationParser parseInitialization, bool bStopThrows);

    // Throws VFatalException for a text the parser refuses; the proxy then stays uninitialised.
    void Initialize(const char* parameters) override;
    void Deinitialize() override;
    const VResourceId& GetResourceId() const override;
    // The provider is not kept: the parameters of the proxy's own key are copied now.
    void SetComParamProvider(IComParamProvider* pProvider) override;
    void Start() override;
    void Stop() override;

    const char* GetKind() const override;
    const char* GetModuleName() const override;
    const std::vector<std::string>& GetCalls() const override;
    bool IsStarted() const override;
    const std::vector<VComParam>& GetInitialization() const override;
    const std::vector<VComParam>& GetComParams() const override;

private:
    VResourceId mResourceId;
    std::string mModuleName;
    VInitializationParser mpParseInitialization;
    std::vector<std::string> mCalls;
    bool mbStopThrows;
    bool mbStarted;
    std::vector<VComParam> mInitialization;
    std::vector<VComParam> mComParams;
};
