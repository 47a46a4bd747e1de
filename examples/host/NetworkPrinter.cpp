/*
 * Writes a network as indented text. PrintNetwork walks the ECU handles and then the group
 * handles, and passes each to a printer that writes a heading line and hands the details to the
 * shared helpers. The handles are only read through the network, which must stay initialized until
 * PrintNetwork returns.
 */
#include "NetworkPrinter.h"

#include "ComModule/VReceiverContainer.h"
#include "ComModule/VTransmitterContainer.h"
#include "Topology/VResourceId.h"

using HarwickManager::IEcuHandle;
using HarwickManager::IEcuHandleContainer;
using HarwickManager::IFuncGroupHandle;
using HarwickManager::IFuncGroupHandleContainer;

namespace
{

// The role is optional: key A, type B and role C give "A (B/C)", while an empty role gives "A (B)"
// without the slash.
void PrintResource(const char* kind, const VResourceId& id, std::ostream& out)
{
    out << "  " << kind << ' ' << id.GetKey() << " (" << id.GetType();
    if (*id.GetRole() != '\0')
        out << '/' << id.GetRole();
    out << ")\n";
}

// Writes one line per resource, so an empty container leaves no trace in the output, unlike
// PrintNames, which says "none".
template <typename TResource>
void PrintResources(const char* kind, const VResourceContainer<TResource>& resources,
                    std::ostream& out)
{
    for (unsigned index = 0; index < resources.Size(); ++index)
        PrintResource(kind, resources.At(index)->GetResourceId(), out);
}

// A template because it serves both ECU and group containers; it needs just Size, At and a GetName
// on the element.
template <typename TContainer>
void PrintNames(const char* heading, TContainer& handles, std::ostream& out)
{
    out << "  " << heading << ':';
    if (handles.Size() == 0)
        out << " none";
    // The separator goes before each name, so no comma trails: two names X and Y under "groups"
    // give "groups: X, Y".
    for (unsigned index = 0; index < handles.Size(); ++index)
        out << (index == 0 ? " " : ", ") << handles.At(index)->GetName();
    out << '\n';
}

void PrintEcu(IEcuHandle& ecu, std::ostream& out)
{
    out << "ECU " << ecu.GetName() << '\n';
    PrintResource("channel", ecu.GetDiagChannelPhys()->GetResourceId(), out);
    PrintResources("transmitter", *ecu.GetTransmitters(), out);
    PrintResources("receiver", *ecu.GetReceivers(), out);
    PrintNames("groups", *ecu.GetFuncGroupHandles(), out);
}

void PrintFuncGroup(IFuncGroupHandle& group, std::ostream& out)
{
    out << "Functional group " << group.GetName() << '\n';
    PrintResource("channel", group.GetDiagChannelFunc()->GetResourceId(), out);
    PrintResources("transmitter", *group.GetTransmitters(), out);
    PrintNames("members", *group.GetEcuHandles(), out);
}

} // namespace

// Both container pointers are dereferenced untested, so the network must supply them even when it
// has no groups.
void PrintNetwork(HarwickManager::INetworkHandle& network, std::ostream& out)
{
    IEcuHandleContainer& ecus = *network.GetEcuHandles();
    IFuncGroupHandleContainer& groups = *network.GetFuncGroupHandles();
    out << "Network of " << ecus.Size() << " ECUs and " << groups.Size() << " functional groups\n";
    for (unsigned index = 0; index < ecus.Size(); ++index)
        PrintEcu(*ecus.At(index), out);
    for (unsigned index = 0; index < groups.Size(); ++index)
        PrintFuncGroup(*groups.At(index), out);
}
