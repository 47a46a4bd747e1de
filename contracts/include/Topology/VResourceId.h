#pragma once

#include <cstdint>
#include <memory>

// Names one resource of a topology: key (its name), type and role.
class VResourceId
{
public:
    VResourceId(const char* key, const char* type, const char* role);
    VResourceId(const VResourceId& other);
    VResourceId& operator=(const VResourceId& other);
    ~VResourceId();

    const char* GetKey() const;
    const char* GetType() const;
    const char* GetRole() const;

    bool operator==(const VResourceId& other) const;
    bool operator!=(const VResourceId& other) const;

private:
    static constexpr std::uint32_t kInPlaceSize = 32;

    void CopyFrom(const VResourceId& other);
    char* MakeRoom(std::uint32_t size);
    const char* Texts() const;
    std::uint32_t Size() const;

    // Key, type and role one after the other, each with its NUL: in place when the three fit, as
    // usual names do, so that an id costs no allocation of its own and is copied as one block.
    std::unique_ptr<char[]> mpTextsOnHeap;
    std::uint32_t mTypeAt = 0;
    std::uint32_t mRoleAt = 0;
    char mTextsInPlace[kInPlaceSize];
};
