#include "ServiceReader.h"

#include <functional>
#include <set>

#include "CodingError.h"
#include "CompuMethod.h"

namespace
{

const std::initializer_list<const char*> kDopTags = {"DATA-OBJECT-PROP",
                                                     "STRUCTURE",
                                                     "END-OF-PDU-FIELD",
                                                     "STATIC-FIELD",
                                                     "DYNAMIC-LENGTH-FIELD",
                                                     "MUX",
                                                     "DTC-DOP",
                                                     "ENV-DATA-DESC",
                                                     "ENV-DATA",
                                                     "TABLE"};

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
    for (const std::string* pPart : {&error.mFile, &error.mPlace})
        if (!pPart->empty())
            text += Printable(*pPart) + ": ";
    return text + error.mProblem;
}

VServiceReader::VServiceReader(const VOdxDatabase& database)
    : mDatabase(database), mGraph(database), mDops(database)
{
}

void VServiceReader::ReadTyped(const VOdxElement& element, VParam& iopParam, bool bResponse)
{
    const std::string kind = element.OptionalAttribute("xsi:type");
    const auto readDop = [this, &element, &iopParam]
    {
        if (element.OptionalChild("DOP-SNREF"))
            element.Fail("DOP-SNREF is not supported; expected a DOP-REF");
        const VOdxElement dop = mDatabase.Resolve(element.Child("DOP-REF"), kDopTags);
        if (dop.Tag() != "DATA-OBJECT-PROP")
            dop.Fail("a " + dop.Tag() + " is not supported yet");
        iopParam.mpDop = mDops.Dop(dop);
        iopParam.mCoded = iopParam.mpDop->mCoded;
    };
    if (kind == "CODED-CONST")
    {
        iopParam.mKind = EParamKind::eCodedConst;
        iopParam.mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"));
        iopParam.mConstants.push_back(
            ReadCodedValue(iopParam.mCoded, element.Child("CODED-VALUE")));
    }
    else if (kind == "PHYS-CONST")
    {
        iopParam.mKind = EParamKind::ePhysConst;
        readDop();
        const VOdxElement constant = element.Child("PHYS-CONSTANT-VALUE");
        iopParam.mPhysicalText = constant.Text();
        try
        {
            iopParam.mConstants.push_back(
                InternalOf(*iopParam.mpDop, ParsePhysical(*iopParam.mpDop, constant.Text())));
        }
        catch (const VCodingError& error)
        {
            constant.Fail(error.mReason);
        }
    }
    else if (kind == "VALUE")
    {
        iopParam.mKind = EParamKind::eValue;
        readDop();
        if (const std::optional<VOdxElement> fallback =
                element.OptionalChild("PHYSICAL-DEFAULT-VALUE"))
            iopParam.mPhysicalText = fallback->Text();
    }
    else if (kind == "RESERVED")
    {
        iopParam.mKind = EParamKind::eReserved;
        iopParam.mCoded.mBitLength = static_cast<unsigned>(ReadCount(element.Child("BIT-LENGTH")));
        if (iopParam.mCoded.mBitLength == 0 || iopParam.mCoded.mBitLength > 64)
            element.Fail("RESERVED BIT-LENGTH of " + std::to_string(iopParam.mCoded.mBitLength) +
                         "; expected 1 to 64");
    }
    else if (kind == "MATCHING-REQUEST-PARAM" && bResponse)
    {
        iopParam.mKind = EParamKind::eMatchingRequest;
        iopParam.mRequestBytePosition = ReadCount(element.Child("REQUEST-BYTE-POS"));
        iopParam.mByteLength = ReadCount(element.Child("BYTE-LENGTH"));
    }
    else if (kind == "NRC-CONST" && bResponse)
    {
        iopParam.mKind = EParamKind::eNrcConst;
        iopParam.mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"));
        for (const VOdxElement& value : element.Items("CODED-VALUES", "CODED-VALUE"))
            iopParam.mConstants.push_back(ReadCodedValue(iopParam.mCoded, value));
        if (iopParam.mConstants.empty())
            element.Fail("NRC-CONST without CODED-VALUES");
    }
    else
        element.Fail("a parameter of xsi:type " + Quoted(kind) + " is not supported" +
                     (bResponse ? "" : " in a request"));
}

VParam VServiceReader::ReadParam(const VOdxElement& element, bool bResponse)
{
    VParam param;
    param.mName = element.ShortName();
    if (const std::optional<VOdxElement> byte = element.OptionalChild("BYTE-POSITION"))
        param.mBytePosition = ReadCount(*byte);
    if (const std::optional<VOdxElement> bit = element.OptionalChild("BIT-POSITION"))
        param.mBitPosition = static_cast<unsigned>(ReadCount(*bit));
    ReadTyped(element, param, bResponse);
    if (param.mKind != EParamKind::eReserved && param.mKind != EParamKind::eMatchingRequest)
        CheckBitPosition(param.mCoded, param.mBitPosition, element);
    else if (param.mBitPosition > 7 ||
             (param.mKind == EParamKind::eMatchingRequest && param.mBitPosition != 0))
        element.Fail("BIT-POSITION " + std::to_string(param.mBitPosition) + " does not fit");
    return param;
}

VMessage VServiceReader::ReadMessage(const VOdxElement& element, bool bResponse)
{
    VMessage message;
    message.mName = element.ShortName();
    for (const VOdxElement& paramElement : element.Items("PARAMS", "PARAM"))
    {
        try
        {
            message.mParams.push_back(ReadParam(paramElement, bResponse));
        }
        catch (const VOdxError& error)
        {
            const std::optional<VOdxElement> name = paramElement.OptionalChild("SHORT-NAME");
            message.mRefusal = "parameter " + (name ? name->Text() : "(without SHORT-NAME)") +
                               ": " + ErrorText(error);
            break;
        }
    }
    return message;
}

VService VServiceReader::ReadService(const VOdxElement& comm)
{
    VService service;
    service.mName = comm.ShortName();
    service.mLayer = LayerOf(comm)->ShortName();
    if (comm.Tag() == "SINGLE-ECU-JOB")
    {
        service.mbJob = true;
        service.mRefusal = "a SINGLE-ECU-JOB is a job, not a byte exchange: it is never run";
        return service;
    }
    try
    {
        const VOdxElement request = mDatabase.Resolve(comm.Child("REQUEST-REF"), {"REQUEST"});
        service.mRequest = ReadMessage(request, false);
        const auto readResponse = [this](const VOdxElement& element)
        { return ReadMessage(element, true); };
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

std::vector<VMessage> VServiceReader::GlobalNegatives(const std::vector<VLayerVisit>& visits)
{
    std::vector<VMessage> negatives;
    std::set<std::string> names;
    for (const VLayerVisit& visit : visits)
        for (const VOdxElement& element :
             visit.mLayer.Items("GLOBAL-NEG-RESPONSES", "GLOBAL-NEG-RESPONSE"))
        {
            VMessage message = ReadMessage(element, true);
            if (names.insert(message.mName).second)
                negatives.push_back(std::move(message));
        }
    return negatives;
}

std::vector<VService> VServiceReader::LayerServices(const VOdxElement& layer)
{
    const std::vector<VLayerVisit> visits = mGraph.Ancestry(layer);
    const std::vector<VMessage> globalNegatives = GlobalNegatives(visits);
    std::vector<VService> services;
    std::set<std::string> names;
    for (const VLayerVisit& visit : visits)
    {
        const std::optional<VOdxElement> comms = visit.mLayer.OptionalChild("DIAG-COMMS");
        if (!comms)
            continue;
        for (const VOdxElement& comm : comms->Elements())
        {
            const std::string tag = comm.Tag();
            if (tag != "DIAG-SERVICE" && tag != "SINGLE-ECU-JOB" && tag != "DIAG-COMM-REF")
                continue;
            std::optional<VOdxElement> target = comm;
            std::string name;
            try
            {
                if (tag == "DIAG-COMM-REF")
                    target = mDatabase.Resolve(comm, {"DIAG-SERVICE", "SINGLE-ECU-JOB"});
                name = target->ShortName();
            }
            catch (const VOdxError& error)
            {
                // Listed by its reference, since it has no name that can be read.
                VService broken;
                broken.mName = tag + " " + Quoted(comm.OptionalAttribute("ID-REF"));
                broken.mLayer = visit.mLayer.ShortName();
                broken.mRefusal = ErrorText(error);
                services.push_back(std::move(broken));
                continue;
            }
            // A nearer layer's service of the name replaces the inherited one.
            if (visit.mpExcluded->Excludes(name) || !names.insert(name).second)
                continue;
            VService service = ReadService(*target);
            service.mGlobalNegative = globalNegatives;
            services.push_back(std::move(service));
        }
    }
    return services;
}
