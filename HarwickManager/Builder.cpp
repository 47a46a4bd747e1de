/*
 * Defines the destructor of IBuilder out of line, with an empty body.
 */
#include "HarwickManager/IBuilder.h"

namespace HarwickManager
{

IBuilder::~IBuilder() {}

} // namespace HarwickManager
