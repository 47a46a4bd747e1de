#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using VBytes = std::vector<std::uint8_t>;

// A value as the data holds it or as a user sees it: an unsigned or signed integer, a
// floating-point number, a text (UTF-8) or bytes.
using VOdxAny = std::variant<std::uint64_t, std::int64_t, double, std::string, VBytes>;

enum class EBaseType
{
    eUInt32,
    eInt32,
    eFloat32,
    eFloat64,
    eAscii,
    eUtf8,
    eUnicode2,
    eBytes
};

enum class ETermination
{
    eZero,
    eHexFF,
    eEndOfPdu
};

enum class ELengthKind
{
    eStandard,      // STANDARD-LENGTH-TYPE
    eMinMax,        // MIN-MAX-LENGTH-TYPE
    eLeadingLength, // LEADING-LENGTH-INFO-TYPE: mBitLength is the length prefix's
    eParamLength    // PARAM-LENGTH-INFO-TYPE: the bits that the LENGTH-KEY mLengthKey gives
};

enum class EIntegerEncoding
{
    eBinary, // two's complement for signed values
    eSignMagnitude,
    eOnesComplement,
    eBcdPacked,
    eBcdUnpacked
};

// How a value is laid out in the message.
struct VCodedType
{
    EBaseType mBase = EBaseType::eUInt32;
    bool mbHighLow = true;
    ELengthKind mLength = ELengthKind::eStandard;
    EIntegerEncoding mEncoding = EIntegerEncoding::eBinary;
    unsigned mBitLength = 0;
    std::optional<std::uint64_t> mBitMask;
    // CONDENSED: the value is the masked bits packed together, the lowest first.
    bool mbCondensed = false;
    std::size_t mMinLength = 0;
    std::optional<std::size_t> mMaxLength;
    ETermination mTermination = ETermination::eEndOfPdu;
    std::size_t mLengthKey = 0; // the LENGTH-KEY parameter's identity

    // Whether the length depends on the value or the message, not on the type alone.
    bool IsVariableLength() const { return mLength != ELengthKind::eStandard; }
};

enum class EIntervalType
{
    eClosed,
    eOpen,
    eInfinite
};

struct VLimit
{
    double mValue = 0;
    EIntervalType mType = EIntervalType::eInfinite;
};

struct VCompuScale
{
    VLimit mLower;
    VLimit mUpper;
    // LINEAR and RAT-FUNC: the polynomials of the quotient, lowest power first; for LINEAR two
    // numerator coefficients over one denominator.
    std::vector<double> mNumerators;
    std::vector<double> mDenominators{1};
    // TEXTTABLE: the text and the internal value that the text encodes to.
    std::string mText;
    double mInverse = 0;
    // TAB-INTP: the physical value at the point LOWER-LIMIT.
    double mPoint = 0;
};

enum class ECompuCategory
{
    eIdentical,
    eLinear,
    eScaleLinear,
    eTextTable,
    eRatFunc,
    eScaleRatFunc,
    eTabIntp
};

struct VCompuMethod
{
    ECompuCategory mCategory = ECompuCategory::eIdentical;
    std::vector<VCompuScale> mScales;
    // RAT-FUNC and SCALE-RAT-FUNC: COMPU-PHYS-TO-INTERNAL, scales of physical values; none if
    // the data gives none.
    std::vector<VCompuScale> mInverse;
    std::optional<std::string> mDefaultText;
};

// A range of an INTERNAL-CONSTR or PHYS-CONSTR that a value must not be in, with its VALIDITY.
struct VInvalidRange
{
    VLimit mLower;
    VLimit mUpper;
    std::string mValidity;
};

// An INTERNAL-CONSTR or PHYS-CONSTR: what a value encoded must keep to.
struct VConstraint
{
    VLimit mLower;
    VLimit mUpper;
    std::vector<VInvalidRange> mInvalid;
};

// A DATA-OBJECT-PROP: how a physical value becomes coded bytes.
struct VDop
{
    std::string mName;
    VCodedType mCoded;
    EBaseType mPhysical = EBaseType::eUInt32;
    VCompuMethod mCompu;
    std::string mUnit;
    std::optional<VConstraint> mInternalConstraint;
    std::optional<VConstraint> mPhysicalConstraint;
};

struct VStructure;
struct VField;
struct VMux;
struct VTable;
struct VEnvDataDesc;

// A diagnostic trouble code of a DTC-DOP.
struct VDtc
{
    std::string mName;
    std::uint64_t mTroubleCode = 0;
    std::string mDisplayCode;
    std::string mText;
};

enum class EParamKind
{
    eCodedConst,
    ePhysConst,
    eValue,
    eReserved,
    eMatchingRequest,
    eNrcConst,
    eTableKey,
    eTableStruct,
    eLengthKey,
    eSystem // a VALUE that the system gives, such as the time: the caller must give it
};

struct VParam
{
    std::string mName;
    EParamKind mKind = EParamKind::eValue;
    std::optional<std::size_t> mBytePosition;
    unsigned mBitPosition = 0;
    // CODED-CONST, NRC-CONST and RESERVED: the coded type; VALUE and PHYS-CONST: that of the DOP.
    VCodedType mCoded;
    std::shared_ptr<const VDop> mpDop;
    // VALUE of a STRUCTURE, a field or a MUX in place of a DOP; of a DTC-DOP: mpDop and mpDtcs.
    std::shared_ptr<const VStructure> mpStructure;
    std::shared_ptr<const VField> mpField;
    std::shared_ptr<const VMux> mpMux;
    std::shared_ptr<const VEnvDataDesc> mpEnvData;
    std::shared_ptr<const std::vector<VDtc>> mpDtcs;
    // TABLE-KEY: the table, whose key DOP is mpDop; TABLE-STRUCT: the TABLE-KEY's short name.
    std::shared_ptr<const VTable> mpTable;
    std::string mTableKey;
    // LENGTH-KEY: its identity, by which a PARAM-LENGTH-INFO-TYPE names it.
    std::size_t mIdentity = 0;
    // CODED-CONST and PHYS-CONST: the coded value; NRC-CONST: every allowed one.
    std::vector<VOdxAny> mConstants;
    // VALUE: PHYSICAL-DEFAULT-VALUE as written; PHYS-CONST: the constant as written.
    std::optional<std::string> mPhysicalText;
    // SYSTEM: the SYSPARAM that names what the system gives.
    std::string mSysParam;
    // MATCHING-REQUEST-PARAM.
    std::size_t mRequestBytePosition = 0;
    std::size_t mByteLength = 0;
};

// An integer placed from the start of what holds it: a field's item count, a MUX's switch key.
struct VPlacedInteger
{
    std::size_t mByte = 0;
    unsigned mBit = 0;
    std::shared_ptr<const VDop> mpDop;
};

// A STRUCTURE: parameters placed from its own start.
struct VStructure
{
    std::string mName;
    std::vector<VParam> mParams;
    std::optional<std::size_t> mByteSize;
};

enum class EFieldKind
{
    eEndOfPdu,
    eDynamicLength,
    eStatic
};

// An END-OF-PDU-FIELD, DYNAMIC-LENGTH-FIELD or STATIC-FIELD of items of one structure.
struct VField
{
    std::string mName;
    EFieldKind mKind = EFieldKind::eEndOfPdu;
    std::shared_ptr<const VStructure> mpItem;
    std::size_t mMinItems = 0;
    std::optional<std::size_t> mMaxItems;
    // DYNAMIC-LENGTH-FIELD: where the count is, from the field's start, and where items start.
    VPlacedInteger mCount;
    std::size_t mOffset = 0;
    // STATIC-FIELD.
    std::size_t mItemByteSize = 0;
};

struct VMuxCase
{
    std::string mName;
    double mLower = 0;
    double mUpper = 0;
    std::shared_ptr<const VStructure> mpStructure; // null: a case without data
};

// A MUX: the switch key's value picks the case whose structure follows.
struct VMux
{
    std::string mName;
    std::size_t mCaseByte = 0;
    VPlacedInteger mKey;
    std::vector<VMuxCase> mCases;
    std::optional<VMuxCase> mDefault;
};

// An ENV-DATA: parameters that follow for every DTC (ALL-VALUE) or for those listed.
struct VEnvData
{
    std::shared_ptr<const VStructure> mpStructure;
    bool mbAll = false;
    std::vector<std::uint64_t> mDtcValues;
};

// An ENV-DATA-DESC: the environment data of the DTC that the parameter before it of that name
// holds.
struct VEnvDataDesc
{
    std::string mName;
    std::string mDtcParam;
    std::vector<VEnvData> mEnvDatas;
};

// A TABLE-ROW: its key's coded value and what follows a TABLE-STRUCT of it, if anything.
struct VTableRow
{
    std::string mName;
    VOdxAny mKey;
    std::shared_ptr<const VStructure> mpStructure;
    std::shared_ptr<const VDop> mpDop;
};

struct VTable
{
    std::string mName;
    std::vector<VTableRow> mRows;
};

// A REQUEST, POS-RESPONSE or NEG-RESPONSE; mRefusal names what of it cannot be coded.
struct VMessage
{
    std::string mName;
    std::vector<VParam> mParams;
    std::string mRefusal;
};

struct VService
{
    std::string mName;
    std::string mLayer; // the layer that defines it
    bool mbJob = false;
    std::string mRefusal;
    std::optional<VMessage> mRequest;
    std::vector<VMessage> mPositive;
    std::vector<VMessage> mNegative;
};

// A service as a layer has it: one read for every layer that inherits it, with the global
// negative responses of the layer.
struct VLayerService
{
    std::shared_ptr<const VService> mpService;
    std::shared_ptr<const std::vector<VMessage>> mpGlobalNegative;
};
