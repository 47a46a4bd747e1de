/*
 * Counts what a network was made of and gathers what outlived its tear-down. The counts come from
 * the view alone, so they tell what was made, not what was seen to be destroyed; only the
 * left-behind list speaks of leaks. That list joins two sources, first the diagnostic manager's
 * live channels and then matching records of the trace log, so one resource may show up in both.
 */
#include "ReleaseReport.h"

#include "DiagCom/VDiagComManager.h"

namespace
{

unsigned CountMade(const std::vector<VResourceView>& resources)
{
    unsigned made = 0;
    for (const VResourceView& resource : resources)
        made += resource.mbMade ? 1 : 0;
    return made;
}

std::string Counted(unsigned count, const char* singular, const char* plural)
{
    // Only 1 takes the singular: 0 gives "0 channels", 1 gives "1 channel".
    return std::to_string(count) + ' ' + (count == 1 ? singular : plural);
}

void AddLiveChannels(std::vector<std::string>& leftBehind)
{
    // The list of live channels belongs to the concrete manager class. The cast yields null when
    // there is no instance or it is of another class, and then no channels are added.
    const auto* pManager = dynamic_cast<const VDiagComManager*>(IDiagComManager::Instance());
    if (!pManager)
        return;
    for (const VDiagChannel* pChannel : pManager->LiveChannels())
        leftBehind.push_back(std::string("Diagnostic channel still alive: ") +
                             pChannel->GetResourceId().GetKey());
}

} // namespace

VReleaseReport MakeReleaseReport(const VNetworkView& view, const VTraceLog& log)
{
    VReleaseReport report;
    // An empty key stands for no bus system, so this count is 0 or 1.
    report.mBusSystemProxies = view.mBusSystem.mKey.empty() ? 0 : 1;
    for (const VEcuView& ecu : view.mEcus)
    {
        report.mTransmitters += CountMade(ecu.mTransmitters);
        report.mReceivers += CountMade(ecu.mReceivers);
        report.mChannels += ecu.mChannel.mbMade ? 1 : 0;
    }
    for (const VFuncGroupView& group : view.mFuncGroups)
    {
        report.mTransmitters += CountMade(group.mTransmitters);
        report.mChannels += group.mChannel.mbMade ? 1 : 0;
    }
    AddLiveChannels(report.mLeftBehind);
    for (const std::string& text : log.NeverDestroyedReports())
        report.mLeftBehind.push_back(text);
    return report;
}

std::string DescribeRelease(const VReleaseReport& report)
{
    std::string text =
        "Released: " + Counted(report.mBusSystemProxies, "bus-system proxy", "bus-system proxies") +
        ", " + Counted(report.mTransmitters, "transmitter", "transmitters") + ", " +
        Counted(report.mReceivers, "receiver", "receivers") + ", " +
        Counted(report.mChannels, "channel", "channels") + "; ";
    if (report.mLeftBehind.empty())
        return text + "nothing left behind.";
    text += "left behind: ";
    // The separator goes before each entry but the first: entries a and b end as "left behind: a;
    // b."
    for (std::size_t index = 0; index < report.mLeftBehind.size(); ++index)
        text += (index ? "; " : "") + report.mLeftBehind[index];
    return text + '.';
}
