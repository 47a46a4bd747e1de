/*
 * Keeps three texts in a fixed block of 32 bytes, in the order key, type, role, each with its
 * terminator. Short ids hold the texts in the block itself; longer ones hold a pointer to a heap
 * array and two offsets, and the byte at kMark tells which. Constructors and assignment get their
 * room from Take, the getters read through Texts and the offsets, and Release frees the heap
 * array.
 */
#include "Topology/VResourceId.h"

#include <cstring>

namespace
{

// A null text is kept as the empty one, so that every getter yields a valid C string.
const char* TextOf(const char* text)
{
    return text ? text : "";
}

std::uint32_t SizeOf(const char* text)
{
    return static_cast<std::uint32_t>(std::strlen(text) + 1);
}

} // namespace

VResourceId::VResourceId(const char* key, const char* type, const char* role)
{
    // Take calls Release, which reads the mark; left unset, it could make Release delete a pointer
    // that was never stored.
    mBlock[kMark] = 0;
    key = TextOf(key);
    type = TextOf(type);
    role = TextOf(role);
    // Key "ECU1", type "T" and role "R" give typeAt 5, roleAt 7 and size 9.
    const std::uint32_t typeAt = SizeOf(key);
    const std::uint32_t roleAt = typeAt + SizeOf(type);
    const std::uint32_t size = roleAt + SizeOf(role);
    char* pTexts = Take(size, typeAt, roleAt);
    std::memcpy(pTexts, key, typeAt);
    std::memcpy(pTexts + typeAt, type, roleAt - typeAt);
    std::memcpy(pTexts + roleAt, role, size - roleAt);
}

VResourceId::VResourceId(const VResourceId& other)
{
    mBlock[kMark] = 0;
    *this = other;
}

VResourceId& VResourceId::operator=(const VResourceId& other)
{
    // Without this check, a long id assigned to itself would lose its texts: Take frees them
    // before they are copied.
    if (this == &other)
        return *this;
    if (!other.IsOnHeap())
    {
        Release();
        // The block holds no pointer in this form, so copying it whole brings texts, offsets and
        // the zero mark.
        std::memcpy(mBlock, other.mBlock, sizeof mBlock);
        return *this;
    }
    const std::uint32_t size = other.Size();
    std::memcpy(Take(size, other.TypeAt(), other.RoleAt()), other.HeapTexts(), size);
    return *this;
}

VResourceId::~VResourceId()
{
    Release();
}

const char* VResourceId::GetKey() const
{
    return Texts();
}

const char* VResourceId::GetType() const
{
    return Texts() + TypeAt();
}

const char* VResourceId::GetRole() const
{
    return Texts() + RoleAt();
}

// Equal offsets and equal blocks: the same three texts.
bool VResourceId::operator==(const VResourceId& other) const
{
    // The offsets tell "ab", "c" (type at 3) from "a", "bc" (type at 2). The role's length is in
    // no offset, so it is compared as a string; the bytes before it cover key and type.
    return TypeAt() == other.TypeAt() && RoleAt() == other.RoleAt() &&
           std::strcmp(GetRole(), other.GetRole()) == 0 &&
           std::memcmp(Texts(), other.Texts(), RoleAt()) == 0;
}

bool VResourceId::operator!=(const VResourceId& other) const
{
    return !(*this == other);
}

bool VResourceId::IsOnHeap() const
{
    return mBlock[kMark] != 0;
}

char* VResourceId::HeapTexts() const
{
    char* pTexts;
    // Copied bytewise, as the block is a plain character array and not a pointer object.
    std::memcpy(&pTexts, mBlock, sizeof pTexts);
    return pTexts;
}

std::uint32_t VResourceId::HeapOffset(std::size_t at) const
{
    std::uint32_t offset;
    std::memcpy(&offset, mBlock + at, sizeof offset);
    return offset;
}

std::uint32_t VResourceId::TypeAt() const
{
    return IsOnHeap() ? HeapOffset(sizeof(char*))
                      : static_cast<unsigned char>(mBlock[kTypeAtInPlace]);
}

std::uint32_t VResourceId::RoleAt() const
{
    return IsOnHeap() ? HeapOffset(sizeof(char*) + sizeof(std::uint32_t))
                      : static_cast<unsigned char>(mBlock[kRoleAtInPlace]);
}

const char* VResourceId::Texts() const
{
    return IsOnHeap() ? HeapTexts() : mBlock;
}

std::uint32_t VResourceId::Size() const
{
    return RoleAt() + SizeOf(GetRole());
}

void VResourceId::Release()
{
    if (IsOnHeap())
        delete[] HeapTexts();
    mBlock[kMark] = 0;
}

char* VResourceId::Take(std::uint32_t size, std::uint32_t typeAt, std::uint32_t roleAt)
{
    if (size <= kInPlaceSize)
    {
        // Must come before the block is written, since the old heap pointer lies in it.
        Release();
        mBlock[kTypeAtInPlace] = static_cast<char>(typeAt);
        mBlock[kRoleAtInPlace] = static_cast<char>(roleAt);
        return mBlock;
    }
    // Allocated before the old texts are released, so that the id stays as it was if new throws.
    char* pTexts = new char[size];
    Release();
    std::memcpy(mBlock, &pTexts, sizeof pTexts);
    std::memcpy(mBlock + sizeof pTexts, &typeAt, sizeof typeAt);
    std::memcpy(mBlock + sizeof pTexts + sizeof typeAt, &roleAt, sizeof roleAt);
    mBlock[kMark] = 1;
    return pTexts;
}

static_assert(sizeof(VResourceId) == 32, "an id is one block of 32 bytes");
