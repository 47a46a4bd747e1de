#include "ServicesCommand.h"

#include <iostream>

#include "ConfigFile/VJsonWriter.h"

namespace
{

struct VEcuServices
{
    std::string mEcu;
    const std::vector<VOdxServiceInfo>* mpServices;
};

void TreeMessage(const char* role, const VOdxMessageInfo& message)
{
    std::cout << "    " << role << ' ' << message.mName << '\n';
    for (const VOdxParamInfo& param : message.mParams)
    {
        std::cout << "      " << param.mName << ": " << param.mKind;
        if (!param.mType.empty())
            std::cout << ' ' << param.mType;
        if (!param.mUnit.empty())
            std::cout << " [" << param.mUnit << ']';
        if (!param.mValue.empty())
            std::cout << " = " << param.mValue;
        for (std::size_t i = 0; i < param.mTexts.size(); ++i)
            std::cout << (i == 0 ? " texts: \"" : ", \"") << param.mTexts[i] << '"';
        std::cout << '\n';
    }
    if (!message.mRefusal.empty())
        std::cout << "      refused: " << message.mRefusal << '\n';
}

void PrintTree(const std::vector<VEcuServices>& ecus)
{
    for (const VEcuServices& ecu : ecus)
    {
        std::cout << ecu.mEcu << '\n';
        for (const VOdxServiceInfo& service : *ecu.mpServices)
        {
            std::cout << "  " << service.mName << (service.mbJob ? " (job)" : "")
                      << (service.mRequestPrefix.empty() ? "" : " " + service.mRequestPrefix)
                      << (service.mLayer == ecu.mEcu ? "" : " from " + service.mLayer) << '\n';
            if (!service.mRefusal.empty())
                std::cout << "    refused: " << service.mRefusal << '\n';
            if (service.mRequest)
                TreeMessage("request", *service.mRequest);
            for (const VOdxMessageInfo& response : service.mResponses)
                TreeMessage("response", response);
        }
    }
}

void JsonMessage(VJsonWriter& writer, const VOdxMessageInfo& message)
{
    writer.BeginObject();
    writer.Field("name", message.mName);
    if (!message.mRefusal.empty())
        writer.Field("refused", message.mRefusal);
    writer.Key("params");
    writer.BeginArray();
    for (const VOdxParamInfo& param : message.mParams)
    {
        writer.BeginObject();
        writer.Field("name", param.mName);
        writer.Field("kind", param.mKind);
        if (!param.mType.empty())
            writer.Field("type", param.mType);
        if (!param.mUnit.empty())
            writer.Field("unit", param.mUnit);
        if (!param.mValue.empty())
            writer.Field("value", param.mValue);
        if (!param.mTexts.empty())
        {
            writer.Key("texts");
            writer.BeginArray();
            for (const std::string& text : param.mTexts)
                writer.String(text);
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

void WriteJson(VJsonWriter& writer, const std::vector<VEcuServices>& ecus)
{
    writer.BeginObject();
    for (const VEcuServices& ecu : ecus)
    {
        writer.Key(ecu.mEcu);
        writer.BeginArray();
        for (const VOdxServiceInfo& service : *ecu.mpServices)
        {
            writer.BeginObject();
            writer.Field("name", service.mName);
            writer.Field("layer", service.mLayer);
            writer.Key("job");
            writer.Bool(service.mbJob);
            if (!service.mRefusal.empty())
                writer.Field("refused", service.mRefusal);
            writer.Field("prefix", service.mRequestPrefix);
            if (service.mRequest)
            {
                writer.Key("request");
                JsonMessage(writer, *service.mRequest);
            }
            writer.Key("responses");
            writer.BeginArray();
            for (const VOdxMessageInfo& response : service.mResponses)
                JsonMessage(writer, response);
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
}

void PrintJson(const std::vector<VEcuServices>& ecus)
{
    {
        VJsonWriter writer(std::cout);
        WriteJson(writer, ecus);
    }
    std::cout << '\n';
}

} // namespace

CLI::App* VServicesCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "services", "List the diagnostic services of an ECU of the ODX data, or of every ECU, "
                    "with their request prefixes, parameters, types, units and texts.");
    AddServiceArguments(*pCommand, mArguments, false);
    pCommand->add_option("--format", mFormat, "tree (default) or json")
        ->check(CLI::IsMember({"tree", "json"}));
    return pCommand;
}

int VServicesCommand::Run() const
{
    return RunRefusing(
        [this]
        {
            const VOdxServiceCatalog catalog(mArguments.mPath);
            std::vector<std::string> ecus{mArguments.mEcu};
            if (mArguments.mEcu.empty())
                ecus = catalog.Ecus();
            std::vector<VEcuServices> listed;
            for (const std::string& ecu : ecus)
            {
                const std::string layer = catalog.LayerOf(ecu, mArguments.mVariant);
                listed.push_back(VEcuServices{layer, &catalog.Services(layer)});
            }
            if (mFormat == "json")
                PrintJson(listed);
            else
                PrintTree(listed);
            return ExitCode::kDone;
        });
}
