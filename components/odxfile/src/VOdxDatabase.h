#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VOdxElement.h"

// The ODX files of one vehicle, parsed, with every element that has an ID found by it, so that an
// ID-REF in one file can name an element of another. Throws VOdxError.
class VOdxDatabase
{
public:
    explicit VOdxDatabase(std::vector<VOdxSource> sources);

    // Every element of that tag directly below the files' top elements (DIAG-LAYER-CONTAINER,
    // COMPARAM-SPEC, ...) and their lists: Layers("BASE-VARIANTS", "BASE-VARIANT").
    std::vector<VOdxElement> Layers(const char* list, const char* item) const;
    // Every top element of that tag, such as VEHICLE-INFO-SPEC.
    std::vector<VOdxElement> Tops(const char* tag) const;

    // The element that the reference's ID-REF (within its DOCREF, if given) names, which must be
    // of one of the tags.
    VOdxElement Resolve(const VOdxElement& reference,
                        std::initializer_list<const char*> tags) const;

    // Counts a parameter value made from the files against the bound of the reading, which the
    // copies that each ECU and group gets would otherwise pass many times over.
    void ChargeValue(std::size_t bytes, const VOdxElement& place) const;

private:
    void Index(const VOdxDocument& document);

    VMarkupAllowance mMarkup;
    mutable VAllowance mValueBytes{OdxLimits::kMaxValueBytes};
    std::vector<std::unique_ptr<VOdxDocument>> mDocuments;
    std::map<std::string, std::vector<VOdxElement>> mById;
};

// "a COMPARAM or a COMPLEX-COMPARAM"
std::string TagList(std::initializer_list<const char*> tags);
