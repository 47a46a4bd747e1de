#include "CallGuard.h"

harwick_status harwick_get_version(int* major, int* minor, int* patch)
{
    return Guarded("harwick_get_version",
                   [&]
                   {
                       StoreIfWanted(major, HARWICK_LIBRARY_VERSION_MAJOR);
                       StoreIfWanted(minor, HARWICK_LIBRARY_VERSION_MINOR);
                       StoreIfWanted(patch, HARWICK_LIBRARY_VERSION_PATCH);
                   });
}

const char* harwick_status_text(int status)
{
    switch (status)
    {
    case HARWICK_OK:
        return "HARWICK_OK";
    case HARWICK_ERROR_INVALID_ARGUMENT:
        return "HARWICK_ERROR_INVALID_ARGUMENT";
    case HARWICK_ERROR_CONFIG:
        return "HARWICK_ERROR_CONFIG";
    case HARWICK_ERROR_MODULES:
        return "HARWICK_ERROR_MODULES";
    case HARWICK_ERROR_NETWORK:
        return "HARWICK_ERROR_NETWORK";
    case HARWICK_ERROR_NOT_FOUND:
        return "HARWICK_ERROR_NOT_FOUND";
    case HARWICK_ERROR_OUT_OF_RANGE:
        return "HARWICK_ERROR_OUT_OF_RANGE";
    case HARWICK_ERROR_INTERNAL:
        return "HARWICK_ERROR_INTERNAL";
    case HARWICK_ERROR_TIMEOUT:
        return "HARWICK_ERROR_TIMEOUT";
    case HARWICK_ERROR_BUSY:
        return "HARWICK_ERROR_BUSY";
    case HARWICK_ERROR_REFUSED:
        return "HARWICK_ERROR_REFUSED";
    }
    return "unknown status";
}

const char* harwick_last_error(void)
{
    return LastError();
}
