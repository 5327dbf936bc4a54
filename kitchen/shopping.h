// One shopping list from the ingredients of several recipes.
//
// Ingredients are merged by name (normaliseIngredientName).  Within one
// entry, amounts are added only to amounts of the same kind: masses with
// masses, volumes with volumes, lengths with lengths, pieces with pieces,
// and counts of one count word (cloves, cans) with each other; each such
// sum is one part of the entry, and an amount the reader cannot read is a
// part of its own, kept as written.  Every amount is taken in the system
// asked for: the ingredient's amount in that system, else its other one,
// converted where it is a measure of the other system.  Sums are written
// as settleUnit chooses for them (metric ones in ml or l, g or kg: 12 cl
// comes out as 120 ml); sizes (large, small) count as pieces.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kitchen/amounts.h"
#include "kitchen/quantity.h"

// One ingredient line of one recipe.
struct IngredientRecord {
  std::string imperial;  // the amount texts as the line gives them
  std::string name;
  std::string metric;
  std::string recipeTitle;
  std::string keyword;  // the recipe's first keyword; empty for none
};

enum class ShoppingGrouping : uint8_t { OneList, ByKeyword };

struct ShoppingOptions {
  MeasureSystem system = MeasureSystem::Imperial;
  ShoppingGrouping grouping = ShoppingGrouping::OneList;
  Spelling spelling = Spelling::Plain;
};

struct ShoppingEntry {
  std::string group;  // the keyword (empty in one list and for none)
  std::string key;    // the normalised name the entry merges by
  std::string name;   // the name as first written, without preparation
  std::vector<std::string> parts;    // the sums, then the kept amounts
  std::vector<std::string> recipes;  // titles, each once, as met
};

// The name an ingredient merges by: small letters, the preparation after a
// comma dropped, blanks single, the last word in the singular
// ("Onions, chopped" -> "onion", "Bay Leaves" -> "bay leaf").
std::string normaliseIngredientName(std::string_view name);

// The entries of the list: by group (keywords in byte order, the recipes
// without one last), then by key.
std::vector<ShoppingEntry> buildShoppingList(
    std::span<const IngredientRecord> records, const ShoppingOptions& options);

// One entry as one line: its parts joined by " + ", the name, and the
// recipes in parentheses, joined by "; ".
std::string shoppingLine(const ShoppingEntry& entry);

// The whole list as lines: with ByKeyword each group under a line of its
// keyword ("(none)" for the recipes without one), a blank line between
// groups.
std::vector<std::string> shoppingLines(const std::vector<ShoppingEntry>& list,
                                       ShoppingGrouping grouping);
