// The C interface from a C++ host: what needs threads or a component put in place at run time.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "HarwickManagerC/HarwickManagerC.h"
#include "Platform/SystemText.h"
#include "TempDirectory.h"

namespace
{

const std::string kVehicle = HARWICK_EXAMPLES_DIRECTORY "/vehicle.json";

// The number of ECUs of one open and close, or -1 with the message.
int CountEcusOf(const std::string& configPath, const harwick_options* pOptions = nullptr)
{
    harwick_network* pNetwork = nullptr;
    if (harwick_network_open(configPath.c_str(), pOptions, &pNetwork) != HARWICK_OK)
    {
        ADD_FAILURE() << harwick_last_error();
        return -1;
    }
    size_t count = 0;
    const harwick_status counted = harwick_network_ecu_count(pNetwork, &count);
    const harwick_status closed = harwick_network_close(pNetwork);
    return counted == HARWICK_OK && closed == HARWICK_OK ? static_cast<int>(count) : -1;
}

TEST(CApiHostTest, LastErrorBelongsToTheCallingThread)
{
    const harwick_ecu* pEcu = nullptr;
    ASSERT_EQ(HARWICK_ERROR_INVALID_ARGUMENT, harwick_network_find_ecu(nullptr, "Airbag", &pEcu));

    std::string otherBefore;
    std::string otherAfter;
    std::thread other(
        [&]
        {
            otherBefore = harwick_last_error();
            harwick_network_open(nullptr, nullptr, nullptr);
            otherAfter = harwick_last_error();
        });
    other.join();

    EXPECT_EQ("", otherBefore);
    EXPECT_EQ("harwick_network_open: config_path is null", otherAfter);
    EXPECT_STREQ("harwick_network_find_ecu: handle is null", harwick_last_error());
}

TEST(CApiHostTest, ThreadsThatOpenAtOnceEachGetTheirOwnNetwork)
{
    std::vector<int> counts(4, 0);
    std::vector<std::thread> threads;
    for (int& count : counts)
        threads.emplace_back(
            [&count]
            {
                for (int round = 0; round < 5 && count != -1; ++round)
                    count = CountEcusOf(kVehicle);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(4, 10), counts);
}

// A loader that fails in a way the library does not catch.
class VOutOfOrderLoader : public IComModuleLoader
{
public:
    IComModule* Load(const char*) override { throw std::runtime_error("loader out of order"); }
    void Unload(IComModule*) override {}
};

// The RTE builder loads its modules inside the director's build, which gives back what it made.
TEST(CApiHostTest, AnExceptionTheLibraryDoesNotExpectIsInternalAndLeavesNothingOpen)
{
    VOutOfOrderLoader loader;
    IComModuleLoader* pPrevious = SetComModuleLoader(&loader);
    harwick_network* pNetwork = nullptr;
    const harwick_status status = harwick_network_open(kVehicle.c_str(), nullptr, &pNetwork);
    const std::string message = harwick_last_error();
    SetComModuleLoader(pPrevious);

    EXPECT_EQ(HARWICK_ERROR_INTERNAL, status);
    EXPECT_EQ("harwick_network_open: loader out of order", message);
    EXPECT_EQ(nullptr, pNetwork);
    EXPECT_EQ(10, CountEcusOf(kVehicle));
}

// One name that the Western ANSI code page holds, and one that no single-byte code page does.
const char* const kNamesBeyondAscii[] = {"Fahrzeug-\xC3\xA4.json", "\xE8\xBB\x8A\xE4\xB8\xA1.json"};

TEST(CApiHostTest, OpensAConfigurationWhosePathHoldsCharactersBeyondAscii)
{
    const VTempDirectory directory("Pfad-\xC3\xA4");
    for (const char* name : kNamesBeyondAscii)
    {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(PathFromUtf8(kVehicle), PathFromUtf8(directory.PathOf(name)));
        EXPECT_EQ(10, CountEcusOf(directory.PathOf(name)));
    }
}

TEST(CApiHostTest, LoadsModulesFromADirectoryWhosePathHoldsCharactersBeyondAscii)
{
    const VTempDirectory directory("Module-\xE8\xBB\x8A");
    const std::filesystem::path copies = PathFromUtf8(directory.Path());
    for (const auto& entry : std::filesystem::directory_iterator(HARWICK_MODULE_DIRECTORY))
        if (entry.path().extension() == HARWICK_MODULE_SUFFIX)
            std::filesystem::copy_file(entry.path(), copies / entry.path().filename());
    const std::string modules = directory.Path();
    harwick_options options{};
    options.module_directory = modules.c_str();

    EXPECT_EQ(10, CountEcusOf(kVehicle, &options));
}

// A directory of archives, one per ECU as the field delivers them, opens as one vehicle.
TEST(CApiHostTest, OpensADirectoryOfPdxArchivesAsOneVehicle)
{
    if (!HARWICK_TEST_HAS_ODX_READER)
        GTEST_SKIP() << "this build has no ODX reader";
    const std::string archive = HARWICK_EXAMPLES_DIRECTORY "/odx/vehicle.pdx";
    const VTempDirectory directory;
    for (const char* name : {"a.pdx", "b.pdx"})
        std::filesystem::copy_file(PathFromUtf8(archive), PathFromUtf8(directory.PathOf(name)));

    const int ecus = CountEcusOf(archive);
    EXPECT_GT(ecus, 0);
    EXPECT_EQ(ecus, CountEcusOf(directory.Path()));
}

} // namespace
