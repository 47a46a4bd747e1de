#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "LayerAncestry.h"
#include "ParamReader.h"
#include "ServiceModel.h"

// The services of diagnostic layers with their messages, as far as they can be coded: what
// cannot be is kept with the reason in the service's mRefusal or its message's, so that no
// service drops out of the list.
class VServiceReader
{
public:
    explicit VServiceReader(const VOdxDatabase& database);

    // The layer's own services and those it inherits, by short name, nearest first: one list
    // for all the layers that inherit the same services alike.
    std::shared_ptr<const std::vector<VLayerService>> LayerServices(const VOdxElement& layer);

private:
    // A DIAG-COMMS entry of a layer: the service it names, or, if its name cannot be read, the
    // service that lists it with the reason.
    struct VComm
    {
        std::string mName;
        VOdxElement mTarget;
        std::shared_ptr<const VService> mpBroken;
    };

    // The layer's entries, read once however many layers inherit them.
    const std::vector<VComm>& CommsOf(const VOdxElement& layer);
    VService ReadService(const VOdxElement& comm, VParamReader& params);
    // The service of the element, read once for all the layers that inherit it unless a short
    // name in it must be looked up among the layers that the ECU's layer (visits) inherits from.
    std::shared_ptr<const VService> Service(const VOdxElement& comm,
                                            const std::vector<VLayerVisit>& visits);
    VMessage ReadMessage(const VOdxElement& message, bool bResponse, VParamReader& params);
    std::vector<VMessage> GlobalNegatives(const std::vector<VLayerVisit>& visits);
    std::vector<VLayerService> ReadLayerServices(const std::vector<VLayerVisit>& visits);
    // What a layer's services are made of: each visited layer that brings services, global
    // negative responses or a data dictionary (in which a short name is looked up), with the
    // lists of names that the way to it excludes. Layers of the same key have the same services.
    std::vector<const void*> InheritanceKey(const std::vector<VLayerVisit>& visits) const;

    const VOdxDatabase& mDatabase;
    VLayerGraph mGraph;
    VParamReader mParams;
    VElementCache<VService> mServices;
    std::unordered_map<std::size_t, std::vector<VComm>> mComms;
    std::map<std::vector<const void*>, std::shared_ptr<const std::vector<VLayerService>>> mLists;
};

// "FLXC1000.odx-d: line 12: problem"
std::string ErrorText(const VOdxError& error);
