#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Topology/IComParamProvider.h"
#include "Topology/VSubnetComParamConfigColl.h"

/// The configuration's communication parameters by resource key, so that every channel and the
/// proxy find theirs by the key of their own id: the bus system's under its key, an ECU's under
/// its key and its physical channel's, a group's under its key and its functional channel's.
/// Resources that share a key share one list, in configuration order.
class VComParamProvider : public IComParamProvider
{
public:
    /// Copies the parameters of config, which may go once it returns.
    explicit VComParamProvider(const VSubnetComParamConfigColl& config);
    ~VComParamProvider() override;

    unsigned GetComParamCount(const char* key) const override;
    const char* GetComParamName(const char* key, unsigned index) const override;
    const char* GetComParamValue(const char* key, unsigned index) const override;

private:
    // A parameter's name and value, by where they start in mTexts.
    struct VNamedValue
    {
        std::uint32_t mName;
        std::uint32_t mValue;
    };

    // One key's list: a stretch of mComParams. A node's key and its channel's name the same
    // stretch, so that a large network holds each list once, without a node per key.
    struct VKeyedList
    {
        std::uint32_t mKey;
        std::uint32_t mFirst;
        std::uint32_t mCount;
    };

    // Where each parameter name is kept, while the lists are made: a network's nodes use the same
    // few names, so that each is kept once.
    using VNamesAt = std::unordered_map<std::string_view, std::uint32_t>;

    std::uint32_t AddText(const VText& text);
    std::uint32_t AddName(const VText& name, VNamesAt& namesAt);
    void AddKeyedList(const VText& key, const std::vector<VComParam>& comParams, VNamesAt& namesAt);
    void AddKeyedList(const VText& key, const VText& channelKey,
                      const std::vector<VComParam>& comParams, VNamesAt& namesAt);
    void JoinListsOfSharedKeys();
    void JoinLists(std::vector<VKeyedList>::iterator first, std::vector<VKeyedList>::iterator last);
    const char* Text(std::uint32_t at) const;
    const VKeyedList* FindComParams(const char* key) const;
    const VNamedValue* FindComParam(const char* key, unsigned index) const;

    // Every key, name and value, each with its NUL, one after the other in one block.
    std::vector<char> mTexts;
    std::vector<VNamedValue> mComParams;
    // Sorted by key, each key once.
    std::vector<VKeyedList> mLists;
};
