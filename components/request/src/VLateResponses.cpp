#include "Request/VLateResponses.h"

#include "Request/ResponseMatching.h"
#include "Request/UdsMessages.h"

void VLateResponses::Expect(std::uint16_t address, const std::vector<unsigned char>& request,
                            VClock::time_point until)
{
    if (!request.empty())
        mLate[{address, request[0]}] = VLate{request, until};
}

std::optional<VLateResponses::VClock::time_point>
VLateResponses::Until(std::uint16_t address, unsigned char service, VClock::time_point now)
{
    const auto found = mLate.find({address, service});
    if (found == mLate.end())
        return std::nullopt;
    if (now >= found->second.mUntil)
    {
        mLate.erase(found);
        return std::nullopt;
    }
    return found->second.mUntil;
}

bool VLateResponses::Take(std::uint16_t address, const std::vector<unsigned char>& message,
                          VClock::time_point now)
{
    auto late = mLate.lower_bound({address, 0});
    while (late != mLate.end() && late->first.first == address)
    {
        if (now >= late->second.mUntil)
        {
            late = mLate.erase(late);
            continue;
        }
        if (Uds::Answers(late->second.mRequest, message))
        {
            if (Uds::NegativeResponseCode(message) == Uds::kResponsePending)
                return false;
            mLate.erase(late);
            return true;
        }
        ++late;
    }
    return false;
}
