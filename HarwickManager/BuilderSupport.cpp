#include "HarwickManager/BuilderSupport.h"

#include <cstddef>

#include "ComModule/VDllLoader.h"
#include "HarwickManager/BuilderVocabulary.h"
#include "HarwickManager/Reporting.h"

namespace HarwickManager
{
namespace BuilderSupport
{
namespace
{

const char* const kCouldNotCreate = "Builder could not create resource.";

// A module whose Initialize failed is not kept, so that the next need loads and initialises it
// afresh instead of using it uninitialised.
void InitializeOrUnload(IComModule*& iopModule)
{
    try
    {
        iopModule->Initialize();
    }
    catch (...)
    {
        VDllLoader::Unload(iopModule);
        throw;
    }
}

// The whole word must match: "Phys1" fails against "Phys", since four letters agree but the text
// does not end there.
bool IsOfType(const VResourceId& id, const char* type)
{
    return Vocabulary::IsWord(id.GetType(), type);
}

} // namespace

// The extern declarations in the header give these constants external linkage, which a const at
// namespace scope would otherwise lack.
const VModuleFile kTolmachModuleFile = {
    "TolmachModule.dll", eInitializeAfterLoad,
    "Builder could not create resource - loading FlexRay TP ComModule dll failed."};
const char* const kTolmachModuleName = "TolmachModule";

IComModule& Load(IComModule*& iopModule, const VModuleFile& file,
                 const Reporting::VSourceLocation& location)
{
    // Overwrites the pointer without looking at it, so the caller must pass null, as
    // LoadOnFirstNeed does.
    iopModule = VDllLoader::Load(file.mFileName);
    // The fatal error leaves by exception, so the lines below can dereference the module.
    if (iopModule == NULL)
        HARWICK_FATAL_AT(location, file.mFailureMessage);
    if (file.mInitialize == eInitializeAfterLoad)
        InitializeOrUnload(iopModule);
    return *iopModule;
}

bool ReportNotLoaded(const IComModule* pModule, const char* moduleName,
                     const Reporting::VSourceLocation& location)
{
    HARWICK_TRACE_AT(location, VLevelError, moduleName << " not loaded");
    // Fails for the null that brings IsLoadedToDestroy here; the false returned next becomes its
    // answer and keeps Destroy from calling through null.
    HARWICK_ASSERT_AT(location, pModule != NULL);
    return false;
}

void ReportWrongType(const Reporting::VSourceLocation& location)
{
    HARWICK_TRACE_AT(location, VLevelError, "Wrong type");
    HARWICK_ASSERT_AT(location, false);
}

void ReleaseNewProxy(IComModule& module, IBusSystemProxy*& iopProxy, EDeinitialize deinitialize)
{
    try
    {
        if (deinitialize == eDeinitializeFirst)
            iopProxy->Deinitialize();
    }
    catch (...)
    {
        // The caller gets the exception of the failed Initialize, the cause.
    }
    // Stands outside the try block, so it runs whether Deinitialize was skipped, succeeded or
    // threw.
    module.DestroyBusSystemProxy(iopProxy);
}

void UnloadIfLoaded(IComModule*& iopModule)
{
    if (iopModule != NULL)
        VDllLoader::Unload(iopModule);
}

IBusSystemProxy* CreateBusSystemProxy(IComModule& module, const VResourceId& id,
                                      INetworkHandle& network,
                                      const Reporting::VSourceLocation& location)
{
    if (!module.IsBusSystemProxyAvailable())
        HARWICK_FATAL_AT(location, "BusSystemProxy not available");
    return module.CreateBusSystemProxy(id, network);
}

IDiagChannelPhys* BuildDiagChannelPhys(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location)
{
    // Checked before the manager is asked, so an id of type "Func" ends here at its first letter
    // and no channel is made.
    if (!IsOfType(id, Vocabulary::kPhys))
        HARWICK_FATAL_AT(location, kCouldNotCreate);
    return manager.CreateDiagChannelPhys(id, network);
}

IDiagChannelFunc* BuildDiagChannelFunc(IDiagComManager& manager, const VResourceId& id,
                                       INetworkHandle& network,
                                       const Reporting::VSourceLocation& location)
{
    if (!IsOfType(id, Vocabulary::kFunc))
        HARWICK_FATAL_AT(location, kCouldNotCreate);
    return manager.CreateDiagChannelFunc(id, network);
}

ITimerFactory* TimerFactoryOnFirstNeed(ITimerFactory*& iopFactory, IComModule*& iopModule,
                                       const VModuleFile& file,
                                       const Reporting::VSourceLocation& location)
{
    if (iopFactory != NULL)
        return iopFactory;
    IComModule& module = LoadOnFirstNeed(iopModule, file, location);
    if (!module.AreTimersAvailable())
        HARWICK_FATAL_AT(location, "Timers not available");
    iopFactory = module.CreateTimerFactory();
    return iopFactory;
}

} // namespace BuilderSupport
} // namespace HarwickManager
