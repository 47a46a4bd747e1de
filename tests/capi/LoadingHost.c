/* A Windows host that finds the C interface at run time, as ctypes or a plug-in host does: it lies
   in a folder of its own, loads HarwickManagerC.dll by its full path and nothing else beside it,
   sets the network of a configuration up and prints its ECU count.
   Usage: LoadingHost HARWICKMANAGERC_DLL CONFIG. Both arguments may hold any character. */
#include <stdio.h>
#include <stdlib.h>

#include <windows.h>

#include "HarwickManagerC/HarwickManagerC.h"

typedef harwick_status (*open_function)(const char*, const harwick_options*, harwick_network**);
typedef harwick_status (*count_function)(const harwick_network*, size_t*);
typedef harwick_status (*close_function)(harwick_network*);
typedef const char* (*last_error_function)(void);

/* The interface takes UTF-8; the caller frees the text. */
static char* Utf8Of(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* utf8 = malloc((size_t)size);
    if (utf8)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL);
    return utf8;
}

/* GetProcAddress hands out any function as FARPROC; the generic function pointer in between
   restores the function's own type. */
static void (*Function(HMODULE library, const char* name))(void)
{
    void (*function)(void) = (void (*)(void))GetProcAddress(library, name);
    if (!function)
        fprintf(stderr, "LoadingHost: HarwickManagerC.dll exports no %s\n", name);
    return function;
}

static int SetUp(HMODULE library, const char* configPath)
{
    const open_function open = (open_function)Function(library, "harwick_network_open");
    const count_function count = (count_function)Function(library, "harwick_network_ecu_count");
    const close_function close = (close_function)Function(library, "harwick_network_close");
    const last_error_function lastError =
        (last_error_function)Function(library, "harwick_last_error");
    if (!open || !count || !close || !lastError)
        return 1;
    harwick_network* network = NULL;
    size_t ecus = 0;
    if (open(configPath, NULL, &network) != HARWICK_OK || count(network, &ecus) != HARWICK_OK)
    {
        fprintf(stderr, "LoadingHost: %s\n", lastError());
        close(network);
        return 1;
    }
    if (close(network) != HARWICK_OK)
    {
        fprintf(stderr, "LoadingHost: %s\n", lastError());
        return 1;
    }
    printf("%u ECUs\n", (unsigned)ecus);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: LoadingHost HARWICKMANAGERC_DLL CONFIG\n");
        return 2;
    }
    /* The flags of a ctypes load, which take a full path only. */
    wchar_t libraryPath[MAX_PATH];
    const DWORD length = GetFullPathNameW(argv[1], MAX_PATH, libraryPath, NULL);
    const HMODULE library =
        length == 0 || length >= MAX_PATH
            ? NULL
            : LoadLibraryExW(libraryPath, NULL,
                             LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library)
    {
        fprintf(stderr, "LoadingHost: %ls cannot be loaded (error %lu)\n", argv[1],
                (unsigned long)GetLastError());
        return 1;
    }
    char* configPath = Utf8Of(argv[2]);
    const int status = configPath ? SetUp(library, configPath) : 1;
    free(configPath);
    FreeLibrary(library);
    return status;
}
