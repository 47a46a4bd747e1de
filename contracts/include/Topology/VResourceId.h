#pragma once

#include <string>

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
    std::string mKey;
    std::string mType;
    std::string mRole;
};
