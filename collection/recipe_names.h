// The identity of each recipe of the index: a 64-bit key of its UNIX name
// (argument 2 of its .RH line, as the recipe list shows it).  A recipe is
// found again by its name after the file changed, when its offset says
// nothing any more; of several recipes with one name, the n-th stays the
// n-th.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The key of the UNIX name on a .RH line of `length` bytes (the text up to
// its first NUL counts, without its line end): argument 2 of the line,
// found as the macro readers find it (blank-separated, or between double
// quotes).
uint64_t recipeNameKey(const char* line, size_t length);
// The scan: recipe number keys.size() has this .RH line.
void recordRecipeName(std::vector<uint64_t>& keys, const char* line,
                      size_t length);
void releaseRecipeNames(std::vector<uint64_t>& keys);
