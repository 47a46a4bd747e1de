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

    // Keeps the resource and hands it out as the interface. It is described as its kind, a text
    // that lives as long as the program, followed by its name, if any, a text of the resource's
    // own: the description is made only when asked for, so that a resource costs no text of its
    // own here.
    template <typename TInterface, typename TResource>
    TInterface* Keep(std::unique_ptr<TResource> pResource, const char* kind,
                     const char* name = nullptr)
    {
        TInterface* pHandedOut = pResource.get();
        VOwner pOwner(pResource.release(), &DeleteAs<TResource>);
        std::lock_guard<std::mutex> lock(mMutex);
        mResources.Add(pHandedOut, VResource{kind, name, std::move(pOwner)});
        return pHandedOut;
    }

    // Deletes the resource handed out as this pointer and empties the pointer. Null, and a
    // pointer not handed out here, are left alone.
    template <typename TInterface> void Destroy(TInterface*& iopResource)
    {
        if (iopResource && Erase(iopResource))
            iopResource = nullptr;
    }

    // Of what is alive, in the order it was made: "KIND NAME", or "KIND" for one without name.
    std::vector<std::string> Descriptions() const;

private:
    using VOwner = std::unique_ptr<void, void (*)(void*)>;

    struct VResource
    {
        const char* mpKind;
        const char* mpName;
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
