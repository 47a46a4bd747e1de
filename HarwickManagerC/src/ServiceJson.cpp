#include "ServiceJson.h"

namespace
{

nlohmann::json ValueJson(const VOdxValue& value)
{
    switch (value.mKind)
    {
    case EOdxValueKind::eUnsigned:
    case EOdxValueKind::eSigned:
    case EOdxValueKind::eFloat:
        // The text is a JSON number already, in its exact form.
        return nlohmann::json::parse(value.mText);
    case EOdxValueKind::eText:
    case EOdxValueKind::eBytes:
        return value.mText;
    case EOdxValueKind::eStructure:
    {
        nlohmann::json object = nlohmann::json::object();
        for (const VOdxValue& child : value.mChildren)
            object[child.mName] = ValueJson(child);
        return object;
    }
    case EOdxValueKind::eArray:
        break;
    }
    nlohmann::json items = nlohmann::json::array();
    for (const VOdxValue& item : value.mChildren)
        items.push_back(ValueJson(item));
    return items;
}

nlohmann::json ParamJson(const VOdxParamInfo& param)
{
    nlohmann::json object = {{"name", param.mName}, {"kind", param.mKind}};
    const std::pair<const char*, const std::string*> optional[] = {
        {"type", &param.mType}, {"unit", &param.mUnit}, {"value", &param.mValue}};
    for (const auto& field : optional)
        if (!field.second->empty())
            object[field.first] = *field.second;
    if (!param.mTexts.empty())
        object["texts"] = param.mTexts;
    return object;
}

nlohmann::json MessageJson(const VOdxMessageInfo& message)
{
    nlohmann::json object = {{"name", message.mName}, {"params", nlohmann::json::array()}};
    if (!message.mRefusal.empty())
        object["refused"] = message.mRefusal;
    for (const VOdxParamInfo& param : message.mParams)
        object["params"].push_back(ParamJson(param));
    return object;
}

} // namespace

nlohmann::json ServiceJson(const VOdxServiceInfo& service)
{
    nlohmann::json object = {{"name", service.mName},
                             {"layer", service.mLayer},
                             {"job", service.mbJob},
                             {"prefix", service.mRequestPrefix},
                             {"responses", nlohmann::json::array()}};
    if (!service.mRefusal.empty())
        object["refused"] = service.mRefusal;
    if (service.mRequest)
        object["request"] = MessageJson(*service.mRequest);
    for (const VOdxMessageInfo& response : service.mResponses)
        object["responses"].push_back(MessageJson(response));
    return object;
}

nlohmann::json DecodedJson(const VOdxDecoded& decoded)
{
    nlohmann::json object = {{"response", decoded.mResponse},
                             {"positive", decoded.mbPositive},
                             {"params", nlohmann::json::object()},
                             {"units", nlohmann::json::object()}};
    if (!decoded.mNrcName.empty())
        object["nrcName"] = decoded.mNrcName;
    for (const VOdxValue& value : decoded.mValues)
    {
        object["params"][value.mName] = ValueJson(value);
        if (!value.mUnit.empty())
            object["units"][value.mName] = value.mUnit;
    }
    if (!decoded.mTrailing.empty())
        object["trailing"] = decoded.mTrailing;
    return object;
}
