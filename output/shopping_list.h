// The shopping list of the selected recipes as an output function: the
// ingredients of every selected recipe merged by name and added within one
// kind of quantity (kitchen/shopping.h), in the metric or the imperial
// system as the run's figures are, in one list or grouped by each recipe's
// first keyword.  The amounts are those of the collection shown: scaled
// when it is a scaled one; an amount the scale computed ("~") gives way to
// the amount it was computed from, and one it kept ("*") stays a part of
// its own.
#pragma once

#include <string>
#include <vector>

#include "kitchen/shopping.h"

struct Collection;
struct OutputJob;
struct Progress;

// The ingredient lines of the selected recipes, in file order, as code
// page 437 cells; progress hears the recipe reached every ten recipes.
std::vector<IngredientRecord> selectedIngredients(Collection& collection,
                                                  const Progress& progress);
// The first line of the list: the banner, the system, the grouping and
// what the collection was made as ("scaled x2"; empty for its own text).
std::string shoppingBanner(const ShoppingOptions& options,
                           const std::string& madeAs);
// The lines after the banner and the input line (without line ends): per
// group a blank line, its keyword line when grouped ("KEYWORD: (none)" for
// the recipes without one), and one line per entry.
std::vector<std::string> shoppingListLines(
    const std::vector<IngredientRecord>& records,
    const ShoppingOptions& options);
// Writes the list, each line ended by CR LF; grouped by keyword when the
// index options group by keyword.
bool writeShoppingList(OutputJob& job);
