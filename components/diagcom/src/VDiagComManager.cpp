#include "DiagCom/VDiagComManager.h"

#include <algorithm>
#include <sstream>

#include "DiagCom/DiagComManagerControl.h"
#include "DiagCom/VDiagChannelFunc.h"
#include "DiagCom/VDiagChannelPhys.h"
#include "LogSink/Log.h"
#include "Seam/VSeam.h"

namespace
{

VSeam<IDiagComManager> gDiagComManager;

void ReportNeverDestroyed(const VDiagChannel& channel)
{
    if (!LoggingIsInitialized())
        return;
    std::ostringstream text;
    text << "Diagnostic channel never destroyed: " << channel.GetResourceId().GetKey() << '\n';
    Log(__FILE__, __LINE__, 0x80000000UL, VLevelError, text.str().c_str());
}

} // namespace

IDiagComManager::~IDiagComManager() {}

IDiagComManager* SetDiagComManager(IDiagComManager* pManager)
{
    return gDiagComManager.Replace(pManager);
}

// Never destroyed, so that a host's static objects may still give their channels back at exit.
IDiagComManager* IDiagComManager::Instance()
{
    static VDiagComManager* const pStandardManager = new VDiagComManager;
    return &gDiagComManager.Current(*pStandardManager);
}

VDiagComManager::VDiagComManager() {}

VDiagComManager::~VDiagComManager()
{
    for (VDiagChannel* pChannel : mLiveChannels)
    {
        ReportNeverDestroyed(*pChannel);
        delete pChannel;
    }
}

IDiagChannelPhys* VDiagComManager::CreateDiagChannelPhys(const VResourceId& id,
                                                         HarwickManager::INetworkHandle&)
{
    return Keep(new VDiagChannelPhys(id));
}

IDiagChannelFunc* VDiagComManager::CreateDiagChannelFunc(const VResourceId& id,
                                                         HarwickManager::INetworkHandle&)
{
    return Keep(new VDiagChannelFunc(id));
}

void VDiagComManager::DestroyDiagChannel(IDiagChannelFunc*& iopChannel)
{
    Destroy(iopChannel);
}

void VDiagComManager::DestroyDiagChannel(IDiagChannelPhys*& iopChannel)
{
    Destroy(iopChannel);
}

unsigned VDiagComManager::LiveChannelCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<unsigned>(mLiveChannels.size());
}

std::vector<const VDiagChannel*> VDiagComManager::LiveChannels() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return std::vector<const VDiagChannel*>(mLiveChannels.begin(), mLiveChannels.end());
}

template <typename TChannel> TChannel* VDiagComManager::Keep(TChannel* pChannel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLiveChannels.push_back(pChannel);
    return pChannel;
}

// Channels are compared through their common base, where the two kinds of pointer meet.
template <typename TChannel> void VDiagComManager::Destroy(TChannel*& iopChannel)
{
    if (!iopChannel)
        return;
    const IDiagChannel* pWanted = iopChannel;
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found =
        std::find_if(mLiveChannels.begin(), mLiveChannels.end(),
                     [pWanted](const VDiagChannel* pLive) { return pLive == pWanted; });
    if (found == mLiveChannels.end())
        return;
    delete *found;
    mLiveChannels.erase(found);
    iopChannel = nullptr;
}
