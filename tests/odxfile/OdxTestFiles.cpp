/*
 * Builds the XML texts of ODX documents and catalogues by plain concatenation, and moves zip
 * archives between memory and disk through libzip. The builders nest: parameter references and
 * parents go into layers, layers into their lists, lists into a container, and the result becomes
 * an entry for WriteZip. Texts link to each other by literal IDs such as CPS, CPS_DoIP, STACKS and
 * PVL, so a changed ID has to change wherever it is referred to. Values go in unescaped, so
 * callers pass text that is already valid XML.
 */
#include "OdxTestFiles.h"

#include <cstdint>
#include <stdexcept>

#include <zip.h>

namespace OdxText
{

namespace
{

// Leaves the ODX element open, so a text that begins with it has to end with the closing ODX tag.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<ODX MODEL-VERSION=\"2.2.0\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";

// The prefix goes into the ID and not into the short name: "IP." with CP_P2Max gives the ID
// IP.CP_P2Max and the short name CP_P2Max. The type reference is fixed, so the surrounding subset
// has to declare DOP_UInt32.
std::string ComParam(const std::string& name, const std::string& defaultValue,
                     const char* paramClass = "COM", const std::string& idPrefix = "")
{
    // An empty default leaves the element out, which differs from the empty PHYSICAL-DEFAULT-VALUE
    // element written by hand for CP_ECULayerShortName.
    return "<COMPARAM ID=\"" + idPrefix + name + "\" PARAM-CLASS=\"" + paramClass +
           "\"><SHORT-NAME>" + name + "</SHORT-NAME>" +
           (defaultValue.empty()
                ? ""
                : "<PHYSICAL-DEFAULT-VALUE>" + defaultValue + "</PHYSICAL-DEFAULT-VALUE>") +
           "<DATA-OBJECT-PROP-REF ID-REF=\"DOP_UInt32\"/></COMPARAM>\n";
}

// The subset is the ID of a COMPARAM-SUBSET, so it has to match the one that Subset or DoIpSubset
// declares.
std::string Stack(const std::string& name, const std::string& type,
                  const std::string& subset = "CPS")
{
    return "<PROT-STACK ID=\"PS_" + name + "\"><SHORT-NAME>" + name +
           "</SHORT-NAME><PDU-PROTOCOL-TYPE>" + type +
           "</PDU-PROTOCOL-TYPE><COMPARAM-SUBSET-REFS><COMPARAM-SUBSET-REF ID-REF=\"" + subset +
           "\"/></COMPARAM-SUBSET-REFS></PROT-STACK>\n";
}

// Empty items still give an empty list element; callers that want no element at all test for that
// themselves.
std::string List(const char* tag, const std::string& items)
{
    return std::string("<") + tag + ">\n" + items + "</" + tag + ">\n";
}

} // namespace

std::string Subset()
{
    // The second literal is made a std::string because two character arrays cannot be joined with
    // +.
    return kHead + std::string("<COMPARAM-SUBSET ID=\"CPS\"><SHORT-NAME>Subset</SHORT-NAME>\n") +
           List("COMPARAMS", ComParam("CP_Baudrate", "500000", "BUSTYPE") +
                                 ComParam("CP_CanPhysReqId", "") +
                                 ComParam("CP_CanFuncReqId", "2015") +
                                 ComParam("CP_P2Max", "50000") + ComParam("CP_P2Star", "5000000")) +
           List("COMPLEX-COMPARAMS",
                "<COMPLEX-COMPARAM ID=\"CP_UniqueRespIdTable\" ALLOW-MULTIPLE-VALUES=\"true\">"
                "<SHORT-NAME>CP_UniqueRespIdTable</SHORT-NAME>\n"
                "<COMPARAM ID=\"CP_ECULayerShortName\"><SHORT-NAME>CP_ECULayerShortName"
                "</SHORT-NAME><PHYSICAL-DEFAULT-VALUE/></COMPARAM>\n" +
                    ComParam("CP_CanRespUSDTId", "") + ComParam("CP_CanRespUUDTId", "4294967295") +
                    "</COMPLEX-COMPARAM>\n") +
           List("DATA-OBJECT-PROPS",
                "<DATA-OBJECT-PROP ID=\"DOP_UInt32\"><SHORT-NAME>UInt32</SHORT-NAME>"
                "<PHYSICAL-TYPE BASE-DATA-TYPE=\"A_UINT32\"/></DATA-OBJECT-PROP>\n") +
           "</COMPARAM-SUBSET>\n</ODX>\n";
}

// Shares the short names CP_P2Max, CP_P2Star and CP_UniqueRespIdTable with the CAN subset; the ID
// prefix keeps the two apart when both are loaded. The table's columns run the other way round
// here, address first and layer name second, and values given to Table have to follow that order.
std::string DoIpSubset()
{
    const std::string kIp = "IP.";
    return kHead + std::string("<COMPARAM-SUBSET ID=\"CPS_DoIP\"><SHORT-NAME>DoIP</SHORT-NAME>\n") +
           List("COMPARAMS", ComParam("CP_DoIPLogicalGatewayAddress", "0", "COM", kIp) +
                                 ComParam("CP_DoIPLogicalTesterAddress", "3584", "COM", kIp) +
                                 ComParam("CP_DoIPLogicalFunctionalAddress", "58368", "COM", kIp) +
                                 ComParam("CP_P2Max", "50000", "TIMING", kIp) +
                                 ComParam("CP_P2Star", "5000000", "TIMING", kIp)) +
           List("COMPLEX-COMPARAMS",
                "<COMPLEX-COMPARAM ID=\"IP.CP_UniqueRespIdTable\" ALLOW-MULTIPLE-VALUES=\"true\">"
                "<SHORT-NAME>CP_UniqueRespIdTable</SHORT-NAME>\n" +
                    ComParam("CP_DoIPLogicalEcuAddress", "1", "UNIQUE_ID", kIp) +
                    "<COMPARAM ID=\"IP.CP_ECULayerShortName\"><SHORT-NAME>CP_ECULayerShortName"
                    "</SHORT-NAME><PHYSICAL-DEFAULT-VALUE/></COMPARAM>\n"
                    "</COMPLEX-COMPARAM>\n") +
           List("DATA-OBJECT-PROPS",
                "<DATA-OBJECT-PROP ID=\"DOP_UInt32\"><SHORT-NAME>UInt32</SHORT-NAME>"
                "<PHYSICAL-TYPE BASE-DATA-TYPE=\"A_UINT32\"/></DATA-OBJECT-PROP>\n") +
           "</COMPARAM-SUBSET>\n</ODX>\n";
}

// Protocol refers to this text by the ID STACKS and picks a stack by short name, so its stack
// argument has to be CAN, FR, IP or K to find one.
std::string Stacks()
{
    return kHead + std::string("<COMPARAM-SPEC ID=\"STACKS\"><SHORT-NAME>Stacks</SHORT-NAME>\n") +
           List("PROT-STACKS", Stack("CAN", "ISO_15765_3_on_ISO_15765_2") +
                                   Stack("FR", "ISO_14229_3_on_ISO_10681_2") +
                                   Stack("IP", "ISO_14229_5_on_ISO_13400_2", "CPS_DoIP") +
                                   Stack("K", "ISO_14230_3_on_ISO_14230_2")) +
           "</COMPARAM-SPEC>\n</ODX>\n";
}

std::string Container(const std::string& lists)
{
    return kHead +
           std::string("<DIAG-LAYER-CONTAINER ID=\"DLC\"><SHORT-NAME>Layers</SHORT-NAME>\n") +
           lists + "</DIAG-LAYER-CONTAINER>\n</ODX>\n";
}

std::string Protocols(const std::string& layers)
{
    return List("PROTOCOLS", layers);
}

std::string Groups(const std::string& layers)
{
    return List("FUNCTIONAL-GROUPS", layers);
}

std::string Bases(const std::string& layers)
{
    return List("BASE-VARIANTS", layers);
}

std::string Variants(const std::string& layers)
{
    return List("ECU-VARIANTS", layers);
}

// The ID doubles as the short name. Without refs the COMPARAM-REFS element is left out rather than
// written empty.
std::string Protocol(const std::string& id, const std::string& stack, const std::string& refs)
{
    return "<PROTOCOL ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" +
           (refs.empty() ? "" : List("COMPARAM-REFS", refs)) +
           "<COMPARAM-SPEC-REF ID-REF=\"STACKS\"/><PROT-STACK-SNREF SHORT-NAME=\"" + stack +
           "\"/></PROTOCOL>\n";
}

// The references to parameters are written before the parents, although the arguments come the
// other way round. Either list is left out when its text is empty.
std::string Layer(const char* tag, const std::string& id, const std::string& parents,
                  const std::string& refs)
{
    return std::string("<") + tag + " ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" +
           (refs.empty() ? "" : List("COMPARAM-REFS", refs)) +
           (parents.empty() ? "" : List("PARENT-REFS", parents)) + "</" + tag + ">\n";
}

// The second argument is XML placed inside the PARENT-REF, not a name.
std::string Parent(const std::string& id, const std::string& notInherited)
{
    return "<PARENT-REF ID-REF=\"" + id + "\">" + notInherited + "</PARENT-REF>\n";
}

// Takes the parameter's ID, not its short name: the DoIP subset's CP_P2Max is referred to as
// IP.CP_P2Max.
std::string Ref(const std::string& comParam, const std::string& value)
{
    return "<COMPARAM-REF ID-REF=\"" + comParam + "\"><SIMPLE-VALUE>" + value +
           "</SIMPLE-VALUE></COMPARAM-REF>\n";
}

// The outer COMPLEX-VALUE is the table and each inner one an entry. Values have no names and count
// by position, so {"ECU", "2016"} fills the first two columns of the table that the ID names.
std::string Table(const std::vector<std::vector<std::string>>& entries, const std::string& id)
{
    std::string values;
    for (const std::vector<std::string>& entry : entries)
    {
        values += "<COMPLEX-VALUE>";
        for (const std::string& value : entry)
            values += "<SIMPLE-VALUE>" + value + "</SIMPLE-VALUE>";
        values += "</COMPLEX-VALUE>\n";
    }
    return "<COMPARAM-REF ID-REF=\"" + id + "\"><COMPLEX-VALUE>\n" + values +
           "</COMPLEX-VALUE></COMPARAM-REF>\n";
}

// Declares a single physical link, PVL, which LogicalLink refers to by that literal ID. Unlike
// there, empty linkRefs still give an empty LINK-COMPARAM-REFS element.
std::string VehicleInfo(const std::string& linkRefs, const std::string& logicalLinks)
{
    return kHead +
           std::string(
               "<VEHICLE-INFO-SPEC ID=\"VIS\"><SHORT-NAME>Info</SHORT-NAME>\n"
               "<VEHICLE-INFORMATIONS><VEHICLE-INFORMATION><SHORT-NAME>Car</SHORT-NAME>\n") +
           List("LOGICAL-LINKS", logicalLinks) +
           "<PHYSICAL-VEHICLE-LINKS><PHYSICAL-VEHICLE-LINK ID=\"PVL\" TYPE=\"ISO_11898_2_DWCAN\">"
           "<SHORT-NAME>HS_CAN</SHORT-NAME>" +
           List("LINK-COMPARAM-REFS", linkRefs) +
           "</PHYSICAL-VEHICLE-LINK></PHYSICAL-VEHICLE-LINKS>\n"
           "</VEHICLE-INFORMATION></VEHICLE-INFORMATIONS></VEHICLE-INFO-SPEC>\n</ODX>\n";
}

// An empty base variant ID gives a link that names no base variant.
std::string LogicalLink(const std::string& name, const std::string& baseVariantId,
                        const std::string& linkRefs)
{
    return "<LOGICAL-LINK ID=\"LL_" + name + "\"><SHORT-NAME>" + name +
           "</SHORT-NAME><PHYSICAL-VEHICLE-LINK-REF ID-REF=\"PVL\"/>" +
           (baseVariantId.empty() ? "" : "<BASE-VARIANT-REF ID-REF=\"" + baseVariantId + "\"/>") +
           (linkRefs.empty() ? "" : List("LINK-COMPARAM-REFS", linkRefs)) + "</LOGICAL-LINK>\n";
}

// Gives every file an ABLOCK of its own, all with the same short name B.
std::string Catalog(const std::vector<std::string>& files)
{
    std::string blocks;
    for (const std::string& file : files)
        blocks +=
            "<ABLOCK><SHORT-NAME>B</SHORT-NAME><FILES><FILE>" + file + "</FILE></FILES></ABLOCK>\n";
    return "<?xml version=\"1.0\"?>\n<CATALOG><SHORT-NAME>Test</SHORT-NAME>\n" +
           List("ABLOCKS", blocks) + "</CATALOG>\n";
}

std::string Noise(std::size_t bytes)
{
    std::string text(bytes, '0');
    // The fixed start value makes the text the same in each run, so sizes that depend on it stay
    // the same too.
    std::uint32_t state = 12345;
    for (char& digit : text)
    {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The digit comes
        // from bits 16 to 19 because the lowest bits of such a sequence repeat after a few steps.
        // The first state is 3554416254, whose bits 16 to 19 are 12, so the text begins with c.
        state = state * 1103515245u + 12345u;
        digit = "0123456789abcdef"[(state >> 16) & 0xFu];
    }
    return text;
}

} // namespace OdxText

void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    // An archive already at the path is emptied first, so none of its old entries stay.
    zip_t* pArchive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!pArchive)
        throw std::runtime_error("cannot write " + path);
    for (const auto& [name, text] : entries)
    {
        // With the last argument 0 libzip neither copies nor frees the text and reads it when the
        // archive is closed. The loop therefore binds references to the caller's strings; copies
        // local to the loop would be gone by then.
        zip_source_t* pSource = zip_source_buffer(pArchive, text.data(), text.size(), 0);
        // A successful add hands the source to the archive; after a failed one it is still owned
        // here and has to be freed. A name given twice fails at this point, since overwriting is
        // not asked for.
        if (!pSource || zip_file_add(pArchive, name.c_str(), pSource, ZIP_FL_ENC_UTF_8) < 0)
        {
            zip_source_free(pSource);
            zip_discard(pArchive);
            throw std::runtime_error("cannot add " + name + " to " + path);
        }
    }
    // The data are written here, so a full disk or a bad path can show up this late. A failed
    // close leaves the archive open, and discarding it releases it.
    if (zip_close(pArchive) != 0)
    {
        zip_discard(pArchive);
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path)
{
    int error = 0;
    zip_t* pArchive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!pArchive)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::pair<std::string, std::string>> entries;
    for (zip_int64_t index = 0; index < zip_get_num_entries(pArchive, 0); ++index)
    {
        zip_stat_t stat;
        zip_stat_index(pArchive, static_cast<zip_uint64_t>(index), 0, &stat);
        // Sized by the unpacked length in the archive's directory, so that one read can take the
        // whole entry.
        std::string text(stat.size, '\0');
        zip_file_t* pFile = zip_fopen_index(pArchive, static_cast<zip_uint64_t>(index), 0);
        zip_fread(pFile, text.data(), text.size());
        zip_fclose(pFile);
        entries.emplace_back(stat.name, text);
    }
    // Nothing was changed, so the archive is dropped without writing. The names were copied into
    // strings before, as libzip's own go with the archive.
    zip_discard(pArchive);
    return entries;
}
