/*
 * Forwards loading and unloading of modules to whichever loader the seam gives at the time of each
 * call, while the directory functions go straight to the dynamic loader's instance, whatever
 * loader was set.
 */
#include "ComModule/VDllLoader.h"

#include "ComModule/ComModuleLoaderControl.h"
#include "DynamicComModuleLoader.h"
#include "Seam/VSeam.h"

namespace
{

VSeam<IComModuleLoader> gComModuleLoader;

IComModuleLoader& CurrentLoader()
{
    return gComModuleLoader.Current(VDynamicComModuleLoader::Instance());
}

} // namespace

IComModuleLoader* SetComModuleLoader(IComModuleLoader* pLoader)
{
    return gComModuleLoader.Replace(pLoader);
}

IComModuleLoader& DynamicComModuleLoader()
{
    return VDynamicComModuleLoader::Instance();
}

void SetComModuleDirectory(const char* directory)
{
    VDynamicComModuleLoader::Instance().SetDirectory(directory);
}

const char* GetComModuleDirectory()
{
    return VDynamicComModuleLoader::Instance().GetDirectory();
}

IComModule* VDllLoader::Load(const char* fileName)
{
    return CurrentLoader().Load(fileName);
}

void VDllLoader::Unload(IComModule*& iopModule)
{
    if (!iopModule)
        return;
    // The loader current now gets the module, even if another one loaded it.
    CurrentLoader().Unload(iopModule);
    iopModule = nullptr;
}
