/*
 * Keeps a stack of the open containers and builds JSON pointers from it. Each level holds its
 * current field or its element count, and mDepth, not the size of mLevels, says how many are open.
 * BeginValue must come before EnterContainer, so that a nested container is counted in its parent
 * array.
 */
#include "JsonPlace.h"

#include <algorithm>

namespace
{

constexpr std::size_t kFewFields = 16;

// "~" and "/" are the two characters a pointer's token escapes.
void AppendToken(std::string& pointer, const std::string& token)
{
    pointer += '/';
    for (const char character : token)
    {
        if (character == '~')
            pointer += "~0";
        else if (character == '/')
            pointer += "~1";
        else
            pointer += character;
    }
}

} // namespace

bool VJsonPlace::VFieldNames::Insert(const std::string& name)
{
    if (mMany.empty())
    {
        if (std::find(mFew.begin(), mFew.end(), name) != mFew.end())
            return false;
        if (mFew.size() < kFewFields)
        {
            mFew.push_back(name);
            return true;
        }
        // The 17th different name moves the search to the set: the 16 listed names are copied
        // first, so repeats of them are still found.
        mMany.insert(mFew.begin(), mFew.end());
    }
    return mMany.insert(name).second;
}

void VJsonPlace::VFieldNames::Clear()
{
    mFew.clear();
    mMany.clear();
}

void VJsonPlace::BeginValue()
{
    if (mDepth > 0 && !mLevels[mDepth - 1].mbObject)
        ++mLevels[mDepth - 1].mElements;
}

void VJsonPlace::EnterContainer(bool bObject)
{
    if (mDepth == mLevels.size())
        mLevels.emplace_back();
    // A reused level still holds the data of the container that had this depth before, so all of
    // it is reset.
    VLevel& level = mLevels[mDepth++];
    level.mbObject = bObject;
    level.mElements = 0;
    level.mField.clear();
    level.mFields.Clear();
}

void VJsonPlace::LeaveContainer()
{
    --mDepth;
}

bool VJsonPlace::EnterField(const std::string& name)
{
    VLevel& object = mLevels[mDepth - 1];
    // Set even for a repeated name, so that Pointer names the repeated field.
    object.mField = name;
    return object.mFields.Insert(name);
}

std::string VJsonPlace::Pointer() const
{
    return mDepth == 0 ? "/" : PointerOfLevels(mDepth);
}

std::string VJsonPlace::PointerOfField(const std::string& name) const
{
    std::string pointer = PointerOfLevels(mDepth - 1);
    AppendToken(pointer, name);
    return pointer;
}

std::string VJsonPlace::PointerOfLevels(std::size_t count) const
{
    std::string pointer;
    for (std::size_t index = 0; index < count; ++index)
    {
        const VLevel& level = mLevels[index];
        // The count includes the current element: after the third BeginValue it is 3 and the token
        // is "2". An array level therefore needs a begun element.
        AppendToken(pointer, level.mbObject ? level.mField : std::to_string(level.mElements - 1));
    }
    return pointer;
}
