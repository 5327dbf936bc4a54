// Selection by recipe category code.
#pragma once

#include "select/recipe_codes.h"

struct Collection;
struct Progress;

// The selection becomes the recipes whose codes (argument 3 of the .RH
// line) carry one of the codes marked (indexed as the RecipeCodeTable),
// every tenth recipe number reported to progress as the pass goes.  False,
// with the selection as it was, when no code is marked.
bool selectRecipesWithCodes(Collection& collection,
                            const bool (&marked)[RecipeCodeCount],
                            const Progress& progress);
