#include <string>

#include "CallGuard.h"

namespace
{

harwick_status NoReader(const char* function) noexcept
{
    return Fail(HARWICK_ERROR_REFUSED,
                (std::string(function) + ": this build has no ODX reader").c_str());
}

} // namespace

harwick_status harwick_network_services(harwick_network*, const char*, char**)
{
    return NoReader("harwick_network_services");
}

harwick_status harwick_network_encode(harwick_network*, const char*, const char*, const char*,
                                      unsigned char**, size_t*)
{
    return NoReader("harwick_network_encode");
}

harwick_status harwick_network_decode(harwick_network*, const char*, const char*,
                                      const unsigned char*, size_t, const unsigned char*, size_t,
                                      char**)
{
    return NoReader("harwick_network_decode");
}

harwick_status harwick_network_call(harwick_network*, const char*, const char*, const char*,
                                    unsigned, char**)
{
    return NoReader("harwick_network_call");
}
