#include "OdxServiceArguments.h"

void AddServiceArguments(CLI::App& command, VOdxServiceArguments& arguments, bool bEcuRequired)
{
    command.add_option("CONFIG", arguments.mPath, "the ODX data: a PDX archive or an .odx-d file")
        ->required();
    CLI::Option* pEcu =
        command.add_option("ECU", arguments.mEcu, "the ECU: a base variant or ECU variant");
    if (bEcuRequired)
        pEcu->required();
    command.add_option("--variant", arguments.mVariant,
                       "the ECU variant of the ECU whose services to take");
}

void AddValuesArgument(CLI::App& command, std::vector<std::string>& values)
{
    command.add_option("VALUES", values,
                       "NAME=VALUE for each parameter: a number, a text, hex for bytes, or JSON "
                       "for a structure, field or MUX");
}

std::map<std::string, std::string> NamedValues(const std::vector<std::string>& arguments)
{
    std::map<std::string, std::string> values;
    for (const std::string& argument : arguments)
    {
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0)
            throw VOdxServiceError(("\"" + argument + "\" is no NAME=VALUE").c_str());
        if (!values.emplace(argument.substr(0, equals), argument.substr(equals + 1)).second)
            throw VOdxServiceError(
                ("parameter " + argument.substr(0, equals) + " is given twice").c_str());
    }
    return values;
}
