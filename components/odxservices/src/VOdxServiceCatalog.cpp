/*
 * Answers a host's questions about the services in an ODX or PDX file: which there are, how to
 * encode a request or response, and what a response means. The constructor loads the database into
 * VData; later calls find a layer by name, get its list from the reader and index that list by
 * service name. VData keeps lists, indexes and infos once made, shared between layers that inherit
 * alike. Reading and encoding errors are turned into VOdxServiceError with the service or file
 * named in front.
 */
#include <algorithm>
#include <unordered_map>

#include "CodingError.h"
#include "HexText.h"
#include "MessageCodec.h"
#include "OdxFile/VOdxFile.h"
#include "OdxServices/VOdxServices.h"
#include "OdxSources.h"
#include "ResponseMatch.h"
#include "ServiceInfo.h"
#include "ServiceReader.h"
#include "TextEnds.h"

namespace
{

// The limits of the network's reading, so that the services are read from what it reads.
std::vector<VOdxSource> ReadSources(const std::string& path)
{
    // The default options supply the limits; a PDX archive has one for its entries besides the one
    // for XML.
    const VOdxReadOptions limits;
    if (EndsWith(path, ".pdx") || EndsWith(path, ".PDX"))
        return ReadPdxSources(path, limits.mMaxEntryBytes, limits.mMaxXmlBytes);
    return ReadOdxDSources(path, limits.mMaxXmlBytes);
}

// Being noreturn, it can end a function that returns a value. VOdxServiceError is no VOdxError, so
// a Fail inside the try blocks below passes their handlers and gets no second prefix.
[[noreturn]] void Fail(const std::string& message)
{
    throw VOdxServiceError(message.c_str());
}

} // namespace

VOdxServiceError::VOdxServiceError(const VYAString& message) : VException(message) {}

VOdxServiceError::VOdxServiceError(const VOdxServiceError& other) = default;

VOdxServiceError::~VOdxServiceError() {}

// Holds the loaded files and what has been made from them. Const methods of the catalog fill these
// caches through mpData without a lock, so calls on one catalog must not overlap between threads.
struct VOdxServiceCatalog::VData
{
    explicit VData(const std::string& path) : mDatabase(ReadSources(path)), mReader(mDatabase) {}

    VOdxElement Layer(const std::string& name) const
    {
        const auto& layers = LayersByName();
        const auto found = layers.find(name);
        if (found == layers.end())
            Fail("no diagnostic layer " + Quoted(name) + " in the files");
        // Namesakes are refused only when their name is asked for; other layers of the same files
        // stay usable.
        if (found->second.size() > 1)
            Fail("several diagnostic layers are named " + Quoted(name));
        return found->second.front();
    }

    // Every layer by short name, read once: asking for each of many ECUs would otherwise read
    // every layer's name again.
    const std::unordered_map<std::string, std::vector<VOdxElement>>& LayersByName() const
    {
        if (mpLayersByName)
            return *mpLayersByName;
        auto pLayers =
            std::make_unique<std::unordered_map<std::string, std::vector<VOdxElement>>>();
        for (const char* list : {"PROTOCOLS", "FUNCTIONAL-GROUPS", "BASE-VARIANTS", "ECU-VARIANTS",
                                 "ECU-SHARED-DATAS"})
        {
            std::string item(list);
            // The item's tag is the list's without its last letter: "ECU-SHARED-DATAS" holds
            // "ECU-SHARED-DATA".
            item.pop_back();
            for (const VOdxElement& layer : mDatabase.Layers(list, item.c_str()))
                (*pLayers)[layer.ShortName()].push_back(layer);
        }
        // Stored only when all lists are read, so an error midway leaves no partial index to be
        // taken for a full one.
        mpLayersByName = std::move(pLayers);
        return *mpLayersByName;
    }

    // What a host is shown of the service, made once however many layers inherit it.
    const VOdxServiceInfo& InfoOfService(const VLayerService& service)
    {
        // The entry is created empty and filled if it has no info yet. Holding the shared pointer
        // in it keeps the service alive, so its address cannot come to mean another service.
        auto& known = mInfos[service.mpService.get()];
        if (!known.second)
            known = {service.mpService,
                     std::make_unique<VOdxServiceInfo>(InfoOf(*service.mpService))};
        return *known.second;
    }

    // The infos of the global negative responses, made once for each layer's list.
    const std::vector<VOdxMessageInfo>& InfosOfGlobals(const VLayerService& service)
    {
        // Services of one list share this pointer, so the messages are converted for the first of
        // them and found for the rest.
        auto& known = mGlobalInfos[service.mpGlobalNegative.get()];
        if (!known.second)
            known = {service.mpGlobalNegative, std::make_unique<std::vector<VOdxMessageInfo>>(
                                                   MessageInfos(*service.mpGlobalNegative))};
        return *known.second;
    }

    // A service found by its name, with the bytes its request's constants give once a response
    // is decoded against them: one look-up finds both.
    struct VIndexed
    {
        // Points into the list that the enclosing VServiceList holds through mpList, and is valid
        // as long as that is.
        const VLayerService* mpLayerService = nullptr;
        std::unique_ptr<const VRequestBytes> mpKnownRequest;
    };

    // Services that layers inherit alike, with what is made of them once it is asked for: the
    // first of each name, and what a host is shown.
    struct VServiceList
    {
        std::shared_ptr<const std::vector<VLayerService>> mpList;
        std::unordered_map<std::string, VIndexed> mByName;
        std::unique_ptr<const std::vector<VOdxServiceInfo>> mpInfos;
    };

    // Finds the list in two steps, by layer name and then by the address of the reader's list. Two
    // layers for which the reader returns the same list thus meet in one VServiceList, with one
    // index and one set of infos.
    VServiceList& LayerServices(const std::string& name)
    {
        const auto known = mServices.find(name);
        if (known != mServices.end())
            return *known->second;
        std::shared_ptr<const std::vector<VLayerService>> pList =
            mReader.LayerServices(Layer(name));
        VServiceList& list = mLists[pList.get()];
        // Empty only in an entry just made; for a known list the new pointer is simply dropped.
        if (!list.mpList)
            list.mpList = std::move(pList);
        // The address of a value in an unordered_map survives its growth, so mServices can point
        // into mLists.
        return *mServices.emplace(name, &list).first->second;
    }

    const std::vector<VOdxServiceInfo>& Infos(const std::string& name)
    {
        VServiceList& list = LayerServices(name);
        if (list.mpInfos)
            return *list.mpInfos;
        auto pInfos = std::make_unique<std::vector<VOdxServiceInfo>>();
        pInfos->reserve(list.mpList->size());
        for (const VLayerService& service : *list.mpList)
        {
            // This is a copy of the shared info. The global negative responses are added to the
            // copy, since the same service can stand in another layer's list with other globals.
            pInfos->push_back(InfoOfService(service));
            const std::vector<VOdxMessageInfo>& globals = InfosOfGlobals(service);
            pInfos->back().mResponses.insert(pInfos->back().mResponses.end(), globals.begin(),
                                             globals.end());
        }
        // Kept in a unique_ptr and not replaced later, so the reference given to the host stays
        // valid as long as the catalog.
        list.mpInfos = std::move(pInfos);
        return *list.mpInfos;
    }

    VIndexed& Indexed(const std::string& layer, const std::string& name)
    {
        VServiceList& services = LayerServices(layer);
        // Filled at the first look-up. Since emplace does not overwrite, the first service of a
        // name in the list wins.
        if (services.mByName.empty())
            for (const VLayerService& service : *services.mpList)
                services.mByName.emplace(service.mpService->mName, VIndexed{&service, nullptr});
        const auto found = services.mByName.find(name);
        if (found == services.mByName.end())
            Fail("layer " + layer + " has no service " + Quoted(name));
        // Past this test the service itself has no refusal, but its request and each response may
        // have their own, which the callers test.
        const VService& service = *found->second.mpLayerService->mpService;
        if (!service.mRefusal.empty())
            Fail("service " + name + ": " + service.mRefusal);
        return found->second;
    }

    const VLayerService& Service(const std::string& layer, const std::string& name)
    {
        return *Indexed(layer, name).mpLayerService;
    }

    // The bytes the request's constants give, worked out once for each service of a list.
    static const VRequestBytes& KnownRequest(VIndexed& iopIndexed)
    {
        // The request must be present and without a refusal; Decode makes sure of both before it
        // calls this.
        if (!iopIndexed.mpKnownRequest)
            iopIndexed.mpKnownRequest = std::make_unique<const VRequestBytes>(
                KnownRequestBytes(*iopIndexed.mpLayerService->mpService->mRequest));
        return *iopIndexed.mpKnownRequest;
    }

    // Must be declared before mReader, which is built from it and keeps a reference to it.
    VOdxDatabase mDatabase;
    VServiceReader mReader;
    // Each list once, however many layers have it; the layers by name.
    std::unordered_map<const std::vector<VLayerService>*, VServiceList> mLists;
    // The pointers lead into mLists, so entries there must not be erased while a name refers to
    // them.
    std::unordered_map<std::string, VServiceList*> mServices;
    // Mutable because the const look-up of layers fills it on first use.
    mutable std::unique_ptr<std::unordered_map<std::string, std::vector<VOdxElement>>>
        mpLayersByName;
    // Each keeps what it is keyed by, so that no key is reused while it is known.
    std::unordered_map<const VService*,
                       std::pair<std::shared_ptr<const VService>, std::unique_ptr<VOdxServiceInfo>>>
        mInfos;
    std::unordered_map<const std::vector<VMessage>*,
                       std::pair<std::shared_ptr<const std::vector<VMessage>>,
                                 std::unique_ptr<std::vector<VOdxMessageInfo>>>>
        mGlobalInfos;
};

VOdxServiceCatalog::VOdxServiceCatalog(const std::string& path)
{
    try
    {
        mpData = std::make_unique<VData>(path);
    }
    catch (const VOdxError& error)
    {
        Fail(Printable(path) + ": " + ErrorText(error));
    }
}

// Defined here, where VData is complete, so that the member holding it can delete it.
VOdxServiceCatalog::~VOdxServiceCatalog() = default;

// Lists base variants first, then ECU variants. Equal names are not merged, though Layer refuses
// them later.
std::vector<std::string> VOdxServiceCatalog::Ecus() const
{
    std::vector<std::string> names;
    try
    {
        for (const char* list : {"BASE-VARIANTS", "ECU-VARIANTS"})
        {
            std::string item(list);
            item.pop_back();
            for (const VOdxElement& layer : mpData->mDatabase.Layers(list, item.c_str()))
                names.push_back(layer.ShortName());
        }
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
    return names;
}

std::string VOdxServiceCatalog::LayerOf(const std::string& ecu, const std::string& variant) const
{
    // Looked up even when no variant is given, so that an unknown ECU fails here and not at the
    // first use of the result.
    const VOdxElement base = mpData->Layer(ecu);
    if (variant.empty())
        return ecu;
    const VOdxElement layer = mpData->Layer(variant);
    try
    {
        const VLayerGraph graph(mpData->mDatabase);
        const std::vector<VLayerVisit> visits = graph.Ancestry(layer);
        // Compares elements, not names: the base found above must itself be among the layers the
        // variant inherits from.
        const bool bInherits =
            std::any_of(visits.begin(), visits.end(),
                        [&base](const VLayerVisit& visit) { return visit.mLayer == base; });
        // Both are needed: a layer of another kind may also inherit from the base, and an ECU
        // variant may belong to another base.
        if (layer.Tag() != "ECU-VARIANT" || !bInherits)
            Fail(variant + " is not an ECU variant of " + ecu);
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
    return variant;
}

// Returns a reference into the catalog's cache, so it must not be used after the catalog is gone.
const std::vector<VOdxServiceInfo>& VOdxServiceCatalog::Services(const std::string& layer) const
{
    try
    {
        return mpData->Infos(layer);
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
}

std::vector<std::uint8_t>
VOdxServiceCatalog::Encode(const std::string& layer, const std::string& service,
                           const std::map<std::string, std::string>& values,
                           EOdxUnsetValues unset) const
{
    try
    {
        // Service has already refused unknown names and services with a refusal; what is left to
        // test is the request.
        const VService& found = *mpData->Service(layer, service).mpService;
        if (!found.mRequest)
            Fail("service " + service + " has no request");
        if (!found.mRequest->mRefusal.empty())
            Fail("service " + service + ": request " + found.mRequest->mName + ": " +
                 found.mRequest->mRefusal);
        // The null stands where EncodeResponse passes the request's bytes: a request has no
        // earlier message to take values from.
        return EncodeMessage(*found.mRequest, values, nullptr, unset == EOdxUnsetValues::eZero);
    }
    catch (const VCodingError& error)
    {
        Fail("service " + service + ": " + error.mReason);
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
}

std::vector<std::uint8_t> VOdxServiceCatalog::EncodeResponse(
    const std::string& layer, const std::string& service, const std::string& response,
    const std::map<std::string, std::string>& values, const std::vector<std::uint8_t>& request,
    EOdxUnsetValues unset) const
{
    try
    {
        const VLayerService& found = mpData->Service(layer, service);
        const VService& described = *found.mpService;
        // Searched in this order, so a response of the service itself is taken before a global
        // negative one of the same name.
        for (const auto* pList :
             {&described.mPositive, &described.mNegative, found.mpGlobalNegative.get()})
            for (const VMessage& message : *pList)
            {
                if (message.mName != response)
                    continue;
                // A refused response ends the search; a later one of the same name is not tried in
                // its place.
                if (!message.mRefusal.empty())
                    Fail("service " + service + ": response " + response + ": " + message.mRefusal);
                return EncodeMessage(message, values, &request, unset == EOdxUnsetValues::eZero);
            }
        Fail("service " + service + " has no response " + Quoted(response));
    }
    catch (const VCodingError& error)
    {
        Fail("service " + service + ": response " + response + ": " + error.mReason);
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
}

VOdxDecoded
VOdxServiceCatalog::Decode(const std::string& layer, const std::string& service,
                           const std::vector<std::uint8_t>& response,
                           const std::optional<std::vector<std::uint8_t>>& request) const
{
    try
    {
        VData::VIndexed& indexed = mpData->Indexed(layer, service);
        const VLayerService& layerService = *indexed.mpLayerService;
        const VService& found = *layerService.mpService;
        // A refused request matters only when its constants must be worked out. With the sent
        // bytes at hand the response is matched against those instead.
        if (!request && found.mRequest && !found.mRequest->mRefusal.empty())
            Fail("service " + service + ": request " + found.mRequest->mName + ": " +
                 found.mRequest->mRefusal);
        if (!found.mRequest)
            Fail("service " + service + " has no request");
        // Each byte that was sent is marked as known: a request of 3 bytes gets three true flags.
        if (request)
            return MatchResponse(layerService, response,
                                 VRequestBytes{*request, std::vector<bool>(request->size(), true)});
        // Without the sent request only the bytes its constants fix are used, worked out once and
        // kept in the index entry.
        return MatchResponse(layerService, response, VData::KnownRequest(indexed));
    }
    catch (const VOdxError& error)
    {
        Fail(ErrorText(error));
    }
}

// Gives hosts the hex reader with its VCodingError turned into VOdxServiceError, as in the
// catalog's methods.
std::vector<std::uint8_t> OdxBytesOfHex(const std::string& text)
{
    try
    {
        return BytesOfHex(text);
    }
    catch (const VCodingError& error)
    {
        Fail(error.mReason);
    }
}
