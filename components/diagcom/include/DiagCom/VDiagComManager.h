#pragma once

#include <mutex>
#include <vector>

#include "DiagCom/IDiagComManager.h"
#include "DiagCom/VDiagChannel.h"
#include "Ordered/VOrderedRegistry.h"

/// Makes recording channels and keeps them until they are destroyed. A channel never destroyed is
/// reported by key through the log sink when the manager goes, and deleted then.
class VDiagComManager : public IDiagComManager
{
public:
    VDiagComManager();
    ~VDiagComManager() override;

    VDiagComManager(const VDiagComManager&) = delete;
    VDiagComManager& operator=(const VDiagComManager&) = delete;

    IDiagChannelPhys* CreateDiagChannelPhys(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    IDiagChannelFunc* CreateDiagChannelFunc(const VResourceId& id,
                                            HarwickManager::INetworkHandle& network) override;
    /// Null is accepted. A channel this manager did not make is left alone, pointer and all.
    void DestroyDiagChannel(IDiagChannelFunc*& iopChannel) override;
    void DestroyDiagChannel(IDiagChannelPhys*& iopChannel) override;

    /// How many channels it made that were not given back yet.
    unsigned LiveChannelCount() const;
    /// In the order they were made.
    std::vector<const VDiagChannel*> LiveChannels() const;

private:
    template <typename TChannel> TChannel* Keep(TChannel* pChannel);
    template <typename TChannel> void Destroy(TChannel*& iopChannel);

    mutable std::mutex mMutex;
    // By the channel as its common base, where the two kinds of pointer meet.
    VOrderedRegistry<const IDiagChannel*, VDiagChannel*> mLiveChannels;
};
