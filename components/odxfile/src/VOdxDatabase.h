#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "VOdxElement.h"

// The ODX files of one vehicle, parsed, with every element that has an ID found by it, so that an
// ID-REF in one file can name an element of another. IDs are unique within a diagnostic layer, not
// within a file: two layers of one file may each hold an element of the same ID. Throws VOdxError.
class VOdxDatabase
{
public:
    explicit VOdxDatabase(std::vector<VOdxSource> sources);

    // Every element of that tag directly below the files' top elements (DIAG-LAYER-CONTAINER,
    // COMPARAM-SPEC, ...) and their lists: Layers("BASE-VARIANTS", "BASE-VARIANT").
    std::vector<VOdxElement> Layers(const char* list, const char* item) const;
    // Every diagnostic layer, by kind (protocols, functional groups, base variants, ECU variants,
    // shared data), each kind in file order.
    std::vector<VOdxElement> AllLayers() const;
    // Every top element of that tag, such as VEHICLE-INFO-SPEC.
    std::vector<VOdxElement> Tops(const char* tag) const;

    // The element that the reference's ID-REF names, which must be of one of the tags: with a
    // DOCREF, in the file (or, with DOCTYPE LAYER, the layer) of that short name; without one, in
    // the referring layer, else in the referring file, else in any file, wherever that finds
    // exactly one.
    VOdxElement Resolve(const VOdxElement& reference,
                        std::initializer_list<const char*> tags) const;

    // Takes what the reader makes from the budget of the reading, which scales with the bytes of
    // the files; running out of it is refused at the place, naming what was being made there
    // ("memberships of ECUs in functional groups").
    void Charge(std::size_t amount, const char* what, const VOdxElement& place) const;
    // Takes steps of a walk from the budget alike.
    void ChargeSteps(std::size_t steps, const char* what, const VOdxElement& place) const;
    const VReadBudget& Budget() const { return mBudget; }

private:
    // An element of an ID with its file and its diagnostic layer (by the order layers are met
    // in; 0: outside any layer).
    struct VPlaced
    {
        std::size_t mDocument;
        std::size_t mLayer;
        VOdxElement mElement;
    };

    struct VScope
    {
        std::size_t mDocument;
        std::optional<VOdxElement> mLayer;
    };

    void Index(std::size_t document);
    std::size_t DocumentIndexOf(const VOdxElement& element) const;
    std::vector<VScope> NamedScopes(const VOdxElement& reference, const std::string& docRef) const;
    // The elements of the ID in the scope: one layer, a whole file (no layer) or every file.
    std::vector<VOdxElement> Found(const std::string& id, const std::optional<VScope>& scope) const;

    mutable VReadBudget mBudget;
    std::vector<std::unique_ptr<VOdxDocument>> mDocuments;
    std::map<const VOdxDocument*, std::size_t> mDocumentIndexes;
    std::unordered_multimap<std::string, std::size_t> mDocumentsByName;
    std::unordered_multimap<std::string, VOdxElement> mLayersByName;
    // By ID, each list in file order, which is that of (file, layer).
    std::unordered_map<std::string, std::vector<VPlaced>> mById;
    std::unordered_map<std::size_t, std::size_t> mLayerOrder; // layer identity -> its number
};

// The diagnostic layer (PROTOCOL, FUNCTIONAL-GROUP, BASE-VARIANT, ECU-VARIANT, ECU-SHARED-DATA)
// that the element is or is in, if any.
std::optional<VOdxElement> LayerOf(const VOdxElement& element);

// "a COMPARAM or a COMPLEX-COMPARAM"
std::string TagList(std::initializer_list<const char*> tags);
