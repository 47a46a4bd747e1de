/*
 * Writes the text that stands for a parameter left without a value. UnsetValueText tests what the
 * parameter has in a fixed order and the first match decides; plain values go on to UnsetDopText,
 * which takes a table text, fills the fewest bytes or converts a coded zero. What has no such
 * value ends in FailCoding.
 */
#include "UnsetValue.h"

#include <nlohmann/json.hpp>

#include "CodedValue.h"
#include "CodingError.h"
#include "CompuMethod.h"
#include "NumberText.h"

namespace
{

VOdxAny CodedZero(EBaseType type)
{
    switch (type)
    {
    case EBaseType::eUInt32:
        return std::uint64_t{0};
    case EBaseType::eInt32:
        return std::int64_t{0};
    case EBaseType::eFloat32:
    case EBaseType::eFloat64:
        return 0.0;
    default:
        FailCoding("no value given, and a coded zero is no value of its type");
    }
}

// The bytes a value of the coded type takes at least: all of a fixed length, else the minimum.
std::size_t FewestBytes(const VCodedType& coded)
{
    // A standard length of 16 bits gives 2 bytes.
    if (coded.mLength == ELengthKind::eStandard)
        return coded.mBitLength / 8;
    return coded.mLength == ELengthKind::eMinMax ? coded.mMinLength : 0;
}

std::string FieldItems(const VField& field)
{
    nlohmann::json items = nlohmann::json::array();
    // A minimum of 2 gives [{},{}], and 0 gives an empty array; each empty object leaves its own
    // members unset.
    for (std::size_t i = 0; i < field.mMinItems; ++i)
        items.push_back(nlohmann::json::object());
    return items.dump();
}

std::string FirstCase(const VMux& mux)
{
    if (mux.mCases.empty())
        FailCoding("no value given, and " + mux.mName + " has no case whose key is known");
    // A first case named C1 gives {"C1":{}}.
    return nlohmann::json{{mux.mCases.front().mName, nlohmann::json::object()}}.dump();
}

std::string UnsetDopText(const VDop& dop)
{
    // Taken before the conversion of zero, since a text table need not have a text for coded 0.
    if (dop.mCompu.mCategory == ECompuCategory::eTextTable && !dop.mCompu.mScales.empty())
        return dop.mCompu.mScales.front().mText;
    const std::size_t bytes = FewestBytes(dop.mCoded);
    // Two hex digits for each byte: 2 bytes give "0000".
    if (dop.mPhysical == EBaseType::eBytes)
        return std::string(2 * bytes, '0');
    // An eUnicode2 character takes two bytes, so 8 bytes are filled by 4 spaces, and by 8 in other
    // encodings.
    if (IsTextType(dop.mPhysical))
        return std::string(dop.mCoded.mBase == EBaseType::eUnicode2 ? bytes / 2 : bytes, ' ');
    return NumberText(PhysicalOf(dop, CodedZero(dop.mCoded.mBase)),
                      dop.mPhysical == EBaseType::eFloat32);
}

} // namespace

std::string UnsetValueText(const VParam& param, const VTableRow* pRow)
{
    // A chosen row comes before the parameter's own parts. A row without a structure must have a
    // DOP, which is used without a test.
    if (pRow)
        return pRow->mpStructure ? "{}" : UnsetDopText(*pRow->mpDop);
    if (param.mpStructure)
        return "{}";
    if (param.mpField)
        return FieldItems(*param.mpField);
    if (param.mpMux)
        return FirstCase(*param.mpMux);
    if (param.mKind == EParamKind::eTableKey && !param.mpTable->mRows.empty())
        return param.mpTable->mRows.front().mName;
    if (param.mpDtcs && !param.mpDtcs->empty())
        return param.mpDtcs->front().mName;
    // A parameter with mpEnvData fails below even if it has a DOP.
    if (param.mpDop && !param.mpEnvData)
        return UnsetDopText(*param.mpDop);
    FailCoding("no value given and no PHYSICAL-DEFAULT-VALUE; expected " + param.mName + "=VALUE");
}
