#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Utility/VException.h"

/// A service, parameter or value of ODX data that cannot be read, encoded or decoded. The message
/// names the service, the parameter and the reason, or the place in the file.
class VOdxServiceError : public VException
{
public:
    /// The error with its message.
    explicit VOdxServiceError(const VYAString& message);
    /// A copy of the error.
    VOdxServiceError(const VOdxServiceError& other);
    ~VOdxServiceError() override;
};

/// The kind of a decoded value, for hosts that print it typed (JSON).
enum class EOdxValueKind
{
    eUnsigned,  ///< a whole number, mText in decimal
    eSigned,    ///< a whole number that may be negative, mText in decimal
    eFloat,     ///< a floating-point number, mText in its shortest exact form
    eText,      ///< a text, mText in UTF-8
    eBytes,     ///< bytes, mText as hex digits
    eStructure, ///< named values in mChildren: a structure, a MUX's case, a DTC
    eArray      ///< the items of a field in mChildren, each a structure
};

/// A parameter of a request or response as the data describes it.
struct VOdxParamInfo
{
    /// The parameter's SHORT-NAME.
    std::string mName;
    /// Its kind, as ODX names it: "CODED-CONST", "VALUE", "RESERVED", ...
    std::string mKind;
    /// The physical value's BASE-DATA-TYPE ("A_UINT32"), or the coded one for a constant.
    std::string mType;
    /// The unit's display name, if the value has a unit.
    std::string mUnit;
    /// The texts a TEXTTABLE value may take.
    std::vector<std::string> mTexts;
    /// The value of a constant, or the default of a value, as text; empty if none.
    std::string mValue;
    /// The coded bits of a value of fixed length; 0 for one of variable length or no value.
    unsigned mBitLength = 0;
};

/// A request or response as the data describes it.
struct VOdxMessageInfo
{
    /// The message's SHORT-NAME.
    std::string mName;
    /// The parameters in message order.
    std::vector<VOdxParamInfo> mParams;
    /// Why it cannot be coded; empty if it can.
    std::string mRefusal;
};

/// A DIAG-SERVICE or SINGLE-ECU-JOB of a layer.
struct VOdxServiceInfo
{
    /// The service's SHORT-NAME.
    std::string mName;
    /// The layer that defines it, which may be one the layer asked for inherits from.
    std::string mLayer;
    /// A SINGLE-ECU-JOB: listed, never run.
    bool mbJob = false;
    /// Why the service cannot be used at all; empty if it can.
    std::string mRefusal;
    /// The request's leading constant bytes as hex ("22F190"); empty without such.
    std::string mRequestPrefix;
    /// The request, if the service has one.
    std::optional<VOdxMessageInfo> mRequest;
    /// The positive, then the negative, then the layer's global negative responses.
    std::vector<VOdxMessageInfo> mResponses;
};

/// One decoded parameter of a response.
struct VOdxValue
{
    /// The parameter's SHORT-NAME.
    std::string mName;
    /// What mText holds.
    EOdxValueKind mKind = EOdxValueKind::eText;
    /// The physical value as text; empty for a structure or an array.
    std::string mText;
    /// The unit's display name, if the value has a unit.
    std::string mUnit;
    /// The values of a structure or the items of an array.
    std::vector<VOdxValue> mChildren;
};

/// A response matched to one of its service's responses and decoded.
struct VOdxDecoded
{
    /// The SHORT-NAME of the response it matched.
    std::string mResponse;
    /// Whether that is a positive response.
    bool mbPositive = false;
    /// For a UDS negative response (7F, the service, the code): the code's name, the text that the
    /// data decodes its byte to, else its name in ISO 14229-1; empty otherwise.
    std::string mNrcName;
    /// The parameters in message order, without RESERVED bits.
    std::vector<VOdxValue> mValues;
    /// Bytes after the response's last parameter, as hex; empty if none.
    std::string mTrailing;
};

/// What a parameter takes that is given no value and has no PHYSICAL-DEFAULT-VALUE.
enum class EOdxUnsetValues
{
    eRefused, ///< the encoding is refused, naming the parameter
    eZero ///< a zero of its type: the value of coded zero, a TEXTTABLE's first text, a DTC-DOP's
          ///< first DTC, spaces or zero bytes filling a fixed length, a structure of zeros, a
          ///< field's fewest items, a MUX's first case, a table's first row
};

/// The diagnostic services of the layers of ODX data (a PDX archive, or an .odx-d file read with
/// the .odx-c and .odx-cs files of its directory), with what inherits along PARENT-REFs. Encodes
/// requests from physical values and decodes responses to them; whatever it cannot code exactly
/// it refuses with VOdxServiceError rather than give a wrong value. Not for use from several
/// threads at once.
class VOdxServiceCatalog
{
public:
    /// Reads the files; throws VOdxServiceError naming the file and the place of a problem.
    explicit VOdxServiceCatalog(const std::string& path);
    ~VOdxServiceCatalog();
    VOdxServiceCatalog(const VOdxServiceCatalog&) = delete;
    VOdxServiceCatalog& operator=(const VOdxServiceCatalog&) = delete;

    /// The short names of the base variants and ECU variants, in file order.
    std::vector<std::string> Ecus() const;

    /// The layer to use for the ECU (a base variant or ECU variant) and, if given, its ECU
    /// variant, which must inherit from it; throws VOdxServiceError otherwise.
    std::string LayerOf(const std::string& ecu, const std::string& variant) const;

    /// Every service of the layer (any diagnostic layer, by short name), inherited ones included.
    /// Made once and kept by the catalog, which the list must not outlive: the layers that
    /// inherit the same services alike share one list.
    const std::vector<VOdxServiceInfo>& Services(const std::string& layer) const;

    /// The request of the service from physical values by parameter name, each written as a user
    /// writes it (a number, a text, hex for bytes, JSON for a structure, a field or a MUX); a
    /// parameter left out takes its default, else what unset says.
    std::vector<std::uint8_t> Encode(const std::string& layer, const std::string& service,
                                     const std::map<std::string, std::string>& values,
                                     EOdxUnsetValues unset = EOdxUnsetValues::eRefused) const;

    /// A response of the service by its short name (a positive, negative or global negative one)
    /// from physical values as Encode takes them; the bytes it repeats are the request's. An
    /// NRC-CONST takes a value of its CODED-VALUES, or its only one.
    std::vector<std::uint8_t>
    EncodeResponse(const std::string& layer, const std::string& service,
                   const std::string& response, const std::map<std::string, std::string>& values,
                   const std::vector<std::uint8_t>& request,
                   EOdxUnsetValues unset = EOdxUnsetValues::eRefused) const;

    /// The response matched to the service's positive, negative or global negative responses by
    /// its constants and by the request bytes it must repeat: those of the request if given,
    /// else those of the request's constants. Bytes that fit no response throw VOdxServiceError
    /// with the bytes and the first place they differ.
    VOdxDecoded Decode(const std::string& layer, const std::string& service,
                       const std::vector<std::uint8_t>& response,
                       const std::optional<std::vector<std::uint8_t>>& request = {}) const;

private:
    struct VData;
    std::unique_ptr<VData> mpData;
};

/// The bytes that hex digits write: whitespace may part the bytes and each part may start with
/// "0x", but every part must hold whole bytes; throws VOdxServiceError otherwise.
std::vector<std::uint8_t> OdxBytesOfHex(const std::string& text);

/// A MATCHING-PARAMETER of an ECU-VARIANT-PATTERN: the value that a parameter of the service's
/// response takes on an ECU of the variant.
struct VOdxMatchingParameter
{
    /// The service the DIAG-COMM-SNREF names, sent with its parameters' defaults.
    std::string mService;
    /// The response parameter the OUT-PARAM-IF-SNREF names.
    std::string mParam;
    /// The EXPECTED-VALUE, a physical value as text.
    std::string mExpected;
};

/// An ECU variant of a base variant with its ECU-VARIANT-PATTERNs: it is the ECU's variant where
/// every matching parameter of one of its patterns matches.
struct VOdxEcuVariant
{
    /// The ECU variant's SHORT-NAME.
    std::string mName;
    /// Each pattern's matching parameters, in file order.
    std::vector<std::vector<VOdxMatchingParameter>> mPatterns;
};

/// The ECU variants that inherit from the base variant, in file order, with their patterns, read
/// from the ODX data as VOdxServiceCatalog reads it; throws VOdxServiceError.
std::vector<VOdxEcuVariant> ReadOdxEcuVariants(const std::string& path,
                                               const std::string& baseVariant);

/// Sends a request to the ECU and gives its response; throws VOdxServiceError when none comes.
using VOdxRequestSender =
    std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;

/// Which ECU variants the ECU is, by their patterns.
struct VOdxIdentification
{
    /// The variants one of whose patterns matched, in the order given.
    std::vector<std::string> mMatching;
    /// Why a service read for a matching parameter gave no value, once for each service.
    std::vector<std::string> mProblems;
};

/// Runs the variants' patterns against the ECU: each service they name is sent at most once, in
/// the order the patterns first need it, and decoded with the base variant's services; a pattern
/// stops at its first parameter that does not match. A value matches its expected value as the
/// same text, or as the same number where both are numbers.
VOdxIdentification IdentifyOdxVariant(const VOdxServiceCatalog& catalog,
                                      const std::string& baseVariant,
                                      const std::vector<VOdxEcuVariant>& variants,
                                      const VOdxRequestSender& send);
