#pragma once

#include <vector>

namespace Uds
{

/// Whether the response can be the answer to the request: the negative response to its service,
/// or the positive one that echoes what the service echoes (the sub-function without the suppress
/// bit, the data identifier, the routine, the block sequence counter, the report type). A late
/// answer to an earlier request of the same service with other echoed bytes is not the answer.
bool Answers(const std::vector<unsigned char>& request, const std::vector<unsigned char>& response);

} // namespace Uds
