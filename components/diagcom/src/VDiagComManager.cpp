/*
 * Creates recording channels, registers them and deletes them when they are given back. Keep and
 * Destroy both use the channel's IDiagChannel base as the registry key, so a channel is found
 * whichever interface it is returned through. The registry is guarded by mMutex, while
 * gDiagComManager decides whether Instance returns the standard manager or one set in its place.
 */
#include "DiagCom/VDiagComManager.h"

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
    // Without a log to write to, the channel is still deleted by the caller, only unreported.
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
    // Takes no lock, so no other thread may be using the manager by now. Each report comes before
    // the delete because it reads the channel's key.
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
    return static_cast<unsigned>(mLiveChannels.Size());
}

// The list is a copy, but its pointers are not: each is valid only until its channel is destroyed.
std::vector<const VDiagChannel*> VDiagComManager::LiveChannels() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return std::vector<const VDiagChannel*>(mLiveChannels.begin(), mLiveChannels.end());
}

template <typename TChannel> TChannel* VDiagComManager::Keep(TChannel* pChannel)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The registry takes the channel under its base as key and as VDiagChannel for deletion.
    mLiveChannels.Add(static_cast<const IDiagChannel*>(pChannel), pChannel);
    return pChannel;
}

template <typename TChannel> void VDiagComManager::Destroy(TChannel*& iopChannel)
{
    if (!iopChannel)
        return;
    // Converted while the channel still exists, because Erase needs the key after the delete.
    const IDiagChannel* pWanted = iopChannel;
    std::lock_guard<std::mutex> lock(mMutex);
    VDiagChannel** ppLive = mLiveChannels.Find(pWanted);
    if (!ppLive)
        return;
    // Done under the lock, so LiveChannels cannot list a channel that is half destroyed.
    delete *ppLive;
    mLiveChannels.Erase(pWanted);
    iopChannel = nullptr;
}
