#include "DecodeCommand.h"

#include <iostream>

#include "ConfigFile/VJsonWriter.h"

namespace
{

std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

void WriteValue(VJsonWriter& writer, const VOdxValue& value)
{
    switch (value.mKind)
    {
    case EOdxValueKind::eUnsigned:
    case EOdxValueKind::eSigned:
    case EOdxValueKind::eFloat:
        writer.NumberText(value.mText);
        return;
    case EOdxValueKind::eText:
    case EOdxValueKind::eBytes:
        writer.String(value.mText);
        return;
    case EOdxValueKind::eStructure:
        writer.BeginObject();
        for (const VOdxValue& child : value.mChildren)
        {
            writer.Key(child.mName);
            WriteValue(writer, child);
        }
        writer.EndObject();
        return;
    case EOdxValueKind::eArray:
        writer.BeginArray();
        for (const VOdxValue& item : value.mChildren)
            WriteValue(writer, item);
        writer.EndArray();
        return;
    }
}

void WriteJson(VJsonWriter& writer, const VOdxDecoded& decoded)
{
    writer.BeginObject();
    writer.Field("response", decoded.mResponse);
    writer.Key("positive");
    writer.Bool(decoded.mbPositive);
    writer.Key("params");
    writer.BeginObject();
    for (const VOdxValue& value : decoded.mValues)
    {
        writer.Key(value.mName);
        WriteValue(writer, value);
    }
    writer.EndObject();
    writer.Key("units");
    writer.BeginObject();
    for (const VOdxValue& value : decoded.mValues)
        if (!value.mUnit.empty())
            writer.Field(value.mName, value.mUnit);
    writer.EndObject();
    if (!decoded.mTrailing.empty())
        writer.Field("trailing", decoded.mTrailing);
    writer.EndObject();
}

void PrintJson(const VOdxDecoded& decoded)
{
    {
        VJsonWriter writer(std::cout);
        WriteJson(writer, decoded);
    }
    std::cout << '\n';
}

void PrintValue(const VOdxValue& value, const std::string& indent)
{
    std::cout << indent << value.mName;
    if (value.mKind == EOdxValueKind::eStructure || value.mKind == EOdxValueKind::eArray)
    {
        std::cout << (value.mKind == EOdxValueKind::eArray
                          ? " (" + std::to_string(value.mChildren.size()) + " items)"
                          : "")
                  << '\n';
        for (const VOdxValue& child : value.mChildren)
            PrintValue(child, indent + "  ");
        return;
    }
    const bool bText = value.mKind == EOdxValueKind::eText;
    std::cout << " = " << (bText ? "\"" : "") << value.mText << (bText ? "\"" : "")
              << (value.mUnit.empty() ? "" : " " + value.mUnit) << '\n';
}

void PrintTree(const VOdxDecoded& decoded)
{
    std::cout << decoded.mResponse << (decoded.mbPositive ? " (positive)" : " (negative)") << '\n';
    for (const VOdxValue& value : decoded.mValues)
        PrintValue(value, "  ");
    if (!decoded.mTrailing.empty())
        std::cout << "  trailing bytes: " << decoded.mTrailing << '\n';
}

} // namespace

CLI::App* VDecodeCommand::Add(CLI::App& app)
{
    CLI::App* pCommand = app.add_subcommand(
        "decode", "Decode a response of a service of the ODX data to its named physical values.");
    AddServiceArguments(*pCommand, mArguments, true);
    pCommand->add_option("SERVICE", mService, "the service's short name")->required();
    pCommand->add_option("HEX", mHex, "the response as hex, such as 62F190...")->required();
    pCommand->add_option("--request", mRequest,
                         "the request as hex, whose bytes the response must repeat (default: "
                         "the request's constants)");
    pCommand->add_option("--format", mFormat, "tree (default) or json")
        ->check(CLI::IsMember({"tree", "json"}));
    return pCommand;
}

int VDecodeCommand::Run() const
{
    return RunOnLayer(mArguments,
                      [this](const VOdxServiceCatalog& catalog, const std::string& layer)
                      {
                          std::optional<std::vector<std::uint8_t>> request;
                          if (!mRequest.empty())
                              request = OdxBytesOfHex(mRequest);
                          const VOdxDecoded decoded =
                              catalog.Decode(layer, mService, OdxBytesOfHex(Joined(mHex)), request);
                          if (mFormat == "json")
                              PrintJson(decoded);
                          else
                              PrintTree(decoded);
                          return ExitCode::kDone;
                      });
}
