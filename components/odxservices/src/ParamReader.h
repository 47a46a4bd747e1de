#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "DopReader.h"
#include "ElementCache.h"
#include "LayerAncestry.h"
#include "ServiceModel.h"

// Whether the PARENT-REFs on the way to the visited layer do not inherit the name by their lists
// of that tag (NOT-INHERITED-DOPS, ...); the links of the chain looked at count against the
// reading's steps.
bool IsExcluded(const VOdxDatabase& database, const VLayerVisit& visit, const char* list,
                const std::string& name);

// A DOP-SNREF met without the layers to look it up in.
struct VNeedsLayer
{
};

// The PARAMs of messages and structures with what they refer to: DOPs, DTC-DOPs, STRUCTUREs,
// fields and MUXs, each read once. Throws VOdxError at the element of what it cannot code.
class VParamReader
{
public:
    // With the layers of an ECU, nearest first, in which a DOP-SNREF is looked up; without them a
    // DOP-SNREF throws VNeedsLayer, since its DOP may differ from one ECU to the next.
    explicit VParamReader(const VOdxDatabase& database,
                          const std::vector<VLayerVisit>* pLayers = nullptr)
        : mDatabase(database), mDops(database), mpLayers(pLayers)
    {
    }

    VParam Param(const VOdxElement& param, bool bResponse);

private:
    void ReadTyped(const VOdxElement& element, VParam& iopParam, bool bResponse);
    void ReadValueDop(const VOdxElement& element, VParam& iopParam);
    std::shared_ptr<const VStructure> Structure(const VOdxElement& structure);
    std::shared_ptr<const VField> Field(const VOdxElement& field);
    std::shared_ptr<const VMux> Mux(const VOdxElement& mux);
    std::shared_ptr<const std::vector<VDtc>> Dtcs(const VOdxElement& dtcDop);
    std::shared_ptr<const VTable> Table(const VOdxElement& table, const VDop& keyDop);
    std::shared_ptr<const VEnvDataDesc> EnvDataDesc(const VOdxElement& desc);
    std::shared_ptr<const VStructure> StructureOf(const VOdxElement& reference);
    std::shared_ptr<const VDop> IntegerDop(const VOdxElement& holder, const char* what);
    // The BYTE-POSITION, BIT-POSITION and DATA-OBJECT-PROP-REF of an integer.
    VPlacedInteger PlacedInteger(const VOdxElement& holder, const char* what);
    // The element of the SNREF's SHORT-NAME in the lists of each DIAG-DATA-DICTIONARY-SPEC of the
    // ECU's layers, the nearest layer first.
    VOdxElement Named(const VOdxElement& snRef,
                      std::initializer_list<std::pair<const char*, const char*>> lists) const;

    const VOdxDatabase& mDatabase;
    VDopReader mDops;
    VElementCache<VStructure> mStructures;
    VElementCache<VField> mFields;
    VElementCache<VMux> mMuxes;
    VElementCache<std::vector<VDtc>> mDtcs;
    VElementCache<VTable> mTables;
    VElementCache<VEnvDataDesc> mEnvDataDescs;
    const std::vector<VLayerVisit>* mpLayers;
    // The structures being read, so that one that holds itself is refused, not read forever.
    std::unordered_set<std::size_t> mOpen;
};
