#pragma once

enum VLevel
{
    VLevelError = 0,
    VLevelWarning = 1,
    VLevelInfo = 2,
    VLevelDebug = 3
};

bool LoggingIsInitialized();

/// file, line, mask, level, text
void Log(const char* file, unsigned long line, unsigned long mask, VLevel level, const char* text);
