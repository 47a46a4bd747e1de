/*
 * Declares the network handle by name, enough for passing references.
 */
#pragma once

namespace HarwickManager
{
class INetworkHandle;
}
