/*
 * Builds the channels, transmitters, receivers and links of a node by adding suffixes to its key,
 * so unique keys are what keeps resource names apart. The transport of the protocol stack selects
 * the suffixes and the resource type for ECUs and functional groups alike.
 */
#include "NodeResources.h"

namespace
{

struct VTransportNames
{
    std::string mType;
    std::string mTransmitterSuffix;
    std::string mReceiverSuffix;
};

VTransportNames NamesOf(const VProtocolStack& stack)
{
    switch (stack.mTransport)
    {
    case ETransport::eIsoTp:
        return {"IsoTp", "_Tx", "_Rx"};
    case ETransport::eFrTp:
        return {"AutosarFrTp", "_FrTpTx", "_FrTpRx"};
    case ETransport::eDoIp:
        return {"DoIp", "_Tx", "_Rx"};
    case ETransport::eUnserved:
        break;
    }
    // Reached for an unserved transport, which has no fixed type name and so carries the stack's
    // own PDU protocol type.
    return {stack.mPduProtocolType, "_Tx", "_Rx"};
}

} // namespace

VEcuDesc EcuResources(const std::string& key, const VProtocolStack& stack,
                      std::size_t uudtReceivers)
{
    const VTransportNames names = NamesOf(stack);
    VEcuDesc ecu;
    ecu.mId = VResourceDesc{key, "", ""};
    ecu.mDiagChannelPhys = VResourceDesc{key + "_Phys", "Phys", ""};
    const VResourceDesc transmitter{key + names.mTransmitterSuffix, names.mType, ""};
    const VResourceDesc receiver{key + names.mReceiverSuffix, names.mType, ""};
    ecu.mTransmitters = {transmitter};
    ecu.mReceivers = {receiver};
    ecu.mLinks = {{ecu.mDiagChannelPhys, transmitter},
                  {ecu.mDiagChannelPhys, receiver},
                  {receiver, transmitter}};
    // On other transports the count of UUDT receivers is ignored, whatever it is.
    if (stack.mTransport != ETransport::eIsoTp)
        return ecu;
    for (std::size_t index = 1; index <= uudtReceivers; ++index)
    {
        // A single receiver has no number, "Engine_Uudt"; two become "Engine_Uudt1" and
        // "Engine_Uudt2". Each is linked to the channel only, not to the transmitter.
        const std::string number = uudtReceivers == 1 ? "" : std::to_string(index);
        const VResourceDesc uudt{key + "_Uudt" + number, "Can", "Uudt"};
        ecu.mReceivers.push_back(uudt);
        ecu.mLinks.push_back({ecu.mDiagChannelPhys, uudt});
    }
    return ecu;
}

// Makes no receiver.
VFuncGroupDesc FuncGroupResources(const std::string& key, const VProtocolStack& stack)
{
    const VTransportNames names = NamesOf(stack);
    VFuncGroupDesc group;
    group.mId = VResourceDesc{key, "", ""};
    group.mDiagChannelFunc = VResourceDesc{key + "_Func", "Func", ""};
    const VResourceDesc transmitter{key + names.mTransmitterSuffix, names.mType, ""};
    group.mTransmitters = {transmitter};
    group.mLinks = {{group.mDiagChannelFunc, transmitter}};
    return group;
}
