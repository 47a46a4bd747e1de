/*
 * Builds the ODX text of a layer with read services and of ECU variants that are recognised by
 * them. Content turns each row of a table into a service, its request and its positive response,
 * tied together by IDs made from the service name, and adds one write service and a negative
 * response shared by all. Matching, Pattern and Variant nest into each other from the inside out,
 * and their service and parameter names have to be those of the table. The XML elements themselves
 * mostly come from ServiceText.
 */
#include "ReadServices.h"

#include "OdxTestFiles.h"
#include "ServiceLayers.h"

using namespace ServiceText;

namespace ReadServices
{

namespace
{

struct VRead
{
    const char* mService;
    const char* mDid; // decimal, as ODX writes numbers
    const char* mParam;
    // Must be the ID of one of the data objects that Content defines.
    const char* mDopId;
};

// A further row is enough for a further read service, as long as its data object exists in
// Content.
const VRead kReads[] = {{"VIN_Read", "61840", "VIN", "D.Vin"},
                        {"Serial_Read", "61836", "Serial", "D.Text"},
                        {"Version_Read", "61845", "Version", "D.Version"},
                        {"Missing_Read", "61866", "Missing", "D.Byte"}};

// The identifier takes 16 bits. At byte 1 it fills bytes 1 and 2, which is why the values after it
// start at byte 3.
std::string Did(unsigned byte, const std::string& did)
{
    return CodedConst("DID", byte, did, Standard("A_UINT32", 16));
}

} // namespace

std::string Content()
{
    // 136 bits are 17 characters of 8 bits. The maximum length 0 of D.Text leaves the limit out,
    // so the text runs to the end of the response. The limits of D.Nrc are decimal: 49 is 0x31 and
    // 19 is 0x13.
    const std::string dops =
        Dop("D.Vin", Standard("A_ASCIISTRING", 136), "A_UNICODE2STRING") +
        Dop("D.Text", MinMax("A_ASCIISTRING", 1, 0, "END-OF-PDU"), "A_UNICODE2STRING") +
        Dop("D.Version", Standard("A_UINT32", 24), "A_UINT32") +
        Dop("D.Byte", Standard("A_UINT32", 8), "A_UINT32") +
        Dop("D.Nrc", Standard("A_UINT32", 8), "A_UNICODE2STRING",
            Compu("TEXTTABLE", TextScale("49", "49", "RequestOutOfRange") +
                                   TextScale("19", "19", "IncorrectLength")));
    std::string comms;
    std::string requests;
    std::string positives;
    for (const VRead& read : kReads)
    {
        const std::string name = read.mService;
        comms += Service(name, "RQ." + name, "PR." + name, "NR");
        requests +=
            Message("REQUEST", "RQ." + name, CodedConst("SID", 0, "34") + Did(1, read.mDid));
        // 98 is 0x62, the request's 0x22 plus 0x40, as UDS forms a positive response.
        positives += Message("POS-RESPONSE", "PR." + name,
                             CodedConst("SID", 0, "98") + Did(1, read.mDid) +
                                 Value(read.mParam, read.mDopId, At(3)));
    }
    // Written apart from the table because here the value is in the request, and the response only
    // repeats the identifier. 46 is 0x2E and 110 is 0x6E.
    comms += Service("Serial_Write", "RQ.Serial_Write", "PR.Serial_Write", "NR");
    requests +=
        Message("REQUEST", "RQ.Serial_Write",
                CodedConst("SID", 0, "46") + Did(1, "61836") + Value("Serial", "D.Text", At(3)));
    positives +=
        Message("POS-RESPONSE", "PR.Serial_Write", CodedConst("SID", 0, "110") + Did(1, "61836"));
    // The qualifier is needed: inside this namespace the plain name finds the Matching for variant
    // patterns, which takes three strings. Byte 1 of the response must repeat byte 0 of the
    // request, so 22 is answered by 7F 22 and the code.
    const std::string negative =
        Message("NEG-RESPONSE", "NR",
                CodedConst("SID", 0, "127") + ServiceText::Matching("SIDRQ", 1, 0, 1) +
                    Value("NRC", "D.Nrc", At(2)));
    return Dictionary(dops) + DiagComms(comms) + List("REQUESTS", requests) +
           List("POS-RESPONSES", positives) + List("NEG-RESPONSES", negative);
}

std::string Matching(const std::string& service, const std::string& param,
                     const std::string& expected)
{
    return "<MATCHING-PARAMETER><EXPECTED-VALUE>" + expected +
           "</EXPECTED-VALUE><DIAG-COMM-SNREF SHORT-NAME=\"" + service +
           "\"/><OUT-PARAM-IF-SNREF SHORT-NAME=\"" + param + "\"/></MATCHING-PARAMETER>\n";
}

std::string Pattern(const std::string& matchingParameters)
{
    return "<ECU-VARIANT-PATTERN><MATCHING-PARAMETERS>" + matchingParameters +
           "</MATCHING-PARAMETERS></ECU-VARIANT-PATTERN>\n";
}

// The base variant is tied in by a parent reference, which Layer wraps in PARENT-REFS. The
// patterns may be several Pattern texts in a row.
std::string Variant(const std::string& id, const std::string& baseId, const std::string& patterns)
{
    return Layer("ECU-VARIANT", id, List("ECU-VARIANT-PATTERNS", patterns),
                 OdxText::Parent(baseId));
}

} // namespace ReadServices
