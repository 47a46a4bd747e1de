#include "ProtocolStack.h"

#include "TextEnds.h"

namespace
{

ETransport TransportOf(const std::string& pduProtocolType)
{
    if (EndsWith(pduProtocolType, "ISO_15765_2"))
        return ETransport::eIsoTp;
    if (EndsWith(pduProtocolType, "ISO_10681_2"))
        return ETransport::eFrTp;
    return ETransport::eUnserved;
}

VOdxElement ChooseStack(const VOdxElement& protocol, const VOdxElement& comParamSpec)
{
    const std::vector<VOdxElement> stacks = comParamSpec.Items("PROT-STACKS", "PROT-STACK");
    const std::optional<VOdxElement> snRef = protocol.OptionalChild("PROT-STACK-SNREF");
    if (!snRef)
    {
        if (stacks.size() != 1)
            protocol.Fail(comParamSpec.Describe() + " has " + std::to_string(stacks.size()) +
                          " PROT-STACKs; expected a PROT-STACK-SNREF that names one");
        return stacks.front();
    }
    const std::string name = snRef->Attribute("SHORT-NAME");
    for (const VOdxElement& stack : stacks)
        if (stack.ShortName() == name)
            return stack;
    snRef->Fail("PROT-STACK-SNREF " + Quoted(name) + " names no PROT-STACK of " +
                comParamSpec.Describe() + "; expected the short name of one");
}

} // namespace

VProtocolStack StackOf(const VOdxDatabase& database, const VOdxElement& protocol)
{
    const VOdxElement comParamSpec =
        database.Resolve(protocol.Child("COMPARAM-SPEC-REF"), {"COMPARAM-SPEC"});
    const VOdxElement stack = ChooseStack(protocol, comParamSpec);
    VProtocolStack result{
        protocol.ShortName(), stack.Child("PDU-PROTOCOL-TYPE").Text(), ETransport::eUnserved, {}};
    result.mTransport = TransportOf(result.mPduProtocolType);
    for (const VOdxElement& subsetRef : stack.Items("COMPARAM-SUBSET-REFS", "COMPARAM-SUBSET-REF"))
        result.mSubsets.push_back(database.Resolve(subsetRef, {"COMPARAM-SUBSET"}));
    return result;
}
