#pragma once

#include "Topology/VSubnetComParamConfigColl.h"

// Links name their resources and groups their member ECUs by key, and may name what the file
// describes further down; once the whole file is read, this gives them their full ids. A link
// end is the first resource of its key in its own node (its channel, then its transmitters, then
// its receivers), else the first of that key anywhere in the file, so that a link to another
// node's resource can still be described (the library refuses it at set-up, a check reports it);
// a key that names no resource at all is an error of the file (VDocumentError at the link end).
// A member is the first ECU of its key, or an id of that key alone when no ECU has it, which is
// likewise left to the set-up to refuse.
void ResolveLinksAndMembers(VSubnetComParamConfigColl& iopConfig);
