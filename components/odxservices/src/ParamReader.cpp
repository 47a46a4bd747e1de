/*
 * Reads parameters from their ODX elements into the model that coding works on. Param reads what
 * all kinds share and has ReadTyped fill in the rest by xsi:type; ReadValueDop follows the
 * reference to a DOP, structure, field, MUX or ENV-DATA-DESC, and structures come back to Param
 * for their own parameters. Finished objects are kept by element, so one that is referred to many
 * times is read once and shared. The set mOpen of structures being read stops loops and excessive
 * depth. Data that is not supported is refused at its element during reading, which lets the
 * encoder rely on what it gets.
 */
#include "ParamReader.h"

#include "CodedValue.h"
#include "CodingError.h"
#include "CompuMethod.h"
#include "OdxNumber.h"

namespace
{

// Deeper than any vehicle's data nests: a bound for files that would take the reading and the
// decoding as deep as they like.
const std::size_t kMaxNesting = 64;

// The tags that a DOP-REF may lead to. ENV-DATA and TABLE are among them although ReadValueDop has
// no branch for them; it refuses them by their tag.
const std::initializer_list<const char*> kDopTags = {"DATA-OBJECT-PROP",
                                                     "STRUCTURE",
                                                     "END-OF-PDU-FIELD",
                                                     "STATIC-FIELD",
                                                     "DYNAMIC-LENGTH-FIELD",
                                                     "MUX",
                                                     "DTC-DOP",
                                                     "ENV-DATA-DESC",
                                                     "ENV-DATA",
                                                     "TABLE"};

// Empty if the child is absent, which keeps a missing BYTE-POSITION, meaning after the previous
// parameter, apart from a BYTE-POSITION of 0.
std::optional<std::size_t> OptionalCount(const VOdxElement& element, const char* tag)
{
    const std::optional<VOdxElement> child = element.OptionalChild(tag);
    if (!child)
        return std::nullopt;
    return ReadCount(*child);
}

// Gives a double, in which whole numbers up to 2^53 are exact; the encoder compares the switch key
// with the limits as doubles too.
double ReadLimitValue(const VOdxElement& limit)
{
    const std::optional<std::uint64_t> value = UnsignedValue(limit.Text());
    if (!value)
        limit.Fail(Quoted(limit.Text()) + " is not a whole number; expected a case's limit");
    return static_cast<double>(*value);
}

// A structure being read, until its reading ends, however it ends.
struct VOpened
{
    // Refers to the reader's own set and holds no copy, so the destructor takes the structure out
    // of the set that Structure checks.
    std::unordered_set<std::size_t>& mOpen;
    std::size_t mIdentity;

    // Runs on an exception as well as on return. Otherwise a structure whose reading failed would
    // stay in the set, and a second try would be refused as holding itself.
    ~VOpened() { mOpen.erase(mIdentity); }
};

} // namespace

// The DOP of a number that steers the coding itself, such as a count or a switch key. IDENTICAL
// means that the coded value is the number, so the encoder can write it without conversion.
std::shared_ptr<const VDop> VParamReader::IntegerDop(const VOdxElement& holder, const char* what)
{
    const VOdxElement dop =
        mDatabase.Resolve(holder.Child("DATA-OBJECT-PROP-REF"), {"DATA-OBJECT-PROP"});
    std::shared_ptr<const VDop> pDop = mDops.Dop(dop);
    if (!IsIntegerType(pDop->mCoded.mBase) || pDop->mCompu.mCategory != ECompuCategory::eIdentical)
        dop.Fail(std::string(what) + " of a DOP other than an IDENTICAL integer is not supported");
    return pDop;
}

// An integer with a place of its own, counted from the start of the field or MUX that it belongs
// to.
VPlacedInteger VParamReader::PlacedInteger(const VOdxElement& holder, const char* what)
{
    VPlacedInteger placed;
    placed.mByte = ReadCount(holder.Child("BYTE-POSITION"));
    placed.mBit = static_cast<unsigned>(OptionalCount(holder, "BIT-POSITION").value_or(0));
    placed.mpDop = IntegerDop(holder, what);
    // Has to come after the DOP is read, as whether the bit position fits depends on the coded
    // type.
    CheckBitPosition(placed.mpDop->mCoded, placed.mBit, holder);
    return placed;
}

// Fields, MUXes, tables and ENV-DATA-DESCs have no check for loops of their own: each nests only
// by way of a structure, so a loop through them ends here.
std::shared_ptr<const VStructure> VParamReader::Structure(const VOdxElement& element)
{
    // Looked up before the checks below, so a structure already read in full costs no depth.
    if (const auto* pKnown = mStructures.Find(element))
        return *pKnown;
    // Counts the structures open at this moment, not those read so far: 64 may be open, and the
    // next one inside them fails.
    if (mOpen.size() >= kMaxNesting)
        element.Fail("structures nested more than " + std::to_string(kMaxNesting) +
                     " deep; expected fewer levels");
    // The insertion fails if the structure is still being read further up, as when A holds B and B
    // holds A.
    if (!mOpen.insert(element.Identity()).second)
        element.Fail("the STRUCTURE holds itself; expected structures that end");
    // Set up only after the insertion succeeded. Before it, the failure above would also take out
    // the entry of the outer reading, which is still going on.
    const VOpened opened{mOpen, element.Identity()};
    auto pStructure = std::make_shared<VStructure>();
    pStructure->mName = element.ShortName();
    pStructure->mByteSize = OptionalCount(element, "BYTE-SIZE");
    // A structure is shared by whatever refers to it and does not know if that is a request or a
    // response, so the kinds meant for responses are let through here.
    for (const VOdxElement& param : element.Items("PARAMS", "PARAM"))
        pStructure->mParams.push_back(Param(param, true));
    // Kept only when complete; a reading that throws leaves nothing behind for later lookups.
    return mStructures.Keep(element, std::move(pStructure));
}

std::shared_ptr<const VStructure> VParamReader::StructureOf(const VOdxElement& holder)
{
    // Checked first, so that such a field gets a message of its own and not one about a missing
    // BASIC-STRUCTURE-REF.
    if (holder.OptionalChild("ENV-DATA-DESC-REF") || holder.OptionalChild("ENV-DATA-DESC-SNREF"))
        holder.Fail("a field of ENV-DATA-DESCs is not supported");
    // A short name is searched for in the ECU's layers, while a REF is resolved by the database.
    if (const std::optional<VOdxElement> snRef = holder.OptionalChild("BASIC-STRUCTURE-SNREF"))
        return Structure(Named(*snRef, {{"STRUCTURES", "STRUCTURE"}}));
    return Structure(mDatabase.Resolve(holder.Child("BASIC-STRUCTURE-REF"), {"STRUCTURE"}));
}

std::shared_ptr<const VField> VParamReader::Field(const VOdxElement& element)
{
    if (const auto* pKnown = mFields.Find(element))
        return *pKnown;
    auto pField = std::make_shared<VField>();
    pField->mName = element.ShortName();
    pField->mpItem = StructureOf(element);
    const std::string tag = element.Tag();
    if (tag == "END-OF-PDU-FIELD")
    {
        // Without a minimum, no items at all are fine; without a maximum, the empty optional means
        // no upper limit. mKind stays as VField sets it.
        pField->mMinItems = OptionalCount(element, "MIN-NUMBER-OF-ITEMS").value_or(0);
        pField->mMaxItems = OptionalCount(element, "MAX-NUMBER-OF-ITEMS");
    }
    else if (tag == "DYNAMIC-LENGTH-FIELD")
    {
        pField->mKind = EFieldKind::eDynamicLength;
        // OFFSET is where the first item starts, counted from the field's start like the position
        // of the count.
        pField->mOffset = ReadCount(element.Child("OFFSET"));
        pField->mCount =
            PlacedInteger(element.Child("DETERMINE-NUMBER-OF-ITEMS"), "DETERMINE-NUMBER-OF-ITEMS");
    }
    else
    {
        // ReadValueDop passes only three tags, so what is left is a STATIC-FIELD.
        pField->mKind = EFieldKind::eStatic;
        pField->mMinItems = ReadCount(element.Child("FIXED-NUMBER-OF-ITEMS"));
        // Equal limits let the encoder's range check stand for the fixed number.
        pField->mMaxItems = pField->mMinItems;
        pField->mItemByteSize = ReadCount(element.Child("ITEM-BYTE-SIZE"));
        if (pField->mItemByteSize == 0)
            element.Fail("ITEM-BYTE-SIZE of 0; expected items that take bytes");
    }
    return mFields.Keep(element, std::move(pField));
}

std::shared_ptr<const VMux> VParamReader::Mux(const VOdxElement& element)
{
    if (const auto* pKnown = mMuxes.Find(element))
        return *pKnown;
    auto pMux = std::make_shared<VMux>();
    pMux->mName = element.ShortName();
    // This BYTE-POSITION is where the case's structure starts within the MUX; the switch key has
    // one of its own inside SWITCH-KEY.
    pMux->mCaseByte = ReadCount(element.Child("BYTE-POSITION"));
    pMux->mKey = PlacedInteger(element.Child("SWITCH-KEY"), "a SWITCH-KEY");
    // Reads what a CASE and the DEFAULT-CASE have in common. Limits are read outside it, as only a
    // CASE has them. With neither kind of reference the structure stays null, and the case carries
    // no data.
    const auto readCase = [this](const VOdxElement& caseElement)
    {
        VMuxCase muxCase;
        muxCase.mName = caseElement.ShortName();
        if (const std::optional<VOdxElement> ref = caseElement.OptionalChild("STRUCTURE-REF"))
            muxCase.mpStructure = Structure(mDatabase.Resolve(*ref, {"STRUCTURE"}));
        else if (const std::optional<VOdxElement> snRef =
                     caseElement.OptionalChild("STRUCTURE-SNREF"))
            muxCase.mpStructure = Structure(Named(*snRef, {{"STRUCTURES", "STRUCTURE"}}));
        return muxCase;
    };
    for (const VOdxElement& caseElement : element.Items("CASES", "CASE"))
    {
        VMuxCase muxCase = readCase(caseElement);
        muxCase.mLower = ReadLimitValue(caseElement.Child("LOWER-LIMIT"));
        muxCase.mUpper = ReadLimitValue(caseElement.Child("UPPER-LIMIT"));
        // The order of the file is kept, and it matters: the encoder lets the first case whose
        // limits hold the key take it.
        pMux->mCases.push_back(std::move(muxCase));
    }
    if (const std::optional<VOdxElement> fallback = element.OptionalChild("DEFAULT-CASE"))
        pMux->mDefault = readCase(*fallback);
    return mMuxes.Keep(element, std::move(pMux));
}

std::shared_ptr<const std::vector<VDtc>> VParamReader::Dtcs(const VOdxElement& element)
{
    if (const auto* pKnown = mDtcs.Find(element))
        return *pKnown;
    auto pDtcs = std::make_shared<std::vector<VDtc>>();
    // A DTC-DOP without DTCS gives an empty list, not a null one, so the parameter still counts as
    // one of trouble codes.
    const std::optional<VOdxElement> list = element.OptionalChild("DTCS");
    for (const VOdxElement& item : list ? list->Elements() : std::vector<VOdxElement>{})
    {
        // Refused and not skipped, so that a list is not left short without notice.
        if (item.Tag() != "DTC")
            item.Fail("a " + item.Tag() + " in DTCS is not supported; expected DTC");
        VDtc dtc;
        dtc.mName = item.ShortName();
        const std::optional<std::uint64_t> code = UnsignedValue(item.Child("TROUBLE-CODE").Text());
        if (!code)
            item.Fail("TROUBLE-CODE is not a whole number");
        dtc.mTroubleCode = *code;
        if (const std::optional<VOdxElement> display = item.OptionalChild("DISPLAY-TROUBLE-CODE"))
            dtc.mDisplayCode = display->Text();
        if (const std::optional<VOdxElement> text = item.OptionalChild("TEXT"))
            dtc.mText = text->Text();
        pDtcs->push_back(std::move(dtc));
    }
    return mDtcs.Keep(element, std::move(pDtcs));
}

// Kept by the table's element alone, so keyDop has to be the DOP that this table's KEY-DOP-REF
// names, as it is in ReadTyped.
std::shared_ptr<const VTable> VParamReader::Table(const VOdxElement& element, const VDop& keyDop)
{
    if (const auto* pKnown = mTables.Find(element))
        return *pKnown;
    auto pTable = std::make_shared<VTable>();
    pTable->mName = element.ShortName();
    for (const VOdxElement& rowElement : element.Children("TABLE-ROW"))
    {
        VTableRow row;
        row.mName = rowElement.ShortName();
        const VOdxElement key = rowElement.Child("KEY");
        try
        {
            // KEY is given as a physical value. Converting it once here gives the encoder a coded
            // value to write as it stands.
            row.mKey = InternalOf(keyDop, ParsePhysical(keyDop, key.Text()));
        }
        catch (const VCodingError& error)
        {
            // A coding error knows nothing of the file, so it is raised again at the KEY element.
            key.Fail("KEY: " + error.mReason);
        }
        // A structure goes before a DOP. A row with no reference at all is valid and describes no
        // data, but one by short name is refused, as it would otherwise pass for such a row.
        if (const std::optional<VOdxElement> ref = rowElement.OptionalChild("STRUCTURE-REF"))
            row.mpStructure = Structure(mDatabase.Resolve(*ref, {"STRUCTURE"}));
        else if (const std::optional<VOdxElement> dopRef =
                     rowElement.OptionalChild("DATA-OBJECT-PROP-REF"))
            row.mpDop = mDops.Dop(mDatabase.Resolve(*dopRef, {"DATA-OBJECT-PROP"}));
        else if (rowElement.OptionalChild("STRUCTURE-SNREF") ||
                 rowElement.OptionalChild("DATA-OBJECT-PROP-SNREF"))
            rowElement.Fail("a TABLE-ROW's SNREF is not supported; expected an ID-REF");
        pTable->mRows.push_back(std::move(row));
    }
    if (element.OptionalChild("TABLE-ROW-REF"))
        element.Fail("TABLE-ROW-REF is not supported");
    return mTables.Keep(element, std::move(pTable));
}

VOdxElement
VParamReader::Named(const VOdxElement& snRef,
                    std::initializer_list<std::pair<const char*, const char*>> lists) const
{
    // A short name means something only within the layers of an ECU. Without them the search
    // cannot start, which is told apart from a name not found by an exception of its own.
    if (!mpLayers)
        throw VNeedsLayer{};
    const std::string name = snRef.Attribute("SHORT-NAME");
    // The first layer in this order that has the name wins and hides the same name in later ones.
    for (const VLayerVisit& visit : *mpLayers)
    {
        // Only this visit is passed over; another layer may still supply the name.
        if (IsExcluded(mDatabase, visit, "NOT-INHERITED-DOPS", name))
            continue;
        const std::optional<VOdxElement> dictionary =
            visit.mLayer.OptionalChild("DIAG-DATA-DICTIONARY-SPEC");
        // Within a layer the lists are tried in the order the caller gives, so for a DOP-SNREF a
        // DATA-OBJECT-PROP comes before a STRUCTURE of the same name.
        for (const auto& [list, item] : lists)
            for (const VOdxElement& element :
                 dictionary ? dictionary->Items(list, item) : std::vector<VOdxElement>{})
                if (element.ShortName() == name)
                    return element;
    }
    snRef.Fail(snRef.Tag() + " " + Quoted(name) +
               " names nothing of the ECU's layers; expected the SHORT-NAME of " +
               TagList({lists.begin()->second}));
}

std::shared_ptr<const VEnvDataDesc> VParamReader::EnvDataDesc(const VOdxElement& element)
{
    if (const auto* pKnown = mEnvDataDescs.Find(element))
        return *pKnown;
    auto pDesc = std::make_shared<VEnvDataDesc>();
    pDesc->mName = element.ShortName();
    const std::optional<VOdxElement> snRef = element.OptionalChild("PARAM-SNREF");
    if (!snRef)
        element.Fail("an ENV-DATA-DESC without PARAM-SNREF is not supported");
    // Only the name is kept; the encoder looks up the trouble code by it when the message is
    // written.
    pDesc->mDtcParam = snRef->Attribute("SHORT-NAME");
    // ENV-DATAs written in place come first, then those referred to. The encoder keeps this order
    // within each of its two passes.
    std::vector<VOdxElement> envDatas = element.Items("ENV-DATAS", "ENV-DATA");
    for (const VOdxElement& ref : element.Items("ENV-DATA-REFS", "ENV-DATA-REF"))
        envDatas.push_back(mDatabase.Resolve(ref, {"ENV-DATA"}));
    for (const VOdxElement& envData : envDatas)
    {
        VEnvData data;
        // An ENV-DATA is read as a structure, which also puts it under the checks for loops and
        // depth.
        data.mpStructure = Structure(envData);
        // The mere presence of ALL-VALUE counts, not its content.
        data.mbAll = envData.OptionalChild("ALL-VALUE").has_value();
        for (const VOdxElement& value : envData.Items("DTC-VALUES", "DTC-VALUE"))
        {
            const std::optional<std::uint64_t> code = UnsignedValue(value.Text());
            if (!code)
                value.Fail("DTC-VALUE is not a whole number");
            data.mDtcValues.push_back(*code);
        }
        pDesc->mEnvDatas.push_back(std::move(data));
    }
    return mEnvDataDescs.Keep(element, std::move(pDesc));
}

// Sets one target in the parameter according to the tag found. Callers that need a plain DOP check
// afterwards that mpDop is set and mpDtcs is not.
void VParamReader::ReadValueDop(const VOdxElement& element, VParam& iopParam)
{
    const std::optional<VOdxElement> snRef = element.OptionalChild("DOP-SNREF");
    const VOdxElement dop = snRef
                                ? Named(*snRef, {{"DATA-OBJECT-PROPS", "DATA-OBJECT-PROP"},
                                                 {"STRUCTURES", "STRUCTURE"},
                                                 {"END-OF-PDU-FIELDS", "END-OF-PDU-FIELD"},
                                                 {"DYNAMIC-LENGTH-FIELDS", "DYNAMIC-LENGTH-FIELD"},
                                                 {"STATIC-FIELDS", "STATIC-FIELD"},
                                                 {"MUXS", "MUX"},
                                                 {"DTC-DOPS", "DTC-DOP"},
                                                 {"ENV-DATA-DESCS", "ENV-DATA-DESC"}})
                                : mDatabase.Resolve(element.Child("DOP-REF"), kDopTags);
    const std::string tag = dop.Tag();
    if (tag == "DATA-OBJECT-PROP" || tag == "DTC-DOP")
    {
        iopParam.mpDop = mDops.Dop(dop);
        // Copied into the parameter so that coding finds the type in one place, also for kinds
        // such as CODED-CONST that have no DOP.
        iopParam.mCoded = iopParam.mpDop->mCoded;
        if (tag == "DTC-DOP")
        {
            if (!IsIntegerType(iopParam.mCoded.mBase))
                dop.Fail("a DTC-DOP of a coded value that is no integer is not supported");
            iopParam.mpDtcs = Dtcs(dop);
        }
    }
    else if (tag == "STRUCTURE")
        iopParam.mpStructure = Structure(dop);
    else if (tag == "END-OF-PDU-FIELD" || tag == "DYNAMIC-LENGTH-FIELD" || tag == "STATIC-FIELD")
        iopParam.mpField = Field(dop);
    else if (tag == "MUX")
        iopParam.mpMux = Mux(dop);
    else if (tag == "ENV-DATA-DESC")
        iopParam.mpEnvData = EnvDataDesc(dop);
    else
        dop.Fail("a " + tag + " is not supported yet");
}

void VParamReader::ReadTyped(const VOdxElement& element, VParam& iopParam, bool bResponse)
{
    const std::string kind = element.OptionalAttribute("xsi:type");
    if (kind == "CODED-CONST")
    {
        iopParam.mKind = EParamKind::eCodedConst;
        iopParam.mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"));
        // CODED-VALUE is in coded form already, unlike the PHYS-CONSTANT-VALUE below, which has to
        // go through the DOP.
        iopParam.mConstants.push_back(
            ReadCodedValue(iopParam.mCoded, element.Child("CODED-VALUE")));
    }
    else if (kind == "PHYS-CONST")
    {
        iopParam.mKind = EParamKind::ePhysConst;
        ReadValueDop(element, iopParam);
        // A structure, field, MUX or ENV-DATA-DESC leaves mpDop null, and a DTC-DOP sets mpDtcs,
        // so this lets only a DATA-OBJECT-PROP through.
        if (!iopParam.mpDop || iopParam.mpDtcs)
            element.Fail("a PHYS-CONST of other than a DATA-OBJECT-PROP is not supported");
        const VOdxElement constant = element.Child("PHYS-CONSTANT-VALUE");
        iopParam.mPhysicalText = constant.Text();
        // Converted while reading, so a constant that does not fit its DOP fails at its element
        // and not when a message is first encoded.
        try
        {
            iopParam.mConstants.push_back(
                InternalOf(*iopParam.mpDop, ParsePhysical(*iopParam.mpDop, constant.Text())));
        }
        catch (const VCodingError& error)
        {
            constant.Fail(error.mReason);
        }
    }
    else if (kind == "VALUE")
    {
        iopParam.mKind = EParamKind::eValue;
        ReadValueDop(element, iopParam);
        // Kept as text and not converted here; the encoder parses it like a value given.
        if (const std::optional<VOdxElement> fallback =
                element.OptionalChild("PHYSICAL-DEFAULT-VALUE"))
            iopParam.mPhysicalText = fallback->Text();
    }
    else if (kind == "SYSTEM")
    {
        iopParam.mKind = EParamKind::eSystem;
        iopParam.mSysParam = element.Attribute("SYSPARAM");
        ReadValueDop(element, iopParam);
    }
    else if (kind == "DYNAMIC")
        element.Fail("a DYNAMIC parameter is not supported: its data is what a dynamically "
                     "defined identifier was given at run time, which the data does not describe");
    else if (kind == "RESERVED")
    {
        iopParam.mKind = EParamKind::eReserved;
        // The length is all there is: a RESERVED parameter has no DOP and no value.
        iopParam.mCoded.mBitLength = static_cast<unsigned>(ReadCount(element.Child("BIT-LENGTH")));
        if (iopParam.mCoded.mBitLength == 0 || iopParam.mCoded.mBitLength > 64)
            element.Fail("RESERVED BIT-LENGTH of " + std::to_string(iopParam.mCoded.mBitLength) +
                         "; expected 1 to 64");
    }
    else if (kind == "MATCHING-REQUEST-PARAM" && bResponse)
    {
        iopParam.mKind = EParamKind::eMatchingRequest;
        iopParam.mRequestBytePosition = ReadCount(element.Child("REQUEST-BYTE-POS"));
        iopParam.mByteLength = ReadCount(element.Child("BYTE-LENGTH"));
    }
    else if (kind == "NRC-CONST" && bResponse)
    {
        iopParam.mKind = EParamKind::eNrcConst;
        iopParam.mCoded = ReadCodedType(element.Child("DIAG-CODED-TYPE"));
        for (const VOdxElement& value : element.Items("CODED-VALUES", "CODED-VALUE"))
            iopParam.mConstants.push_back(ReadCodedValue(iopParam.mCoded, value));
        if (iopParam.mConstants.empty())
            element.Fail("NRC-CONST without CODED-VALUES");
    }
    else if (kind == "LENGTH-KEY")
    {
        iopParam.mKind = EParamKind::eLengthKey;
        // Sized values name their key by this identity, which is how the encoder brings the two
        // together.
        iopParam.mIdentity = element.Identity();
        ReadValueDop(element, iopParam);
        const VDop* pDop = iopParam.mpDop.get();
        // The encoder writes the number of bits as the coded value directly, hence IDENTICAL and
        // unsigned, and takes up the key's bytes before the number is known, hence a standard
        // length.
        if (!pDop || iopParam.mpDtcs || pDop->mCoded.mBase != EBaseType::eUInt32 ||
            pDop->mCoded.IsVariableLength() || pDop->mCompu.mCategory != ECompuCategory::eIdentical)
            element.Fail("a LENGTH-KEY of other than an IDENTICAL A_UINT32 of a standard length "
                         "is not supported");
    }
    else if (kind == "TABLE-KEY")
    {
        iopParam.mKind = EParamKind::eTableKey;
        if (!element.OptionalChild("TABLE-REF"))
            element.Fail("a TABLE-KEY of other than a TABLE-REF is not supported");
        const VOdxElement table = mDatabase.Resolve(element.Child("TABLE-REF"), {"TABLE"});
        // The type of the key belongs to the table, not to the parameter, and is needed before the
        // rows, whose KEYs are converted by it.
        iopParam.mpDop =
            mDops.Dop(mDatabase.Resolve(table.Child("KEY-DOP-REF"), {"DATA-OBJECT-PROP"}));
        iopParam.mCoded = iopParam.mpDop->mCoded;
        iopParam.mpTable = Table(table, *iopParam.mpDop);
    }
    else if (kind == "TABLE-STRUCT")
    {
        iopParam.mKind = EParamKind::eTableStruct;
        // Either reference ends as the key's short name, because the rows chosen are recorded
        // under that name during coding.
        if (const std::optional<VOdxElement> snRef = element.OptionalChild("TABLE-KEY-SNREF"))
            iopParam.mTableKey = snRef->Attribute("SHORT-NAME");
        else
            iopParam.mTableKey =
                mDatabase.Resolve(element.Child("TABLE-KEY-REF"), {"PARAM"}).ShortName();
    }
    else
        element.Fail("a parameter of xsi:type " + Quoted(kind) + " is not supported" +
                     (bResponse ? "" : " in a request"));
}

VParam VParamReader::Param(const VOdxElement& element, bool bResponse)
{
    VParam param;
    param.mName = element.ShortName();
    param.mBytePosition = OptionalCount(element, "BYTE-POSITION");
    param.mBitPosition = static_cast<unsigned>(OptionalCount(element, "BIT-POSITION").value_or(0));
    // Has to run before the check of the bit position, which needs the coded type that it fills
    // in.
    ReadTyped(element, param, bResponse);
    // mpDop covers the kinds that refer to a simple DOP; a CODED-CONST and an NRC-CONST have a
    // coded type without one.
    const bool bCoded = param.mpDop || param.mKind == EParamKind::eCodedConst ||
                        param.mKind == EParamKind::eTableKey ||
                        param.mKind == EParamKind::eNrcConst;
    if (bCoded)
        CheckBitPosition(param.mCoded, param.mBitPosition, element);
    else if (param.mBitPosition > 7 ||
             (param.mKind != EParamKind::eReserved && param.mBitPosition != 0))
        element.Fail("BIT-POSITION " + std::to_string(param.mBitPosition) + " does not fit");
    return param;
}

// Tells whether the visit leaves out the name by the given list. The steps that the lookup counted
// are charged to the database whatever the answer, with the layer to name as the place.
bool IsExcluded(const VOdxDatabase& database, const VLayerVisit& visit, const char* list,
                const std::string& name)
{
    std::size_t steps = 0;
    const bool bExcluded = visit.mpExcluded->Excludes(list, name, steps);
    database.ChargeSteps(steps, "names not inherited", visit.mLayer);
    return bExcluded;
}
