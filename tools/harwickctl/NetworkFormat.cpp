/*
 * Hands the view and the release report unchanged to the one printer that matches the format; a
 * value without a case of its own prints nothing.
 */
#include "NetworkFormat.h"

#include "DotFormat.h"
#include "JsonFormat.h"
#include "TreeFormat.h"

void PrintNetwork(EFormat format, const VNetworkView& view, const VReleaseReport& release,
                  std::ostream& out)
{
    switch (format)
    {
    case EFormat::eTree:
        PrintTree(view, release, out);
        return;
    case EFormat::eJson:
        PrintJson(view, release, out);
        return;
    case EFormat::eDot:
        PrintDot(view, release, out);
        return;
    }
}
