#pragma once

#include <streambuf>

// Standard output for the tool's lifetime, so that a write the system refuses (a full disk, a
// closed pipe) is not lost unseen: std::cout writes through it, and the first refusal is kept
// with its reason, which would be overwritten long before the stream's state is read.
class VCheckedStandardOutput : public std::streambuf
{
public:
    VCheckedStandardOutput();
    ~VCheckedStandardOutput() override;

    VCheckedStandardOutput(const VCheckedStandardOutput&) = delete;
    VCheckedStandardOutput& operator=(const VCheckedStandardOutput&) = delete;

    // The command's exit code once everything is written, or kOutputFailed after the reason was
    // written to standard error.
    int Finish(int exitCode);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WriteBuffered();

    char mBuffer[16384];
    int mFailure = 0; // errno of the first refused write; 0 while none was
    bool mbFailed = false;
    std::streambuf* mpPrevious;
};
