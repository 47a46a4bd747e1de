// The ODX services through the C interface: listed, encoded, decoded and called on the simulated
// EngineControl of the example DoIP vehicle, in this process.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DoIpVehicle.h"
#include "HarwickManagerC/HarwickManagerC.h"
#include "ServicesVehicle.h"
#include "TempDirectory.h"

using testing::HasSubstr;

namespace
{

// Each test works on a network opened from a freshly written PDX file, with the simulated vehicle
// as its gateway. Call runs a service on EngineControl and hands the outcome to Taken, which
// checks the status, parses the JSON and frees the text. The opening is done in SetUp and not in a
// constructor because ASSERT macros return from the function, which a constructor does not allow;
// if one fails there, the test's body is skipped.
class CApiServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string path = mFiles.PathOf("Vehicle.pdx");
        // The file has to exist before the open below, which reads it from the same path.
        WriteServicesVehicle(ExamplesDirectory(), path, "");
        harwick_options options{};
        options.builder = HARWICK_BUILDER_DOIP;
        ASSERT_EQ(HARWICK_OK, harwick_network_open_gateway(path.c_str(), &options,
                                                           mVehicle.Gateway().c_str(), &mpNetwork))
            << harwick_last_error();
    }

    // Closed before the members are destroyed, while the simulated vehicle is still there. If
    // SetUp failed the handle is null, and closing that does nothing.
    ~CApiServicesTest() override { harwick_network_close(mpNetwork); }

    // The JSON of the call, which must succeed; read once the call has stored it.
    static nlohmann::json Taken(harwick_status status, char** ppText)
    {
        EXPECT_EQ(HARWICK_OK, status) << harwick_last_error();
        // A failed call has no text to parse, so the result is a JSON null; the status has already
        // been reported with the last error.
        if (status != HARWICK_OK)
            return nullptr;
        // The text is reached through a pointer to the caller's pointer. Callers write the library
        // call and &pText as two arguments of one call, and C++ does not fix which is evaluated
        // first, so pText passed by value might still be null.
        const nlohmann::json json = nlohmann::json::parse(*ppText);
        // Parsing has copied what it needs, so the library's text can be given back at once.
        harwick_free(*ppText);
        return json;
    }

    // Leaving out values passes null, for a service that needs none from the caller. A negative
    // response passes through here like a positive one, as the status is HARWICK_OK for both.
    nlohmann::json Call(const char* service, const char* values = nullptr)
    {
        char* pText = nullptr;
        return Taken(harwick_network_call(mpNetwork, "EngineControl", service, values, 0, &pText),
                     &pText);
    }

    VTempDirectory mFiles;
    VDoIpVehicle mVehicle;
    harwick_network* mpNetwork = nullptr;
};

} // namespace

TEST_F(CApiServicesTest, ListsTheServicesOfTheEcuWithTheirPrefixesAndParameters)
{
    char* pText = nullptr;
    const nlohmann::json services =
        Taken(harwick_network_services(mpNetwork, "EngineControl", &pText), &pText);
    ASSERT_TRUE(services.is_array());
    std::vector<std::string> names;
    // Name and prefix are joined so that one comparison covers both and the order of the services
    // too.
    for (const nlohmann::json& service : services)
        names.push_back(service["name"].get<std::string>() + " " +
                        service["prefix"].get<std::string>());
    EXPECT_EQ(
        (std::vector<std::string>{"VIN_Read 22F190", "Serial_Read 22F18C", "Version_Read 22F195",
                                  "Missing_Read 22F1AA", "Serial_Write 2EF18C"}),
        names);
    // Service 4 is Serial_Write, the last in the list above, and its parameter 2 is the value the
    // caller supplies. Whole objects are compared, so an extra key would fail the test as well.
    const nlohmann::json expected = {
        {"name", "Serial"}, {"kind", "VALUE"}, {"type", "A_UNICODE2STRING"}};
    EXPECT_EQ(expected, services[4]["request"]["params"][2]);
}

TEST_F(CApiServicesTest, EncodesFromJsonAndDecodesToJson)
{
    unsigned char* pBytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(HARWICK_OK, harwick_network_encode(mpNetwork, "EngineControl", "Serial_Write",
                                                 "{\"Serial\": \"AB-1\"}", &pBytes, &size))
        << harwick_last_error();
    // The prefix 2E F1 8C, then one byte for each character: although the parameter's type is
    // A_UNICODE2STRING, four characters take four bytes in the message.
    EXPECT_EQ((std::vector<unsigned char>{0x2E, 0xF1, 0x8C, 'A', 'B', '-', '1'}),
              std::vector<unsigned char>(pBytes, pBytes + size));
    // Bytes from encode are released with the same harwick_free as the JSON texts.
    harwick_free(pBytes);

    // A response made by hand, not one from the simulator. The last byte 0x41 is the letter A, so
    // the text decodes to ABA.
    const std::vector<unsigned char> response = {0x62, 0xF1, 0x8C, 'A', 'B', 0x41};
    char* pText = nullptr;
    const nlohmann::json decoded =
        Taken(harwick_network_decode(mpNetwork, "EngineControl", "Serial_Read", response.data(),
                                     response.size(), nullptr, 0, &pText),
              &pText);
    // Numbers come out in decimal: 98 is 0x62, and 61836 is 0xF18C, or 241 * 256 + 140. The units
    // object is present even when no parameter has a unit.
    const nlohmann::json expected = {{"response", "PR.Serial_Read"},
                                     {"positive", true},
                                     {"params", {{"SID", 98}, {"DID", 61836}, {"Serial", "ABA"}}},
                                     {"units", nlohmann::json::object()}};
    EXPECT_EQ(expected, decoded);
}

// What the ECU holds after a write (of the length it holds) is what the next read gives.
TEST_F(CApiServicesTest, CallsAServiceWithValuesThenReadsWhatItWrote)
{
    const nlohmann::json written = Call("Serial_Write", "{\"Serial\": \"ENG-000999\"}");
    EXPECT_EQ("PR.Serial_Write", written["response"]);
    // 0x2E + 0x40 = 0x6E, then the identifier. The answer to a write does not repeat the value,
    // which is why the test reads it back.
    EXPECT_EQ("6E F1 8C", written["bytes"]);
    const nlohmann::json read = Call("Serial_Read");
    EXPECT_EQ("EngineControl", read["ecu"]);
    EXPECT_EQ("ENG-000999", read["params"]["Serial"]);
    EXPECT_TRUE(read["positive"].get<bool>());
}

TEST_F(CApiServicesTest, ANegativeResponseIsAResultWithTheDatasNameForItsCode)
{
    // Taken accepts this only with HARWICK_OK, so the refusal by the ECU shows in the result's
    // fields and not in the status.
    const nlohmann::json result = Call("Missing_Read");
    EXPECT_FALSE(result["positive"].get<bool>());
    EXPECT_EQ("NR", result["response"]);
    EXPECT_EQ("7F 22 31", result["bytes"]);
    EXPECT_EQ("0x31", result["nrc"]);
    // Spelled with a capital R, as the vehicle's data names it; harwick_negative_response_name
    // gives the same code as requestOutOfRange.
    EXPECT_EQ("RequestOutOfRange", result["nrcName"]);
}

TEST_F(CApiServicesTest, RefusalsNameTheServiceOrTheValues)
{
    // Shared by all three calls and still null at the end: a refused call stores no text, so there
    // is nothing to free.
    char* pText = nullptr;
    EXPECT_EQ(HARWICK_ERROR_REFUSED,
              harwick_network_call(mpNetwork, "EngineControl", "Unknown_Read", nullptr, 0, &pText));
    EXPECT_THAT(harwick_last_error(),
                HasSubstr("harwick_network_call: layer EngineControl has no service"));
    // The text is valid JSON but an array, and values are looked up by name, so it counts as a
    // wrong argument and not as a refusal by the data.
    EXPECT_EQ(HARWICK_ERROR_INVALID_ARGUMENT,
              harwick_network_call(mpNetwork, "EngineControl", "Serial_Write", "[1]", 0, &pText));
    EXPECT_THAT(harwick_last_error(), HasSubstr("values_json is no JSON object"));
    // A name that is no ECU is HARWICK_ERROR_REFUSED for the service calls, whereas
    // harwick_network_request reports HARWICK_ERROR_NOT_FOUND for the same name.
    EXPECT_EQ(HARWICK_ERROR_REFUSED, harwick_network_services(mpNetwork, "Gearbox", &pText));
    EXPECT_EQ(nullptr, pText);
    // All of this was decided before anything was sent. It also holds that opening the network
    // sends no diagnostic message of its own.
    EXPECT_EQ(0u, mVehicle.Simulator().DiagnosticMessages());
}
