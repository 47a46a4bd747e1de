#pragma once

#include <string>
#include <vector>

#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"
#include "ComModuleReadout/IRecordingResource.h"

// A transmitter or a receiver that records what it is made with and what it is linked to.
template <typename TInterface>
class VRecordingEndpoint final : public TInterface, public IRecordingLinkedResource
{
public:
    // The module's name lives with the module, which outlives what it makes.
    VRecordingEndpoint(const VResourceId& id, const std::string& moduleName,
                       IBusSystemProxy* pProxy, ITimerFactory* pTimerFactory);

    const VResourceId& GetResourceId() const override;
    void LinkReceiver(IReceiver* pReceiver) override;
    void LinkTransmitter(ITransmitter* pTransmitter) override;

    const char* GetKind() const override;
    const char* GetModuleName() const override;
    const std::vector<VRecordedLink>& GetLinks() const override;
    IBusSystemProxy* GetBusSystemProxy() const override;
    ITimerFactory* GetTimerFactory() const override;

private:
    template <typename TLinked> void RecordLink(const char* kind, const TLinked* pLinked);

    VResourceId mResourceId;
    const std::string& mModuleName;
    IBusSystemProxy* mpBusSystemProxy;
    ITimerFactory* mpTimerFactory;
    std::vector<VRecordedLink> mLinks;
};

extern template class VRecordingEndpoint<ITransmitter>;
extern template class VRecordingEndpoint<IReceiver>;

using VRecordingTransmitter = VRecordingEndpoint<ITransmitter>;
using VRecordingReceiver = VRecordingEndpoint<IReceiver>;
