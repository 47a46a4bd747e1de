/*
 * Lists and removes kept resources under one mutex, so that makers and destroyers may run on
 * different threads.
 */
#include "ComModuleRecording/VLiveResources.h"

std::vector<std::string> VLiveResources::Descriptions() const
{
    // Holding the lock keeps each resource, and so the name text it owns, alive while it is read.
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> descriptions;
    for (const VResource& resource : mResources)
        descriptions.push_back(resource.mpName
                                   ? std::string(resource.mpKind) + ' ' + resource.mpName
                                   : std::string(resource.mpKind));
    return descriptions;
}

bool VLiveResources::Erase(const void* pHandedOut)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResources.Erase(pHandedOut);
}
