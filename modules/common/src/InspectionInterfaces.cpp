/*
 * Defines the recording interfaces' virtual destructors out of line, with empty bodies.
 */
#include "ComModuleInspection/IRecordingResource.h"

IRecordingResource::~IRecordingResource() {}

IRecordingLinkedResource::~IRecordingLinkedResource() {}

IRecordingBusSystemProxy::~IRecordingBusSystemProxy() {}
