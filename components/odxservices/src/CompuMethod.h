#pragma once

#include <string>

#include "ServiceModel.h"

// Whether the number lies within the limits (an infinite limit bounds nothing).
bool WithinLimits(const VLimit& lower, const VLimit& upper, double value);
// Throws VCodingError naming the constraint (INTERNAL-CONSTR or PHYS-CONSTR) that the number
// breaks; texts and bytes are not numbers it bounds.
void CheckConstraint(const std::optional<VConstraint>& constraint, const VOdxAny& value,
                     const char* name);

// The physical value of a coded one through the DOP's compu method, in its physical type.
VOdxAny PhysicalOf(const VDop& dop, const VOdxAny& internal);
// The coded value of a physical one, in the coded type's kind of value; throws VCodingError.
VOdxAny InternalOf(const VDop& dop, const VOdxAny& physical);
// The physical value that a text written by a user or the data stands for.
VOdxAny ParsePhysical(const VDop& dop, const std::string& text);
