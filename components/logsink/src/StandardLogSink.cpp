#include "StandardLogSink.h"

#include <iostream>

// Never destroyed, so that components report through it from their own static destructors.
VStandardLogSink& VStandardLogSink::Instance()
{
    static VStandardLogSink* const pInstance = new VStandardLogSink;
    return *pInstance;
}

bool VStandardLogSink::IsInitialized()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mpDestination != nullptr;
}

// The text brings its own line end; the mask is the same for every record and is left out.
void VStandardLogSink::Write(const char* file, unsigned long line, unsigned long /*mask*/,
                             VLevel level, const char* text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDestination)
        return;
    *mpDestination << file << '(' << line << ") [" << level << "] " << text;
    mpDestination->flush();
}

void VStandardLogSink::SetDestination(std::ostream* pDestination)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mpDestination = pDestination;
}

void InitializeLogging(std::ostream& destination)
{
    VStandardLogSink::Instance().SetDestination(&destination);
}

void InitializeLogging()
{
    InitializeLogging(std::cerr);
}

void ShutdownLogging()
{
    VStandardLogSink::Instance().SetDestination(nullptr);
}
