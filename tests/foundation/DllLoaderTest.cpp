#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "ComModule/VDllLoader.h"
#include "Mocks.h"
#include "PlatformProbe.h"
#include "TempDirectory.h"
#include "TestSeams.h"

namespace
{

const std::string kModuleDirectory = FOUNDATION_MODULE_DIRECTORY;
const char* const kModuleName = "FoundationTestModule.dll";
const std::string kModuleFile = FOUNDATION_TEST_MODULE_FILE;

// Every case runs with the standard loader and the test modules' directory.
class DllLoaderTest : public testing::Test
{
protected:
    DllLoaderTest() { SetComModuleDirectory(kModuleDirectory.c_str()); }
    ~DllLoaderTest() override { SetComModuleDirectory(nullptr); }
};

TEST_F(DllLoaderTest, LoadsAModuleByItsWindowsNameAndDeletesItBeforeReleasingTheFile)
{
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);

    IComModule* pModule = VDllLoader::Load(kModuleName);
    ASSERT_NE(pModule, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(kModuleFile));

    VDllLoader::Unload(pModule);

    EXPECT_EQ(pModule, nullptr);
    EXPECT_THAT(sink.Texts(), testing::ElementsAre("FoundationTestModule deleted\n"));
    EXPECT_FALSE(IsLibraryLoaded(kModuleFile));
}

// The directory's name is UTF-8, as the project's strings are; Windows takes it as UTF-16.
TEST_F(DllLoaderTest, LoadsFromADirectoryWhoseNameIsNotAscii)
{
    const VTempDirectory directory("Steuergeräte-模块");
    const std::string copiedModuleFile =
        directory.PathOf(std::filesystem::path(kModuleFile).filename().u8string());
    std::filesystem::copy_file(std::filesystem::u8path(kModuleFile),
                               std::filesystem::u8path(copiedModuleFile));
    SetComModuleDirectory(directory.Path().c_str());
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);

    IComModule* pModule = VDllLoader::Load(kModuleName);
    ASSERT_NE(pModule, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(copiedModuleFile));
    EXPECT_FALSE(IsLibraryLoaded(kModuleFile));

    VDllLoader::Unload(pModule);
    EXPECT_FALSE(IsLibraryLoaded(copiedModuleFile));
}

// Some of the names reach the real module file from the module directory, so only the refusal
// of the name can keep them from loading.
TEST_F(DllLoaderTest, RefusesEveryNameThatIsNotABareFileName)
{
    const std::string refusedNames[] = {
        "../modules/" + std::string(kModuleName),
        "./" + std::string(kModuleName),
        kModuleDirectory + "/" + kModuleName,
        "sub/x.dll",
        "/abs/x.dll",
        "a\\b.dll",
        "C:x.dll",
        ".hidden.dll",
        "",
        "..",
    };
    for (const std::string& name : refusedNames)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(VDllLoader::Load(name.c_str()), nullptr);
    }
    EXPECT_EQ(VDllLoader::Load(nullptr), nullptr);
}

TEST_F(DllLoaderTest, YieldsNullForAMissingFileAndForALibraryWithoutTheEntryPoint)
{
    EXPECT_EQ(VDllLoader::Load("Missing.dll"), nullptr);
    EXPECT_EQ(VDllLoader::Load("FoundationNoEntryModule.dll"), nullptr);
    EXPECT_FALSE(IsLibraryLoaded(FOUNDATION_NO_ENTRY_MODULE_FILE));
}

TEST_F(DllLoaderTest, LoadsNothingWithoutADirectoryNotEvenFromTheCurrentOne)
{
    SetComModuleDirectory(nullptr);
    const std::filesystem::path previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(kModuleDirectory);

    IComModule* pModule = VDllLoader::Load(kModuleName);

    std::filesystem::current_path(previousDirectory);
    EXPECT_EQ(pModule, nullptr);
    EXPECT_STREQ(GetComModuleDirectory(), "");
}

TEST(DllLoaderSeamTest, UnloadHandsAModuleToTheLoaderAndEmptiesTheCallersPointer)
{
    testing::StrictMock<MockComModuleLoader> loader;
    VScopedComModuleLoader scopedLoader(loader);
    MockComModule module;
    IComModule* pModule = &module;
    IComModule* pNoModule = nullptr;
    EXPECT_CALL(loader, Unload(&module));

    VDllLoader::Unload(pModule);
    VDllLoader::Unload(pNoModule);

    EXPECT_EQ(pModule, nullptr);
    EXPECT_EQ(pNoModule, nullptr);
}

} // namespace
