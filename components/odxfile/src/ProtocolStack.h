#pragma once

#include <string>
#include <vector>

#include "OdxNotes.h"
#include "VOdxDatabase.h"

// The transport a protocol stack runs on, as far as the builders make resources for it.
enum class ETransport
{
    eIsoTp,   // ISO 15765-2, CAN
    eFrTp,    // ISO 10681-2, FlexRay
    eDoIp,    // ISO 13400-2, diagnostics over IP
    eUnserved // any other; its resources carry the stack's PDU-PROTOCOL-TYPE as their type
};

struct VProtocolStack
{
    std::string mProtocolName;
    std::string mStackName;
    std::string mPduProtocolType; // "ISO_15765_3_on_ISO_15765_2"
    ETransport mTransport;
    std::vector<VOdxElement> mSubsets; // COMPARAM-SUBSETs, in the stack's order
};

// The PROT-STACK of a PROTOCOL layer in the COMPARAM-SPEC of its COMPARAM-SPEC-REF: the one its
// PROT-STACK-SNREF names, else the COMPARAM-SPEC's only one, else (the stacks making the same
// resources) the first whose PHYSICAL-LINK-TYPE is the physical link's type (empty: none), else the
// first; a choice among several is noted. Throws VOdxError.
VProtocolStack StackOf(const VOdxDatabase& database, const VOdxElement& protocol,
                       const std::string& physicalLinkType, VOdxNotes& notes);
