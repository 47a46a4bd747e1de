/*
 * Loads the sample com modules through VDllLoader, has them make resources and reads back what
 * those recorded. The fixture's Load puts a module on a list, Unload takes it off, and the
 * destructor gives back what is left. Cases look behind the plain interfaces with Inspect, and
 * NamedValuesOf and LinksOf flatten the records into pairs that compare directly. A resource goes
 * back to the module that made it before that module is unloaded, because one left over is logged
 * as an error. The last cases watch when a module leaves the process.
 */
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComModule/ComModuleLoaderControl.h"
#include "ComModule/VDllLoader.h"
#include "ComModuleReadout/IRecordingResource.h"
#include "HarwickManager/NetworkHandle.h"
#include "LoadedModules.h"
#include "Mocks.h"
#include "TestSeams.h"
#include "Topology/VComParamProvider.h"
#include "Utility/VFatalException.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StrictMock;

namespace
{

using VNamedValues = std::vector<std::pair<std::string, std::string>>;

// Order and duplicates are kept, so a comparison with the result also checks the order in which
// the parameters were recorded.
VNamedValues NamedValuesOf(const std::vector<VComParam>& comParams)
{
    VNamedValues namedValues;
    for (const VComParam& comParam : comParams)
        namedValues.emplace_back(comParam.mName, comParam.mValue);
    return namedValues;
}

// The pairs hold strings of their own and stay valid after the resource is destroyed.
VNamedValues LinksOf(const IRecordingLinkedResource& resource)
{
    VNamedValues links;
    for (const VRecordedLink& link : resource.GetLinks())
        links.emplace_back(link.mKind, link.mKey);
    return links;
}

// The readout interface is reached by a dynamic_cast from the interface the module hands out. A
// resource without it, or a null pointer, throws and so fails the case at once. The reference is
// good until the resource is destroyed, so read it before that.
template <typename TReadout, typename TResource> const TReadout& Inspect(TResource* pResource)
{
    const TReadout* pReadout = dynamic_cast<const TReadout*>(pResource);
    if (!pReadout)
        throw std::runtime_error("not a recording resource");
    return *pReadout;
}

// Every case loads the module files from the build's module directory through the standard
// loader, and records what the modules log.
class ComModulesTest : public testing::Test
{
protected:
    // The initialiser copies the directory in force before the body replaces it, so that the
    // destructor can put it back.
    ComModulesTest() : mPreviousDirectory(GetComModuleDirectory()), mScopedSink(mSink)
    {
        SetComModuleDirectory(HARWICK_MODULE_DIRECTORY);
    }

    ~ComModulesTest() override
    {
        // Unload erases the entry it is given, which ends the loop; the module loaded last goes
        // first. This runs before the members are destroyed, so the log sink is still there for
        // what the modules report.
        while (!mModules.empty())
            Unload(*mModules.back());
        SetComModuleDirectory(mPreviousDirectory.c_str());
    }

    // A failed load throws, so a case never goes on with a null module. The caller need not
    // unload: the destructor does so for modules still on the list.
    IComModule& Load(const char* fileName)
    {
        IComModule* pModule = VDllLoader::Load(fileName);
        if (!pModule)
            throw std::runtime_error(std::string("cannot load ") + fileName);
        mModules.push_back(pModule);
        return *pModule;
    }

    // The module must come from Load and not have been unloaded yet, since the search result is
    // used unchecked. The entry is erased before the loader call, so the destructor cannot give
    // the same module back again. The reference is not to be used afterwards.
    void Unload(IComModule& module)
    {
        const auto found = std::find(mModules.begin(), mModules.end(), &module);
        IComModule* pModule = *found;
        mModules.erase(found);
        VDllLoader::Unload(pModule);
    }

    // For modules that offer a bus system proxy: the result is dereferenced, and a module without
    // one, such as TolmachModule, gives null.
    IBusSystemProxy& MakeProxy(IComModule& module, const char* key)
    {
        return *module.CreateBusSystemProxy(VResourceId(key, "BusSystem", ""), mNetwork);
    }

    std::string mPreviousDirectory;
    // The scoped sink is built on this one, so it is declared after it and is destroyed before it.
    VRecordingLogSink mSink;
    VScopedLogSink mScopedSink;
    HarwickManager::VNetworkHandle mNetwork;
    // Handed to the modules, which must only keep them.
    StrictMock<MockBusSystemProxy> mProxy;
    // A StrictMock makes a call that no case expects a failure, so a module that used the proxy or
    // the factory would be noticed.
    StrictMock<MockTimerFactory> mTimerFactory;
    std::vector<IComModule*> mModules;
};

// What one module file is expected to make. The type lists are compared as whole vectors, so they
// must follow the order of the vocabulary in the case below.
struct VModuleFile
{
    const char* mFileName;
    const char* mModuleName;
    bool mbProxy;
    bool mbTimers;
    std::vector<std::string> mTransmitterTypes;
    std::vector<std::string> mReceiverTypes;
};

// {"Res", "IsoTp", "Phys"} gives "IsoTp/Phys", and with an empty role just "IsoTp".
std::string TypeName(const VResourceId& id)
{
    return std::string(id.GetType()) + (*id.GetRole() ? std::string("/") + id.GetRole() : "");
}

// Offers the same vocabulary to every file and collects the types for which an object comes back,
// so the lists show both what a module serves and what it turns down. Quern050, for example, makes
// 2 transmitters and 3 receivers from the 7 ids.
TEST_F(ComModulesTest, EachFileLoadsByItsWindowsNameAndMakesWhatItsFamilyMakes)
{
    const VModuleFile files[] = {
        {"Quern050.dll",
         "Quern050",
         true,
         false,
         {"IsoTp", "IsoTp/Phys"},
         {"IsoTp", "IsoTp/Phys", "Can/Uudt"}},
        {"Quern040.dll",
         "Quern040",
         true,
         false,
         {"IsoTp", "IsoTp/Phys"},
         {"IsoTp", "IsoTp/Phys", "Can/Uudt"}},
        {"TolmachModule.dll", "TolmachModule", false, false, {"AutosarFrTp"}, {"AutosarFrTp"}},
        {"SkerryModule050.dll", "SkerryModule050", true, true, {"FrNw"}, {"FrNw"}},
        {"Skerry.dll", "Skerry", true, true, {"FrNw"}, {"FrNw"}},
        {"SkerryModule.dll", "SkerryModule", true, true, {"FrNw"}, {"FrNw"}},
    };
    // "Can" without a role and "Phys" as a type are near misses that no file in the table serves;
    // they show that type and role are matched together.
    const VResourceId vocabulary[] = {
        {"Res", "IsoTp", ""}, {"Res", "IsoTp", "Phys"},   {"Res", "Can", "Uudt"},
        {"Res", "Can", ""},   {"Res", "AutosarFrTp", ""}, {"Res", "FrNw", ""},
        {"Res", "Phys", ""},
    };
    for (const VModuleFile& file : files)
    {
        SCOPED_TRACE(file.mFileName);
        IComModule& module = Load(file.mFileName);

        std::vector<std::string> transmitterTypes;
        std::vector<std::string> receiverTypes;
        for (const VResourceId& id : vocabulary)
        {
            // The transmitter gets both mocks and the receiver below gets two nulls, so the case
            // checks that either is recorded as it was given.
            if (ITransmitter* pTransmitter = module.CreateTransmitter(id, &mProxy, &mTimerFactory))
            {
                const auto& recorded = Inspect<IRecordingLinkedResource>(pTransmitter);
                EXPECT_THAT(pTransmitter->GetResourceId(), IdIs("Res", id.GetType(), id.GetRole()));
                EXPECT_STREQ(recorded.GetKind(), RecordedKind::kTransmitter);
                EXPECT_STREQ(recorded.GetModuleName(), file.mModuleName);
                EXPECT_EQ(recorded.GetBusSystemProxy(), &mProxy);
                EXPECT_EQ(recorded.GetTimerFactory(), &mTimerFactory);
                transmitterTypes.push_back(TypeName(id));
                module.DestroyTransmitter(pTransmitter);
                EXPECT_EQ(pTransmitter, nullptr);
            }
            if (IReceiver* pReceiver = module.CreateReceiver(id, nullptr, nullptr))
            {
                const auto& recorded = Inspect<IRecordingLinkedResource>(pReceiver);
                EXPECT_THAT(pReceiver->GetResourceId(), IdIs("Res", id.GetType(), id.GetRole()));
                EXPECT_STREQ(recorded.GetKind(), RecordedKind::kReceiver);
                EXPECT_STREQ(recorded.GetModuleName(), file.mModuleName);
                EXPECT_EQ(recorded.GetBusSystemProxy(), nullptr);
                EXPECT_EQ(recorded.GetTimerFactory(), nullptr);
                receiverTypes.push_back(TypeName(id));
                module.DestroyReceiver(pReceiver);
                EXPECT_EQ(pReceiver, nullptr);
            }
        }
        EXPECT_EQ(transmitterTypes, file.mTransmitterTypes);
        EXPECT_EQ(receiverTypes, file.mReceiverTypes);

        EXPECT_EQ(module.IsBusSystemProxyAvailable(), file.mbProxy);
        IBusSystemProxy* pProxy =
            module.CreateBusSystemProxy(VResourceId("Bus", "BusSystem", ""), mNetwork);
        EXPECT_EQ(pProxy != nullptr, file.mbProxy);
        if (pProxy)
        {
            EXPECT_STREQ(Inspect<IRecordingBusSystemProxy>(pProxy).GetModuleName(),
                         file.mModuleName);
            EXPECT_THAT(pProxy->GetResourceId(), IdIs("Bus", "BusSystem", ""));
        }
        // For a module without proxies the pointer is null here, so this also checks that
        // destroying null does no harm. The same goes for the timer factory below.
        module.DestroyBusSystemProxy(pProxy);
        EXPECT_EQ(pProxy, nullptr);

        EXPECT_EQ(module.AreTimersAvailable(), file.mbTimers);
        ITimerFactory* pTimerFactory = module.CreateTimerFactory();
        EXPECT_EQ(pTimerFactory != nullptr, file.mbTimers);
        module.DestroyTimerFactory(pTimerFactory);
        EXPECT_EQ(pTimerFactory, nullptr);

        Unload(module);
        // The sink is not cleared between files, so this holds for the files so far: with
        // everything destroyed, unloading reports nothing.
        EXPECT_THAT(mSink.Texts(), testing::IsEmpty());
    }
}

struct VInitializationCase
{
    const char* mFileName;
    const char* mText;
    // None: the text is refused.
    VNamedValues mFields;
};

// The Quern050 texts are split at the last comma: "CAN,HS,2,0" gives the key "CAN,HS,2" and the
// address "0". The key may be empty, but the address must be plain digits and fit its type, so a
// sign, a letter, a missing number or 23 nines is refused. The SkerryModule050 texts need the
// exact prefix "ApplName:", and what follows is taken whole, commas and colons included.
TEST_F(ComModulesTest, AProxyTakesItsInitialisationTextApartOrRefusesIt)
{
    const VInitializationCase cases[] = {
        {"Quern050.dll",
         "CAN_HS,140737488355328",
         {{"Key", "CAN_HS"}, {"RteAddress", "140737488355328"}}},
        {"Quern050.dll", "CAN,HS,2,0", {{"Key", "CAN,HS,2"}, {"RteAddress", "0"}}},
        {"Quern050.dll", ",7", {{"Key", ""}, {"RteAddress", "7"}}},
        {"Quern050.dll", "CAN_HS", {}},
        {"Quern050.dll", "CAN_HS,", {}},
        {"Quern050.dll", "CAN_HS,7,", {}},
        {"Quern050.dll", "CAN_HS,12a", {}},
        {"Quern050.dll", "CAN_HS,+1", {}},
        {"Quern050.dll", "CAN_HS,-1", {}},
        {"Quern050.dll", "CAN_HS,99999999999999999999999", {}},
        {"SkerryModule050.dll", "ApplName:Tester", {{"ApplName", "Tester"}}},
        {"SkerryModule050.dll", "ApplName:", {{"ApplName", ""}}},
        {"SkerryModule050.dll", "ApplName:a,b:c", {{"ApplName", "a,b:c"}}},
        {"SkerryModule050.dll", "Tester", {}},
        {"SkerryModule050.dll", "applname:Tester", {}},
        {"SkerryModule050.dll", "", {}},
    };
    for (const VInitializationCase& initializationCase : cases)
    {
        SCOPED_TRACE(std::string(initializationCase.mFileName) + " \"" + initializationCase.mText +
                     "\"");
        IComModule& module = Load(initializationCase.mFileName);
        IBusSystemProxy& proxy = MakeProxy(module, "CAN_HS");
        const auto& recorded = Inspect<IRecordingBusSystemProxy>(&proxy);

        // An empty field list marks a refusal. "ApplName:" is not one, as it has a field whose
        // value is empty.
        if (initializationCase.mFields.empty())
        {
            try
            {
                proxy.Initialize(initializationCase.mText);
                // Reached when Initialize did not throw, which would otherwise pass unnoticed.
                ADD_FAILURE() << "accepted";
            }
            catch (const VFatalException& error)
            {
                EXPECT_THAT(error.GetMessage().c_str(),
                            HasSubstr('"' + std::string(initializationCase.mText) + '"'));
            }
        }
        else
            proxy.Initialize(initializationCase.mText);

        // Checked on both paths: a refused text leaves no fields behind, yet the call itself is
        // recorded.
        EXPECT_EQ(NamedValuesOf(recorded.GetInitialization()), initializationCase.mFields);
        EXPECT_THAT(recorded.GetCalls(), ElementsAre("Initialize"));
        // The destroy call empties the pointer it is given, so it needs a variable, not the
        // address of a reference.
        IBusSystemProxy* pProxy = &proxy;
        module.DestroyBusSystemProxy(pProxy);
        Unload(module);
    }
}

TEST_F(ComModulesTest, AProxyRecordsItsLifeAndCopiesTheParametersOfItsOwnKey)
{
    VSubnetComParamConfigColl config;
    config.mBusSystem = VResourceDesc{"CAN_HS", "BusSystem", ""};
    config.mBusSystemComParams = {{"CP_Baudrate", "500000"}, {"CP_BitSamplePoint", "80"}};
    // CP_P2Max belongs to the ECU, not to the key CAN_HS, and must be absent from what the proxy
    // copies.
    config.mEcus = {VEcuDesc{
        {"Engine", "", ""}, {"Engine_Phys", "Phys", ""}, {}, {}, {}, {{"CP_P2Max", "50000"}}}};
    auto pProvider = std::make_unique<VComParamProvider>(config);
    IComModule& module = Load("Quern050.dll");
    IBusSystemProxy& proxy = MakeProxy(module, "CAN_HS");
    const auto& recorded = Inspect<IRecordingBusSystemProxy>(&proxy);

    proxy.Initialize("CAN_HS,1");
    proxy.SetComParamProvider(pProvider.get());
    // The provider is gone before Start, so the parameters read below can come only from the
    // proxy's own copy.
    pProvider.reset();
    proxy.Start();
    EXPECT_TRUE(recorded.IsStarted());
    proxy.Stop();
    proxy.Deinitialize();

    EXPECT_FALSE(recorded.IsStarted());
    EXPECT_EQ(NamedValuesOf(recorded.GetComParams()),
              (VNamedValues{{"CP_Baudrate", "500000"}, {"CP_BitSamplePoint", "80"}}));
    EXPECT_THAT(recorded.GetCalls(),
                ElementsAre("Initialize", "SetComParamProvider", "Start", "Stop", "Deinitialize"));
    IBusSystemProxy* pProxy = &proxy;
    module.DestroyBusSystemProxy(pProxy);
}

TEST_F(ComModulesTest, AResourceRecordsTheKindAndKeyOfWhatItIsLinkedToInOrder)
{
    IComModule& module = Load("Quern050.dll");
    ITransmitter* pTransmitter =
        module.CreateTransmitter({"Engine_Tx", "IsoTp", ""}, &mProxy, nullptr);
    IReceiver* pReceiver = module.CreateReceiver({"Engine_Rx", "IsoTp", ""}, &mProxy, nullptr);
    IReceiver* pUudt = module.CreateReceiver({"Engine_Uudt", "Can", "Uudt"}, &mProxy, nullptr);

    // The receiver created last is linked first, so the expected lists show the order of linking
    // and not that of creation.
    pTransmitter->LinkReceiver(pUudt);
    pTransmitter->LinkReceiver(pReceiver);
    pReceiver->LinkReceiver(pUudt);
    pReceiver->LinkTransmitter(pTransmitter);
    // Destroyed before the links are read: a record must hold the kind and key themselves, not a
    // pointer to the linked resource.
    module.DestroyReceiver(pUudt);

    EXPECT_EQ(LinksOf(Inspect<IRecordingLinkedResource>(pTransmitter)),
              (VNamedValues{{"Receiver", "Engine_Uudt"}, {"Receiver", "Engine_Rx"}}));
    EXPECT_EQ(LinksOf(Inspect<IRecordingLinkedResource>(pReceiver)),
              (VNamedValues{{"Receiver", "Engine_Uudt"}, {"Transmitter", "Engine_Tx"}}));
    module.DestroyReceiver(pReceiver);
    module.DestroyTransmitter(pTransmitter);
}

TEST_F(ComModulesTest, UnloadingReportsEachResourceNeverDestroyedByKindAndKey)
{
    IComModule& module = Load("SkerryModule050.dll");
    MakeProxy(module, "FR_A");
    module.CreateTransmitter({"Fr_Tx", "FrNw", ""}, nullptr, nullptr);
    IReceiver* pReceiver = module.CreateReceiver({"Fr_Rx", "FrNw", ""}, nullptr, nullptr);
    module.CreateTimerFactory();
    // The receiver is destroyed properly and must be missing from the reports, which name the
    // other three in the order they were made. The timer factory is reported without a key.
    module.DestroyReceiver(pReceiver);

    Unload(module);

    EXPECT_THAT(mSink.Texts(), ElementsAre("SkerryModule050: BusSystemProxy FR_A never destroyed\n",
                                           "SkerryModule050: Transmitter Fr_Tx never destroyed\n",
                                           "SkerryModule050: TimerFactory never destroyed\n"));
    for (const VLogRecord& record : mSink.Records())
    {
        EXPECT_EQ(record.mMask, 0x80000000UL);
        EXPECT_EQ(record.mLevel, VLevelError);
    }
}

TEST_F(ComModulesTest, AModuleDestroysOnlyWhatItMadeAndEmptiesTheCallersPointer)
{
    IComModule& maker = Load("Quern050.dll");
    IComModule& other = Load("Quern040.dll");
    ITransmitter* pTransmitter = maker.CreateTransmitter({"Tx", "IsoTp", ""}, nullptr, nullptr);
    // Keeps the address, to show that the wrong module leaves the caller's pointer as it was.
    ITransmitter* const pMade = pTransmitter;
    ITransmitter* pNoTransmitter = nullptr;

    other.DestroyTransmitter(pTransmitter);
    EXPECT_EQ(pTransmitter, pMade);
    // A null pointer is accepted and ignored.
    maker.DestroyTransmitter(pNoTransmitter);
    maker.DestroyTransmitter(pTransmitter);
    EXPECT_EQ(pTransmitter, nullptr);

    Unload(other);
    Unload(maker);
    // A transmitter that its maker had failed to destroy would be reported here.
    EXPECT_THAT(mSink.Texts(), testing::IsEmpty());
}

TEST_F(ComModulesTest, TheNetworkModulesTimerFactoryMakesTimersAndOwnsThoseNeverDestroyed)
{
    IComModule& module = Load("SkerryModule050.dll");
    ITimerFactory* pTimerFactory = module.CreateTimerFactory();
    ITimer* pTimer = pTimerFactory->CreateTimer(50, "P2");
    // The pointer to this timer is dropped on purpose: destroying the factory has to dispose of
    // it. The timer "P2" is destroyed singly, which empties the caller's pointer.
    pTimerFactory->CreateTimer(5000, "S3");

    pTimer->Start();
    EXPECT_TRUE(pTimer->IsRunning());
    EXPECT_EQ(pTimer->GetTimeout(), 50u);
    EXPECT_STREQ(pTimer->GetName(), "P2");
    EXPECT_STREQ(pTimerFactory->GetFactoryType(), "SkerryModule050");
    pTimerFactory->DestroyTimer(pTimer);
    EXPECT_EQ(pTimer, nullptr);
    module.DestroyTimerFactory(pTimerFactory);
    EXPECT_EQ(pTimerFactory, nullptr);
}

} // namespace

// A request that a tear-down ended may still be returning through the module's code when the
// module is given back.
TEST_F(ComModulesTest, AModuleGivenBackDuringCallsIntoItStaysLoadedUntilTheLastCallEnds)
{
    // The first module a process loads defines the symbols the modules share (of inline and
    // template code) for the whole process, and so stays loaded; those loaded after it can go.
    Load("Quern050.dll");
    IComModule& module = Load("SkerryModule050.dll");
    // Without this check the final expectation would also pass if the module had never been loaded
    // or was looked up by a wrong name.
    ASSERT_TRUE(IsModuleLoaded(HARWICK_MODULE_DIRECTORY, "SkerryModule050"));
    {
        // Two nested calls are open when the module is given back. The end of the inner one leaves
        // one open, so the module must stay; the end of the outer one releases it.
        const VComModuleCall outer;
        {
            const VComModuleCall inner;
            Unload(module);
            // Asks by name, because the reference to the module is no longer to be used once it is
            // unloaded.
            EXPECT_TRUE(IsModuleLoaded(HARWICK_MODULE_DIRECTORY, "SkerryModule050"));
        }
        EXPECT_TRUE(IsModuleLoaded(HARWICK_MODULE_DIRECTORY, "SkerryModule050"));
    }
    EXPECT_FALSE(IsModuleLoaded(HARWICK_MODULE_DIRECTORY, "SkerryModule050"));
}

TEST_F(ComModulesTest, AModuleGivenBackWithNoCallInsideIsReleasedAtOnce)
{
    // The first module a process loads defines the symbols the modules share (of inline and
    // template code) for the whole process, and so stays loaded; those loaded after it can go.
    Load("Quern050.dll");
    // With no VComModuleCall alive, nothing delays the release, so the module is gone as soon as
    // Unload returns.
    Unload(Load("SkerryModule050.dll"));
    EXPECT_FALSE(IsModuleLoaded(HARWICK_MODULE_DIRECTORY, "SkerryModule050"));
}
