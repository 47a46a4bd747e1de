/*
 * Decides which PROT-STACK a PROTOCOL layer runs on and gathers its names, PDU protocol type,
 * transport and COMPARAM-SUBSETs. StackOf resolves the COMPARAM-SPEC first, since the stacks are
 * listed in it; ChooseStack then takes the stack that the protocol names or the only one there,
 * and leaves several unnamed ones to ChooseAmong. A choice that the files leave open is accepted
 * only among stacks that lead to the same resources, and is recorded in the notes. What cannot be
 * settled ends in a VOdxError at the element concerned.
 */
#include "ProtocolStack.h"

#include <algorithm>

#include "TextEnds.h"

namespace
{

// Only the end of the type counts, case included: "ISO_15765_3_on_ISO_15765_2" ends with
// "ISO_15765_2" and gives eIsoTp, whatever stands before it.
ETransport TransportOf(const std::string& pduProtocolType)
{
    if (EndsWith(pduProtocolType, "ISO_15765_2"))
        return ETransport::eIsoTp;
    if (EndsWith(pduProtocolType, "ISO_10681_2"))
        return ETransport::eFrTp;
    if (EndsWith(pduProtocolType, "ISO_13400_2"))
        return ETransport::eDoIp;
    return ETransport::eUnserved;
}

std::string PduProtocolTypeOf(const VOdxElement& stack)
{
    return stack.Child("PDU-PROTOCOL-TYPE").Text();
}

// A missing type reads as empty, which ChooseAmong never matches to a link.
std::string PhysicalLinkTypeOf(const VOdxElement& stack)
{
    const std::optional<VOdxElement> type = stack.OptionalChild("PHYSICAL-LINK-TYPE");
    return type ? type->Text() : "";
}

// Stacks of one transport make the same resources; those of a stack no builder serves are typed
// by its PDU-PROTOCOL-TYPE.
bool MakeTheSameResources(const VOdxElement& a, const VOdxElement& b)
{
    const std::string typeA = PduProtocolTypeOf(a);
    const std::string typeB = PduProtocolTypeOf(b);
    const ETransport transport = TransportOf(typeA);
    // Two ISO-TP stacks agree even if their types differ before the ending, while two eUnserved
    // ones need equal types.
    return transport == TransportOf(typeB) &&
           (transport != ETransport::eUnserved || typeA == typeB);
}

VOdxElement ChooseAmong(const VOdxElement& protocol, const VOdxElement& comParamSpec,
                        const std::vector<VOdxElement>& stacks, const std::string& physicalLinkType,
                        VOdxNotes& notes)
{
    std::vector<VOdxElement> candidates;
    std::copy_if(stacks.begin(), stacks.end(), std::back_inserter(candidates),
                 [&physicalLinkType](const VOdxElement& stack) {
                     // An empty link type must match nothing, or it would pick the stacks that
                     // state no PHYSICAL-LINK-TYPE.
                     return !physicalLinkType.empty() &&
                            PhysicalLinkTypeOf(stack) == physicalLinkType;
                 });
    const bool bByLink = !candidates.empty();
    if (!bByLink)
        candidates = stacks;
    // Comparing with the first candidate is enough, as stacks that agree with it agree with each
    // other. Stacks that the link type ruled out are not compared, so a DoIP stack of another link
    // type does not fail the choice between two ISO-TP ones.
    for (const VOdxElement& stack : candidates)
        if (!MakeTheSameResources(stack, candidates.front()))
            protocol.Fail(comParamSpec.Describe() + " has PROT-STACKs of PDU-PROTOCOL-TYPEs " +
                          Quoted(PduProtocolTypeOf(candidates.front())) + " and " +
                          Quoted(PduProtocolTypeOf(stack)) +
                          ", whose resources differ; expected a PROT-STACK-SNREF that names one");
    const VOdxElement& chosen = candidates.front();
    notes.Add(protocol, protocol.Describe() + " names none of the " +
                            std::to_string(stacks.size()) + " PROT-STACKs of " +
                            comParamSpec.Describe() + "; took " + chosen.ShortName() +
                            (bByLink ? ", the first for the PHYSICAL-VEHICLE-LINK's type " +
                                           Quoted(physicalLinkType)
                                     : ", the first") +
                            " (a PROT-STACK-SNREF chooses another)");
    return chosen;
}

VOdxElement ChooseStack(const VOdxElement& protocol, const VOdxElement& comParamSpec,
                        const std::string& physicalLinkType, VOdxNotes& notes)
{
    const std::vector<VOdxElement> stacks = comParamSpec.Items("PROT-STACKS", "PROT-STACK");
    const std::optional<VOdxElement> snRef = protocol.OptionalChild("PROT-STACK-SNREF");
    // A name that matches nothing fails, even where the COMPARAM-SPEC has just one stack to fall
    // back on.
    if (snRef)
    {
        const std::string name = snRef->Attribute("SHORT-NAME");
        for (const VOdxElement& stack : stacks)
            if (stack.ShortName() == name)
                return stack;
        snRef->Fail("PROT-STACK-SNREF " + Quoted(name) + " names no PROT-STACK of " +
                    comParamSpec.Describe() + "; expected the short name of one");
    }
    if (stacks.empty())
        comParamSpec.Fail(comParamSpec.Describe() + " has no PROT-STACK; expected one for " +
                          protocol.Describe());
    // The only stack is taken whatever its PHYSICAL-LINK-TYPE, and without a note.
    if (stacks.size() == 1)
        return stacks.front();
    return ChooseAmong(protocol, comParamSpec, stacks, physicalLinkType, notes);
}

} // namespace

VProtocolStack StackOf(const VOdxDatabase& database, const VOdxElement& protocol,
                       const std::string& physicalLinkType, VOdxNotes& notes)
{
    const VOdxElement comParamSpec =
        database.Resolve(protocol.Child("COMPARAM-SPEC-REF"), {"COMPARAM-SPEC"});
    const VOdxElement stack = ChooseStack(protocol, comParamSpec, physicalLinkType, notes);
    VProtocolStack result{protocol.ShortName(),
                          stack.ShortName(),
                          PduProtocolTypeOf(stack),
                          ETransport::eUnserved,
                          {}};
    result.mTransport = TransportOf(result.mPduProtocolType);
    for (const VOdxElement& subsetRef : stack.Items("COMPARAM-SUBSET-REFS", "COMPARAM-SUBSET-REF"))
        result.mSubsets.push_back(database.Resolve(subsetRef, {"COMPARAM-SUBSET"}));
    return result;
}
