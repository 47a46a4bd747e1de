#pragma once

#include <string>
#include <vector>

// The names a mistyped one was most likely meant to be: the nearest, in their order, when they are
// a few edits away (a letter added, dropped, changed, or two swapped; case counts as no edit); at
// most three. Nothing when no name is near enough to be a likely meaning.
std::vector<std::string> ClosestNames(const std::string& given,
                                      const std::vector<std::string>& names);

// "; did you mean A?" or "; did you mean A, B or C?" for the closest names; "" for none.
std::string DidYouMean(const std::vector<std::string>& closest);
