// Selection by keyword: the selection becomes the recipes of the marked
// rows of the keyword table.
#pragma once

#include <cstdint>

struct Collection;
struct Progress;

// The selection becomes the union of the recipes of the keyword table rows
// marked in marks (one byte per row, +1 marked), each marked row reported
// to progress by its number as it is taken.  False, with the selection as
// it was, when no row is marked.
bool selectRecipesOfKeywords(Collection& collection, const int8_t* marks,
                             const Progress& progress);
