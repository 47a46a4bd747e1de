/*
 * Holds the interfaces' out-of-line destructors, which ties their type information to this
 * library.
 */
#include "ComModuleReadout/IRecordingResource.h"

IRecordingResource::~IRecordingResource() {}

IRecordingLinkedResource::~IRecordingLinkedResource() {}

IRecordingBusSystemProxy::~IRecordingBusSystemProxy() {}
