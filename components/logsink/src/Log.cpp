/*
 * Forwards logging calls to the sink that gLogSink yields, passing it the standard sink each time.
 * The sink is looked up on every call, so no reference is kept here.
 */
#include "LogSink/Log.h"

#include "LogSink/LogSinkControl.h"
#include "Seam/VSeam.h"
#include "StandardLogSink.h"

namespace
{

VSeam<ILogSink> gLogSink;

ILogSink& CurrentSink()
{
    return gLogSink.Current(VStandardLogSink::Instance());
}

} // namespace

ILogSink::~ILogSink() {}

ILogSink* SetLogSink(ILogSink* pSink)
{
    return gLogSink.Replace(pSink);
}

bool LoggingIsInitialized()
{
    return CurrentSink().IsInitialized();
}

void Log(const char* file, unsigned long line, unsigned long mask, VLevel level, const char* text)
{
    CurrentSink().Write(file, line, mask, level, text);
}
