// Selection by text search.
#pragma once

#include <cstdint>

struct Collection;
struct Progress;

enum class SearchMethodKind : uint8_t { Header = 0, Ingredients = 1, Full = 2 };

// The search pass: the selection becomes the recipes that hold text (as the
// search field holds it: capitals, at most 32 characters) in the lines that
// method tests; every tenth recipe number is reported to progress.
void searchRecipes(Collection& collection, SearchMethodKind method,
                   const char* text, const Progress& progress);
