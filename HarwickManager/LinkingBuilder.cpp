#include "HarwickManager/LinkingBuilder.h"

namespace HarwickManager
{

void VLinkingBuilder::BuildLink(IDiagChannelPhys& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void VLinkingBuilder::BuildLink(IDiagChannel& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

void VLinkingBuilder::BuildLink(IReceiver& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void VLinkingBuilder::BuildLink(IReceiver& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

void VLinkingBuilder::BuildLink(ITransmitter& source, IReceiver& target)
{
    source.LinkReceiver(&target);
}

void VLinkingBuilder::BuildLink(ITransmitter& source, ITransmitter& target)
{
    source.LinkTransmitter(&target);
}

} // namespace HarwickManager
