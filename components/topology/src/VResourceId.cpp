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
    key = TextOf(key);
    type = TextOf(type);
    role = TextOf(role);
    mTypeAt = SizeOf(key);
    mRoleAt = mTypeAt + SizeOf(type);
    const std::uint32_t size = mRoleAt + SizeOf(role);
    char* pTexts = MakeRoom(size);
    std::memcpy(pTexts, key, mTypeAt);
    std::memcpy(pTexts + mTypeAt, type, mRoleAt - mTypeAt);
    std::memcpy(pTexts + mRoleAt, role, size - mRoleAt);
}

VResourceId::VResourceId(const VResourceId& other)
{
    CopyFrom(other);
}

VResourceId& VResourceId::operator=(const VResourceId& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

VResourceId::~VResourceId() = default;

const char* VResourceId::GetKey() const
{
    return Texts();
}

const char* VResourceId::GetType() const
{
    return Texts() + mTypeAt;
}

const char* VResourceId::GetRole() const
{
    return Texts() + mRoleAt;
}

// Equal offsets and equal blocks: the same three texts.
bool VResourceId::operator==(const VResourceId& other) const
{
    return mTypeAt == other.mTypeAt && mRoleAt == other.mRoleAt &&
           std::strcmp(GetRole(), other.GetRole()) == 0 &&
           std::memcmp(Texts(), other.Texts(), mRoleAt) == 0;
}

bool VResourceId::operator!=(const VResourceId& other) const
{
    return !(*this == other);
}

// The offsets change only once the room is had, so that a failed copy leaves the id as it was.
void VResourceId::CopyFrom(const VResourceId& other)
{
    const std::uint32_t size = other.Size();
    std::memcpy(MakeRoom(size), other.Texts(), size);
    mTypeAt = other.mTypeAt;
    mRoleAt = other.mRoleAt;
}

char* VResourceId::MakeRoom(std::uint32_t size)
{
    if (size <= kInPlaceSize)
    {
        mpTextsOnHeap.reset();
        return mTextsInPlace;
    }
    mpTextsOnHeap.reset(new char[size]);
    return mpTextsOnHeap.get();
}

const char* VResourceId::Texts() const
{
    return mpTextsOnHeap ? mpTextsOnHeap.get() : mTextsInPlace;
}

std::uint32_t VResourceId::Size() const
{
    return mRoleAt + SizeOf(GetRole());
}
