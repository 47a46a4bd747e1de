#pragma once

#include <memory>
#include <string>

#include "BuilderKind.h"
#include "HarwickManager/INetworkHandle.h"
#include "Topology/VSubnetComParamConfigColl.h"

// One set-up and tear-down of a network with one builder.
class INetworkSession
{
public:
    virtual ~INetworkSession();

    // The started network. Throws the library's VException when set-up fails, after what the
    // session itself made for it has been released.
    virtual HarwickManager::INetworkHandle& SetUp(const VSubnetComParamConfigColl& config) = 0;
    // Stops and destroys the network, if any, and releases the builder, which unloads the
    // modules; after a failed set-up too. Calling it again does nothing more. When it throws,
    // what the session held is left as it is, to the end of the process, and is not torn down
    // again, by a second call or by the destructor.
    virtual void TearDown() = 0;
};

// The application name is the FlexRay builder's only, the gateway ("HOST:PORT", or "" for the
// configuration's) the DoIP builder's; the RTE builder has neither.
std::unique_ptr<INetworkSession> MakeNetworkSession(EBuilderKind builder,
                                                    const std::string& applName,
                                                    const std::string& gateway = "");
