#pragma once

#include <memory>
#include <string>

#include "Topology/VSubnetComParamConfigColl.h"

// What a value must be. A key is a string that is not empty.
enum class EJsonKind
{
    eString,
    eKey,
    eArray,
    eObject
};

// "a non-empty string", as a message says what it expected.
const char* Expected(EJsonKind kind);

// A problem that the reader of a container finds: with the value met (an unknown field), or with
// a field of its object that is missing.
struct VReadProblem
{
    std::string mMissingField; // empty: the value met
    std::string mText;
};

class VContainerReader;

// What the value at hand must be, and where it goes: a string's text, or the reader of an object
// or array. The configuration may be changed for a value that then turns out to be of another
// kind: the reading then stops, and the configuration is not given out.
struct VExpectedValue
{
    EJsonKind mKind;
    VText* mpText;
    std::unique_ptr<VContainerReader> mpReader;
};

// Reads one object or array of a configuration document into its part of the configuration, as
// the parser hands its values over. Throws VReadProblem.
class VContainerReader
{
public:
    virtual ~VContainerReader();

    // The value of a field (objects) or the next element (arrays: no field).
    virtual VExpectedValue Expect(const std::string* pField) = 0;
    // The container ends.
    virtual void End() = 0;
};

// The reader of the document, which must be an object (see docs/configuration.md). Link ends and
// group members are left as the file names them, by key alone, to be resolved once the whole
// file is known.
std::unique_ptr<VContainerReader> MakeConfigReader(VSubnetComParamConfigColl& config);
