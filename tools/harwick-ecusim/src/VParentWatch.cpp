#include "VParentWatch.h"

#ifdef _WIN32

#include "Platform/HarwickWindows.h"

#include <tlhelp32.h>

namespace
{

DWORD ParentProcessId()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL bFound = Process32FirstW(snapshot, &entry); bFound && parent == 0;
         bFound = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == self)
            parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

ULONGLONG CreationTime(HANDLE process)
{
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user))
        return 0;
    return (static_cast<ULONGLONG>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
}

} // namespace

// Windows keeps a process's id after it ended, and may give it to a new process: one created
// after this one is not its parent, whose end came first.
struct VParentWatch::VParent
{
    HANDLE mProcess = nullptr;
    bool mbEndedAlready = false;
};

VParentWatch::VParentWatch() : mpParent(std::make_unique<VParent>())
{
    const DWORD parentId = ParentProcessId();
    // A parent that is no Windows process (a program of the host system under an emulation
    // layer) cannot be watched; the simulator then runs as it did before.
    if (parentId == 0)
        return;
    mpParent->mProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId);
    if (mpParent->mProcess == nullptr)
        return;
    if (CreationTime(mpParent->mProcess) > CreationTime(GetCurrentProcess()))
        mpParent->mbEndedAlready = true;
}

VParentWatch::~VParentWatch()
{
    if (mpParent->mProcess != nullptr)
        CloseHandle(mpParent->mProcess);
}

bool VParentWatch::ParentEnded() const
{
    if (mpParent->mbEndedAlready)
        return true;
    return mpParent->mProcess != nullptr &&
           WaitForSingleObject(mpParent->mProcess, 0) == WAIT_OBJECT_0;
}

#else

#include <unistd.h>

// A process whose parent ended is given to another (init, or a subreaper): its parent's id
// changes. Not PR_SET_PDEATHSIG: it fires when the thread that started the process ends, and a
// host may start the simulator from a thread that ends long before the host does.
struct VParentWatch::VParent
{
    pid_t mId = 0;
};

VParentWatch::VParentWatch() : mpParent(std::make_unique<VParent>())
{
    mpParent->mId = getppid();
}

VParentWatch::~VParentWatch() = default;

bool VParentWatch::ParentEnded() const
{
    return getppid() != mpParent->mId;
}

#endif
