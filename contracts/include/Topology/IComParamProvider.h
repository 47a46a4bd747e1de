#pragma once

// Communication parameters by resource key. Index past the count yields null.
class IComParamProvider
{
public:
    virtual ~IComParamProvider();

    virtual unsigned GetComParamCount(const char* key) const = 0;
    virtual const char* GetComParamName(const char* key, unsigned index) const = 0;
    virtual const char* GetComParamValue(const char* key, unsigned index) const = 0;
};
