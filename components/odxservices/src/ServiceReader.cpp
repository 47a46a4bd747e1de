/*
 * Builds the list of services of a diagnostic layer from its own elements and those of the layers
 * it inherits from. LayerServices gets the visited layers from the graph, forms a key of what they
 * bring, and has ReadLayerServices build a list only for a new key. A VOdxError met in a parameter
 * or a service becomes refusal text in the result, while VNeedsLayer must travel up to Service,
 * which reads again with the visits. Layer entries, services and finished lists are each cached in
 * a member, so the order of the visits, nearest first, decides which of several equal names is
 * kept.
 */
#include "ServiceReader.h"

#include <functional>
#include <set>
#include <string_view>
#include <unordered_set>

namespace
{

std::vector<VMessage> ReadAll(const std::vector<VOdxElement>& elements,
                              const std::function<VMessage(const VOdxElement&)>& read)
{
    std::vector<VMessage> messages;
    for (const VOdxElement& element : elements)
        messages.push_back(read(element));
    return messages;
}

} // namespace

std::string ErrorText(const VOdxError& error)
{
    std::string text;
    // Empty parts are left out with their colon: a file "a.odx-d" without a place gives "a.odx-d:
    // problem".
    for (const std::string* pPart : {&error.mFile, &error.mPlace})
        if (!pPart->empty())
            text += Printable(*pPart) + ": ";
    return text + error.mProblem;
}

// The database is held by reference and must outlive the reader.
VServiceReader::VServiceReader(const VOdxDatabase& database)
    : mDatabase(database), mGraph(database), mParams(database)
{
}

// Reads the parameters in order up to the first that fails. The ones before it stay in mParams
// beside the refusal, so a caller must test mRefusal before it uses them. An error outside the
// inner try leaves the method: in ReadService it refuses the whole service.
VMessage VServiceReader::ReadMessage(const VOdxElement& element, bool bResponse,
                                     VParamReader& params)
{
    VMessage message;
    message.mName = element.ShortName();
    for (const VOdxElement& paramElement : element.Items("PARAMS", "PARAM"))
    {
        try
        {
            message.mParams.push_back(params.Param(paramElement, bResponse));
        }
        catch (const VOdxError& error)
        {
            // The missing SHORT-NAME may itself be the error, so the name is asked for as optional
            // here.
            const std::optional<VOdxElement> name = paramElement.OptionalChild("SHORT-NAME");
            message.mRefusal = "parameter " + (name ? name->Text() : "(without SHORT-NAME)") +
                               ": " + ErrorText(error);
            break;
        }
    }
    return message;
}

VService VServiceReader::ReadService(const VOdxElement& comm, VParamReader& params)
{
    VService service;
    service.mName = comm.ShortName();
    // This is the layer the element stands in, not the one that was asked for, so one VService can
    // serve all layers that inherit it.
    service.mLayer = LayerOf(comm)->ShortName();
    // A job returns before REQUEST-REF is looked for, so it has neither request nor responses.
    if (comm.Tag() == "SINGLE-ECU-JOB")
    {
        service.mbJob = true;
        service.mRefusal = "a SINGLE-ECU-JOB is a job, not a byte exchange: it is never run";
        return service;
    }
    try
    {
        const VOdxElement request = mDatabase.Resolve(comm.Child("REQUEST-REF"), {"REQUEST"});
        // Set before the responses are resolved: a broken response reference refuses the service
        // but leaves its request readable.
        service.mRequest = ReadMessage(request, false, params);
        const auto readResponse = [this, &params](const VOdxElement& element)
        { return ReadMessage(element, true, params); };
        // Both lists of references are resolved before a response is read, so one broken
        // NEG-RESPONSE-REF leaves mPositive empty too. A bad parameter inside a response refuses
        // only that message.
        std::vector<VOdxElement> positive;
        for (const VOdxElement& ref : comm.Items("POS-RESPONSE-REFS", "POS-RESPONSE-REF"))
            positive.push_back(mDatabase.Resolve(ref, {"POS-RESPONSE"}));
        std::vector<VOdxElement> negative;
        for (const VOdxElement& ref : comm.Items("NEG-RESPONSE-REFS", "NEG-RESPONSE-REF"))
            negative.push_back(mDatabase.Resolve(ref, {"NEG-RESPONSE"}));
        service.mPositive = ReadAll(positive, readResponse);
        service.mNegative = ReadAll(negative, readResponse);
    }
    catch (const VOdxError& error)
    {
        service.mRefusal = ErrorText(error);
    }
    return service;
}

std::shared_ptr<const VService> VServiceReader::Service(const VOdxElement& comm,
                                                        const std::vector<VLayerVisit>& visits)
{
    // A service that needed its layer is never found here, so it is tried with mParams and read
    // again for each new list.
    if (const auto* pKnown = mServices.Find(comm))
        return *pKnown;
    // VNeedsLayer must not derive from VOdxError, or ReadMessage would turn it into a refusal and
    // the second reading below would not happen. A service with a refusal is kept like the others.
    try
    {
        return mServices.Keep(comm, std::make_shared<const VService>(ReadService(comm, mParams)));
    }
    catch (const VNeedsLayer&)
    {
        // Read for this layer alone, with what it refers to, none of it kept for others.
        VParamReader params(mDatabase, &visits);
        return std::make_shared<const VService>(ReadService(comm, params));
    }
}

std::vector<VMessage> VServiceReader::GlobalNegatives(const std::vector<VLayerVisit>& visits)
{
    std::vector<VMessage> negatives;
    std::set<std::string> names;
    for (const VLayerVisit& visit : visits)
        for (const VOdxElement& element :
             visit.mLayer.Items("GLOBAL-NEG-RESPONSES", "GLOBAL-NEG-RESPONSE"))
        {
            // Made with the visits from the start, so short names are looked up for this layer and
            // nothing goes through the shared mParams.
            VParamReader params(mDatabase, &visits);
            VMessage message = ReadMessage(element, true, params);
            // A nearer layer's of the name replaces it; NOT-INHERITED-GLOBAL-NEG-RESPONSES drop it.
            if (!IsExcluded(mDatabase, visit, "NOT-INHERITED-GLOBAL-NEG-RESPONSES",
                            message.mName) &&
                names.insert(message.mName).second)
                negatives.push_back(std::move(message));
        }
    return negatives;
}

const std::vector<VServiceReader::VComm>& VServiceReader::CommsOf(const VOdxElement& layer)
{
    // An unordered_map does not move its values when it grows, so a returned list stays valid
    // while other layers are added.
    const auto known = mComms.find(layer.Identity());
    if (known != mComms.end())
        return known->second;
    std::vector<VComm> comms;
    const std::optional<VOdxElement> list = layer.OptionalChild("DIAG-COMMS");
    for (const VOdxElement& comm : list ? list->Elements() : std::vector<VOdxElement>{})
    {
        const std::string tag = comm.Tag();
        if (tag != "DIAG-SERVICE" && tag != "SINGLE-ECU-JOB" && tag != "DIAG-COMM-REF")
            continue;
        try
        {
            // A reference is replaced by the service it points to, so Service caches by that
            // element and not by the reference.
            const VOdxElement target =
                tag == "DIAG-COMM-REF" ? mDatabase.Resolve(comm, {"DIAG-SERVICE", "SINGLE-ECU-JOB"})
                                       : comm;
            comms.push_back(VComm{target.ShortName(), target, nullptr});
        }
        catch (const VOdxError& error)
        {
            // Listed by its reference, since it has no name that can be read.
            auto pBroken = std::make_shared<VService>();
            pBroken->mName = tag + " " + Quoted(comm.OptionalAttribute("ID-REF"));
            pBroken->mLayer = layer.ShortName();
            pBroken->mRefusal = ErrorText(error);
            comms.push_back(VComm{"", comm, std::move(pBroken)});
        }
    }
    return mComms.emplace(layer.Identity(), std::move(comms)).first->second;
}

std::vector<const void*>
VServiceReader::InheritanceKey(const std::vector<VLayerVisit>& visits) const
{
    // Layer A with name lists x and y, then layer B with none, gives A, x, y, null, B, null. The
    // addresses serve as identities and are only compared.
    std::vector<const void*> key;
    for (const VLayerVisit& visit : visits)
    {
        // A layer that brings none of the three is left out, so layers that differ only by it
        // share one list.
        const bool bBrings = visit.mLayer.OptionalChild("DIAG-COMMS") ||
                             visit.mLayer.OptionalChild("GLOBAL-NEG-RESPONSES") ||
                             visit.mLayer.OptionalChild("DIAG-DATA-DICTIONARY-SPEC");
        if (!bBrings)
            continue;
        // The layer, then its lists of names, then a null that ends them.
        key.push_back(reinterpret_cast<const void*>(visit.mLayer.Identity()));
        std::size_t steps = 0;
        visit.mpExcluded->AppendNameLists(key, steps);
        mDatabase.ChargeSteps(steps, "names not inherited", visit.mLayer);
        key.push_back(nullptr);
    }
    return key;
}

std::vector<VLayerService> VServiceReader::ReadLayerServices(const std::vector<VLayerVisit>& visits)
{
    // One object for the whole list; the catalog uses its address to make the infos of these
    // messages once.
    const auto pGlobalNegatives =
        std::make_shared<const std::vector<VMessage>>(GlobalNegatives(visits));
    std::vector<VLayerService> services;
    // The views point into the names held in mComms, whose lists are not changed once stored.
    std::unordered_set<std::string_view> names;
    for (const VLayerVisit& visit : visits)
        for (const VComm& comm : CommsOf(visit.mLayer))
        {
            // A broken entry has no readable name, so it is tested neither for exclusion nor for a
            // nearer namesake.
            if (comm.mpBroken)
                services.push_back(VLayerService{comm.mpBroken, pGlobalNegatives});
            // A nearer layer's service of the name replaces the inherited one.
            else if (!IsExcluded(mDatabase, visit, "NOT-INHERITED-DIAG-COMMS", comm.mName) &&
                     names.insert(comm.mName).second)
                services.push_back(VLayerService{Service(comm.mTarget, visits), pGlobalNegatives});
        }
    return services;
}

std::shared_ptr<const std::vector<VLayerService>>
VServiceReader::LayerServices(const VOdxElement& layer)
{
    const std::vector<VLayerVisit> visits = mGraph.Ancestry(layer);
    std::vector<const void*> key = InheritanceKey(visits);
    const auto known = mLists.find(key);
    if (known != mLists.end())
        return known->second;
    // Read before anything is stored, so an error leaves no entry behind and the next call starts
    // afresh.
    auto pServices = std::make_shared<const std::vector<VLayerService>>(ReadLayerServices(visits));
    return mLists.emplace(std::move(key), std::move(pServices)).first->second;
}
