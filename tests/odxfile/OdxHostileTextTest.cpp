// XML that is not well formed, text that would forge the lines that print it, values outside their
// type, and files beyond the limits: each refused with the place and the cause.
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdxFileFixture.h"

using namespace OdxText;
using testing::HasSubstr;

namespace
{

// Cases swap this element for another text through Replaced, which throws if TwoEcus() does not
// hold it letter for letter.
const char kEngineName[] = "<SHORT-NAME>Engine</SHORT-NAME>";
// The characters of a text that a message quotes at most.
const std::size_t kMaxQuoted = 200;

// Changes only the first occurrence. A needle that is not there throws instead of handing the text
// back unchanged, so a reworded fixture cannot quietly turn a case into a test of some other
// input.
std::string Replaced(std::string text, const std::string& needle, const std::string& by)
{
    const std::size_t place = text.find(needle);
    if (place == std::string::npos)
        throw std::runtime_error("no " + needle);
    return text.replace(place, needle.size(), by);
}

// The name goes in as raw XML, without escaping. That is what lets a case pass markup, references
// or control bytes; a caller that means a literal ampersand has to write &amp; itself.
std::string WithEngineNamed(const std::string& name)
{
    return Replaced(TwoEcus(), kEngineName, "<SHORT-NAME>" + name + "</SHORT-NAME>");
}

// "line 3, column 8" of the first place of the needle.
std::string PlaceOf(const std::string& text, const std::string& needle)
{
    // The needle must be in the text and must not begin with a line end, since rfind looks at the
    // place itself too and the column would come out as 0. Columns count bytes from 1: a needle at
    // the very start of the text has place 0 and lineStart 0, hence column 1.
    const std::size_t place = text.find(needle);
    const std::size_t lineStart = text.rfind('\n', place) + 1; // npos + 1 is the start
    return LineOf(text, needle) + ", column " + std::to_string(place - lineStart + 1);
}

// Works for ASCII only: each character becomes its own byte followed by a zero byte, low byte
// first, so "A" is written as 41 00.
std::string Utf16LittleEndian(const std::string& ascii)
{
    // The byte order mark U+FEFF in little-endian order.
    std::string text = "\xFF\xFE";
    // Each pair is appended as a std::string of two characters, because a plain character pointer
    // would end at the zero byte and lose it.
    for (const char character : ascii)
        text += std::string{character, '\0'};
    return text;
}

// One text and the complete message it must be refused with, apart from the path in front, which
// the test adds.
struct VTextCase
{
    // Also becomes the last part of the test's name, so it has to be unique in its table and made
    // of letters, digits and underscores only, as gtest demands.
    const char* mpName;
    std::string mText;
    // "@place" in the message stands for the line and column of the needle, "@line" for its line.
    std::string mExpected;
    std::string mNeedle;
};

// gtest finds this by the argument's type and prints the name for a failed case. Without it the
// raw bytes of the struct would be dumped.
void PrintTo(const VTextCase& textCase, std::ostream* pOut)
{
    *pOut << textCase.mpName;
}

// OdxFileTest already is a gtest fixture used with TEST_F, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second testing::Test
// base.
class OdxHostileTextTest : public OdxFileTest, public testing::WithParamInterface<VTextCase>
{
};

// Compares the whole message and not a part of it, so a change to the wording, the quoting or the
// place of a refusal shows up here.
TEST_P(OdxHostileTextTest, IsRefusedNamingThePlaceAndTheCause)
{
    const VTextCase& c = GetParam();
    const std::string path = WriteOdxD(c.mText);

    std::string expected = c.mExpected;
    // Both marks are tried, though a case uses one of them. With the needle "&lol9;" the "@place"
    // of the message turns into "line N, column M", worked out from the text that was written. An
    // empty needle is not looked up at all.
    for (const auto& [pMark, place] :
         {std::make_pair("@place", c.mNeedle.empty() ? "" : PlaceOf(c.mText, c.mNeedle)),
          std::make_pair("@line", c.mNeedle.empty() ? "" : LineOf(c.mText, c.mNeedle))})
    {
        // Replaces the first occurrence of each mark only, so a message can hold "@place" or
        // "@line" once.
        const std::size_t mark = expected.find(pMark);
        if (mark != std::string::npos)
            expected.replace(mark, std::string(pMark).size(), place);
    }
    EXPECT_EQ(ErrorOfLoading(path), path + ": " + expected);
}

const std::string kUndefined = " refers to an entity that XML does not define; expected &amp;, "
                               "&lt;, &gt;, &quot;, &apos; or a character reference";
// Ends the messages about characters that XML itself lets through but a name may not hold, such as
// U+0009 or U+007F. Characters that XML forbids, such as U+0001, are reported as malformed XML
// instead.
const std::string kNotPrintable = "; expected printable text";
// Shared by the cases whose declaration lacks the version, is in capitals, lacks the space before
// the encoding, or gives standalone a value other than yes or no.
const std::string kNoDeclaration =
    "malformed XML: an XML declaration other than <?xml version=\"1.0\"?>; expected "
    "version=\"1.x\", then encoding and standalone (\"yes\" or \"no\") if at all, in that order";

// The expected texts show control characters escaped: a name holding &#10; is printed as En\ngine
// on one line, so it cannot start a line of its own. Texts of 100000 bytes must come back as their
// first 200 bytes and their size. Mind the hex escapes when adding cases: "\x01gine" works because
// g is no hex digit, whereas a letter from a to f would be taken into the escape. In InvalidUtf8,
// C3 opens a sequence of two bytes and 28, a bracket, cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Xml, OdxHostileTextTest,
    testing::Values(
        VTextCase{"SecondRootElement", TwoEcus() + "<EXTRA/>",
                  "@place: malformed XML: content after the root element (a second element); "
                  "expected one root element",
                  "<EXTRA/>"},
        VTextCase{"TextAfterTheRootElement", TwoEcus() + "trailing",
                  "@place: malformed XML: content after the root element; expected nothing but "
                  "comments after it",
                  "trailing"},
        VTextCase{"UndefinedEntity", WithEngineNamed("&lol9;"),
                  "@place: malformed XML: &lol9;" + kUndefined, "&lol9;"},
        VTextCase{"EntityDeclaredInADocumentType",
                  Replaced(WithEngineNamed("&lol;"), "<ODX ",
                           "<!DOCTYPE ODX [<!ENTITY lol \"lol\">]>\n<ODX "),
                  "@place: a document type declaration (<!DOCTYPE); expected none: ODX has no "
                  "DTD, and entities are neither expanded nor fetched",
                  "<!DOCTYPE"},
        VTextCase{"ReferenceToCharacterZero", WithEngineNamed("En&#0;gine"),
                  "@place: malformed XML: &#0; names a character that XML does not allow; "
                  "expected a tab, a line end or a printable character",
                  "&#0;"},
        VTextCase{"BareAmpersand", WithEngineNamed("Engine & Co"),
                  "@place: malformed XML: \"& Co\" is no reference; expected & "
                  "written as &amp;",
                  "& Co"},
        VTextCase{"ControlCharacter", WithEngineNamed("En\x01gine"),
                  "@place: malformed XML: character U+0001, which XML does not allow; expected "
                  "text without it",
                  "\x01"},
        VTextCase{"LineEndInAName", WithEngineNamed("En&#10;gine"),
                  "@line: <SHORT-NAME> \"En\\ngine\" holds the control character U+000A" +
                      kNotPrintable,
                  "En&#10;gine"},
        VTextCase{"TerminalControlInAName", WithEngineNamed("&#x9B;2J"),
                  "@line: <SHORT-NAME> \"\\u009B2J\" holds the control character U+009B" +
                      kNotPrintable,
                  "&#x9B;"},
        // The bytes on either side of what passes at a look: DEL, a vertical tab, a tab in a
        // name, a C1 control of two bytes in one.
        VTextCase{"DeleteInAName", WithEngineNamed("En\x7Fgine"),
                  "@line: <SHORT-NAME> \"En\\x7Fgine\" holds the control character U+007F" +
                      kNotPrintable,
                  "En\x7Fgine"},
        VTextCase{"VerticalTab", WithEngineNamed("En\x0Bgine"),
                  "@place: malformed XML: character U+000B, which XML does not allow; expected "
                  "text without it",
                  "\x0B"},
        VTextCase{"TabInAName", WithEngineNamed("En\tgine"),
                  "@line: <SHORT-NAME> \"En\\x09gine\" holds the control character U+0009" +
                      kNotPrintable,
                  "En\tgine"},
        VTextCase{"NextLineInAName", WithEngineNamed("En\xC2\x85gine"),
                  "@line: <SHORT-NAME> \"En\\u0085gine\" holds the control character U+0085" +
                      kNotPrintable,
                  "En\xC2\x85gine"},
        VTextCase{"InvalidUtf8", WithEngineNamed("En\xC3\x28gine"),
                  "@place: not valid UTF-8 (byte 0xC3); expected UTF-8 text", "\xC3"},
        VTextCase{"Utf16", Utf16LittleEndian(TwoEcus()),
                  "line 1, column 1: encoded in UTF-16 (little-endian); expected UTF-8, the only "
                  "encoding read",
                  ""},
        VTextCase{"DeclaredLatin1", Replaced(TwoEcus(), "UTF-8", "ISO-8859-1"),
                  "@place: declares the encoding \"ISO-8859-1\"; expected UTF-8, the only encoding "
                  "read",
                  "ISO-8859-1"},
        VTextCase{"AttributeGivenTwice",
                  Replaced(TwoEcus(), "<PROTOCOL ID=\"PR\"", "<PROTOCOL ID=\"PR\" ID=\"PR2\""),
                  "@place: malformed XML: attribute \"ID\" given twice in one element; expected "
                  "each attribute once",
                  "ID=\"PR2\""},
        VTextCase{"AngleInAnAttribute",
                  Replaced(TwoEcus(), "<PROTOCOL ID=\"PR\"", "<PROTOCOL ID=\"P<R\""),
                  "@place: malformed XML: \"<\" in an attribute value; expected it written as "
                  "&lt;",
                  "<R\""},
        VTextCase{"ShortNameLongerThanOdxAllows", WithEngineNamed(std::string(129, 'E')),
                  "@line: <SHORT-NAME> of 129 characters; expected at most 128", "EEEE"},
        VTextCase{"DoubleHyphenInAComment",
                  Replaced(TwoEcus(), kEngineName, kEngineName + std::string("<!-- --gateway -->")),
                  "@place: malformed XML: \"--\" inside a comment; expected a comment without it",
                  "--gateway"},
        VTextCase{"CommentEndingInThreeHyphens",
                  Replaced(TwoEcus(), kEngineName, kEngineName + std::string("<!-- gateway --->")),
                  "@place: malformed XML: \"--\" inside a comment; expected a comment without it",
                  "--->"},
        VTextCase{"EndOfCdataInText", WithEngineNamed("Engine]]>"),
                  "@place: malformed XML: \"]]>\" in text; expected it written as ]]&gt;", "]]>"},
        VTextCase{"DeclarationWithoutVersion",
                  Replaced(TwoEcus(), "<?xml version=\"1.0\" ", "<?xml "),
                  "@place: " + kNoDeclaration, "encoding"},
        VTextCase{"DeclarationInCapitals", Replaced(TwoEcus(), "<?xml ", "<?XML "),
                  "@place: " + kNoDeclaration, "<?XML"},
        VTextCase{"NoSpaceBeforeTheEncoding", Replaced(TwoEcus(), "\" encoding=", "\"encoding="),
                  "@place: " + kNoDeclaration, "encoding"},
        VTextCase{"StandaloneNeitherYesNorNo",
                  Replaced(TwoEcus(), "\"UTF-8\"", "\"UTF-8\" standalone=\"maybe\""),
                  "@place: " + kNoDeclaration, "maybe"},
        VTextCase{"LongIdRefNamingNothing",
                  Replaced(TwoEcus(), "<PARENT-REF ID-REF=\"FG\">",
                           "<PARENT-REF ID-REF=\"" + std::string(100000, 'F') + "\">"),
                  "@line: ID-REF \"" + std::string(kMaxQuoted, 'F') +
                      "...\" (100000 bytes) names nothing; expected the ID of a PROTOCOL, a "
                      "FUNCTIONAL-GROUP, a BASE-VARIANT, an ECU-VARIANT or an ECU-SHARED-DATA of "
                      "the files read",
                  "FFFF"},
        VTextCase{"LongValueThatIsNoNumber",
                  Replaced(TwoEcus(), ">2016<", ">" + std::string(100000, '7') + "x<"),
                  "@line: value \"" + std::string(kMaxQuoted, '7') +
                      "...\" (100001 bytes) of CP_CanPhysReqId: expected an A_UINT32 number",
                  "7777"},
        VTextCase{"LongTagInPlaceOfAValue",
                  Replaced(TwoEcus(), "<SIMPLE-VALUE>2016</SIMPLE-VALUE>",
                           "<" + std::string(100000, 'T') + "/>"),
                  "@line: <COMPARAM-REF> for CP_CanPhysReqId without a value: found only <" +
                      std::string(kMaxQuoted, 'T') + "... (100000 bytes)>; expected a SIMPLE-VALUE",
                  "TTTT"},
        VTextCase{"LongNameOfTheRootElement", "<" + std::string(100000, 'R') + "/>",
                  "@line: root element <" + std::string(kMaxQuoted, 'R') +
                      "... (100000 bytes)>; expected <ODX>",
                  "R"},
        VTextCase{"LongDeclaredEncoding", Replaced(TwoEcus(), "UTF-8", std::string(100000, 'L')),
                  "@place: declares the encoding \"" + std::string(kMaxQuoted, 'L') +
                      "...\" (100000 bytes); expected UTF-8, the only encoding read",
                  "LLLL"}),
    [](const testing::TestParamInfo<VTextCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

// Printable text is let pass eight bytes at a time: a control character is refused in whichever
// of the eight it stands, in the file as in a name.
TEST_F(OdxFileTest, ControlCharacterIsRefusedWhereverItStandsInEightBytes)
{
    // Sixteen neighbouring positions meet each of the eight places in a block twice, wherever in
    // the file the name happens to start. U+0001 is refused as malformed XML, U+007F only as part
    // of a name, so the two controls exercise both checks.
    for (std::size_t at = 0; at < 16; ++at)
        for (const auto& [pControl, pProblem] :
             {std::make_pair("\x01", "malformed XML: character U+0001, which XML does not allow"),
              std::make_pair("\x7F", "holds the control character U+007F")})
        {
            // Exactly 16 bytes long, so each value of at is a valid index, and built anew in each
            // round so that it holds a single control character.
            std::string name = "EngineOfSixteen!";
            name.replace(at, 1, pControl);
            // The whole loop is one test, so without the trace a failure would not tell which
            // position and which character it belongs to.
            SCOPED_TRACE(testing::Message() << "byte " << at << ": " << pProblem);
            EXPECT_THAT(ErrorOfLoading(WriteOdxD(WithEngineNamed(name))), HasSubstr(pProblem));
        }
}

// Tabs and line ends pass with printable text eight bytes at a time: a control character or a
// byte that is not UTF-8 among them is refused in whichever of the eight it stands.
TEST_F(OdxFileTest, ControlCharacterAmongTabsAndLineEndsIsRefusedWhereverItStands)
{
    // Same walk over 16 positions as for the name, but in the white space between elements, where
    // tabs and line ends are legal and only the byte put in can be the cause of the refusal.
    for (std::size_t at = 0; at < 16; ++at)
        for (const auto& [pByte, pProblem] :
             {std::make_pair("\x01", "malformed XML: character U+0001, which XML does not allow"),
              std::make_pair("\x0B", "malformed XML: character U+000B, which XML does not allow"),
              std::make_pair("\x1F", "malformed XML: character U+001F, which XML does not allow"),
              std::make_pair("\x80", "not valid UTF-8 (byte 0x80)")})
        {
            // Sixteen bytes mixing tabs, line feeds, carriage returns and spaces, so that the bad
            // byte gets different neighbours as it moves. Keep the length when changing it:
            // replace throws for a position beyond the end.
            std::string layout = "\t\n\r  \t\t\n\r\n  \t \n ";
            layout.replace(at, 1, pByte);
            SCOPED_TRACE(testing::Message() << "byte " << at << ": " << pProblem);
            // Only the cause is compared, because the line varies: the byte put in may have taken
            // the place of a line end. The lone 0x80 is refused since it can only continue a UTF-8
            // sequence, not begin one.
            EXPECT_THAT(
                ErrorOfLoading(WriteOdxD(Replaced(TwoEcus(), kEngineName, layout + kEngineName))),
                HasSubstr(pProblem));
        }
}

// The accepting side of the limit; the case ShortNameLongerThanOdxAllows holds the refusing side
// with 129 characters.
TEST_F(OdxFileTest, ShortNameOfTheLongestLengthIsAName)
{
    const std::string name(128, 'E');

    EXPECT_EQ(LoadLayers(WithEngineNamed(name)).mEcus[0].mId.mKey, name);
}

TEST_F(OdxFileTest, ReferencesThatXmlDefinesAreRead)
{
    // Covers a decimal reference (&#69; is E), a hexadecimal one (&#x67; is g) and the five names
    // XML defines. The comment at the end holds a bare & and <, which are legal there and must
    // neither be refused nor end up in the name.
    const VSubnetComParamConfigColl config =
        LoadLayers(WithEngineNamed("&#69;n&#x67;ine&amp;&lt;&gt;&quot;&apos;<!-- & < -->"));

    EXPECT_EQ(config.mEcus[0].mId.mKey, "Engine&<>\"'");
}

// A text written in pieces, split by comments, processing instructions or CDATA sections, is
// read as the one text it is.
struct VPiecesCase
{
    const char* mpName;
    // Its first occurrence is replaced, and a needle that is missing makes Replaced throw.
    std::string mNeedle;    // in TwoEcus()
    std::string mWritten;   // in its place
    // Chooses what the test looks at: a parameter's value if set, the key made from the SHORT-NAME
    // if null.
    const char* mpComParam; // of Engine; null: Engine's key
    std::string mRead;
};

void PrintTo(const VPiecesCase& piecesCase, std::ostream* pOut)
{
    *pOut << piecesCase.mpName;
}

// A suite of its own, since its parameter type differs and its texts must load where those of
// OdxHostileTextTest must fail.
class OdxTextInPiecesTest : public OdxFileTest, public testing::WithParamInterface<VPiecesCase>
{
};

TEST_P(OdxTextInPiecesTest, IsReadWhole)
{
    const VPiecesCase& c = GetParam();
    const VSubnetComParamConfigColl config = LoadLayers(Replaced(TwoEcus(), c.mNeedle, c.mWritten));

    // Has to be an ASSERT: the next statement indexes mEcus[0], which must not happen on an empty
    // list.
    ASSERT_EQ(config.mEcus.size(), 2u);
    EXPECT_EQ(c.mpComParam ? ValueOf(config.mEcus[0].mComParams, c.mpComParam)
                           : std::string(config.mEcus[0].mId.mKey),
              c.mRead);
}

// The angle brackets belong to the tags around the value. They pin the needle to a complete value,
// and each replacement has to put them back.
const std::string kEngineValue = ">2016<";

// The pieces are joined in order with nothing added or dropped: "20", a comment and "16" give
// 2016, while a single space between two comments or CDATA sections stays, as in "Engine Control".
// In MarkupInACdataSectionIsText the &amp; inside the section is kept as five characters, and the
// one behind it is resolved to &.
INSTANTIATE_TEST_SUITE_P(
    Pieces, OdxTextInPiecesTest,
    testing::Values(VPiecesCase{"ValueSplitByAComment", kEngineValue, ">20<!-- c -->16<",
                                "CP_CanPhysReqId", "2016"},
                    VPiecesCase{"ValueSplitByAProcessingInstruction", kEngineValue,
                                ">20<?pi x?>16<", "CP_CanPhysReqId", "2016"},
                    VPiecesCase{"ValueEndingInACdataSection", kEngineValue, ">20<![CDATA[16]]><",
                                "CP_CanPhysReqId", "2016"},
                    VPiecesCase{"ValueOfManyPieces", kEngineValue,
                                "><!---->2<?a?>0<![CDATA[1]]><!---->6<", "CP_CanPhysReqId", "2016"},
                    VPiecesCase{"NameEndingInACdataSection", kEngineName,
                                "<SHORT-NAME>Engine<![CDATA[Control]]></SHORT-NAME>", nullptr,
                                "EngineControl"},
                    VPiecesCase{"SpaceBetweenCdataSections", kEngineName,
                                "<SHORT-NAME><![CDATA[Engine]]> <![CDATA[Control]]></SHORT-NAME>",
                                nullptr, "Engine Control"},
                    VPiecesCase{"SpaceBetweenComments", kEngineName,
                                "<SHORT-NAME>Engine<!-- a --> <!-- b -->Control</SHORT-NAME>",
                                nullptr, "Engine Control"},
                    VPiecesCase{"MarkupInACdataSectionIsText", kEngineName,
                                "<SHORT-NAME><![CDATA[E&amp;<x/>]]>&amp;</SHORT-NAME>", nullptr,
                                "E&amp;<x/>&"}),
    [](const testing::TestParamInfo<VPiecesCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFileTest, FileNameOfTheCatalogueInPiecesIsReadWhole)
{
    // Entry 0 is the catalogue. The comment splits the file name it lists, so the two ECUs are
    // found only if "Layers" and ".odx-d" are joined again before the archive is searched.
    VEntries entries = Entries(TwoEcus());
    entries[0].second = Replaced(entries[0].second, "<FILE>Layers.odx-d</FILE>",
                                 "<FILE>Layers<!-- x -->.odx-d</FILE>");

    EXPECT_EQ(LoadConfigFile(WritePdx(entries)).mEcus.size(), 2u);
}

// The tree is parsed from the text without the comments and CDATA marks, and its places are still
// those of the file.
TEST_F(OdxFileTest, LayerNamedInPiecesIsNamedWholeAtItsLineInTheFile)
{
    // The first comment moves the layer two lines down and the second stands inside its name.
    // Having no parent, the layer is refused, which yields a message that must show both its
    // joined name and its line.
    const std::string layers = Container(
        "<!--\n\n-->" + Bases(Replaced(Base("Engine", ""), "<SHORT-NAME>Engine",
                                       "<SHORT-NAME><!--\n-->Engine<![CDATA[Control]]>")));
    const std::string path = WriteOdxD(layers);

    // The line is taken from the text as written, comments included. The space in the needle keeps
    // it from matching a longer tag such as <BASE-VARIANTS>.
    EXPECT_EQ(ErrorOfLoading(path), path + ": " + LineOf(layers, "<BASE-VARIANT ") +
                                        ": <BASE-VARIANT> EngineControl inherits from no "
                                        "PROTOCOL; expected PARENT-REFs that reach one");
}

TEST_F(OdxFileTest, ParseErrorBehindCommentsAndCdataIsPlacedInTheFile)
{
    // The & and < in the CDATA section are plain text and must not be reported. The fault is the
    // closing tag, whose name has an X too many, and it stands one line further down because of
    // the comment.
    const std::string layers = Replaced(TwoEcus(), "<SHORT-NAME>Gearbox</SHORT-NAME>",
                                        "<!--\n--><SHORT-NAME><![CDATA[&<]]>Gearbox</SHORT-NAMEX>");
    const std::string path = WriteOdxD(layers);

    // The place expected is that of the tag's name, two bytes behind the "</" that opens it.
    EXPECT_EQ(ErrorOfLoading(path), path + ": " + PlaceOf(layers, "SHORT-NAMEX") +
                                        ": malformed XML: Start-end tags mismatch; expected "
                                        "well-formed XML");
}

TEST_F(OdxFileTest, LongEntryNameIsShortenedInTheMessage)
{
    // 1000 letters and the six of ".odx-d" make the 1006 bytes that the message states.
    const std::string name = std::string(1000, 'L') + ".odx-d";
    VEntries entries = Entries(TwoEcus() + "trailing");
    // The entry and its line in the catalogue are renamed together; otherwise the load would
    // stumble over the catalogue and not reach the trailing text.
    entries[1].first = name;
    entries[0].second = Catalog({name, "Subset.odx-cs", "Stacks.odx-c", "DoIp.odx-cs"});
    const std::string path = WritePdx(entries);

    EXPECT_EQ(ErrorOfLoading(path),
              path + ": " + std::string(kMaxQuoted, 'L') +
                  "... (1006 bytes): " + PlaceOf(entries[1].second, "trailing") +
                  ": malformed XML: content after the root element; expected nothing but "
                  "comments after it");
}

struct VValueCase
{
    const char* mpName;
    const char* mpType; // the BASE-DATA-TYPE of every parameter of the subset
    const char* mpValue;
    // Compared as text, so it also fixes the spelling: 0100 becomes 100, while 0x7E0 and 2.5e-3
    // stay as they were written.
    const char* mpRead; // the value the ECU gets; null: refused
};

void PrintTo(const VValueCase& valueCase, std::ostream* pOut)
{
    *pOut << valueCase.mpName;
}

class OdxValueTypeTest : public OdxFileTest, public testing::WithParamInterface<VValueCase>
{
};

TEST_P(OdxValueTypeTest, ValueIsReadOnlyAsANumberOfItsType)
{
    const VValueCase& c = GetParam();
    const std::string layers =
        Container(Protocols(Protocol("PR", "CAN")) +
                  Bases(Base("Engine", Parent("PR"), Ref("CP_P2Max", c.mpValue))));
    const std::string path = WriteOdxD(layers);
    // Must happen before either load below. Replaced changes the first A_UINT32 only, so that one
    // has to be the type that CP_P2Max uses.
    mDirectory.Write("Subset.odx-cs", Replaced(Subset(), "A_UINT32", c.mpType));

    if (!c.mpRead)
    {
        EXPECT_EQ(ErrorOfLoading(path), path + ": " + LineOf(layers, "<SIMPLE-VALUE>") +
                                            ": value \"" + c.mpValue +
                                            "\" of CP_P2Max: expected an " + c.mpType + " number");
        // Going on would load a file that is refused and compare with a null pointer.
        return;
    }
    EXPECT_EQ(ValueOf(LoadConfigFile(path).mEcus[0].mComParams, "CP_P2Max"), c.mpRead);
}

// The limits are tried from both sides where it matters: 4294967295 is 2^32 - 1 and passes,
// 4294967296 does not; -2147483648 is -2^31, and 2147483648 is one above the largest A_INT32. 1e39
// exceeds a single, whose largest value is about 3.4e38, though a double could hold it. Spellings
// that strtod would take, such as nan, inf and 0x1p3, are refused. A leading zero does not mean
// octal, in which 0100 would be 64 and 0999 no number.
INSTANTIATE_TEST_SUITE_P(
    Values, OdxValueTypeTest,
    testing::Values(VValueCase{"LargestUInt32", "A_UINT32", "4294967295", "4294967295"},
                    VValueCase{"UInt32OneTooLarge", "A_UINT32", "4294967296", nullptr},
                    VValueCase{"UInt32FarTooLarge", "A_UINT32", "99999999999", nullptr},
                    VValueCase{"NegativeUInt32", "A_UINT32", "-1", nullptr},
                    VValueCase{"LeadingZeroIsDecimal", "A_UINT32", "0100", "100"},
                    VValueCase{"LeadingZeroBeforeANine", "A_UINT32", "0999", "999"},
                    VValueCase{"Hexadecimal", "A_UINT32", "0x7E0", "0x7E0"},
                    VValueCase{"SmallestInt32", "A_INT32", "-2147483648", "-2147483648"},
                    VValueCase{"Int32OneTooLarge", "A_INT32", "2147483648", nullptr},
                    VValueCase{"Float", "A_FLOAT64", "2.5e-3", "2.5e-3"},
                    VValueCase{"NotANumber", "A_FLOAT64", "nan", nullptr},
                    VValueCase{"Infinity", "A_FLOAT64", "inf", nullptr},
                    VValueCase{"NegativeInfinity", "A_FLOAT64", "-INF", nullptr},
                    VValueCase{"HexadecimalFloat", "A_FLOAT64", "0x1p3", nullptr},
                    VValueCase{"FloatBeyondDouble", "A_FLOAT64", "1e999", nullptr},
                    VValueCase{"FloatBeyondSingle", "A_FLOAT32", "1e39", nullptr},
                    VValueCase{"FloatWithoutDigits", "A_FLOAT64", ".e1", nullptr}),
    [](const testing::TestParamInfo<VValueCase>& caseInfo)
    { return std::string(caseInfo.param.mpName); });

TEST_F(OdxFileTest, UnsegmentedIdentifierWithALeadingZeroIsDecimal)
{
    // 0999 would be no valid number if the leading zero were read as octal, because 9 is no octal
    // digit.
    const VSubnetComParamConfigColl config =
        LoadLayers(Container(Protocols(Protocol("PR", "CAN")) +
                             Bases(Base("Hub", Parent("PR"), Table({{"A", "2024", "0999"}})))));

    ASSERT_EQ(config.mEcus[0].mReceivers.size(), 2u);
    // The "=" before and the brace after 999 enclose the complete value, so a table that kept 0999
    // would not match.
    EXPECT_THAT(ValueOf(config.mEcus[0].mComParams, "CP_UniqueRespIdTable"),
                HasSubstr("CP_CanRespUUDTId=999}"));
}

TEST_F(OdxFileTest, ValuesCopiedToEveryEcuAreBoundedTogether)
{
    // Each of the 80 ECUs inherits the protocol's table with its text of 1 MiB. The budget of
    // 67108864 bytes is 64 MiB, so the copies alone, 80 MiB, exceed it although the file holds the
    // text once.
    std::string bases;
    for (int index = 0; index < 80; ++index)
        bases += Base("Ecu" + std::to_string(index), Parent("PR"));
    const std::string path = WriteOdxD(Container(
        Protocols(Protocol("PR", "CAN", Table({{std::string(1024u * 1024u, 'x'), "2024"}}))) +
        Bases(bases)));

    // The message is checked in two parts, each from a load of its own, which leaves open what
    // stands between them.
    EXPECT_THAT(ErrorOfLoading(path),
                HasSubstr(": the reading runs out of its budget of 67108864 bytes (16 for each of "
                          "the "));
    EXPECT_THAT(ErrorOfLoading(path),
                HasSubstr(" with the parameter values copied to ECUs and groups; expected ODX "
                          "that makes less of its size"));
}

TEST_F(OdxFileTest, FifoGivenAsTheOdxDIsRefusedAndOneBesideItPassedOver)
{
    const std::string fifo = mDirectory.PathOf("Pipe.odx-d");
    // Opening a FIFO to read normally waits for a writer, and there is none here: a reader that
    // opened the path before looking at its type would hang this test. Mode 0600 lets the owner
    // read it, so missing permission is not the cause of the refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(mDirectory.PathOf("Pipe.odx-cs").c_str(), 0600), 0);

    EXPECT_EQ(ErrorOfLoading(fifo),
              fifo + ": is not a regular file (a FIFO, device or socket); expected a file");
    // Both FIFOs are still in mDirectory at this point.
    EXPECT_EQ(LoadLayers(TwoEcus()).mEcus.size(), 2u);
}

TEST(OdxConfigWriterTest, TextThatIsNoUtf8IsRefusedByTheWriterWithItsOwnError)
{
    VSubnetComParamConfigColl config;
    // The byte FF occurs nowhere in valid UTF-8.
    config.mBusSystem = VResourceDesc{"Bus\xFF", "BusSystem", ""};

    try
    {
        // Only VConfigFileError is caught. An exception of another type would leave the test body
        // and fail it, which is how the test insists on the writer's own error.
        WriteConfigJson(config);
        ADD_FAILURE() << "written";
    }
    catch (const VConfigFileError& error)
    {
        EXPECT_THAT(error.GetMessage().c_str(), HasSubstr("cannot be written as JSON"));
    }
}

} // namespace
