/*
 * Runs a program with its standard streams tied to files and blocks until it ends, through
 * CreateProcessW on Windows and through fork and execv elsewhere. The Windows half has to join the
 * arguments into one quoted command line and hand over inheritable handles. The other half passes
 * the arguments on as an array and opens the files in the child. The argument list must not be
 * empty, since its first entry names the program.
 */
#include "ChildProcess.h"

#ifdef _WIN32

#include <filesystem>
#include <optional>

#include "Platform/HarwickWindows.h"
#include "Platform/WideText.h"

namespace
{

// Quoted as the C runtime splits a command line again: backslashes are literal unless a quote
// follows them.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::wstring::size_type backslashes = 0;
    for (const wchar_t c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: two backslashes
        // and a quote become five and the quote. Before any other character they stay as they
        // were.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes meet the closing quote, so they are doubled; otherwise the last would
    // escape it and the argument would run on.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// An inheritable handle to a file opened for writing, closed with the object.
class VInheritedFile
{
public:
    // For writing, made anew; or for reading an existing file.
    explicit VInheritedFile(const std::string& path, bool bRead = false)
    {
        // TRUE makes the handle inheritable; without it the child could not use it as a standard
        // stream.
        SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, TRUE};
        mHandle = CreateFileW(WidenUtf8(path).c_str(), bRead ? GENERIC_READ : GENERIC_WRITE,
                              FILE_SHARE_READ, &attributes, bRead ? OPEN_EXISTING : CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~VInheritedFile()
    {
        if (mHandle != INVALID_HANDLE_VALUE)
            CloseHandle(mHandle);
    }
    // A copy would close the same handle a second time.
    VInheritedFile(const VInheritedFile&) = delete;
    VInheritedFile& operator=(const VInheritedFile&) = delete;

    HANDLE Handle() const { return mHandle; }

private:
    HANDLE mHandle;
};

} // namespace

int RunChildProcess(const std::vector<std::string>& arguments, const std::string& outPath,
                    const std::string& errPath, const std::string& inPath)
{
    std::wstring commandLine;
    for (const std::string& argument : arguments)
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(WidenUtf8(argument));
    VInheritedFile out(outPath);
    VInheritedFile err(errPath);
    std::optional<VInheritedFile> in;
    if (!inPath.empty())
        in.emplace(inPath, true);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in ? in->Handle() : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out.Handle();
    startup.hStdError = err.Handle();
    PROCESS_INFORMATION process{};
    const std::wstring program =
        std::filesystem::absolute(std::filesystem::u8path(arguments.front())).wstring();
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Codes beyond the range of int come out negative: 0xC0000005 gives -1073741819.
    return static_cast<int>(exitCode);
}

#else

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int RunChildProcess(const std::vector<std::string>& arguments, const std::string& outPath,
                    const std::string& errPath, const std::string& inPath)
{
    // execv takes pointers to non-const characters, so they point into copies, which must outlive
    // the call unchanged.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = inPath.empty() ? STDIN_FILENO : open(inPath.c_str(), O_RDONLY);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // shares by copy with the parent.
        if (out < 0 || err < 0 || in < 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv failed, as it does not return otherwise.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif
