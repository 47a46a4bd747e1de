/*
 * The interface through which the library drives a module's bus system proxy: set-up with a
 * parameter text, parameter provider, start and stop.
 */
#pragma once

#include "Topology/IComParamProvider.h"
#include "Topology/VResourceId.h"

class IBusSystemProxy
{
public:
    virtual ~IBusSystemProxy();

    // The text lives only during the call.
    virtual void Initialize(const char* parameters) = 0;
    virtual void Deinitialize() = 0;
    virtual const VResourceId& GetResourceId() const = 0;
    virtual void SetComParamProvider(IComParamProvider* pProvider) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};
