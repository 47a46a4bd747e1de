/*
 * Writes a network view as indented text: the bus system, each ECU, each functional group, then
 * the release sentence. Headings start at the margin, resources and name lists are indented by two
 * spaces, a resource's parameters by four. Lists that are empty print neither label nor blank
 * line.
 */
#include "TreeFormat.h"

namespace
{

std::string TypeOf(const std::string& type, const std::string& role)
{
    // Type T with role R gives "T/R"; without a role there is no slash.
    return role.empty() ? type : type + '/' + role;
}

void PrintParams(const std::vector<VComParam>& params, std::ostream& out)
{
    // Gives "A=1 B=2" without a line end, so that callers can also put parameters in the middle of
    // a line.
    for (std::size_t index = 0; index < params.size(); ++index)
        out << (index ? " " : "") << params[index].mName << '=' << params[index].mValue;
}

void PrintParamLine(const char* indent, const std::vector<VComParam>& params, std::ostream& out)
{
    if (params.empty())
        return;
    out << indent;
    PrintParams(params, out);
    out << '\n';
}

void PrintNames(const char* label, const std::vector<VText>& names, std::ostream& out)
{
    if (names.empty())
        return;
    out << "  " << label << ": ";
    for (std::size_t index = 0; index < names.size(); ++index)
        out << (index ? ", " : "") << names[index];
    out << '\n';
}

void PrintResource(const VResourceView& resource, std::ostream& out)
{
    out << "  " << resource.mKind << ' ' << resource.mKey << " ("
        << TypeOf(resource.mType, resource.mRole) << ')';
    // A resource that was not made still gets its line, but ends here: its module, links and
    // parameters are not printed even if the view holds them.
    if (!resource.mbMade)
    {
        out << " not made: the builder does not serve its type\n";
        return;
    }
    if (!resource.mModule.empty())
        out << " from " << resource.mModule;
    // An arrow leads to the first link and commas to the rest: " -> K1 a, K2 b", each link as its
    // kind and key.
    for (std::size_t index = 0; index < resource.mLinks.size(); ++index)
        out << (index ? ", " : " -> ") << resource.mLinks[index].mKind << ' '
            << resource.mLinks[index].mKey;
    out << '\n';
    PrintParamLine("    ", resource.mComParams, out);
}

void PrintResources(const std::vector<VResourceView>& resources, std::ostream& out)
{
    for (const VResourceView& resource : resources)
        PrintResource(resource, out);
}

void PrintBusSystem(const VBusSystemView& busSystem, std::ostream& out)
{
    out << "Bus system " << busSystem.mKey << " (" << TypeOf(busSystem.mType, busSystem.mRole)
        << ')';
    if (!busSystem.mModule.empty())
        out << " from " << busSystem.mModule;
    out << (busSystem.mbStarted ? ", started" : ", not started");
    // Initialization parameters stay on the heading line, as in "Bus system B (T), started, X=1",
    // while com parameters get a line of their own below it.
    if (!busSystem.mInitialization.empty())
    {
        out << ", ";
        PrintParams(busSystem.mInitialization, out);
    }
    out << '\n';
    PrintParamLine("  ", busSystem.mComParams, out);
}

} // namespace

void PrintTree(const VNetworkView& view, const VReleaseReport& release, std::ostream& out)
{
    PrintBusSystem(view.mBusSystem, out);
    for (const VEcuView& ecu : view.mEcus)
    {
        out << "ECU " << ecu.mName << '\n';
        // The channel goes through the same function as transmitters and receivers, so an unmade
        // channel is shown as such rather than left out.
        PrintResource(ecu.mChannel, out);
        PrintResources(ecu.mTransmitters, out);
        PrintResources(ecu.mReceivers, out);
        PrintNames("groups", ecu.mGroups, out);
    }
    for (const VFuncGroupView& group : view.mFuncGroups)
    {
        out << "Functional group " << group.mName << '\n';
        PrintResource(group.mChannel, out);
        PrintResources(group.mTransmitters, out);
        PrintNames("members", group.mMembers, out);
    }
    out << DescribeRelease(release) << '\n';
}
