/*
 * Parses the files of a vehicle one after another and indexes their elements, then answers lookups
 * from the indexes. The constructor does all the filling: it indexes each document once it is
 * parsed, and sorts the lists of placed elements at the end, which the binary search in Found
 * relies on. Resolve turns a reference into scopes, either those its DOCREF names or its own
 * layer, its file and then all files, and asks Found for the ID in each. One budget is shared by
 * the parsing, the index and later charges, so the cost of a reading is bounded as a whole.
 */
#include "VOdxDatabase.h"

#include <algorithm>
#include <tuple>

namespace
{

// Layers are numbered from 1 on, so 0 is free for elements outside any layer and sorts them first
// within their file.
const std::size_t kNoLayer = 0;

bool IsLayer(const VOdxElement& element)
{
    return element.HasTagOf(
        {"PROTOCOL", "FUNCTIONAL-GROUP", "BASE-VARIANT", "ECU-VARIANT", "ECU-SHARED-DATA"});
}

// The short name of a file's top element, by which a DOCREF names the file.
std::string DocumentName(const VOdxDocument& document)
{
    // Read with optional lookups rather than ShortName(), so that a file without a name is not
    // refused here.
    const std::optional<VOdxElement> top = document.Root().FirstElement();
    if (!top)
        return "";
    const std::optional<VOdxElement> shortName = top->OptionalChild("SHORT-NAME");
    return shortName ? shortName->Text() : "";
}

// Names the holding layer in place of the element where there is one: for an ambiguous ID, where
// the candidates lie helps more than what they are.
std::string Described(const std::vector<VOdxElement>& elements)
{
    std::string text;
    for (const VOdxElement& element : elements)
    {
        const std::optional<VOdxElement> layer = LayerOf(element);
        text += (text.empty() ? "" : " and ") + (layer ? layer->Describe() : element.Describe()) +
                " of " + element.Document().Name();
    }
    return text;
}

std::size_t XmlBytesOf(const std::vector<VOdxSource>& sources)
{
    // Runs in the constructor's initializer list, before the texts are moved into their documents;
    // afterwards the sum would no longer be that of the files.
    std::size_t bytes = 0;
    for (const VOdxSource& source : sources)
        bytes += source.mText.size();
    return bytes;
}

} // namespace

std::optional<VOdxElement> LayerOf(const VOdxElement& element)
{
    // Starts at the element itself, so a layer is its own layer, and Index can recognise one by
    // comparing the two.
    for (std::optional<VOdxElement> at = element; at; at = at->Parent())
        if (IsLayer(*at))
            return at;
    return std::nullopt;
}

std::string TagList(std::initializer_list<const char*> tags)
{
    std::string list;
    std::size_t index = 0;
    for (const char* tag : tags)
    {
        ++index;
        // For three tags PROTOCOL, BASE-VARIANT and ECU-VARIANT the separators are none, ", " and
        // " or ", giving "a PROTOCOL, a BASE-VARIANT or an ECU-VARIANT". With two tags the second
        // is also the last, so it gets " or ".
        const char* separator = index == 1 ? "" : index == tags.size() ? " or " : ", ";
        const bool bVowel = std::string("AEIOU").find(tag[0]) != std::string::npos;
        list += separator + std::string(bVowel ? "an " : "a ") + tag;
    }
    return list;
}

VOdxDatabase::VOdxDatabase(std::vector<VOdxSource> sources) : mBudget(XmlBytesOf(sources))
{
    for (VOdxSource& source : sources)
    {
        // Held by pointer because elements keep the address of their document, which must not
        // change while the vector grows.
        mDocuments.push_back(std::make_unique<VOdxDocument>(std::move(source), "ODX", mBudget));
        Index(mDocuments.size() - 1);
    }
    // Elements outside any layer may follow a layer in its file.
    for (auto& [id, placed] : mById)
        std::stable_sort(
            placed.begin(), placed.end(),
            [](const VPlaced& a, const VPlaced& b)
            { return std::tie(a.mDocument, a.mLayer) < std::tie(b.mDocument, b.mLayer); });
}

// Enters one parsed document into the indexes. The lists in mById are in order of file afterwards,
// but not yet of layer within a file; the constructor sorts them once all files are in.
void VOdxDatabase::Index(std::size_t document)
{
    const VOdxElement root = mDocuments[document]->Root();
    if (!root.FirstElement())
        root.Fail("empty <ODX>; expected a DIAG-LAYER-CONTAINER, COMPARAM-SPEC, COMPARAM-SUBSET "
                  "or VEHICLE-INFO-SPEC in it");
    mDocumentIndexes.emplace(mDocuments[document].get(), document);
    mDocumentsByName.emplace(DocumentName(*mDocuments[document]), document);
    const std::vector<VOdxElement> identified = root.DescendantsWith("ID");
    mById.reserve(mById.size() + identified.size());
    for (const VOdxElement& element : identified)
    {
        const std::optional<VOdxElement> layer = LayerOf(element);
        // True only for the layer element itself. As the loop goes over elements with an ID, a
        // layer without one does not get into the index of names.
        if (layer && *layer == element)
        {
            const std::optional<VOdxElement> shortName = element.OptionalChild("SHORT-NAME");
            mLayersByName.emplace(shortName ? shortName->Text() : "", element);
        }
        std::size_t order = kNoLayer;
        // The first element met in a layer gives it the next number, and emplace keeps that number
        // for the later ones. Numbers run on across files: if the first file has layers 1 and 2,
        // the next file's first layer is 3.
        if (layer)
            order = mLayerOrder.emplace(layer->Identity(), mLayerOrder.size() + 1).first->second;
        const std::string id = element.Attribute("ID");
        // Charged before the entry is stored, so that an exhausted budget stops the index from
        // growing.
        Charge(sizeof(VPlaced) + id.size() + OdxLimits::kIndexEntryCost, "index of IDs", element);
        mById[id].push_back(VPlaced{document, order, element});
    }
}

std::size_t VOdxDatabase::DocumentIndexOf(const VOdxElement& element) const
{
    // The element must belong to a document of this database; at() throws std::out_of_range for
    // another.
    return mDocumentIndexes.at(&element.Document());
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

std::vector<VOdxElement> VOdxDatabase::AllLayers() const
{
    std::vector<VOdxElement> layers;
    // The kinds are the outer loop, so the protocols of all files come before the first functional
    // group of any.
    for (const auto& [pList, pItem] :
         {std::pair{"PROTOCOLS", "PROTOCOL"}, std::pair{"FUNCTIONAL-GROUPS", "FUNCTIONAL-GROUP"},
          std::pair{"BASE-VARIANTS", "BASE-VARIANT"}, std::pair{"ECU-VARIANTS", "ECU-VARIANT"},
          std::pair{"ECU-SHARED-DATAS", "ECU-SHARED-DATA"}})
    {
        const std::vector<VOdxElement> found = Layers(pList, pItem);
        layers.insert(layers.end(), found.begin(), found.end());
    }
    return layers;
}

// Without a scope the whole list of the ID is taken; a scope without a layer takes one file,
// including what its layers hold; a scope with a layer takes that layer alone. At most two
// elements come back, so the size tells none, one and ambiguous apart, but is no count.
std::vector<VOdxElement> VOdxDatabase::Found(const std::string& id,
                                             const std::optional<VScope>& scope) const
{
    const auto listed = mById.find(id);
    if (listed == mById.end())
        return {};
    const std::vector<VPlaced>& placed = listed->second;
    auto begin = placed.begin();
    auto end = placed.end();
    if (scope)
    {
        // A layer is numbered by the elements with an ID in it: one without any holds none.
        const auto numbered =
            scope->mLayer ? mLayerOrder.find(scope->mLayer->Identity()) : mLayerOrder.end();
        if (scope->mLayer && numbered == mLayerOrder.end())
            return {};
        const std::size_t layer = scope->mLayer ? numbered->second : kNoLayer;
        const auto before = [&scope](const VPlaced& a, const VPlaced& b)
        {
            // Without a layer only the files are compared, so all entries of the file count as
            // equal to the one wanted. With entries at (file, layer) (0,1), (0,2) and (1,3), file
            // 0 alone gives the first two, and file 0 with layer 2 gives the second. Both
            // comparisons agree with the sorting by (file, layer), as equal_range needs.
            const bool bLayer = scope->mLayer.has_value();
            return a.mDocument < b.mDocument ||
                   (bLayer && a.mDocument == b.mDocument && a.mLayer < b.mLayer);
        };
        // The element is only a filler, since the comparison looks at file and layer alone.
        const VPlaced wanted{scope->mDocument, layer, placed.front().mElement};
        std::tie(begin, end) = std::equal_range(begin, end, wanted, before);
    }
    // Two are enough to tell that a reference is ambiguous.
    std::vector<VOdxElement> found;
    for (auto it = begin; it != end && found.size() < 2; ++it)
        found.push_back(it->mElement);
    return found;
}

// Several files or layers may share a short name, and each becomes a scope of its own. The result
// is empty only if the name is neither a file's nor a layer's.
std::vector<VOdxDatabase::VScope> VOdxDatabase::NamedScopes(const VOdxElement& reference,
                                                            const std::string& docRef) const
{
    std::vector<VScope> layers;
    const auto layersNamed = mLayersByName.equal_range(docRef);
    for (auto it = layersNamed.first; it != layersNamed.second; ++it)
        layers.push_back(VScope{DocumentIndexOf(it->second), it->second});
    std::vector<VScope> documents;
    const auto documentsNamed = mDocumentsByName.equal_range(docRef);
    for (auto it = documentsNamed.first; it != documentsNamed.second; ++it)
        documents.push_back(VScope{it->second, std::nullopt});
    // Some writers give a layer's file the DOCTYPE LAYER or the other way round; the name is
    // taken as whichever kind it names, the DOCTYPE's first.
    const bool bLayer = reference.OptionalAttribute("DOCTYPE") == "LAYER";
    const std::vector<VScope>& first = bLayer ? layers : documents;
    return first.empty() ? (bLayer ? documents : layers) : first;
}

VOdxElement VOdxDatabase::Resolve(const VOdxElement& reference,
                                  std::initializer_list<const char*> tags) const
{
    const std::string id = reference.Attribute("ID-REF");
    const std::string docRef = reference.OptionalAttribute("DOCREF");
    // Made for a refusal alone: nearly every reference resolves.
    const auto named = [&id, &docRef]
    { return "ID-REF " + Quoted(id) + (docRef.empty() ? "" : " in " + Quoted(docRef)); };
    std::vector<VOdxElement> found;
    if (!docRef.empty())
    {
        const std::vector<VScope> scopes = NamedScopes(reference, docRef);
        if (scopes.empty())
            reference.Fail("DOCREF " + Quoted(docRef) +
                           " names no file or layer read; expected the SHORT-NAME of one that "
                           "holds " +
                           TagList(tags));
        // Matches of all scopes are gathered, so an ID held by two files of the same name is
        // refused as ambiguous rather than settled by file order.
        for (const VScope& scope : scopes)
        {
            const std::vector<VOdxElement> inScope = Found(id, scope);
            found.insert(found.end(), inScope.begin(), inScope.end());
        }
    }
    else
    {
        // Goes from the narrowest scope outwards and widens only while nothing is found. An ID
        // that two layers both hold thus resolves to the referring layer's own element, while a
        // reference from a third layer of that file finds two and is refused.
        const VScope referring{DocumentIndexOf(reference), LayerOf(reference)};
        if (referring.mLayer)
            found = Found(id, referring);
        if (found.empty())
            found = Found(id, VScope{referring.mDocument, std::nullopt});
        if (found.empty())
            found = Found(id, std::nullopt);
    }
    if (found.empty())
        reference.Fail(named() + " names nothing; expected the ID of " + TagList(tags) +
                       " of the files read");
    if (found.size() > 1)
        reference.Fail(named() + " names elements of " + Described(found) +
                       "; expected an ID that one layer or file holds alone, or a DOCREF that "
                       "names one of them");
    const VOdxElement& target = found.front();
    // Checked after the element is chosen: the tags do not help to pick among several elements of
    // the same ID.
    if (!target.HasTagOf(tags))
        reference.Fail(named() + " names " + target.Describe() + "; expected " + TagList(tags));
    return target;
}

// Const, as lookups that charge are const; the budget is mutable for that reason. A refused amount
// ends the reading with an error at the place.
void VOdxDatabase::Charge(std::size_t amount, const char* what, const VOdxElement& place) const
{
    if (!mBudget.Take(amount))
        place.Fail(mBudget.Exhausted(what));
}

void VOdxDatabase::ChargeSteps(std::size_t steps, const char* what, const VOdxElement& place) const
{
    if (!mBudget.TakeSteps(steps))
        place.Fail(mBudget.OutOfSteps(what));
}
