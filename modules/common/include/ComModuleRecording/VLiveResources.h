#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Ordered/VOrderedRegistry.h"

// What a maker made and was not yet given back, owned until then, in the order it was made.
// Whatever is still alive when the list goes is deleted with it.
class VLiveResources
{
public:
    VLiveResources() = default;
    VLiveResources(const VLiveResources&) = delete;
    VLiveResources& operator=(const VLiveResources&) = delete;

    // Keeps the resource under its description and hands it out as the interface.
    template <typename TInterface, typename TResource>
    TInterface* Keep(std::unique_ptr<TResource> pResource, std::string description)
    {
        TInterface* pHandedOut = pResource.get();
        VOwner pOwner(pResource.release(), &DeleteAs<TResource>);
        std::lock_guard<std::mutex> lock(mMutex);
        mResources.Add(pHandedOut, VResource{std::move(description), std::move(pOwner)});
        return pHandedOut;
    }

    // Deletes the resource handed out as this pointer and empties the pointer. Null, and a
    // pointer not handed out here, are left alone.
    template <typename TInterface> void Destroy(TInterface*& iopResource)
    {
        if (iopResource && Erase(iopResource))
            iopResource = nullptr;
    }

    // Of what is alive, in the order it was made.
    std::vector<std::string> Descriptions() const;

private:
    using VOwner = std::unique_ptr<void, void (*)(void*)>;

    struct VResource
    {
        std::string mDescription;
        VOwner mpOwner;
    };

    template <typename TResource> static void DeleteAs(void* pResource)
    {
        delete static_cast<TResource*>(pResource);
    }

    bool Erase(const void* pHandedOut);

    mutable std::mutex mMutex;
    // By the pointer handed out.
    VOrderedRegistry<const void*, VResource> mResources;
};
