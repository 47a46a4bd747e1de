// The services of ODX data: loading every service of every ECU against parsing the same files'
// XML alone, and decoding a response against copying its bytes into a result. Each pair is run on
// generated data of 1,000 ECUs that inherit 200 services from their protocol, and on the file
// that HARWICK_ODX_SERVICES_FILE names (a PDX or .odx-d, such as a field file), if any; the XML
// of a PDX is parsed alone from the directory it is unpacked into that HARWICK_ODX_SERVICES_XML
// names.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "OdxServices/VOdxServices.h"

namespace
{

// Decoding the generated data asks for E7 and S7, so both counts must stay above 7. kServices can
// be at most 4096, since the identifiers start at 0xF000 and have to fit in two bytes.
const int kEcus = 1000;
const int kServices = 200;

// One loop builds the services, requests and responses together, so that the same number links
// them: DS7 refers to RQ7 and PR7. The protocol's own id is PR without a number, which keeps it
// apart from the responses' ids.
std::string Generated()
{
    const std::string codedType = "<DIAG-CODED-TYPE BASE-DATA-TYPE=\"A_UINT32\" "
                                  "xsi:type=\"STANDARD-LENGTH-TYPE\"><BIT-LENGTH>16</BIT-LENGTH>"
                                  "</DIAG-CODED-TYPE>";
    const auto coded = [&codedType](const char* name, unsigned byte, unsigned value)
    {
        // The service ids take a byte, the identifiers two.
        std::string type = codedType;
        // The search includes the angle brackets, so that only the bit length itself is matched:
        // at byte 0, ">16<" becomes ">8<". It works on a copy, because the data object U16 also
        // uses codedType and needs its 16 bits.
        if (byte == 0)
            type.replace(type.find(">16<"), 4, ">8<");
        return std::string("<PARAM xsi:type=\"CODED-CONST\"><SHORT-NAME>") + name +
               "</SHORT-NAME><BYTE-POSITION>" + std::to_string(byte) +
               "</BYTE-POSITION><CODED-VALUE>" + std::to_string(value) + "</CODED-VALUE>" + type +
               "</PARAM>";
    };
    // Byte 3 is the first one free after the service id (byte 0) and the identifier (bytes 1 and
    // 2). With 16 bits the value ends the response at five bytes.
    const std::string value = "<PARAM xsi:type=\"VALUE\"><SHORT-NAME>Value</SHORT-NAME>"
                              "<BYTE-POSITION>3</BYTE-POSITION><DOP-REF ID-REF=\"U16\"/></PARAM>";
    std::string comms, requests, responses;
    for (int i = 0; i < kServices; ++i)
    {
        const std::string n = std::to_string(i);
        comms += "<DIAG-SERVICE ID=\"DS" + n + "\"><SHORT-NAME>S" + n +
                 "</SHORT-NAME><REQUEST-REF ID-REF=\"RQ" + n +
                 "\"/><POS-RESPONSE-REFS><POS-RESPONSE-REF ID-REF=\"PR" + n +
                 "\"/></POS-RESPONSE-REFS></DIAG-SERVICE>\n";
        // For i = 7 this describes the request 22 F0 07.
        requests += "<REQUEST ID=\"RQ" + n + "\"><SHORT-NAME>RQ" + n + "</SHORT-NAME><PARAMS>" +
                    coded("SID", 0, 0x22) + coded("DID", 1, 0xF000 + i) + "</PARAMS></REQUEST>\n";
        // The identifier is not a constant here but is matched to two request bytes from position
        // 1, so the response of S7 has to carry F0 07 after its 62.
        responses += "<POS-RESPONSE ID=\"PR" + n + "\"><SHORT-NAME>PR" + n +
                     "</SHORT-NAME><PARAMS>" + coded("SID", 0, 0x62) +
                     "<PARAM xsi:type=\"MATCHING-REQUEST-PARAM\"><SHORT-NAME>DID</SHORT-NAME>"
                     "<BYTE-POSITION>1</BYTE-POSITION><REQUEST-BYTE-POS>1</REQUEST-BYTE-POS>"
                     "<BYTE-LENGTH>2</BYTE-LENGTH></PARAM>" +
                     value + "</PARAMS></POS-RESPONSE>\n";
    }
    // The variants hold nothing but a parent reference, so their services can only come through
    // the protocol.
    std::string bases;
    for (int i = 0; i < kEcus; ++i)
        bases += "<BASE-VARIANT ID=\"E" + std::to_string(i) + "\"><SHORT-NAME>E" +
                 std::to_string(i) +
                 "</SHORT-NAME><PARENT-REFS><PARENT-REF ID-REF=\"PR\"/></PARENT-REFS>"
                 "</BASE-VARIANT>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ODX MODEL-VERSION=\"2.2.0\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<DIAG-LAYER-CONTAINER ID=\"DLC\"><SHORT-NAME>Layers</SHORT-NAME><PROTOCOLS>"
           "<PROTOCOL ID=\"PR\"><SHORT-NAME>PR</SHORT-NAME><DIAG-DATA-DICTIONARY-SPEC>"
           "<DATA-OBJECT-PROPS><DATA-OBJECT-PROP ID=\"U16\"><SHORT-NAME>U16</SHORT-NAME>"
           "<COMPU-METHOD><CATEGORY>IDENTICAL</CATEGORY></COMPU-METHOD>" +
           codedType +
           "<PHYSICAL-TYPE BASE-DATA-TYPE=\"A_UINT32\"/></DATA-OBJECT-PROP></DATA-OBJECT-PROPS>"
           "</DIAG-DATA-DICTIONARY-SPEC><DIAG-COMMS>" +
           comms + "</DIAG-COMMS><REQUESTS>" + requests + "</REQUESTS><POS-RESPONSES>" + responses +
           "</POS-RESPONSES></PROTOCOL></PROTOCOLS><BASE-VARIANTS>" + bases +
           "</BASE-VARIANTS></DIAG-LAYER-CONTAINER></ODX>\n";
}

// The generated data, written once beside the working directory's other files.
const std::string& GeneratedPath()
{
    // The static is initialized on the first call only, so later callers get the name without
    // another write. The temporary stream is closed at the end of its statement, so the file is
    // complete before anyone reads it. The name is relative, so the working directory must not
    // change during the run.
    static const std::string path = []
    {
        const std::string name = "harwick-odx-services-bench.odx-d";
        std::ofstream(name, std::ios::binary) << Generated();
        return name;
    }();
    return path;
}

std::string FieldPath()
{
    // A std::string must not be made from a null pointer, so an unset variable becomes an empty
    // path, which main takes as no field file.
    const char* pPath = std::getenv("HARWICK_ODX_SERVICES_FILE");
    return pPath ? pPath : "";
}

std::string PathOf(int which)
{
    return which == 0 ? GeneratedPath() : FieldPath();
}

void LoadServices(benchmark::State& state)
{
    // Resolved before the loop, so that generating and writing the data is not timed.
    const std::string path = PathOf(static_cast<int>(state.range(0)));
    std::size_t services = 0;
    for (auto _ : state)
    {
        // A new catalog in each iteration puts its construction and destruction into the measured
        // time.
        const VOdxServiceCatalog catalog(path);
        // Reset each time, so that the counter gives the services of one load and not the sum over
        // the iterations.
        services = 0;
        for (const std::string& ecu : catalog.Ecus())
            services += catalog.Services(ecu).size();
        benchmark::DoNotOptimize(services);
    }
    state.counters["services"] = static_cast<double>(services);
}

std::string TextOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The ODX files of the unpacked PDX, in name order.
std::vector<std::string> FieldXml()
{
    // Must be set: main registers the field run of ParseXmlOnly only if it is.
    const char* pDirectory = std::getenv("HARWICK_ODX_SERVICES_XML");
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(pDirectory))
    {
        const std::string extension = entry.path().extension().string();
        if (extension == ".odx-d" || extension == ".odx-c" || extension == ".odx-cs")
            paths.push_back(entry.path());
    }
    // A directory iterator promises no order, so sorting gives each run the same sequence.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const std::filesystem::path& path : paths)
        texts.push_back(TextOf(path));
    return texts;
}

void ParseXmlOnly(benchmark::State& state)
{
    // The texts are in memory before timing starts, so this measures parsing without file access,
    // while LoadServices hands over a path and pays for the reading too.
    const std::vector<std::string> texts =
        state.range(0) == 0 ? std::vector<std::string>{TextOf(GeneratedPath())} : FieldXml();
    // Without this check the loop would have nothing to parse and would report a meaningless time.
    if (texts.empty())
    {
        state.SkipWithError("no .odx-d, .odx-c or .odx-cs file in HARWICK_ODX_SERVICES_XML");
        return;
    }
    for (auto _ : state)
        for (const std::string& xml : texts)
        {
            // load_buffer parses a copy and leaves the text intact for the next iteration. Each
            // tree is freed before the next file is parsed, and that is timed as well.
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
        }
}

// What is decoded: generated, or the field file's ECU, service and response that
// HARWICK_ODX_SERVICES_DECODE names ("FLXC1000 ActiveDiagnosticSessionDataIdentifier_Read
// 62F18603").
struct VDecodeCase
{
    std::string mEcu;
    std::string mService;
    std::vector<std::uint8_t> mResponse;
};

VDecodeCase DecodeCaseOf(int which)
{
    // S7 has the identifier 0xF000 + 7, hence F0 07 after the 62; the last two bytes are the value
    // 0x1234, which is 4660.
    if (which == 0)
        return VDecodeCase{"E7", "S7", {0x62, 0xF0, 0x07, 0x12, 0x34}};
    // Extraction splits at white space, so the names cannot contain spaces and the hex digits must
    // form one word. The variable must be set, which main checks before it registers the field
    // runs.
    std::istringstream words(std::getenv("HARWICK_ODX_SERVICES_DECODE"));
    VDecodeCase decodeCase;
    std::string hex;
    words >> decodeCase.mEcu >> decodeCase.mService >> hex;
    decodeCase.mResponse = OdxBytesOfHex(hex);
    return decodeCase;
}

void DecodeResponse(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    // Loaded once outside the loop, so that only Decode is timed.
    const VOdxServiceCatalog catalog(PathOf(which));
    const VDecodeCase decodeCase = DecodeCaseOf(which);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            catalog.Decode(decodeCase.mEcu, decodeCase.mService, decodeCase.mResponse));
    // One more decoding after the loop supplies the count without adding to the time.
    state.counters["values"] = static_cast<double>(
        catalog.Decode(decodeCase.mEcu, decodeCase.mService, decodeCase.mResponse).mValues.size());
}

// What decoding is held against: the response's bytes copied into a result of one value.
void CopyResponse(benchmark::State& state)
{
    // Taken from the same case as DecodeResponse with the same argument, so both handle equal
    // bytes.
    const std::vector<std::uint8_t> response =
        DecodeCaseOf(static_cast<int>(state.range(0))).mResponse;
    for (auto _ : state)
    {
        // Made anew each time, so that building and destroying a result counts here as it does for
        // Decode.
        VOdxDecoded decoded;
        decoded.mValues.push_back(VOdxValue{
            "Value", EOdxValueKind::eBytes, std::string(response.begin(), response.end()), "", {}});
        benchmark::DoNotOptimize(decoded);
    }
}

} // namespace

BENCHMARK(ParseXmlOnly)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadServices)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeResponse)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyResponse)->Arg(0)->Unit(benchmark::kMicrosecond);

// The field runs depend on the environment, so they are registered here at run time, before the
// benchmarks are run, while those on generated data are registered statically.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!FieldPath().empty())
        benchmark::RegisterBenchmark("LoadServices/field", LoadServices)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond);
    if (std::getenv("HARWICK_ODX_SERVICES_XML"))
        benchmark::RegisterBenchmark("ParseXmlOnly/field", ParseXmlOnly)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond);
    // Decoding needs both the file to load and the case to decode; the copy is registered with it
    // so that the pair stays together.
    if (!FieldPath().empty() && std::getenv("HARWICK_ODX_SERVICES_DECODE"))
    {
        benchmark::RegisterBenchmark("DecodeResponse/field", DecodeResponse)
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("CopyResponse/field", CopyResponse)
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
