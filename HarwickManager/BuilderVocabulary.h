#pragma once

// The resource types and roles on which the builders dispatch, and which of them each builder
// serves. Header-only, so that the configuration check outside the library reads the very table
// the builders dispatch on.

namespace HarwickManager
{
namespace Vocabulary
{

// A type or role is the word exactly, byte for byte and case-sensitive. Compared in place and
// inline, since every channel is checked on its type when it is built and the words are a few
// letters long.
constexpr bool IsWord(const char* text, const char* word)
{
    for (; *word != '\0'; ++text, ++word)
        if (*text != *word)
            return false;
    return *text == '\0';
}

// Every builder makes its channels of these types and no others.
constexpr const char* kPhys = "Phys";
constexpr const char* kFunc = "Func";

// The builders as the table names them, and as harwickctl's --builder does.
constexpr const char* kRteBuilder = "rte";
constexpr const char* kFlexRayBuilder = "flexray";
constexpr const char* kDoIpBuilder = "doip";

// Which of a builder's two modules makes a transmitter or receiver.
enum EMaker
{
    eNoMaker,       // a type the builder does not serve
    eProxyModule,   // the module that also makes the bus-system proxy; given the proxy
    eTolmachModule, // the FlexRay transport-protocol module; given the timer factory
};

enum EResource
{
    eTransmitter = 1,
    eReceiver = 2,
    eTransmitterAndReceiver = eTransmitter | eReceiver
};

struct VServedType
{
    const char* mpBuilder;
    int mResources; // EResource bits
    const char* mpType;
    const char* mpRole; // null: any role
    EMaker mMaker;
};

constexpr const char* kAnyRole = nullptr;

// A builder serves what its rows name, and nothing else. A row: the builder, whether it makes
// transmitters or receivers or both of the type, the type, the role, and the module that makes
// them.
constexpr VServedType kServedTypes[] = {
    {kRteBuilder, eTransmitterAndReceiver, "IsoTp", kAnyRole, eProxyModule},
    {kRteBuilder, eReceiver, "Can", "Uudt", eProxyModule},
    {kRteBuilder, eTransmitterAndReceiver, "AutosarFrTp", kAnyRole, eTolmachModule},
    {kFlexRayBuilder, eTransmitterAndReceiver, "FrNw", kAnyRole, eProxyModule},
    {kFlexRayBuilder, eTransmitterAndReceiver, "AutosarFrTp", kAnyRole, eTolmachModule},
    {kDoIpBuilder, eTransmitterAndReceiver, "DoIp", kAnyRole, eProxyModule},
};

// The rows of one builder for one kind of resource, in the table's order.
struct VMakerRow
{
    const char* mpType;
    const char* mpRole; // null: any role
    EMaker mMaker;
};

struct VMakerRows
{
    VMakerRow mRows[sizeof(kServedTypes) / sizeof(kServedTypes[0])];
    unsigned mCount;
};

// A builder picks its rows once, when it is compiled, so that dispatching a resource compares its
// type only with the words that builder serves for that kind.
constexpr VMakerRows RowsOf(const char* builder, EResource resource)
{
    VMakerRows rows{};
    for (const VServedType& served : kServedTypes)
        if ((served.mResources & resource) != 0 && IsWord(builder, served.mpBuilder))
            rows.mRows[rows.mCount++] = VMakerRow{served.mpType, served.mpRole, served.mMaker};
    return rows;
}

// Which module makes a resource of that type and role, by the first row that names both. The role
// is asked for only by a row that names one, since most rows take any.
template <typename TRoleOf> EMaker MakerOf(const VMakerRows& rows, const char* type, TRoleOf roleOf)
{
    for (unsigned row = 0; row < rows.mCount; ++row)
    {
        const VMakerRow& served = rows.mRows[row];
        if (IsWord(type, served.mpType) && (!served.mpRole || IsWord(roleOf(), served.mpRole)))
            return served.mMaker;
    }
    return eNoMaker;
}

// The same for a builder named at run time, as the configuration check names it.
template <typename TRoleOf>
EMaker MakerOf(const char* builder, EResource resource, const char* type, TRoleOf roleOf)
{
    return MakerOf(RowsOf(builder, resource), type, roleOf);
}

// The same for rows known when the builder is compiled, TRows::kRows, as each builder's kinds are.
template <typename TRows, typename TRoleOf> EMaker MakerOf(const char* type, TRoleOf roleOf)
{
    return MakerOf(TRows::kRows, type, roleOf);
}

} // namespace Vocabulary
} // namespace HarwickManager
