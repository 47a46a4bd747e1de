/*
 * Checks a configuration against what one builder can make. VChecker gathers the ECU keys when it
 * is constructed; Run then walks the ECUs and the functional groups, wraps each in a VNode and
 * puts its channel, resources, links and members through the checks. Problems are collected rather
 * than thrown, so one does not hide the next. A link end is judged within its own node; the rest
 * of the configuration is searched only to word the message.
 */
#include "ConfigCheck.h"

#include <string>
#include <unordered_set>

#include "HarwickManager/BuilderVocabulary.h"

namespace
{

namespace Vocabulary = HarwickManager::Vocabulary;
using Vocabulary::EResource;

// Whether the builder makes the resource, by the table its dispatch reads; the builder sees the
// texts up to their first zero, as the resource id keeps them.
bool Serves(EBuilderKind builder, EResource kind, const VResourceDesc& resource)
{
    return Vocabulary::MakerOf(BuilderName(builder), kind, resource.mType.c_str(),
                               resource.mRole.c_str()) != Vocabulary::eNoMaker;
}

// Key, type and role together make the identity, so two resources that share a key but differ in
// role are different resources.
bool SameId(const VResourceDesc& a, const VResourceDesc& b)
{
    return a.mKey == b.mKey && a.mType == b.mType && a.mRole == b.mRole;
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

// The role is mentioned only when there is one, which keeps an empty pair of quotes out of the
// message.
std::string DescribeType(const VResourceDesc& resource)
{
    if (resource.mRole.empty())
        return "type " + Quoted(resource.mType);
    return "type " + Quoted(resource.mType) + " with role " + Quoted(resource.mRole);
}

// The resources of one ECU or group, with what the builder serves of them.
struct VNode
{
    std::string mName; // "ECU Engine", "functional group Emissions"
    // The references and the pointer look into the configuration, so a node must not outlive it;
    // CheckEcu and CheckFuncGroup keep theirs as locals.
    const VResourceDesc& mChannel;
    const std::vector<VResourceDesc>& mTransmitters;
    const std::vector<VResourceDesc>* mpReceivers; // null for a group, which has none
    EBuilderKind mBuilder;
};

// An unserved resource is kept apart from an absent one so that ExplainEnd can tell the user
// whether the type or the id is the trouble.
enum class EFound
{
    eMade,
    eNotMade, // of this node, but of a type the builder does not serve
    eAbsent
};

// Looks for the id in one list and asks the served-types table about each match. A null list, as a
// group has for its receivers, counts as one without the id.
EFound Find(const std::vector<VResourceDesc>* pResources, EBuilderKind builder, EResource kind,
            const VResourceDesc& id)
{
    if (!pResources)
        return EFound::eAbsent;
    EFound found = EFound::eAbsent;
    for (const VResourceDesc& resource : *pResources)
    {
        if (!SameId(resource, id))
            continue;
        if (Serves(builder, kind, resource))
            return EFound::eMade;
        found = EFound::eNotMade;
    }
    return found;
}

// Searches both lists of the node, transmitters first. The table is asked by kind, so an id that
// is unserved as a transmitter can still be found as a receiver that is made.
EFound FindEndpoint(const VNode& node, const VResourceDesc& id)
{
    const EFound transmitter =
        Find(&node.mTransmitters, node.mBuilder, Vocabulary::eTransmitter, id);
    if (transmitter == EFound::eMade)
        return transmitter;
    const EFound receiver = Find(node.mpReceivers, node.mBuilder, Vocabulary::eReceiver, id);
    if (receiver == EFound::eMade)
        return receiver;
    // Nothing was made under this id; a match in either list now outweighs absence in the other,
    // so the message can name the unserved type.
    if (transmitter == EFound::eNotMade || receiver == EFound::eNotMade)
        return EFound::eNotMade;
    return EFound::eAbsent;
}

// Where in the file a resource of that id lives, for a link end that is not of its own node.
std::string OwnerOf(const VSubnetComParamConfigColl& config, const VResourceDesc& id)
{
    // The first match wins, in the order bus system, ECUs, functional groups, so an id that occurs
    // twice is reported under its first owner.
    if (SameId(config.mBusSystem, id))
        return "the bus system";
    for (const VEcuDesc& ecu : config.mEcus)
    {
        if (SameId(ecu.mDiagChannelPhys, id))
            return "the channel of ECU " + ecu.mId.mKey;
        for (const VResourceDesc& transmitter : ecu.mTransmitters)
            if (SameId(transmitter, id))
                return "a transmitter of ECU " + ecu.mId.mKey;
        for (const VResourceDesc& receiver : ecu.mReceivers)
            if (SameId(receiver, id))
                return "a receiver of ECU " + ecu.mId.mKey;
    }
    for (const VFuncGroupDesc& group : config.mFuncGroups)
    {
        if (SameId(group.mDiagChannelFunc, id))
            return "the channel of functional group " + group.mId.mKey;
        for (const VResourceDesc& transmitter : group.mTransmitters)
            if (SameId(transmitter, id))
                return "a transmitter of functional group " + group.mId.mKey;
    }
    // Empty text tells ExplainEnd that no resource has this id.
    return "";
}

// Keeps a reference to the configuration, which must therefore outlive the checker, and collects
// the problems in a member that the checks reach through Report.
class VChecker
{
public:
    VChecker(const VSubnetComParamConfigColl& config, EBuilderKind builder)
        : mConfig(config), mBuilder(builder)
    {
        // Gathered before any check runs, because CheckMember looks the members of the groups up
        // here by key.
        for (const VEcuDesc& ecu : mConfig.mEcus)
            mEcuKeys.insert(ecu.mId.mKey);
    }

    // Meant for one call per checker: the problems stay in the member, so a second call would
    // return the first call's list with the same problems added again.
    std::vector<VConfigProblem> Run()
    {
        // The index is the zero-based position in the file's array, so the second ECU is reported
        // under "/ecus/1".
        for (std::size_t index = 0; index < mConfig.mEcus.size(); ++index)
            CheckEcu(mConfig.mEcus[index], "/ecus/" + std::to_string(index));
        for (std::size_t index = 0; index < mConfig.mFuncGroups.size(); ++index)
            CheckFuncGroup(mConfig.mFuncGroups[index], "/funcGroups/" + std::to_string(index));
        return mProblems;
    }

private:
    void CheckEcu(const VEcuDesc& ecu, const std::string& place)
    {
        const VNode node{"ECU " + ecu.mId.mKey, ecu.mDiagChannelPhys, ecu.mTransmitters,
                         &ecu.mReceivers, mBuilder};
        CheckChannel(node, Vocabulary::kPhys, place + "/channel/type");
        CheckServed(node, Vocabulary::eTransmitter, ecu.mTransmitters, place + "/transmitters/");
        CheckServed(node, Vocabulary::eReceiver, ecu.mReceivers, place + "/receivers/");
        CheckLinks(node, ecu.mLinks, place + "/links/");
    }

    void CheckFuncGroup(const VFuncGroupDesc& group, const std::string& place)
    {
        // The null stands for the receivers a group does not have; a link end of a group can thus
        // only be found among its transmitters, or be the channel as a source.
        const VNode node{"functional group " + group.mId.mKey, group.mDiagChannelFunc,
                         group.mTransmitters, nullptr, mBuilder};
        CheckChannel(node, Vocabulary::kFunc, place + "/channel/type");
        CheckServed(node, Vocabulary::eTransmitter, group.mTransmitters, place + "/transmitters/");
        CheckLinks(node, group.mLinks, place + "/links/");
        for (std::size_t index = 0; index < group.mEcus.size(); ++index)
            CheckMember(node, group.mEcus[index], place + "/ecus/" + std::to_string(index));
    }

    // Only the type decides here; a role on the channel shows up in the text but is not a problem
    // by itself.
    void CheckChannel(const VNode& node, const char* type, const std::string& place)
    {
        if (node.mChannel.mType == type)
            return;
        Report(place, node.mName + ": channel " + node.mChannel.mKey + " has " +
                          DescribeType(node.mChannel) + "; only a channel of type " + Quoted(type) +
                          " can be made here");
    }

    // The place comes with its closing slash, and the index and field are added to it:
    // "/ecus/0/transmitters/" and index 2 give "/ecus/0/transmitters/2/type".
    void CheckServed(const VNode& node, EResource kind, const std::vector<VResourceDesc>& resources,
                     const std::string& place)
    {
        const char* const kindName = kind == Vocabulary::eTransmitter ? "transmitter" : "receiver";
        for (std::size_t index = 0; index < resources.size(); ++index)
        {
            const VResourceDesc& resource = resources[index];
            if (Serves(mBuilder, kind, resource))
                continue;
            Report(place + std::to_string(index) + "/type",
                   node.mName + ": " + kindName + " " + resource.mKey + " has " +
                       DescribeType(resource) + ", which the " + BuilderName(mBuilder) +
                       " builder does not serve; nothing is made for it");
        }
    }

    // Tests both ends of each link separately, so a link with two bad ends gives two problems,
    // source first.
    void CheckLinks(const VNode& node, const std::vector<VLinkDesc>& links,
                    const std::string& place)
    {
        for (std::size_t index = 0; index < links.size(); ++index)
        {
            const VLinkDesc& link = links[index];
            const std::string linkPlace = place + std::to_string(index);
            const std::string prefix =
                node.mName + ": link " + link.mSource.mKey + " -> " + link.mTarget.mKey + ": ";
            // The channel is accepted as a source whatever its type, so a wrong type already
            // reported by CheckChannel is not repeated for each link that starts there.
            const bool sourceIsChannel = SameId(node.mChannel, link.mSource);
            if (!sourceIsChannel && FindEndpoint(node, link.mSource) != EFound::eMade)
                Report(linkPlace + "/source", prefix + ExplainEnd(node, "source", link.mSource));
            if (FindEndpoint(node, link.mTarget) != EFound::eMade)
                Report(linkPlace + "/target", prefix + ExplainEnd(node, "target", link.mTarget));
        }
    }

    // Called for an end that CheckLinks has already rejected; the tests run from the causes within
    // the node to those outside it.
    std::string ExplainEnd(const VNode& node, const std::string& end, const VResourceDesc& id)
    {
        const std::string named = end + " " + id.mKey;
        // This can only be a target, since CheckLinks accepts the channel as a source before it
        // gets here.
        if (SameId(node.mChannel, id))
            return named + " is the channel, which cannot be a link target";
        if (FindEndpoint(node, id) == EFound::eNotMade)
            return named + " is never made, since the " + BuilderName(mBuilder) +
                   " builder does not serve its type";
        // The id is neither the channel nor an endpoint of this node by now, so an owner that is
        // found lies elsewhere in the configuration.
        const std::string owner = OwnerOf(mConfig, id);
        if (owner.empty())
            return named + " names no resource of " + node.mName;
        return named + " is " + owner + ", not a resource of " + node.mName;
    }

    void CheckMember(const VNode& node, const VResourceDesc& member, const std::string& place)
    {
        // Members are matched by key alone; their type and role play no part.
        if (mEcuKeys.count(member.mKey) != 0)
            return;
        Report(place, node.mName + ": member " + member.mKey + " names no ECU");
    }

    void Report(const std::string& place, const std::string& text)
    {
        mProblems.push_back(VConfigProblem{place, text});
    }

    const VSubnetComParamConfigColl& mConfig;
    EBuilderKind mBuilder;
    std::unordered_set<std::string> mEcuKeys;
    std::vector<VConfigProblem> mProblems;
};

} // namespace

std::vector<VConfigProblem> CheckConfig(const VSubnetComParamConfigColl& config,
                                        EBuilderKind builder)
{
    return VChecker(config, builder).Run();
}
