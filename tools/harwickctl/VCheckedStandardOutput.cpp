/*
 * Replaces std::cout's stream buffer with one that passes its contents to stdout and remembers the
 * first write that fails. Characters collect in mBuffer until overflow, sync or the destructor
 * calls WriteBuffered; Finish flushes and turns a failure into the exit code, so it must follow
 * the last output.
 */
#include "VCheckedStandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ExitCode.h"

VCheckedStandardOutput::VCheckedStandardOutput() : mpPrevious(std::cout.rdbuf(this))
{
    // This buffer is the only one, so that each refusal is seen by the call that met it.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    setp(mBuffer, mBuffer + sizeof mBuffer);
}

VCheckedStandardOutput::~VCheckedStandardOutput()
{
    WriteBuffered();
    std::cout.rdbuf(mpPrevious);
}

int VCheckedStandardOutput::Finish(int exitCode)
{
    std::cout.flush();
    if (!mbFailed && std::cout)
        return exitCode;
    std::cerr << "harwickctl: standard output could not be written"
              << (mFailure != 0 ? std::string(": ") + std::strerror(mFailure) : std::string())
              << '\n';
    return ExitCode::kOutputFailed;
}

VCheckedStandardOutput::int_type VCheckedStandardOutput::overflow(int_type c)
{
    if (!WriteBuffered())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int VCheckedStandardOutput::sync()
{
    return WriteBuffered() ? 0 : -1;
}

bool VCheckedStandardOutput::WriteBuffered()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // The size is taken first because setp moves pptr back to the start. The buffer is emptied
    // after a failure too, so later output is dropped, not retried.
    setp(mBuffer, mBuffer + sizeof mBuffer);
    if (mbFailed)
        return false;
    // Cleared so that a stale value cannot pass for this write's reason; where errno stays 0,
    // Finish names none.
    errno = 0;
    if (size == 0 || std::fwrite(mBuffer, 1, size, stdout) == size)
        return true;
    mbFailed = true;
    mFailure = errno;
    return false;
}
