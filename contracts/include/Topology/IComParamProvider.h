#pragma once

/// Communication parameters by resource key. Index past the count yields null.
class IComParamProvider
{
public:
    virtual ~IComParamProvider();

    /// The number of parameters of the resource named key; 0 for a key it does not know.
    virtual unsigned GetComParamCount(const char* key) const = 0;
    /// The name of the resource's parameter at index, valid as long as the provider.
    virtual const char* GetComParamName(const char* key, unsigned index) const = 0;
    /// The value of the resource's parameter at index, valid as long as the provider.
    virtual const char* GetComParamValue(const char* key, unsigned index) const = 0;
};
