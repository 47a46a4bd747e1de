#pragma once

#include "DocumentError.h"
#include "JsonInput.h"
#include "Topology/VSubnetComParamConfigColl.h"

// The configuration of a JSON text, read from the parser's events as they come, without a
// document in between. Throws VDocumentError for the first problem: malformed JSON (a number too
// large for a double included) and a field given twice in one object before any other, since
// the rest of such a text means nothing sure; then the first field in file order that is
// unknown, of the wrong kind or missing; then the first link end that names no resource.
// VInputError of the input passes through.
VSubnetComParamConfigColl ParseJsonConfig(VJsonInput& input);
