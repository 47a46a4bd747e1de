#include "ParameterNames.h"

#include <string>

#include "ClosestNames.h"

namespace
{

// Read by the DoIP module from the bus system's parameters.
const std::vector<std::string> kModulesOwnNames = {
    "DoIpGateway",   "DoIpGatewayPort",        "DoIpVehicleIdentification", "DoIpTls",
    "DoIpTlsCaFile", "DoIpTlsCertificateFile", "DoIpTlsPrivateKeyFile",     "DoIpTlsServerName"};

bool IsIsoName(const std::string& name)
{
    return name.size() > 3 && name.compare(0, 3, "CP_") == 0;
}

bool IsModulesOwn(const std::string& name)
{
    for (const std::string& own : kModulesOwnNames)
        if (name == own)
            return true;
    return false;
}

// A name as a JSON pointer's last step: "~" and "/" escaped.
std::string PointerStep(const std::string& name)
{
    std::string step;
    for (const char c : name)
        step += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return step;
}

class VNameChecker
{
public:
    explicit VNameChecker(const VSubnetComParamConfigColl& config) : mKnown(kModulesOwnNames)
    {
        // A misspelling of a parameter the file gives elsewhere is told as that one.
        AddKnown(config.mBusSystemComParams);
        for (const VEcuDesc& ecu : config.mEcus)
            AddKnown(ecu.mComParams);
        for (const VFuncGroupDesc& group : config.mFuncGroups)
            AddKnown(group.mComParams);
    }

    void Check(const std::vector<VComParam>& parameters, const std::string& place)
    {
        for (const VComParam& parameter : parameters)
        {
            const std::string name = parameter.mName.c_str();
            if (IsIsoName(name) || IsModulesOwn(name))
                continue;
            mFound.push_back(
                VConfigProblem{place + "/comParams/" + PointerStep(name),
                               name +
                                   " is neither an ISO 22900-2 parameter (CP_...) nor one the "
                                   "com modules read" +
                                   DidYouMean(ClosestNames(name, mKnown))});
        }
    }

    std::vector<VConfigProblem> Found() const { return mFound; }

private:
    void AddKnown(const std::vector<VComParam>& parameters)
    {
        for (const VComParam& parameter : parameters)
            if (IsIsoName(parameter.mName.c_str()))
                mKnown.emplace_back(parameter.mName.c_str());
    }

    std::vector<std::string> mKnown;
    std::vector<VConfigProblem> mFound;
};

} // namespace

std::vector<VConfigProblem> CheckParameterNames(const VSubnetComParamConfigColl& config)
{
    VNameChecker checker(config);
    checker.Check(config.mBusSystemComParams, "/busSystem");
    for (std::size_t index = 0; index < config.mEcus.size(); ++index)
        checker.Check(config.mEcus[index].mComParams, "/ecus/" + std::to_string(index));
    for (std::size_t index = 0; index < config.mFuncGroups.size(); ++index)
        checker.Check(config.mFuncGroups[index].mComParams, "/funcGroups/" + std::to_string(index));
    return checker.Found();
}
