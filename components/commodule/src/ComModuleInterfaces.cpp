/*
 * Holds the one out-of-line definition of each interface's destructor, which an implementing
 * class's destructor runs last.
 */
#include "ComModule/ComModuleLoaderControl.h"
#include "ComModule/IBusSystemProxy.h"
#include "ComModule/IComModule.h"
#include "ComModule/IReceiver.h"
#include "ComModule/ITransmitter.h"

IComModule::~IComModule() {}

IBusSystemProxy::~IBusSystemProxy() {}

ITransmitter::~ITransmitter() {}

IReceiver::~IReceiver() {}

IComModuleLoader::~IComModuleLoader() {}
