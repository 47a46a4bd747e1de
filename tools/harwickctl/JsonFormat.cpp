/*
 * Streams the network and its release as one JSON object. PrintJson lays out the top level and
 * hands each part to a helper, and all of them share one VJsonWriter, whose calls must come in
 * document order: a Key is followed by exactly one value, and each Begin has its End. The helpers
 * for a resource, the bus system, an ECU, a group and the release write a bare object, so the
 * caller writes the key before it or has an array open.
 */
#include "JsonFormat.h"

#include "ConfigFile/VJsonWriter.h"

namespace
{

// A template, so that lists of different text types can share it. An empty list still gives its
// key with an empty array.
template <typename TText>
void WriteStrings(VJsonWriter& writer, const char* name, const std::vector<TText>& texts)
{
    writer.Key(name);
    writer.BeginArray();
    for (const TText& text : texts)
        writer.String(text);
    writer.EndArray();
}

void WriteResource(VJsonWriter& writer, const VResourceView& resource)
{
    writer.BeginObject();
    writer.Field("kind", resource.mKind);
    writer.Field("key", resource.mKey);
    writer.Field("type", resource.mType);
    writer.Field("role", resource.mRole);
    writer.Key("made");
    writer.Bool(resource.mbMade);
    // A resource that was not made ends after "made": false, so a reader of the output must look
    // at "made" before expecting "links" or "comParams".
    if (resource.mbMade)
    {
        // Left out when empty, unlike "role", which is written even then.
        if (!resource.mModule.empty())
            writer.Field("module", resource.mModule);
        writer.Key("links");
        writer.BeginArray();
        // A link is given by the kind and key of its target and not by the target's contents, so
        // the output stays flat however the resources refer to each other.
        for (const VLinkView& link : resource.mLinks)
        {
            writer.BeginObject();
            writer.Field("kind", link.mKind);
            writer.Field("key", link.mKey);
            writer.EndObject();
        }
        writer.EndArray();
        // Communication parameters are written for channels alone; for other kinds the member is
        // missing, not empty.
        if (resource.mKind == "channel")
        {
            writer.Key("comParams");
            WriteComParams(writer, resource.mComParams);
        }
    }
    writer.EndObject();
}

void WriteResources(VJsonWriter& writer, const char* name,
                    const std::vector<VResourceView>& resources)
{
    writer.Key(name);
    writer.BeginArray();
    for (const VResourceView& resource : resources)
        WriteResource(writer, resource);
    writer.EndArray();
}

// Has two sets of parameters, kept apart as "initialization" and "comParams". Its "module" is
// written even when empty, unlike that of a resource.
void WriteBusSystem(VJsonWriter& writer, const VBusSystemView& busSystem)
{
    writer.BeginObject();
    writer.Field("key", busSystem.mKey);
    writer.Field("type", busSystem.mType);
    writer.Field("role", busSystem.mRole);
    writer.Field("module", busSystem.mModule);
    writer.Key("started");
    writer.Bool(busSystem.mbStarted);
    writer.Key("initialization");
    WriteComParams(writer, busSystem.mInitialization);
    writer.Key("comParams");
    WriteComParams(writer, busSystem.mComParams);
    writer.EndObject();
}

void WriteCount(VJsonWriter& writer, const char* name, unsigned count)
{
    writer.Key(name);
    writer.Number(count);
}

// Gives the counts as numbers for programs and the same release again as a sentence under
// "summary", made by the function that the DOT output uses too.
void WriteRelease(VJsonWriter& writer, const VReleaseReport& release)
{
    writer.BeginObject();
    WriteCount(writer, "busSystemProxies", release.mBusSystemProxies);
    WriteCount(writer, "transmitters", release.mTransmitters);
    WriteCount(writer, "receivers", release.mReceivers);
    WriteCount(writer, "channels", release.mChannels);
    WriteStrings(writer, "leftBehind", release.mLeftBehind);
    writer.Field("summary", DescribeRelease(release));
    writer.EndObject();
}

// "groups" holds names only; the groups themselves are written under "funcGroups", so neither side
// nests the other.
void WriteEcu(VJsonWriter& writer, const VEcuView& ecu)
{
    writer.BeginObject();
    writer.Field("name", ecu.mName);
    writer.Key("channel");
    WriteResource(writer, ecu.mChannel);
    WriteResources(writer, "transmitters", ecu.mTransmitters);
    WriteResources(writer, "receivers", ecu.mReceivers);
    WriteStrings(writer, "groups", ecu.mGroups);
    writer.EndObject();
}

// Unlike an ECU, a group is written without receivers, and its members are names.
void WriteFuncGroup(VJsonWriter& writer, const VFuncGroupView& group)
{
    writer.BeginObject();
    writer.Field("name", group.mName);
    writer.Key("channel");
    WriteResource(writer, group.mChannel);
    WriteResources(writer, "transmitters", group.mTransmitters);
    WriteStrings(writer, "members", group.mMembers);
    writer.EndObject();
}

} // namespace

// Written as it is made: the text of a large network would be larger than the network.
void PrintJson(const VNetworkView& view, const VReleaseReport& release, std::ostream& out)
{
    {
        // The inner block ends the writer before the line feed goes to the same stream, so nothing
        // of the writer's can come after it.
        VJsonWriter writer(out);
        writer.BeginObject();
        writer.Key("busSystem");
        WriteBusSystem(writer, view.mBusSystem);
        writer.Key("ecus");
        writer.BeginArray();
        for (const VEcuView& ecu : view.mEcus)
            WriteEcu(writer, ecu);
        writer.EndArray();
        writer.Key("funcGroups");
        writer.BeginArray();
        for (const VFuncGroupView& group : view.mFuncGroups)
            WriteFuncGroup(writer, group);
        writer.EndArray();
        writer.Key("release");
        WriteRelease(writer, release);
        writer.EndObject();
    }
    out << '\n';
}
