#include <algorithm>
#include <string>
#include <vector>

#include "CallGuard.h"
#include "ClosestNames.h"
#include "NetworkCopy.h"

namespace
{

// For a name not found, the names a host may have meant.
template <typename TNamed>
std::string Suggestion(const std::vector<TNamed>& elements, const char* name)
{
    std::vector<std::string> names;
    for (const TNamed& element : elements)
        names.emplace_back(element.mName.c_str());
    return DidYouMean(ClosestNames(name, names));
}

template <typename TNamed>
const TNamed& FindNamed(const std::vector<TNamed>& elements, const char* name, const char* function,
                        const char* what)
{
    Require(name, function, "name");
    const auto found =
        std::find_if(elements.begin(), elements.end(),
                     [name](const TNamed& element) { return element.mName == name; });
    if (found == elements.end())
        throw VCallError(HARWICK_ERROR_NOT_FOUND,
                         std::string("no ") + what + " named " + name + Suggestion(elements, name));
    return *found;
}

const VComParam& FindComParam(const std::vector<VComParam>& comParams, const char* name)
{
    Require(name, "harwick_resource_find_com_param", "name");
    const auto found =
        std::find_if(comParams.begin(), comParams.end(),
                     [name](const VComParam& comParam) { return comParam.mName == name; });
    if (found == comParams.end())
        throw VCallError(HARWICK_ERROR_NOT_FOUND, std::string("no communication parameter named ") +
                                                      name + Suggestion(comParams, name));
    return *found;
}

} // namespace

// The bus system is a member of the network, so the handle is not null even when none was made;
// harwick_resource_is_made tells the difference.
harwick_status harwick_network_bus_system(const harwick_network* network,
                                          const harwick_resource** out)
{
    return ReadInto("harwick_network_bus_system", network, out,
                    [](const harwick_network& self) { return &self.mBusSystem; });
}

// Valid indexes for harwick_network_ecu_at run from 0 to one below this count.
harwick_status harwick_network_ecu_count(const harwick_network* network, size_t* out)
{
    return ReadInto("harwick_network_ecu_count", network, out,
                    [](const harwick_network& self) { return self.mEcus.size(); });
}

// With 3 ECUs, index 2 gives the last one, while index 3 makes ElementAt throw: the caller gets
// HARWICK_ERROR_OUT_OF_RANGE with "index 3 of 3", and *out keeps its value because the throw comes
// before the assignment.
harwick_status harwick_network_ecu_at(const harwick_network* network, size_t index,
                                      const harwick_ecu** out)
{
    return ReadInto("harwick_network_ecu_at", network, out,
                    [index](const harwick_network& self)
                    { return &ElementAt(self.mEcus, index, "harwick_network_ecu_at"); });
}

// With duplicate names this gives the first ECU, the same one EcusByName chose for the group
// members, so both ways lead to one handle. The two must keep the same rule.
harwick_status harwick_network_find_ecu(const harwick_network* network, const char* name,
                                        const harwick_ecu** out)
{
    return ReadInto("harwick_network_find_ecu", network, out,
                    [name](const harwick_network& self)
                    { return &FindNamed(self.mEcus, name, "harwick_network_find_ecu", "ECU"); });
}

// A network without functional groups gives 0, which is a success and not an error.
harwick_status harwick_network_func_group_count(const harwick_network* network, size_t* out)
{
    return ReadInto("harwick_network_func_group_count", network, out,
                    [](const harwick_network& self) { return self.mFuncGroups.size(); });
}

harwick_status harwick_network_func_group_at(const harwick_network* network, size_t index,
                                             const harwick_func_group** out)
{
    return ReadInto("harwick_network_func_group_at", network, out,
                    [index](const harwick_network& self) {
                        return &ElementAt(self.mFuncGroups, index, "harwick_network_func_group_at");
                    });
}

// Looks at functional groups only: the name of an ECU that is no group's name ends in
// HARWICK_ERROR_NOT_FOUND.
harwick_status harwick_network_find_func_group(const harwick_network* network, const char* name,
                                               const harwick_func_group** out)
{
    return ReadInto("harwick_network_find_func_group", network, out,
                    [name](const harwick_network& self)
                    {
                        return &FindNamed(self.mFuncGroups, name, "harwick_network_find_func_group",
                                          "functional group");
                    });
}

// Hands out the string's own buffer, which the caller must not free; it holds as long as mName is
// neither changed nor destroyed.
harwick_status harwick_ecu_name(const harwick_ecu* ecu, const char** out)
{
    return ReadInto("harwick_ecu_name", ecu, out,
                    [](const harwick_ecu& self) { return self.mName.c_str(); });
}

// The channel is stored by value inside the ECU, so its handle lives exactly as long as the ECU's.
harwick_status harwick_ecu_channel(const harwick_ecu* ecu, const harwick_resource** out)
{
    return ReadInto("harwick_ecu_channel", ecu, out,
                    [](const harwick_ecu& self) { return &self.mChannel; });
}

// Resources that were not made are counted too if the view lists them, since CopyResources takes
// over each one.
harwick_status harwick_ecu_transmitter_count(const harwick_ecu* ecu, size_t* out)
{
    return ReadInto("harwick_ecu_transmitter_count", ecu, out,
                    [](const harwick_ecu& self) { return self.mTransmitters.size(); });
}

// Indexes follow the order of the view, which CopyResources keeps.
harwick_status harwick_ecu_transmitter_at(const harwick_ecu* ecu, size_t index,
                                          const harwick_resource** out)
{
    return ReadInto("harwick_ecu_transmitter_at", ecu, out,
                    [index](const harwick_ecu& self) {
                        return &ElementAt(self.mTransmitters, index, "harwick_ecu_transmitter_at");
                    });
}

harwick_status harwick_ecu_receiver_count(const harwick_ecu* ecu, size_t* out)
{
    return ReadInto("harwick_ecu_receiver_count", ecu, out,
                    [](const harwick_ecu& self) { return self.mReceivers.size(); });
}

// Receivers have their own index range: index 0 here and index 0 among the transmitters are
// different resources.
harwick_status harwick_ecu_receiver_at(const harwick_ecu* ecu, size_t index,
                                       const harwick_resource** out)
{
    return ReadInto("harwick_ecu_receiver_at", ecu, out,
                    [index](const harwick_ecu& self)
                    { return &ElementAt(self.mReceivers, index, "harwick_ecu_receiver_at"); });
}

harwick_status harwick_func_group_name(const harwick_func_group* group, const char** out)
{
    return ReadInto("harwick_func_group_name", group, out,
                    [](const harwick_func_group& self) { return self.mName.c_str(); });
}

// This is the group's own channel, a handle apart from the physical channels of its members.
harwick_status harwick_func_group_channel(const harwick_func_group* group,
                                          const harwick_resource** out)
{
    return ReadInto("harwick_func_group_channel", group, out,
                    [](const harwick_func_group& self) { return &self.mChannel; });
}

harwick_status harwick_func_group_transmitter_count(const harwick_func_group* group, size_t* out)
{
    return ReadInto("harwick_func_group_transmitter_count", group, out,
                    [](const harwick_func_group& self) { return self.mTransmitters.size(); });
}

// Reads the group's own transmitter list; the transmitters of its members are reached through each
// member's ECU handle.
harwick_status harwick_func_group_transmitter_at(const harwick_func_group* group, size_t index,
                                                 const harwick_resource** out)
{
    return ReadInto(
        "harwick_func_group_transmitter_at", group, out,
        [index](const harwick_func_group& self)
        { return &ElementAt(self.mTransmitters, index, "harwick_func_group_transmitter_at"); });
}

// Counts the members FindMembers could resolve. An ECU the group names twice is counted twice.
harwick_status harwick_func_group_member_count(const harwick_func_group* group, size_t* out)
{
    return ReadInto("harwick_func_group_member_count", group, out,
                    [](const harwick_func_group& self) { return self.mMembers.size(); });
}

// The elements are already pointers, so no address is taken here, unlike in the other calls by
// index. The result is the very handle harwick_network_ecu_at gives for that ECU, so a caller may
// compare the two.
harwick_status harwick_func_group_member_at(const harwick_func_group* group, size_t index,
                                            const harwick_ecu** out)
{
    return ReadInto("harwick_func_group_member_at", group, out,
                    [index](const harwick_func_group& self)
                    { return ElementAt(self.mMembers, index, "harwick_func_group_member_at"); });
}

// Only the resource is required; a caller who wants just the type passes null for key and role.
harwick_status harwick_resource_id(const harwick_resource* resource, const char** key,
                                   const char** type, const char** role)
{
    return Guarded("harwick_resource_id",
                   [&]
                   {
                       Require(resource, "harwick_resource_id", "resource");
                       // Nothing from here on can throw, so a failed call has written none of the
                       // three.
                       StoreIfWanted(key, resource->mView.mKey.c_str());
                       StoreIfWanted(type, resource->mView.mType.c_str());
                       StoreIfWanted(role, resource->mView.mRole.c_str());
                   });
}

// The bool becomes exactly 1 or 0, as C callers get an int.
harwick_status harwick_resource_is_made(const harwick_resource* resource, int* out)
{
    return ReadInto("harwick_resource_is_made", resource, out,
                    [](const harwick_resource& self) { return self.mView.mbMade ? 1 : 0; });
}

// Without a module the result is an empty string and not null, so it can be printed unchecked.
harwick_status harwick_resource_module(const harwick_resource* resource, const char** out)
{
    return ReadInto("harwick_resource_module", resource, out,
                    [](const harwick_resource& self) { return self.mView.mModule.c_str(); });
}

harwick_status harwick_resource_link_count(const harwick_resource* resource, size_t* out)
{
    return ReadInto("harwick_resource_link_count", resource, out,
                    [](const harwick_resource& self) { return self.mView.mLinks.size(); });
}

// The link is looked up before either pointer is written, so an index out of range leaves both
// kind and key as they were.
harwick_status harwick_resource_link_at(const harwick_resource* resource, size_t index,
                                        const char** kind, const char** key)
{
    return Guarded("harwick_resource_link_at",
                   [&]
                   {
                       Require(resource, "harwick_resource_link_at", "resource");
                       const VLinkView& link =
                           ElementAt(resource->mView.mLinks, index, "harwick_resource_link_at");
                       StoreIfWanted(kind, link.mKind.c_str());
                       StoreIfWanted(key, link.mKey.c_str());
                   });
}

// A resource without parameters gives 0, and then any index fails in
// harwick_resource_com_param_at.
harwick_status harwick_resource_com_param_count(const harwick_resource* resource, size_t* out)
{
    return ReadInto("harwick_resource_com_param_count", resource, out,
                    [](const harwick_resource& self) { return self.mView.mComParams.size(); });
}

// Going through the indexes also shows parameters that share a name, which
// harwick_resource_find_com_param does not.
harwick_status harwick_resource_com_param_at(const harwick_resource* resource, size_t index,
                                             const char** name, const char** value)
{
    return Guarded("harwick_resource_com_param_at",
                   [&]
                   {
                       Require(resource, "harwick_resource_com_param_at", "resource");
                       const VComParam& comParam = ElementAt(resource->mView.mComParams, index,
                                                             "harwick_resource_com_param_at");
                       StoreIfWanted(name, comParam.mName.c_str());
                       StoreIfWanted(value, comParam.mValue.c_str());
                   });
}

// Here value is required, because ReadInto refuses a null out pointer, whereas
// harwick_resource_com_param_at accepts one. ReadInto checks resource and value before
// FindComParam checks name, so with several nulls the message names the earlier one.
harwick_status harwick_resource_find_com_param(const harwick_resource* resource, const char* name,
                                               const char** value)
{
    return ReadInto("harwick_resource_find_com_param", resource, value,
                    [name](const harwick_resource& self)
                    { return FindComParam(self.mView.mComParams, name).mValue.c_str(); });
}
