/*
 * Turns the values of a configuration document into descriptions through a tree of small readers,
 * one for each object or array. Expect answers with the kind the next value must have and either a
 * text to fill or a child reader; End closes the container. Object readers share a table-driven
 * base: a rule's position in its table is the number that the subclass's Value goes by, so tables
 * and switches must change together. Readers hold references into the configuration, which must
 * outlive them, and a list may not grow while one of its elements is still being read.
 */
#include "ConfigReader.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace
{

// One row of an object's field table. Its index there is also the field's bit in mSeen and the
// argument of Value.
struct VFieldRule
{
    std::string_view mName;
    EJsonKind mKind;
    bool mbRequired;
};

// An object whose fields are the rules', each at most once (the parser's events make sure of
// that); what a field's value goes into is the subclass's.
class VObjectReader : public VContainerReader
{
public:
    // Taking the table as an array lets the compiler count its rows. Only the pointer is kept, so
    // the table must outlive the reader, as the constexpr tables below do.
    template <std::size_t VCount>
    explicit VObjectReader(const VFieldRule (&rules)[VCount]) : mpRules(rules), mRuleCount(VCount)
    {
    }

    // Fields may come in any order, as each is looked up by its exact name. pField must point to a
    // name here, unlike in the list readers, which ignore it.
    VExpectedValue Expect(const std::string* pField) final
    {
        for (std::size_t index = 0; index < mRuleCount; ++index)
        {
            if (*pField != mpRules[index].mName)
                continue;
            // Rule 3 sets bit 3, the value 8. The longest tables have eight rows; a table may have
            // no more rows than an unsigned has bits.
            mSeen |= 1u << index;
            return Value(index);
        }
        throw VReadProblem{"", "unknown field; expected one of " + FieldList()};
    }

    // Only at the end is it known that a field is missing. The first one in table order is
    // reported: an empty ECU object lacks both "key" and "channel", and the message is about
    // "key".
    void End() final
    {
        for (std::size_t index = 0; index < mRuleCount; ++index)
        {
            if (mpRules[index].mbRequired && !(mSeen & (1u << index)))
                throw VReadProblem{std::string(mpRules[index].mName),
                                   std::string("missing; expected ") +
                                       Expected(mpRules[index].mKind)};
        }
    }

protected:
    // The value of the field of the rule at the index.
    virtual VExpectedValue Value(std::size_t rule) = 0;

    // The caller moves the string into the text after this returns, so the text must stay where it
    // is until then.
    VExpectedValue Text(std::size_t rule, VText& text) const
    {
        return VExpectedValue{mpRules[rule].mKind, &text, nullptr};
    }

    // Ownership of the child reader passes to the caller, which needs it until the child's
    // container has ended.
    VExpectedValue Container(std::size_t rule, std::unique_ptr<VContainerReader> pReader) const
    {
        return VExpectedValue{mpRules[rule].mKind, nullptr, std::move(pReader)};
    }

private:
    std::string FieldList() const
    {
        // For a link this gives "source", "target", with the quotes.
        std::string list;
        for (std::size_t index = 0; index < mRuleCount; ++index)
            list +=
                std::string(index == 0 ? "" : ", ") + '"' + std::string(mpRules[index].mName) + '"';
        return list;
    }

    const VFieldRule* mpRules;
    std::size_t mRuleCount;
    unsigned mSeen = 0;
};

// Rows shared by several tables, so that a field is of the same kind, and required or not,
// wherever it appears.
constexpr VFieldRule kKeyRule{"key", EJsonKind::eKey, true};
constexpr VFieldRule kRoleRule{"role", EJsonKind::eString, false};
constexpr VFieldRule kChannelRule{"channel", EJsonKind::eObject, true};
constexpr VFieldRule kTransmittersRule{"transmitters", EJsonKind::eArray, false};
constexpr VFieldRule kLinksRule{"links", EJsonKind::eArray, false};
constexpr VFieldRule kComParamsRule{"comParams", EJsonKind::eObject, false};
// A resource that is built (bus system, channel, transmitter, receiver) must say its type, since
// the builders choose by it and quietly make nothing of a type they do not know; ECUs and
// functional groups are named by their key, and type and role are theirs to add.
constexpr VFieldRule kBuiltTypeRule{"type", EJsonKind::eString, true};
constexpr VFieldRule kNodeTypeRule{"type", EJsonKind::eString, false};

// The fields of an id, in the order of every table that begins with them.
VText& IdText(VResourceDesc& id, std::size_t rule)
{
    // Rules 0, 1 and 2 give key, type and role. A larger index would read past the array, so
    // readers with further fields compare with kIdFields first.
    VText* const texts[] = {&id.mKey, &id.mType, &id.mRole};
    return *texts[rule];
}

constexpr VFieldRule kResourceRules[] = {kKeyRule, kBuiltTypeRule, kRoleRule};

class VResourceReader final : public VObjectReader
{
public:
    explicit VResourceReader(VResourceDesc& resource)
        : VObjectReader(kResourceRules), mResource(resource)
    {
    }

private:
    // The table has the id's three fields and no others, so every rule is a valid index for
    // IdText.
    VExpectedValue Value(std::size_t rule) override { return Text(rule, IdText(mResource, rule)); }

    VResourceDesc& mResource;
};

constexpr VFieldRule kLinkRules[] = {{"source", EJsonKind::eKey, true},
                                     {"target", EJsonKind::eKey, true}};

class VLinkReader final : public VObjectReader
{
public:
    explicit VLinkReader(VLinkDesc& link) : VObjectReader(kLinkRules), mLink(link) {}

private:
    VExpectedValue Value(std::size_t rule) override
    {
        // Rule 0 is "source" and rule 1 is "target", as kLinkRules orders them.
        return Text(rule, rule == 0 ? mLink.mSource.mKey : mLink.mTarget.mKey);
    }

    VLinkDesc& mLink;
};

// Every list is held at its length once it ends: the configuration is kept while the network it
// describes is set up, and a list grown by doubling would hold up to twice as much.

// Parameters keep the order of the file; their names are the object's fields.
class VComParamsReader final : public VContainerReader
{
public:
    explicit VComParamsReader(std::vector<VComParam>& comParams) : mComParams(comParams) {}

    VExpectedValue Expect(const std::string* pField) override
    {
        // Any name is accepted. The pointer to the new entry's value holds only until the next
        // push_back, which may move the entries; the value's text must therefore be stored before
        // the next parameter is asked for.
        mComParams.push_back(VComParam{*pField, VText()});
        return VExpectedValue{EJsonKind::eString, &mComParams.back().mValue, nullptr};
    }

    void End() override { mComParams.shrink_to_fit(); }

private:
    std::vector<VComParam>& mComParams;
};

// An array of objects, each read into a new entry of the list by a TReader.
template <typename TDesc, typename TReader> class VListReader final : public VContainerReader
{
public:
    explicit VListReader(std::vector<TDesc>& list) : mList(list) {}

    VExpectedValue Expect(const std::string*) override
    {
        // The element's reader refers to the new last entry, and a later emplace_back may move the
        // entries. The element must thus be read to its end before the next one is asked for,
        // which is the order in which nested values arrive.
        mList.emplace_back();
        return VExpectedValue{EJsonKind::eObject, nullptr, std::make_unique<TReader>(mList.back())};
    }

    void End() override { mList.shrink_to_fit(); }

private:
    std::vector<TDesc>& mList;
};

using VResourceListReader = VListReader<VResourceDesc, VResourceReader>;
using VLinkListReader = VListReader<VLinkDesc, VLinkReader>;

// A functional group's member ECUs, by key.
class VMemberListReader final : public VContainerReader
{
public:
    explicit VMemberListReader(std::vector<VResourceDesc>& members) : mMembers(members) {}

    VExpectedValue Expect(const std::string*) override
    {
        // A member is a plain string in the file, so its key is the one field filled here.
        mMembers.emplace_back();
        return VExpectedValue{EJsonKind::eKey, &mMembers.back().mKey, nullptr};
    }

    void End() override { mMembers.shrink_to_fit(); }

private:
    std::vector<VResourceDesc>& mMembers;
};

// The id's three fields come first, as in every node's table.
constexpr std::size_t kIdFields = 3;

// The order is a contract with VEcuReader: 0 to 2 are the id, 3 to 7 are the cases of MakeReader.
// A row put in the middle shifts the numbers of all rows after it.
constexpr VFieldRule kEcuRules[] = {kKeyRule,          kNodeTypeRule,
                                    kRoleRule,         kChannelRule,
                                    kTransmittersRule, {"receivers", EJsonKind::eArray, false},
                                    kLinksRule,        kComParamsRule};

class VEcuReader final : public VObjectReader
{
public:
    explicit VEcuReader(VEcuDesc& ecu) : VObjectReader(kEcuRules), mEcu(ecu) {}

private:
    VExpectedValue Value(std::size_t rule) override
    {
        if (rule < kIdFields)
            return Text(rule, IdText(mEcu.mId, rule));
        // From rule 3 on, each field is an object or array with a reader of its own: "links", rule
        // 6, gives an expected array and a reader that fills mLinks.
        return Container(rule, MakeReader(rule));
    }

    std::unique_ptr<VContainerReader> MakeReader(std::size_t rule)
    {
        // The default stands for rule 7. It would also take a row appended to the table without a
        // case of its own, and read that as parameters.
        switch (rule)
        {
        case 3: // "channel"
            return std::make_unique<VResourceReader>(mEcu.mDiagChannelPhys);
        case 4: // "transmitters"
            return std::make_unique<VResourceListReader>(mEcu.mTransmitters);
        case 5: // "receivers"
            return std::make_unique<VResourceListReader>(mEcu.mReceivers);
        case 6: // "links"
            return std::make_unique<VLinkListReader>(mEcu.mLinks);
        default: // "comParams"
            return std::make_unique<VComParamsReader>(mEcu.mComParams);
        }
    }

    VEcuDesc& mEcu;
};

// The numbers differ from those of the ECU table: without "receivers", "links" is rule 5 here and
// not 6, and "ecus" takes 6.
constexpr VFieldRule kFuncGroupRules[] = {kKeyRule,
                                          kNodeTypeRule,
                                          kRoleRule,
                                          kChannelRule,
                                          kTransmittersRule,
                                          kLinksRule,
                                          {"ecus", EJsonKind::eArray, false},
                                          kComParamsRule};

class VFuncGroupReader final : public VObjectReader
{
public:
    explicit VFuncGroupReader(VFuncGroupDesc& group) : VObjectReader(kFuncGroupRules), mGroup(group)
    {
    }

private:
    VExpectedValue Value(std::size_t rule) override
    {
        if (rule < kIdFields)
            return Text(rule, IdText(mGroup.mId, rule));
        return Container(rule, MakeReader(rule));
    }

    std::unique_ptr<VContainerReader> MakeReader(std::size_t rule)
    {
        // These cases follow kFuncGroupRules and cannot be shared with the ECU's, though most of
        // the readers they make are the same.
        switch (rule)
        {
        case 3: // "channel"
            return std::make_unique<VResourceReader>(mGroup.mDiagChannelFunc);
        case 4: // "transmitters"
            return std::make_unique<VResourceListReader>(mGroup.mTransmitters);
        case 5: // "links"
            return std::make_unique<VLinkListReader>(mGroup.mLinks);
        case 6: // "ecus"
            return std::make_unique<VMemberListReader>(mGroup.mEcus);
        default: // "comParams"
            return std::make_unique<VComParamsReader>(mGroup.mComParams);
        }
    }

    VFuncGroupDesc& mGroup;
};

constexpr VFieldRule kBusSystemRules[] = {kKeyRule, kBuiltTypeRule, kRoleRule, kComParamsRule};

class VBusSystemReader final : public VObjectReader
{
public:
    explicit VBusSystemReader(VSubnetComParamConfigColl& config)
        : VObjectReader(kBusSystemRules), mConfig(config)
    {
    }

private:
    VExpectedValue Value(std::size_t rule) override
    {
        if (rule < kIdFields)
            return Text(rule, IdText(mConfig.mBusSystem, rule));
        // "comParams", rule 3, is the one field beyond the id, so no switch is needed.
        return Container(rule, std::make_unique<VComParamsReader>(mConfig.mBusSystemComParams));
    }

    VSubnetComParamConfigColl& mConfig;
};

// A document may leave out either list; no reader is then made for it, and the configuration's
// list stays as it was.
constexpr VFieldRule kDocumentRules[] = {{"busSystem", EJsonKind::eObject, true},
                                         {"ecus", EJsonKind::eArray, false},
                                         {"funcGroups", EJsonKind::eArray, false}};

class VDocumentReader final : public VObjectReader
{
public:
    explicit VDocumentReader(VSubnetComParamConfigColl& config)
        : VObjectReader(kDocumentRules), mConfig(config)
    {
    }

private:
    // The document has no id, so rule 0 is already a container and kIdFields plays no part.
    VExpectedValue Value(std::size_t rule) override { return Container(rule, MakeReader(rule)); }

    std::unique_ptr<VContainerReader> MakeReader(std::size_t rule)
    {
        if (rule == 0)
            return std::make_unique<VBusSystemReader>(mConfig);
        if (rule == 1)
            return std::make_unique<VListReader<VEcuDesc, VEcuReader>>(mConfig.mEcus);
        // Rule 2, "funcGroups", is what remains.
        return std::make_unique<VListReader<VFuncGroupDesc, VFuncGroupReader>>(mConfig.mFuncGroups);
    }

    VSubnetComParamConfigColl& mConfig;
};

} // namespace

// Completes two kinds of message: "missing; expected an object" for a required field that never
// came, and "expected an array (found: null)" for a value of the wrong kind.
const char* Expected(EJsonKind kind)
{
    switch (kind)
    {
    case EJsonKind::eString:
        return "a string";
    case EJsonKind::eKey:
        return "a non-empty string";
    case EJsonKind::eArray:
        return "an array";
    case EJsonKind::eObject:
        return "an object";
    }
    // Reached only by a value outside the enumeration. Without a default in the switch, compilers
    // can warn when a new kind has no text.
    return "";
}

VContainerReader::~VContainerReader() {}

std::unique_ptr<VContainerReader> MakeConfigReader(VSubnetComParamConfigColl& config)
{
    // The reader fills config in place and keeps a reference to it, so config must live until the
    // reading is over.
    return std::make_unique<VDocumentReader>(config);
}
