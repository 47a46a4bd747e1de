/*
 * Prints a network as Graphviz text in one pass: the bus system's node, a cluster for each ECU, a
 * cluster for each functional group, and the dashed edges from a group's channel to its members'
 * channels. Clusters and edges find the same node by building its id from the same owner text and
 * key, so the "ECU " and "Functional group " prefixes must stay alike wherever an id is made.
 */
#include "DotFormat.h"

#include <string>
#include <unordered_map>

namespace
{

// Makes a DOT string: a quote or backslash gets a backslash before it, and a line feed becomes the
// two characters \n, which Graphviz shows as a line break in a label.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char letter : text)
    {
        if (letter == '\n')
        {
            quoted += "\\n";
            continue;
        }
        if (letter == '"' || letter == '\\')
            quoted += '\\';
        quoted += letter;
    }
    return quoted + '"';
}

// Keys are unique only within their node, and links never leave it.
std::string NodeId(const std::string& owner, const std::string& key)
{
    // Owner "ECU Door" and key "C1" give the id "ECU Door/C1", quotes included.
    return Quoted(owner + '/' + key);
}

std::string TypeOf(const VResourceView& resource)
{
    return resource.mRole.empty() ? resource.mType.str() : resource.mType + '/' + resource.mRole;
}

// The label has two lines: a channel C1 of type T and role R reads "channel C1" above "T/R".
// Without a role the second line is "T".
void PrintResourceNode(const std::string& owner, const VResourceView& resource, std::ostream& out)
{
    out << "    " << NodeId(owner, resource.mKey)
        << " [label=" << Quoted(resource.mKind + ' ' + resource.mKey + '\n' + TypeOf(resource));
    if (resource.mKind == "channel")
        out << ", shape=box";
    // A resource that was not made is still drawn, but dashed and gray.
    if (!resource.mbMade)
        out << ", style=dashed, color=gray";
    out << "];\n";
}

void PrintLinks(const std::string& owner, const VResourceView& resource, std::ostream& out)
{
    // A link to a key that has no node in the cluster would make Graphviz add a bare node of that
    // id.
    for (const VLinkView& link : resource.mLinks)
        out << "  " << NodeId(owner, resource.mKey) << " -> " << NodeId(owner, link.mKey) << ";\n";
}

// The cluster's label is also the owner part of its nodes' ids, so that an ECU and a group of
// the same name stay apart.
void PrintCluster(const std::string& owner,
                  const std::vector<const std::vector<VResourceView>*>& lists,
                  const VResourceView& channel, std::ostream& out)
{
    // Graphviz draws a frame around a subgraph only if its name starts with "cluster".
    out << "  subgraph " << Quoted("cluster_" + owner) << " {\n"
        << "    label=" << Quoted(owner) << ";\n";
    PrintResourceNode(owner, channel, out);
    for (const std::vector<VResourceView>* pResources : lists)
        for (const VResourceView& resource : *pResources)
            PrintResourceNode(owner, resource, out);
    out << "  }\n";
    PrintLinks(owner, channel, out);
    for (const std::vector<VResourceView>* pResources : lists)
        for (const VResourceView& resource : *pResources)
            PrintLinks(owner, resource, out);
}

// The first ECU of each name.
std::unordered_map<std::string, const VEcuView*> EcusByName(const VNetworkView& view)
{
    std::unordered_map<std::string, const VEcuView*> ecus;
    // emplace leaves an existing entry alone, which is what keeps the first ECU. The pointers lead
    // into the view, so the map must not outlive it.
    for (const VEcuView& ecu : view.mEcus)
        ecus.emplace(ecu.mName, &ecu);
    return ecus;
}

} // namespace

void PrintDot(const VNetworkView& view, const VReleaseReport& release, std::ostream& out)
{
    // Left to right keeps a network of many ECUs readable: one row per ECU.
    out << "digraph network {\n"
        << "  rankdir=LR;\n"
        << "  " << NodeId("Bus system", view.mBusSystem.mKey) << " [shape=doubleoctagon, label="
        << Quoted("bus system " + view.mBusSystem.mKey + '\n' + view.mBusSystem.mType) << "];\n";
    for (const VEcuView& ecu : view.mEcus)
        PrintCluster("ECU " + ecu.mName, {&ecu.mTransmitters, &ecu.mReceivers}, ecu.mChannel, out);
    const auto ecusByName = EcusByName(view);
    for (const VFuncGroupView& group : view.mFuncGroups)
    {
        const std::string owner = "Functional group " + group.mName;
        PrintCluster(owner, {&group.mTransmitters}, group.mChannel, out);
        for (const VText& member : group.mMembers)
        {
            const auto found = ecusByName.find(member);
            // A member without an ECU of that name in the view gets no edge.
            if (found != ecusByName.end())
                out << "  " << NodeId(owner, group.mChannel.mKey) << " -> "
                    << NodeId("ECU " + member, found->second->mChannel.mKey)
                    << " [style=dashed];\n";
        }
    }
    // After the closing brace, as a DOT comment, the text does not affect the graph.
    out << "}\n"
        << "// " << DescribeRelease(release) << '\n';
}
