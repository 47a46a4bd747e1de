/*
 * Turns the services of one ODX layer into ready-made UDS responses and answers requests from
 * them. The constructor makes each service once through the catalog, then links writes and session
 * starts to the reads they affect, by index or by session byte. Answer finds the service with the
 * longest matching prefix, checks length and expected values, records the request's effect in the
 * caller's IMemory and then picks the response that this memory calls for. The services do not
 * change after construction, so whatever a tester alters lives in that memory. Links and memory
 * hold positions in mServices, whose order must therefore stay fixed.
 */
#include "OdxEcuServices.h"

#include <algorithm>
#include <stdexcept>

#include "UdsServer.h"

namespace
{

using DoIp::VBytes;

// 0x10 stands here for a negative response code and on the next line for a service identifier, so
// the two constants are not interchangeable in meaning.
constexpr std::uint8_t kGeneralReject = 0x10;
constexpr std::uint8_t kSessionControl = 0x10;
constexpr std::uint8_t kEcuReset = 0x11;
constexpr std::uint8_t kDefaultSession = 0x01;
constexpr std::uint8_t kClearDiagnosticInformation = 0x14;
constexpr std::uint8_t kReadDataByIdentifier = 0x22;
constexpr std::uint8_t kWriteDataByIdentifier = 0x2E;
constexpr std::uint8_t kSecurityAccess = 0x27;
constexpr std::uint8_t kInvalidKey = 0x35;
const VBytes kReportDtcsByStatusMask{0x19, 0x02};
// ISO 14229-1's identifier of the active diagnostic session.
const VBytes kReadActiveSession{0x22, 0xF1, 0x86};

// The services of ISO 14229-1 whose second byte is a sub-function, with the bit that suppresses
// the positive response.
bool HasSubFunction(std::uint8_t service)
{
    // A service left out of this list has plain data in its second byte. Were 0x22 in it, an
    // unmatched read of F1 86 would lose its top bit and be looked up as 71 86.
    static const std::uint8_t kServices[] = {0x10, 0x11, 0x19, 0x27, 0x28, 0x29, 0x31,
                                             0x3E, 0x83, 0x84, 0x85, 0x86, 0x87};
    return std::find(std::begin(kServices), std::end(kServices), service) != std::end(kServices);
}

// Made asks this of each request parameter: a single one of another kind lets the request vary in
// length and content.
bool IsConstant(const VOdxParamInfo& param)
{
    return param.mKind == "CODED-CONST" || param.mKind == "PHYS-CONST" || param.mKind == "RESERVED";
}

// The response must decode back as the one it was made as, whole, so that no byte of it is made
// up wrong.
VOdxDecoded CheckDecodes(const VOdxServiceCatalog& catalog, const std::string& layer,
                         const std::string& service, const std::string& response,
                         const VBytes& bytes, const VBytes& request)
{
    const VOdxDecoded decoded = catalog.Decode(layer, service, bytes, request);
    // A mismatch is thrown as the same type that callers already catch for failures of the
    // catalog, so one catch covers both a response that cannot be made and one that reads back as
    // something else.
    if (decoded.mResponse != response || !decoded.mTrailing.empty())
        throw VOdxServiceError(("service " + service + ": response " + response +
                                " made decodes as " + decoded.mResponse +
                                (decoded.mTrailing.empty() ? "" : " with trailing bytes"))
                                   .c_str());
    return decoded;
}

// Only parameters of kind VALUE count, so a name that belongs to a constant is not taken as
// settable.
bool HasValue(const VOdxMessageInfo& message, const std::string& name)
{
    return std::any_of(message.mParams.begin(), message.mParams.end(),
                       [&name](const VOdxParamInfo& param)
                       { return param.mName == name && param.mKind == "VALUE"; });
}

// The values that name a value of the request and none of the response, taken out of ioValues.
std::map<std::string, std::string> RequestValues(const VOdxMessageInfo& request,
                                                 const VOdxMessageInfo& response,
                                                 std::map<std::string, std::string>& ioValues)
{
    // A name that both messages have stays in ioValues and so goes to the response. With a request
    // value Key and a response value Seed, given values for both split into Key here and Seed left
    // behind.
    std::map<std::string, std::string> taken;
    for (auto value = ioValues.begin(); value != ioValues.end();)
    {
        if (HasValue(request, value->first) && !HasValue(response, value->first))
        {
            taken.insert(*value);
            // erase returns the next element, so the loop advances itself only when nothing was
            // taken out.
            value = ioValues.erase(value);
        }
        else
            ++value;
    }
    return taken;
}

bool IsField(const VOdxParamInfo& param)
{
    // rfind with position 0 tests the start of the text only, so "FIELD " further on does not
    // count.
    return param.mType.rfind("FIELD ", 0) == 0;
}

bool StartsWith(const VBytes& bytes, const VBytes& prefix)
{
    // The size is compared first, since std::equal would otherwise read past the end of a shorter
    // request.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// What an ECU's services were told: reads that writes changed, by the read's index, whether its
// fault memory was cleared, and the session it was put in.
struct VOdxEcuMemory : IEcuServices::IMemory
{
    // The key is the read's index in mServices, the same number as VService::mRead; the value is
    // the whole response, identifier included.
    std::map<std::size_t, VBytes> mWritten;
    bool mbCleared = false;
    std::uint8_t mSession = kDefaultSession;
};

} // namespace

VOdxEcuServices::VOdxEcuServices(std::shared_ptr<VGuardedCatalog> pCatalog,
                                 const std::string& layer, const VServiceValues& values,
                                 std::vector<std::string>& ioNotes)
    : mpCatalog(std::move(pCatalog)), mLayer(layer)
{
    const std::vector<VOdxServiceInfo>& services = mpCatalog->mCatalog.Services(layer);
    // Checked before any service is made, so that a misspelt service name stops the set-up instead
    // of leaving its values unused.
    for (const auto& given : values)
        if (std::none_of(services.begin(), services.end(),
                         [&given](const VOdxServiceInfo& service)
                         { return service.mName == given.first; }))
            throw std::runtime_error("values for service \"" + given.first + "\", which ECU " +
                                     layer + " does not have");
    const std::map<std::string, std::string> none;
    for (const VOdxServiceInfo& info : services)
    {
        // A service without constant leading bytes must stay out: its empty prefix would match
        // every request in Match.
        if (info.mbJob || !info.mRequest || info.mRequestPrefix.empty())
            continue;
        const auto given = values.find(info.mName);
        mServices.push_back(Made(info, given == values.end() ? none : given->second, ioNotes));
    }
    // Linking waits until all services are in place, because a write may come before its read in
    // the layer and the link is an index into the finished vector.
    LinkWritesToReads();
    LinkSessionsToTheirRead();
}

// Builds one service in stages: prefix and length, the request, the response, then the emptied DTC
// report. An early return without mbRefused leaves mPositive unset, and Answer then sends nothing
// for a request that fits. The values come as a copy because RequestValues takes some of them out.
VOdxEcuServices::VService VOdxEcuServices::Made(const VOdxServiceInfo& info,
                                                std::map<std::string, std::string> values,
                                                std::vector<std::string>& ioNotes) const
{
    const VOdxServiceCatalog& catalog = mpCatalog->mCatalog;
    VService service;
    service.mName = info.mName;
    service.mPrefix = OdxBytesOfHex(info.mRequestPrefix);
    service.mbConstantsOnly =
        std::all_of(info.mRequest->mParams.begin(), info.mRequest->mParams.end(), IsConstant);
    service.mLength = service.mPrefix.size();
    // The response repeats the bytes of a request made of defaults and zeros, which a request
    // must match in its constants only.
    service.mRequest = service.mPrefix;
    // A request that cannot be made from defaults does not cost the service its place: mRequest
    // stays the prefix, and so does the length of a request of constants only.
    try
    {
        service.mRequest = catalog.Encode(mLayer, info.mName, {}, EOdxUnsetValues::eZero);
    }
    catch (const VOdxServiceError&)
    {
    }
    if (service.mbConstantsOnly)
        service.mLength = service.mRequest.size();
    // Responses list the positive ones first: a negative one first means none.
    if (info.mResponses.empty())
        return service;
    const VOdxMessageInfo& first = info.mResponses.front();
    service.mResponse = first.mName;
    try
    {
        // This has to come before the response is encoded: it leaves in values just what is meant
        // for the response, and the response may repeat bytes of the request made here.
        const std::map<std::string, std::string> expected =
            RequestValues(*info.mRequest, first, values);
        if (!expected.empty())
        {
            service.mRequest = catalog.Encode(mLayer, info.mName, expected, EOdxUnsetValues::eZero);
            // Answer compares the whole request with these bytes, so parameters without a given
            // value must arrive as their default or zero.
            service.mExpected = service.mRequest;
        }
        const VBytes response = catalog.EncodeResponse(mLayer, info.mName, first.mName, values,
                                                       service.mRequest, EOdxUnsetValues::eZero);
        // The first response is itself a negative one, so the service has no positive response to
        // give.
        if (response.empty() || response[0] == kNegativeResponse)
            return service;
        CheckDecodes(catalog, mLayer, info.mName, first.mName, response, service.mRequest);
        service.mPositive = response;
    }
    catch (const VOdxServiceError& error)
    {
        // mExpected may already be set at this point; Answer tests mbRefused first, so the service
        // answers generalReject whatever values the request carries.
        service.mbRefused = true;
        ioNotes.push_back("ECU " + mLayer + ", service " + info.mName +
                          " is answered with generalReject: " + error.what());
        return service;
    }
    // Reached only with mPositive set, so mCleared never exists without the response it replaces.
    if (StartsWith(service.mPrefix, kReportDtcsByStatusMask))
        service.mCleared = Cleared(service, first, values);
    return service;
}

// The report's response with its DTCs, its fields, left out: without values they have their
// fewest items, none if the data allows that.
std::optional<VBytes> VOdxEcuServices::Cleared(const VService& report,
                                               const VOdxMessageInfo& response,
                                               std::map<std::string, std::string> values) const
{
    // values is this method's own copy, so the normal report keeps its given DTCs.
    for (const VOdxParamInfo& param : response.mParams)
        if (IsField(param))
            values.erase(param.mName);
    try
    {
        const VOdxServiceCatalog& catalog = mpCatalog->mCatalog;
        const VBytes bytes = catalog.EncodeResponse(mLayer, report.mName, response.mName, values,
                                                    report.mRequest, EOdxUnsetValues::eZero);
        const VOdxDecoded decoded =
            CheckDecodes(catalog, mLayer, report.mName, response.mName, bytes, report.mRequest);
        // A field that demands at least one item still decodes as an array with a child. That
        // response would report a DTC made of zeros after a clear, so it is not used.
        if (std::all_of(decoded.mValues.begin(), decoded.mValues.end(),
                        [](const VOdxValue& value) {
                            return value.mKind != EOdxValueKind::eArray || value.mChildren.empty();
                        }))
            return bytes;
    }
    catch (const VOdxServiceError&)
    {
    }
    // Then a clear leaves the report as it is.
    return std::nullopt;
}

// A write (2E DID) and the read (22 DID) of the same identifier.
void VOdxEcuServices::LinkWritesToReads()
{
    for (VService& write : mServices)
    {
        // Exactly three constant bytes, 2E and the identifier: a write with further constants
        // behind the identifier is not linked.
        if (write.mPrefix.size() != 3 || write.mPrefix[0] != kWriteDataByIdentifier)
            continue;
        for (std::size_t i = 0; i < mServices.size(); ++i)
        {
            const VService& read = mServices[i];
            // ReadAfterWrite relies on these conditions: it uses mPositive unchecked and copies
            // its first three bytes. A write 2E F1 90 is linked to a read 22 F1 90; of several
            // such reads the last one wins.
            if (read.mPrefix == VBytes{kReadDataByIdentifier, write.mPrefix[1], write.mPrefix[2]} &&
                read.mbConstantsOnly && read.mPositive && read.mPositive->size() >= 3)
                write.mRead = i;
        }
    }
}

// The read of the active session: its response's one byte after the identifier is the session
// a 10 of the ECU starts, where that decodes.
void VOdxEcuServices::LinkSessionsToTheirRead()
{
    // Four bytes are the echoed service, the two identifier bytes and one session byte, which is
    // why index 3 can be overwritten below.
    const auto read = std::find_if(mServices.begin(), mServices.end(),
                                   [](const VService& service)
                                   {
                                       return service.mPrefix == kReadActiveSession &&
                                              service.mbConstantsOnly && service.mPositive &&
                                              service.mPositive->size() == 4;
                                   });
    if (read == mServices.end())
        return;
    for (const VService& start : mServices)
    {
        if (start.mPrefix.size() != 2 || start.mPrefix[0] != kSessionControl || !start.mPositive)
            continue;
        // For a start 10 03 the read's 62 F1 86 01 becomes 62 F1 86 03, filed under session 3.
        VBytes response = *read->mPositive;
        response[3] = start.mPrefix[1];
        try
        {
            CheckDecodes(mpCatalog->mCatalog, mLayer, read->mName, read->mResponse, response,
                         read->mRequest);
            read->mSessions[start.mPrefix[1]] = response;
        }
        catch (const VOdxServiceError&)
        {
            // That session's read answers as it was made.
        }
    }
}

// Answer casts its memory to VOdxEcuMemory without a check, so it must be given one made here. A
// new one has nothing written, nothing cleared and the default session.
std::unique_ptr<IEcuServices::IMemory> VOdxEcuServices::NewMemory() const
{
    return std::make_unique<VOdxEcuMemory>();
}

// The longest prefix wins and the first of equals is kept: with prefixes 22 and 22 F1 90, the
// request 22 F1 90 goes to the second. The pointer refers into mServices, which Answer needs to
// work out the index. Null means that no prefix matches.
const VOdxEcuServices::VService* VOdxEcuServices::Match(const VBytes& request) const
{
    const VService* pBest = nullptr;
    for (const VService& service : mServices)
    {
        if (request.size() < service.mPrefix.size() ||
            !std::equal(service.mPrefix.begin(), service.mPrefix.end(), request.begin()))
            continue;
        if (!pBest || service.mPrefix.size() > pBest->mPrefix.size())
            pBest = &service;
    }
    return pBest;
}

// The byte after the deepest match with any service's constants says what is unknown.
std::uint8_t VOdxEcuServices::RefusalOf(const VBytes& request) const
{
    // With services 10 01 and 22 F1 90, a 31 matches nothing and gives serviceNotSupported; 10 05
    // stops after one byte and gives subFunctionNotSupported; 22 F1 91 stops after two and gives
    // requestOutOfRange; 22 F1 is used up whole and gives the length error.
    std::size_t deepest = 0;
    for (const VService& service : mServices)
    {
        // std::mismatch is bounded by the shorter of the two, so neither is read past its end.
        const std::size_t length = std::min(request.size(), service.mPrefix.size());
        const auto differ = std::mismatch(
            request.begin(), request.begin() + static_cast<long>(length), service.mPrefix.begin());
        deepest = std::max(deepest, static_cast<std::size_t>(differ.first - request.begin()));
    }
    if (deepest == 0)
        return kServiceNotSupported;
    // Tested before the sub-function case, so that a lone 10 counts as too short and not as an
    // unknown sub-function.
    if (deepest == request.size())
        return kIncorrectLength;
    if (deepest == 1 && HasSubFunction(request[0]))
        return kSubFunctionNotSupported;
    return kRequestOutOfRange;
}

// The read's positive response with the data written, if it decodes as that response.
std::optional<VBytes> VOdxEcuServices::ReadAfterWrite(const VService& write,
                                                      const VBytes& request) const
{
    const VService& read = mServices[*write.mRead];
    // A write 2E F1 90 41 42 gives 62 F1 90 41 42: the head comes from the read's own response,
    // the data from the write. The request has at least three bytes because it matched the write's
    // prefix.
    VBytes response(read.mPositive->begin(), read.mPositive->begin() + 3);
    response.insert(response.end(), request.begin() + 3, request.end());
    // The catalog is shared with other ECUs and takes one question at a time. The rest of Answer
    // uses only the finished services and the caller's memory and needs no lock.
    std::lock_guard<std::mutex> lock(mpCatalog->mMutex);
    try
    {
        CheckDecodes(mpCatalog->mCatalog, mLayer, read.mName, read.mResponse, response,
                     read.mRequest);
        return response;
    }
    catch (const VOdxServiceError&)
    {
        return std::nullopt;
    }
}

// No value means that nothing is sent. Negative responses return before the memory is changed, so
// a refused request has no effect on later answers.
std::optional<VBytes> VOdxEcuServices::Answer(const VBytes& request, IMemory& ioMemory) const
{
    if (request.empty())
        return std::nullopt;
    auto& memory = static_cast<VOdxEcuMemory&>(ioMemory);
    VBytes wanted = request;
    const VService* pService = Match(wanted);
    bool bSuppressed = false;
    // The request is first tried as sent, so a service whose own constants have the bit set is
    // found as it is. Otherwise 3E 80 is looked up as 3E 00, and the answer is held back only if
    // that finds a service.
    if (!pService && wanted.size() > 1 && HasSubFunction(wanted[0]) && (wanted[1] & kSuppressBit))
    {
        wanted[1] = static_cast<std::uint8_t>(wanted[1] & ~kSuppressBit);
        pService = Match(wanted);
        bSuppressed = pService != nullptr;
    }
    if (!pService)
        return VBytes{kNegativeResponse, request[0], RefusalOf(request)};
    // Where parameters follow the constants, one byte more than the prefix is all that is asked
    // for; an exact length is known only for requests of constants alone.
    const bool bLengthFits = pService->mbConstantsOnly ? request.size() == pService->mLength
                                                       : request.size() > pService->mPrefix.size();
    if (!bLengthFits)
        return VBytes{kNegativeResponse, request[0], kIncorrectLength};
    if (pService->mbRefused)
        return VBytes{kNegativeResponse, request[0], kGeneralReject};
    if (pService->mExpected && request != *pService->mExpected)
        return VBytes{kNegativeResponse, request[0],
                      request[0] == kSecurityAccess ? kInvalidKey : kRequestOutOfRange};
    if (pService->mRead && pService->mPositive)
    {
        // Data that does not decode as the read's response is refused as a length error, and the
        // earlier value stays.
        const std::optional<VBytes> read = ReadAfterWrite(*pService, request);
        if (!read)
            return VBytes{kNegativeResponse, request[0], kIncorrectLength};
        memory.mWritten[*pService->mRead] = *read;
    }
    if (pService->mPositive && request[0] == kClearDiagnosticInformation)
        memory.mbCleared = true;
    // Set before the response is chosen, so after 10 03 the next 22 F1 86 finds session 3 in
    // mSessions.
    if (pService->mPositive && pService->mPrefix.size() == 2 && request[0] == kSessionControl)
        memory.mSession = pService->mPrefix[1];
    // A reset returns to the default session only; written data and a cleared fault memory stay as
    // they are.
    if (pService->mPositive && request[0] == kEcuReset)
        memory.mSession = kDefaultSession;
    // Placed after the changes to the memory: 10 83 starts session 3 though no response goes out.
    if (bSuppressed)
        return std::nullopt;
    // Match returned a pointer into mServices, so the subtraction gives the index under which
    // writes were stored.
    const auto written =
        memory.mWritten.find(static_cast<std::size_t>(pService - mServices.data()));
    // Written data comes first, then the emptied DTC report, then the session's response, and last
    // the one made at the start.
    if (written != memory.mWritten.end())
        return written->second;
    if (memory.mbCleared && pService->mCleared)
        return pService->mCleared;
    // A session without an entry, such as the default one where the ECU has no 10 01, falls
    // through to mPositive.
    const auto session = pService->mSessions.find(memory.mSession);
    if (session != pService->mSessions.end())
        return session->second;
    return pService->mPositive;
}
