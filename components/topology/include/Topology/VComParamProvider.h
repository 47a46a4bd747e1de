#pragma once

#include <map>
#include <string>
#include <vector>

#include "Topology/IComParamProvider.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The configuration's communication parameters by resource key, so that every channel and the
// proxy find theirs by the key of their own id: the bus system's under its key, an ECU's under
// its key and its physical channel's, a group's under its key and its functional channel's.
// Resources that share a key share one list, in configuration order.
class VComParamProvider : public IComParamProvider
{
public:
    explicit VComParamProvider(const VSubnetComParamConfigColl& config);
    ~VComParamProvider() override;

    unsigned GetComParamCount(const char* key) const override;
    const char* GetComParamName(const char* key, unsigned index) const override;
    const char* GetComParamValue(const char* key, unsigned index) const override;

private:
    void AddComParams(const std::string& key, const std::vector<VComParam>& comParams);
    void AddComParams(const std::string& key, const std::string& channelKey,
                      const std::vector<VComParam>& comParams);
    const std::vector<VComParam>* FindComParams(const char* key) const;
    const VComParam* FindComParam(const char* key, unsigned index) const;

    std::map<std::string, std::vector<VComParam>> mComParams;
};
