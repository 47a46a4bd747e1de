#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// Where the parser is in the document, followed event by event, so that every problem can be
// named by the JSON pointer of its value ("/ecus/2/transmitters/0/type", "/" for the document),
// and the fields each open object has had so far, so that a field given twice is noticed: JSON
// itself would keep only one of the two.
class VJsonPlace
{
public:
    // A value begins; in an array it is the next element.
    void BeginValue();
    // The value that began is an object or an array, whose values follow.
    void EnterContainer(bool bObject);
    void LeaveContainer();
    // A field of the innermost object; false when the object has had it already.
    bool EnterField(const std::string& name);

    // The pointer of the value that began last, or of the field entered last.
    std::string Pointer() const;
    // The pointer of a field of the innermost object.
    std::string PointerOfField(const std::string& name) const;

private:
    // The names of an object's fields; searched in a list while they are few, as most are.
    class VFieldNames
    {
    public:
        bool Insert(const std::string& name);
        void Clear();

    private:
        std::vector<std::string> mFew;
        std::unordered_set<std::string> mMany;
    };

    struct VLevel
    {
        bool mbObject = false;
        std::size_t mElements = 0;
        std::string mField;
        VFieldNames mFields;
    };

    std::string PointerOfLevels(std::size_t count) const;

    // Levels are kept when left, so that the next container of the same depth reuses them.
    std::vector<VLevel> mLevels;
    std::size_t mDepth = 0;
};
