#include "Topology/VResourceId.h"

namespace
{

// A null text is kept as the empty one, so that every getter yields a valid C string.
const char* TextOf(const char* text)
{
    return text ? text : "";
}

} // namespace

VResourceId::VResourceId(const char* key, const char* type, const char* role)
    : mKey(TextOf(key)), mType(TextOf(type)), mRole(TextOf(role))
{
}

VResourceId::VResourceId(const VResourceId& other) = default;

VResourceId& VResourceId::operator=(const VResourceId& other) = default;

VResourceId::~VResourceId() = default;

const char* VResourceId::GetKey() const
{
    return mKey.c_str();
}

const char* VResourceId::GetType() const
{
    return mType.c_str();
}

const char* VResourceId::GetRole() const
{
    return mRole.c_str();
}

bool VResourceId::operator==(const VResourceId& other) const
{
    return mKey == other.mKey && mType == other.mType && mRole == other.mRole;
}

bool VResourceId::operator!=(const VResourceId& other) const
{
    return !(*this == other);
}
