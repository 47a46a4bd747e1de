#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HarwickManagerC/HarwickManagerC.h"
#include "NetworkSession.h"
#include "NetworkView.h"

// What the C handles are: a copy of the network taken once it was up, which stays as it is until
// close, so that it can be read from any thread without the library.

class VOdxServiceCatalog;

struct harwick_resource
{
    VResourceView mView;
};

struct harwick_ecu
{
    std::string mName;
    harwick_resource mChannel;
    std::vector<harwick_resource> mTransmitters;
    std::vector<harwick_resource> mReceivers;
};

struct harwick_func_group
{
    std::string mName;
    harwick_resource mChannel;
    std::vector<harwick_resource> mTransmitters;
    std::vector<const harwick_ecu*> mMembers;
};

struct harwick_network
{
    harwick_network() = default;
    harwick_network(const harwick_network&) = delete;
    harwick_network& operator=(const harwick_network&) = delete;

    std::unique_ptr<INetworkSession> mpSession;
    // The network the session keeps up, for requests.
    HarwickManager::INetworkHandle* mpNetworkHandle = nullptr;
    harwick_resource mBusSystem;
    std::vector<harwick_ecu> mEcus;
    std::vector<harwick_func_group> mFuncGroups;
    // The file the network was opened from, whose ODX services are read when first asked for.
    std::string mConfigPath;
    // The services' calls one at a time: the catalog is not for several threads at once.
    std::mutex mServicesMutex;
    std::shared_ptr<const VOdxServiceCatalog> mpServices;
};

// The network of the view, kept up by the session.
std::unique_ptr<harwick_network> MakeNetworkCopy(std::unique_ptr<INetworkSession> pSession,
                                                 const VNetworkView& view);
