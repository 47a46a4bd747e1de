#pragma once

#include <optional>

#include "ServiceModel.h"
#include "VOdxElement.h"

// What a DOP's compu method and constraints hold, read from the data; VOdxError at the element
// for what cannot be computed exactly.
double ReadNumber(const VOdxElement& element);
// A LOWER-LIMIT or UPPER-LIMIT; none is infinite.
VLimit ReadLimit(const std::optional<VOdxElement>& limit);
// The COMPU-METHOD of the DOP, whose coded and physical types are read.
VCompuMethod ReadCompu(const VOdxElement& method, const VDop& dop);
std::optional<VConstraint> ReadConstraint(const std::optional<VOdxElement>& element);
