#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The characters of a text from the files that a message shows at most.
inline constexpr std::size_t kMaxExcerptCharacters = 200;

// A text from the files as a message shows it, so that no file makes a message long: printable
// (see Printable), and of a longer text only its first characters, then "... (N bytes)".
std::string Excerpt(std::string_view text);
// The same in quotes: "Engine", or "EEEE..." (300 bytes).
std::string Quoted(std::string_view text);
