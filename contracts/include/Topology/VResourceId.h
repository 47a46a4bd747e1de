#pragma once

#include <cstddef>
#include <cstdint>

/// Names one resource of a topology: key (its name), type and role.
class VResourceId
{
public:
    /// Copies the three texts; null is taken as the empty text.
    VResourceId(const char* key, const char* type, const char* role);
    /// Copies the other's texts.
    VResourceId(const VResourceId& other);
    /// Copies the other's texts; on a failure to allocate the id is left as it was.
    VResourceId& operator=(const VResourceId& other);
    ~VResourceId();

    /// The resource's name, valid as long as the id is unchanged.
    const char* GetKey() const;
    /// Its type, such as "IsoTp" or "Phys", valid as long as the id is unchanged.
    const char* GetType() const;
    /// Its role, valid as long as the id is unchanged.
    const char* GetRole() const;

    /// Whether key, type and role are the same texts.
    bool operator==(const VResourceId& other) const;
    /// Whether key, type or role differ.
    bool operator!=(const VResourceId& other) const;

private:
    // Key, type and role one after the other, each with its NUL, in place when the three fit, as
    // usual names do, so that an id costs no allocation of its own and is copied as one block of
    // 32 bytes; the last three bytes of the block then hold the type's and the role's offsets and
    // a zero. Longer texts go to one block on the heap, whose pointer and offsets the id then
    // holds, its last byte marking it.
    static constexpr std::uint32_t kInPlaceSize = 29;
    static constexpr std::size_t kTypeAtInPlace = 29;
    static constexpr std::size_t kRoleAtInPlace = 30;
    static constexpr std::size_t kMark = 31;

    bool IsOnHeap() const;
    char* HeapTexts() const;
    std::uint32_t HeapOffset(std::size_t at) const;
    std::uint32_t TypeAt() const;
    std::uint32_t RoleAt() const;
    const char* Texts() const;
    std::uint32_t Size() const;
    void Release();
    // Makes the id hold the block of the size with the offsets; the texts are the caller's to
    // write. Allocates before it changes anything, so that a failure leaves the id as it was.
    char* Take(std::uint32_t size, std::uint32_t typeAt, std::uint32_t roleAt);

    alignas(8) char mBlock[32];
};
