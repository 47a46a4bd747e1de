#include <cstdlib>

#include "CallGuard.h"

harwick_status harwick_free(void* pointer)
{
    std::free(pointer);
    return Succeed();
}
