// The library's entry point. Loading the library starts nothing: the director is made at its
// first use, so every notification succeeds at once.
#include "Platform/HarwickWindows.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
