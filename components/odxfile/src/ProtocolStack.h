#pragma once

#include <string>
#include <vector>

#include "VOdxDatabase.h"

// The transport a protocol stack runs on, as far as the builders make resources for it.
enum class ETransport
{
    eIsoTp,   // ISO 15765-2, CAN
    eFrTp,    // ISO 10681-2, FlexRay
    eUnserved // any other; its resources carry the stack's PDU-PROTOCOL-TYPE as their type
};

struct VProtocolStack
{
    std::string mProtocolName;
    std::string mPduProtocolType; // "ISO_15765_3_on_ISO_15765_2"
    ETransport mTransport;
    std::vector<VOdxElement> mSubsets; // COMPARAM-SUBSETs, in the stack's order
};

// The PROT-STACK of a PROTOCOL layer: the one its PROT-STACK-SNREF names in the COMPARAM-SPEC of
// its COMPARAM-SPEC-REF, or that COMPARAM-SPEC's only one. Throws VOdxError.
VProtocolStack StackOf(const VOdxDatabase& database, const VOdxElement& protocol);
