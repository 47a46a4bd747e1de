#pragma once

#include <string>
#include <vector>

#include "ComModule/IBusSystemProxy.h"
#include "ComModuleReadout/ReadoutApi.h"
#include "Timer/ITimerFactory.h"
#include "Topology/VResourceId.h"
#include "Topology/VSubnetComParamConfigColl.h"

// What the sample com modules record about the resources they make, for a host or a tool to read
// back: dynamic_cast a proxy, transmitter or receiver pointer that the network holds to one of
// these interfaces (null when another module made it). Their type information is exported by the
// shared library HarwickModuleReadout, which the modules and their readers both link, so that
// the cast works across a module's boundary. What they hand out lives as long as the resource.

namespace RecordedKind
{
inline constexpr char kBusSystemProxy[] = "BusSystemProxy";
inline constexpr char kTransmitter[] = "Transmitter";
inline constexpr char kReceiver[] = "Receiver";
} // namespace RecordedKind

/// What a sample module records of every resource it makes.
class HARWICK_READOUT_API IRecordingResource
{
public:
    virtual ~IRecordingResource();

    /// One of the RecordedKind texts.
    virtual const char* GetKind() const = 0;
    /// The module file that made it, without extension, such as "Quern050".
    virtual const char* GetModuleName() const = 0;
    /// The id it was made with.
    virtual const VResourceId& GetResourceId() const = 0;
};

/// One resource that a transmitter or receiver was made to know, as it was when the link was made.
struct VRecordedLink
{
    VText mKind; ///< RecordedKind::kTransmitter or RecordedKind::kReceiver
    VText mKey;  ///< the key of the linked resource
};

/// A transmitter or receiver.
class HARWICK_READOUT_API IRecordingLinkedResource : public IRecordingResource
{
public:
    ~IRecordingLinkedResource() override;

    /// In the order the links were made.
    virtual const std::vector<VRecordedLink>& GetLinks() const = 0;
    /// What it was made with; either may be null.
    virtual IBusSystemProxy* GetBusSystemProxy() const = 0;
    /// The timer factory it was made with, or null.
    virtual ITimerFactory* GetTimerFactory() const = 0;
};

/// A bus-system proxy.
class HARWICK_READOUT_API IRecordingBusSystemProxy : public IRecordingResource
{
public:
    ~IRecordingBusSystemProxy() override;

    /// Its operations in the order they were called, by name: "Initialize", "Deinitialize",
    /// "SetComParamProvider", "Start", "Stop".
    virtual const std::vector<std::string>& GetCalls() const = 0;
    /// Between Start and Stop.
    virtual bool IsStarted() const = 0;
    /// What the last accepted initialisation text said, by name: "Key" and "RteAddress" (in
    /// decimal) for the compact transport-protocol module, "ApplName" for the FlexRay network
    /// module; empty before.
    virtual const std::vector<VComParam>& GetInitialization() const = 0;
    /// The communication parameters of its own key, copied from the last provider it was given.
    virtual const std::vector<VComParam>& GetComParams() const = 0;
};
