/*
 * Writes a configuration as JSON in two passes: the first looks at the names and values and throws
 * if one is not UTF-8, the second hands them to a VJsonWriter in a fixed order. The helpers write
 * into the container that is open at the time, and each closes what it opens, except BeginNode,
 * whose callers end the object. A text newly added to the output belongs in both passes.
 */
#include <sstream>

#include "ConfigFile/VConfigFile.h"
#include "ConfigFile/VJsonWriter.h"

namespace
{

// Empty type and role are the defaults of the format and are left out.
void WriteIdFields(VJsonWriter& writer, const VResourceDesc& id, bool bTypeRequired)
{
    writer.Field("key", id.mKey);
    // An empty type is still written where the reader requires the field: it refuses a resource
    // without "type" but accepts "type": "". For ECUs and groups, which pass false, an empty type
    // can go unsaid.
    if (bTypeRequired || !id.mType.empty())
        writer.Field("type", id.mType);
    if (!id.mRole.empty())
        writer.Field("role", id.mRole);
}

void WriteResource(VJsonWriter& writer, const VResourceDesc& resource)
{
    writer.BeginObject();
    WriteIdFields(writer, resource, true);
    writer.EndObject();
}

void WriteResources(VJsonWriter& writer, const char* name,
                    const std::vector<VResourceDesc>& resources)
{
    // An empty list is written as an empty array and not left out.
    writer.Key(name);
    writer.BeginArray();
    for (const VResourceDesc& resource : resources)
        WriteResource(writer, resource);
    writer.EndArray();
}

void WriteLinks(VJsonWriter& writer, const std::vector<VLinkDesc>& links)
{
    writer.Key("links");
    writer.BeginArray();
    for (const VLinkDesc& link : links)
    {
        writer.BeginObject();
        // A link's ends are written by key alone, since the reader knows no other field of a link.
        writer.Field("source", link.mSource.mKey);
        writer.Field("target", link.mTarget.mKey);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteComParamsField(VJsonWriter& writer, const std::vector<VComParam>& comParams)
{
    writer.Key("comParams");
    // The reading side refuses an object that gives a field twice, so it matters that
    // WriteComParams writes a repeated name once.
    WriteComParams(writer, comParams);
}

// What ECUs and groups begin with: their id, channel and transmitters.
void BeginNode(VJsonWriter& writer, const VResourceDesc& id, const VResourceDesc& channel,
               const std::vector<VResourceDesc>& transmitters)
{
    // This object stays open on return: WriteEcu and WriteFuncGroup add their own fields and then
    // end it.
    writer.BeginObject();
    WriteIdFields(writer, id, false);
    writer.Key("channel");
    WriteResource(writer, channel);
    WriteResources(writer, "transmitters", transmitters);
}

void WriteEcu(VJsonWriter& writer, const VEcuDesc& ecu)
{
    BeginNode(writer, ecu.mId, ecu.mDiagChannelPhys, ecu.mTransmitters);
    WriteResources(writer, "receivers", ecu.mReceivers);
    WriteLinks(writer, ecu.mLinks);
    WriteComParamsField(writer, ecu.mComParams);
    writer.EndObject();
}

void WriteFuncGroup(VJsonWriter& writer, const VFuncGroupDesc& group)
{
    BeginNode(writer, group.mId, group.mDiagChannelFunc, group.mTransmitters);
    WriteLinks(writer, group.mLinks);
    writer.Key("ecus");
    writer.BeginArray();
    // Members go out as plain strings, the form in which the reader of "ecus" takes them.
    for (const VResourceDesc& member : group.mEcus)
        writer.String(member.mKey);
    writer.EndArray();
    WriteComParamsField(writer, group.mComParams);
    writer.EndObject();
}

// The readers take UTF-8 only, and a configuration made in code may hold other bytes: they are
// refused before anything is written, so that nothing is replaced and no half file is left.
class VUtf8Check
{
public:
    // One ill-formed text makes the result false for good, and later texts are then not scanned.
    void Text(std::string_view text) { mbValid = mbValid && IsValidUtf8(text); }

    void Resource(const VResourceDesc& resource)
    {
        Text(resource.mKey);
        Text(resource.mType);
        Text(resource.mRole);
    }

    void Resources(const std::vector<VResourceDesc>& resources)
    {
        for (const VResourceDesc& resource : resources)
            Resource(resource);
    }

    // Covers what ECUs and groups have in common. Receivers and group members are left to the
    // caller, which must check them separately.
    void Node(const VResourceDesc& id, const VResourceDesc& channel,
              const std::vector<VResourceDesc>& transmitters, const std::vector<VLinkDesc>& links,
              const std::vector<VComParam>& comParams)
    {
        Resource(id);
        Resource(channel);
        Resources(transmitters);
        for (const VLinkDesc& link : links)
        {
            Text(link.mSource.mKey);
            Text(link.mTarget.mKey);
        }
        ComParams(comParams);
    }

    void ComParams(const std::vector<VComParam>& comParams)
    {
        for (const VComParam& comParam : comParams)
        {
            Text(comParam.mName);
            Text(comParam.mValue);
        }
    }

    bool IsValid() const { return mbValid; }

private:
    bool mbValid = true;
};

void RefuseTextThatIsNoUtf8(const VSubnetComParamConfigColl& config)
{
    VUtf8Check check;
    check.Resource(config.mBusSystem);
    check.ComParams(config.mBusSystemComParams);
    for (const VEcuDesc& ecu : config.mEcus)
    {
        check.Node(ecu.mId, ecu.mDiagChannelPhys, ecu.mTransmitters, ecu.mLinks, ecu.mComParams);
        check.Resources(ecu.mReceivers);
    }
    for (const VFuncGroupDesc& group : config.mFuncGroups)
    {
        check.Node(group.mId, group.mDiagChannelFunc, group.mTransmitters, group.mLinks,
                   group.mComParams);
        // A member's type and role are checked along with its key, so ill-formed text in them also
        // refuses the configuration, although only the key is written.
        check.Resources(group.mEcus);
    }
    // The verdict comes after the whole configuration was visited, and the message does not say
    // which text failed.
    if (!check.IsValid())
        throw VConfigFileError("the configuration cannot be written as JSON: a name or value is "
                               "not valid UTF-8");
}

} // namespace

void WriteConfigJson(const VSubnetComParamConfigColl& config, std::ostream& out)
{
    // This must come before the writer is made, as the writer may hand pieces to the stream while
    // it works. If it throws, the stream is untouched.
    RefuseTextThatIsNoUtf8(config);
    {
        // The inner block ends the writer's life before the line break is written: the last piece
        // of text reaches the stream only when the writer goes, and would otherwise follow the
        // line break.
        VJsonWriter writer(out);
        writer.BeginObject();
        writer.Key("busSystem");
        writer.BeginObject();
        WriteIdFields(writer, config.mBusSystem, true);
        WriteComParamsField(writer, config.mBusSystemComParams);
        writer.EndObject();
        writer.Key("ecus");
        writer.BeginArray();
        for (const VEcuDesc& ecu : config.mEcus)
            WriteEcu(writer, ecu);
        writer.EndArray();
        writer.Key("funcGroups");
        writer.BeginArray();
        for (const VFuncGroupDesc& group : config.mFuncGroups)
            WriteFuncGroup(writer, group);
        writer.EndArray();
        writer.EndObject();
    }
    out << '\n';
}

std::string WriteConfigJson(const VSubnetComParamConfigColl& config)
{
    std::ostringstream text;
    // Both forms share one path, so the string also ends with a line break.
    WriteConfigJson(config, text);
    return text.str();
}
