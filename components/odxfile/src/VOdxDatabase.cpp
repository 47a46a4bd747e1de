#include "VOdxDatabase.h"

#include <algorithm>

namespace
{

// The short name of a file's top element, by which a DOCREF names the file.
std::string DocumentNameOf(const VOdxElement& element)
{
    const std::vector<VOdxElement> tops = element.Document().Root().Elements();
    if (tops.empty())
        return "";
    const std::optional<VOdxElement> shortName = tops.front().OptionalChild("SHORT-NAME");
    return shortName ? shortName->Text() : "";
}

bool IsOneOf(const std::string& tag, std::initializer_list<const char*> tags)
{
    return std::any_of(tags.begin(), tags.end(),
                       [&tag](const char* wanted) { return tag == wanted; });
}

} // namespace

std::string TagList(std::initializer_list<const char*> tags)
{
    std::string list;
    std::size_t index = 0;
    for (const char* tag : tags)
    {
        ++index;
        const char* separator = index == 1 ? "" : index == tags.size() ? " or " : ", ";
        const bool bVowel = std::string("AEIOU").find(tag[0]) != std::string::npos;
        list += separator + std::string(bVowel ? "an " : "a ") + tag;
    }
    return list;
}

VOdxDatabase::VOdxDatabase(std::vector<VOdxSource> sources)
{
    for (VOdxSource& source : sources)
    {
        mDocuments.push_back(std::make_unique<VOdxDocument>(std::move(source), "ODX", mMarkup));
        Index(*mDocuments.back());
    }
}

void VOdxDatabase::Index(const VOdxDocument& document)
{
    const VOdxElement root = document.Root();
    if (root.Elements().empty())
        root.Fail("empty <ODX>; expected a DIAG-LAYER-CONTAINER, COMPARAM-SPEC, COMPARAM-SUBSET "
                  "or VEHICLE-INFO-SPEC in it");
    for (const VOdxElement& element : root.DescendantsWith("ID"))
    {
        std::vector<VOdxElement>& same = mById[element.Attribute("ID")];
        const bool bSameFile = std::any_of(same.begin(), same.end(),
                                           [&document](const VOdxElement& other)
                                           { return &other.Document() == &document; });
        if (bSameFile)
            element.Fail("ID " + Quoted(element.Attribute("ID")) +
                         " given twice in this file; expected each ID once");
        same.push_back(element);
    }
}

std::vector<VOdxElement> VOdxDatabase::Tops(const char* tag) const
{
    std::vector<VOdxElement> tops;
    for (const std::unique_ptr<VOdxDocument>& pDocument : mDocuments)
    {
        const std::vector<VOdxElement> found = pDocument->Root().Children(tag);
        tops.insert(tops.end(), found.begin(), found.end());
    }
    return tops;
}

std::vector<VOdxElement> VOdxDatabase::Layers(const char* list, const char* item) const
{
    std::vector<VOdxElement> layers;
    for (const VOdxElement& container : Tops("DIAG-LAYER-CONTAINER"))
    {
        const std::vector<VOdxElement> found = container.Items(list, item);
        layers.insert(layers.end(), found.begin(), found.end());
    }
    return layers;
}

VOdxElement VOdxDatabase::Resolve(const VOdxElement& reference,
                                  std::initializer_list<const char*> tags) const
{
    const std::string id = reference.Attribute("ID-REF");
    const std::string docRef = reference.OptionalAttribute("DOCREF");
    const auto found = mById.find(id);
    std::vector<VOdxElement> candidates;
    if (found != mById.end())
        for (const VOdxElement& element : found->second)
            if (docRef.empty() || DocumentNameOf(element) == docRef)
                candidates.push_back(element);
    const std::string named =
        "ID-REF " + Quoted(id) + (docRef.empty() ? "" : " in " + Quoted(docRef));
    if (candidates.empty())
        reference.Fail(named + " names nothing; expected the ID of " + TagList(tags) +
                       " of the files read");
    if (candidates.size() > 1)
        reference.Fail(named + " names elements of several files; expected a DOCREF that names "
                               "one of them");
    const VOdxElement& target = candidates.front();
    if (!IsOneOf(target.Tag(), tags))
        reference.Fail(named + " names " + target.Describe() + "; expected " + TagList(tags));
    return target;
}

void VOdxDatabase::ChargeValue(std::size_t bytes, const VOdxElement& place) const
{
    if (!mValueBytes.Take(bytes))
        place.Fail("parameter values made from the files come to more than " +
                   std::to_string(mValueBytes.Limit()) +
                   " bytes; expected fewer or shorter values for each ECU and group");
}
