// A shared library that is no com module: it exports a function, but not the entry point.
extern "C" __attribute__((visibility("default"))) int FoundationNoEntryModuleVersion()
{
    return 1;
}
