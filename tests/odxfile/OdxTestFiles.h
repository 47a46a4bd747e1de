#pragma once

#include <string>
#include <utility>
#include <vector>

// ODX texts for the tests: a COMPARAM-SUBSET of CAN parameters, one of DoIP parameters and a
// COMPARAM-SPEC with a stack on CAN, one on FlexRay, one on IP and one on K-line, and short forms
// for the layers that use them.
namespace OdxText
{

// The subset: CP_Baudrate (BUSTYPE, default 500000), CP_CanPhysReqId (no default),
// CP_CanFuncReqId (2015), CP_P2Max (50000), CP_P2Star (5000000), CP_UniqueRespIdTable (entries of
// CP_ECULayerShortName, CP_CanRespUSDTId, CP_CanRespUUDTId with default 4294967295).
std::string Subset();
// The DoIP subset, IDs "IP." and the short name: CP_DoIPLogicalGatewayAddress (default 0),
// CP_DoIPLogicalTesterAddress (3584), CP_DoIPLogicalFunctionalAddress (58368), CP_P2Max (50000),
// CP_P2Star (5000000), CP_UniqueRespIdTable (entries of CP_DoIPLogicalEcuAddress with default 1,
// CP_ECULayerShortName).
std::string DoIpSubset();
// Stacks "CAN" (ISO_15765_3_on_ISO_15765_2), "FR" (ISO_14229_3_on_ISO_10681_2) and "K"
// (ISO_14230_3_on_ISO_14230_2), each with the CAN subset, and "IP" (ISO_14229_5_on_ISO_13400_2)
// with the DoIP subset.
std::string Stacks();

// <ODX> with a DIAG-LAYER-CONTAINER of the layers (already wrapped in their lists).
std::string Container(const std::string& lists);
std::string Protocols(const std::string& layers);
std::string Groups(const std::string& layers);
std::string Bases(const std::string& layers);
std::string Variants(const std::string& layers);

// A layer: tag, ID and short name "<ID>", its COMPARAM-REFs and PARENT-REFs.
std::string Protocol(const std::string& id, const std::string& stack, const std::string& refs = "");
std::string Layer(const char* tag, const std::string& id, const std::string& parents,
                  const std::string& refs = "");
std::string Parent(const std::string& id, const std::string& notInherited = "");
// A COMPARAM-REF with a SIMPLE-VALUE.
std::string Ref(const std::string& comParam, const std::string& value);
// A COMPARAM-REF of the table of that ID with one COMPLEX-VALUE per entry of simple values.
std::string Table(const std::vector<std::vector<std::string>>& entries,
                  const std::string& id = "CP_UniqueRespIdTable");

// A VEHICLE-INFO-SPEC with the physical vehicle link "PVL" (its LINK-COMPARAM-REFs given) and the
// logical links.
std::string VehicleInfo(const std::string& linkRefs, const std::string& logicalLinks);
std::string LogicalLink(const std::string& name, const std::string& baseVariantId,
                        const std::string& linkRefs = "");

// A catalogue listing the files.
std::string Catalog(const std::vector<std::string>& files);

// Text that deflate hardly shrinks: hex digits of a pseudo-random sequence.
std::string Noise(std::size_t bytes);

} // namespace OdxText

// Writes a zip archive with libzip.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries);
// The entries of a zip archive, by name and content.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path);
