#pragma once

#include <string>

// Whether a name stays inside the archive: relative, without a ".." step, also as Windows reads
// it (which drops the spaces and dots that end a step).
bool StaysInside(const std::string& name);

// The name as a file system that ignores case stores it, for names of valid UTF-8: ASCII and
// Latin-1 letters in lower case, "ß" as "ss".
std::string CaseFolded(const std::string& name);

// The first character of a valid UTF-8 name ("U+0301") that lies outside the blocks in which
// every text is its own Unicode normal form (NFC) and whose case CaseFolded knows: ASCII,
// Latin-1, kana without the combining sound marks, CJK ideographs and Hangul syllables. Names
// made of these are one name only if their folded bytes are equal; "" if the name is one.
std::string UncomparableCharacter(const std::string& name);
