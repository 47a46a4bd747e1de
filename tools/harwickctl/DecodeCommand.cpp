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
        const bool bNumber = value.mKind == EOdxValueKind::eUnsigned ||
                             value.mKind == EOdxValueKind::eSigned ||
                             value.mKind == EOdxValueKind::eFloat;
        if (bNumber)
            writer.NumberText(value.mText);
        else
            writer.String(value.mText);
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

void PrintTree(const VOdxDecoded& decoded)
{
    std::cout << decoded.mResponse << (decoded.mbPositive ? " (positive)" : " (negative)") << '\n';
    for (const VOdxValue& value : decoded.mValues)
    {
        const bool bText = value.mKind == EOdxValueKind::eText;
        std::cout << "  " << value.mName << " = " << (bText ? "\"" : "") << value.mText
                  << (bText ? "\"" : "") << (value.mUnit.empty() ? "" : " " + value.mUnit) << '\n';
    }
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
    return RunRefusing(
        [this]
        {
            const VOdxServiceCatalog catalog(mArguments.mPath);
            const std::string layer = catalog.LayerOf(mArguments.mEcu, mArguments.mVariant);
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
