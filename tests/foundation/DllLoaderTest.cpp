/*
 * Loads and unloads real library files from disk and judges the outcome by the pointer returned,
 * by a probe that asks whether the file is loaded, and by the log records a recording sink has
 * caught. The fixture points the loader at the test modules' directory before each case and resets
 * it afterwards, so a case may set another directory without undoing it. Two cases do without the
 * fixture: one asks which module directory follows from a library's path, the other puts a mock
 * loader behind the static calls.
 */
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
const std::string kSampleModuleDirectory = HARWICK_MODULE_DIRECTORY;

// Every case runs with the standard loader and the test modules' directory.
class DllLoaderTest : public testing::Test
{
protected:
    DllLoaderTest() { SetComModuleDirectory(kModuleDirectory.c_str()); }
    // Null brings back the default directory whatever the case has set in between, so that no
    // case's directory reaches the next one.
    ~DllLoaderTest() override { SetComModuleDirectory(nullptr); }
};

TEST_F(DllLoaderTest, LoadsAModuleByItsWindowsNameAndDeletesItBeforeReleasingTheFile)
{
    // In place before the load, so that a record written while loading would appear as a further
    // element and fail the exact match below.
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
    // Only the file name is taken over, so the copy answers to the same module name in its new
    // directory.
    const std::string copiedModuleFile =
        directory.PathOf(std::filesystem::path(kModuleFile).filename().u8string());
    // u8path reads the bytes as UTF-8 on every platform. A path built straight from the string
    // would be read in the native narrow encoding, which on Windows need not be UTF-8.
    std::filesystem::copy_file(std::filesystem::u8path(kModuleFile),
                               std::filesystem::u8path(copiedModuleFile));
    SetComModuleDirectory(directory.Path().c_str());
    VRecordingLogSink sink;
    VScopedLogSink scopedSink(sink);

    IComModule* pModule = VDllLoader::Load(kModuleName);
    ASSERT_NE(pModule, nullptr);
    EXPECT_TRUE(IsLibraryLoaded(copiedModuleFile));
    // Both files hold the same module, so the pointer alone would not tell which of them was
    // loaded.
    EXPECT_FALSE(IsLibraryLoaded(kModuleFile));

    VDllLoader::Unload(pModule);
    EXPECT_FALSE(IsLibraryLoaded(copiedModuleFile));
}

// Some of the names reach the real module file from the module directory, so only the refusal
// of the name can keep them from loading.
TEST_F(DllLoaderTest, RefusesEveryNameThatIsNotABareFileName)
{
    // Outside Windows a backslash or a colon is an ordinary character of a file name, yet such
    // names are expected to be refused there too.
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
    // Null stands apart from the list because a std::string cannot be built from it.
    EXPECT_EQ(VDllLoader::Load(nullptr), nullptr);
}

TEST_F(DllLoaderTest, YieldsNullForAMissingFileAndForALibraryWithoutTheEntryPoint)
{
    EXPECT_EQ(VDllLoader::Load("Missing.dll"), nullptr);
    EXPECT_EQ(VDllLoader::Load("FoundationNoEntryModule.dll"), nullptr);
    // That the entry point is absent shows only once the library is open, so the failing path has
    // to close it again.
    EXPECT_FALSE(IsLibraryLoaded(FOUNDATION_NO_ENTRY_MODULE_FILE));
}

TEST_F(DllLoaderTest, TellsTheFileTheDirectoryAndTheReasonOfEveryModuleItCannotLoad)
{
    struct VCase
    {
        const char* mName;
        std::string mReason;
    };
    // The loader names its directory made absolute, as Windows writes it there.
    const std::string directory =
        std::filesystem::absolute(std::filesystem::u8path(kModuleDirectory)).u8string();
    // Outside Windows the reason is the system loader's own text. It names Missing.so, as the
    // ending .dll has been exchanged there, and the directory as it was set rather than made
    // absolute.
    const VCase cases[] = {
#ifdef _WIN32
        {"Missing.dll", "error 126"}, // the module is not found
#else
        {"Missing.dll", kModuleDirectory + "/Missing.so: cannot open shared object file"},
#endif
        {"FoundationNoEntryModule.dll", "no entry point HarwickCreateComModule"},
        {"../x.dll", "not a bare file name"},
    };
    for (const VCase& failure : cases)
    {
        SCOPED_TRACE(failure.mName);
        // A sink of its own for each name lets the count of one below speak for that failure
        // alone. The count is asserted because the lines after it index the first record.
        VRecordingLogSink sink;
        VScopedLogSink scopedSink(sink);

        EXPECT_EQ(VDllLoader::Load(failure.mName), nullptr);

        ASSERT_EQ(sink.Records().size(), 1u);
        EXPECT_EQ(sink.Records()[0].mLevel, VLevelError);
        EXPECT_THAT(
            sink.Texts()[0],
            testing::AllOf(testing::StartsWith("Com module " + std::string(failure.mName) +
                                               " could not be loaded from " + directory + ": "),
                           testing::HasSubstr(failure.mReason), testing::EndsWith("\n")));
    }
}

// The host that sets no directory loads the sample modules of the tree the library lies in.
TEST_F(DllLoaderTest, LoadsTheSampleModulesOfItsOwnTreeByDefaultButNothingFromTheCurrentDirectory)
{
    SetComModuleDirectory(nullptr);
    // equivalent asks whether both paths lead to the same directory, so a different spelling of it
    // does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(GetComModuleDirectory()),
                                            std::filesystem::u8path(kSampleModuleDirectory)));
    // From inside the test modules' directory, a loader that fell back on the current directory
    // would find the first module. The second must load all the same, from the default directory.
    const std::filesystem::path previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(kModuleDirectory);

    IComModule* pModule = VDllLoader::Load(kModuleName);
    IComModule* pSampleModule = VDllLoader::Load("Quern050.dll");

    // The current directory belongs to the whole process, so it is put back before anything is
    // checked.
    std::filesystem::current_path(previousDirectory);
    EXPECT_EQ(pModule, nullptr);
    EXPECT_NE(pSampleModule, nullptr);
    VDllLoader::Unload(pSampleModule);
}

TEST_F(DllLoaderTest, AnEmptyDirectoryMeansTheDefaultToo)
{
    SetComModuleDirectory("");
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(GetComModuleDirectory()),
                                            std::filesystem::u8path(kSampleModuleDirectory)));
}

// Only the tree's own place is named: a folder "modules" beside an install tree's libraries (the
// kernel's /usr/lib/modules under /usr) is not ours.
TEST(ComModuleDirectoryOfTreeTest, NamesTheBuildTreesOrTheInstallTreesModuleDirectoryNeverBoth)
{
    const VTempDirectory tree;
    const std::filesystem::path root = std::filesystem::u8path(tree.Path());
    std::filesystem::create_directories(root / "build" / "lib");
    // The cache file is what sets build apart from usr. The directory build/modules is not
    // created, so the answer may not depend on its being there.
    tree.Write("build/CMakeCache.txt", "");
    std::filesystem::create_directories(root / "usr" / "modules");
    std::filesystem::create_directories(root / "usr" / HARWICK_INSTALL_LIBRARY_DIRECTORY);
    const std::string library = "/libHarwickComModule.so";

    EXPECT_EQ(ComModuleDirectoryOfTree(tree.Path() + "/build/lib" + library),
              (root / "build" / "modules").u8string());
    EXPECT_EQ(
        ComModuleDirectoryOfTree(tree.Path() + "/usr/" HARWICK_INSTALL_LIBRARY_DIRECTORY + library),
        (root / "usr" / HARWICK_INSTALL_MODULE_DIRECTORY).lexically_normal().u8string());
    EXPECT_EQ(ComModuleDirectoryOfTree(""), "");
}

TEST(DllLoaderSeamTest, UnloadHandsAModuleToTheLoaderAndEmptiesTheCallersPointer)
{
    testing::StrictMock<MockComModuleLoader> loader;
    VScopedComModuleLoader scopedLoader(loader);
    MockComModule module;
    IComModule* pModule = &module;
    IComModule* pNoModule = nullptr;
    // Exactly one call is expected, so the null pointer has to be dropped before it reaches the
    // loader; a second call would fail the test.
    EXPECT_CALL(loader, Unload(&module));

    VDllLoader::Unload(pModule);
    VDllLoader::Unload(pNoModule);

    EXPECT_EQ(pModule, nullptr);
    EXPECT_EQ(pNoModule, nullptr);
}

} // namespace
