#include "ComModuleRecording/VLiveResources.h"

#include <algorithm>

std::vector<std::string> VLiveResources::Descriptions() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> descriptions;
    for (const VResource& resource : mResources)
        descriptions.push_back(resource.mDescription);
    return descriptions;
}

bool VLiveResources::Erase(const void* pHandedOut)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = std::find_if(mResources.begin(), mResources.end(),
                                    [pHandedOut](const VResource& resource)
                                    { return resource.mpHandedOut == pHandedOut; });
    if (found == mResources.end())
        return false;
    mResources.erase(found);
    return true;
}
