#pragma once

#include "HarwickManager/HarwickManagerApi.h"
#include "HarwickManager/IBuilder.h"

namespace HarwickManager
{

/// The links of a network as every standard builder makes them: each makes the source know the
/// target through the source's own Link call, tells the target nothing and takes no lock. A
/// builder that links alike may derive from it and leave the links to it.
class HARWICKMANAGER_API VLinkingBuilder : public IBuilder
{
public:
    void BuildLink(IDiagChannelPhys& source, IReceiver& target) override;
    void BuildLink(IDiagChannel& source, ITransmitter& target) override;
    void BuildLink(IReceiver& source, IReceiver& target) override;
    void BuildLink(IReceiver& source, ITransmitter& target) override;
    void BuildLink(ITransmitter& source, IReceiver& target) override;
    void BuildLink(ITransmitter& source, ITransmitter& target) override;
};

} // namespace HarwickManager
