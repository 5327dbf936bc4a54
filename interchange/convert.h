// Recipes in other formats as a collection: each reader's recipes mapped
// onto the recipe model as a person would expect them, and written as the
// collection's text.
//
// The mapping: the title; the ingredients as ingredient lines, each amount
// in the imperial or the metric column as its unit says (counts and
// amounts without a unit in the imperial one; a metric amount's imperial
// figure computed beside it, since the layout shows the imperial column); the
// directions as numbered steps, sections as headings; a category that is the
// meaning of a recipe code ("soup", "vegetarian", or one word of a meaning such
// as "appetizer" of "appetizer or snack", a plural too) as that code's letters,
// every other category and keyword as a keyword; a source, a date, a yield, the
// description before the ingredients, the authors as contributors; a UNIX
// name made from the title, unique within the collection.
#pragma once

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/cooklang.h"
#include "interchange/jsonld.h"
#include "interchange/mealmaster.h"
#include "interchange/source_files.h"
#include "recipe/recipe_builder.h"

// The recipe of each format as a draft; `fileName` names the file it came
// from (the source when the recipe names none).
RecipeDraft draftOf(const MealMasterRecipe& recipe, std::string_view fileName);
RecipeDraft draftOf(const CooklangRecipe& recipe, std::string_view fileName);
RecipeDraft draftOf(const JsonLdRecipe& recipe, std::string_view fileName);

// Categories as recipe codes and keywords: those that are the meaning of a
// code give its letters (of S, SL and SP only the first: a recipe's codes
// can tell only one of them), the others are keywords, in lower case.
struct Categories {
  std::string codes;
  std::vector<std::string> keywords;
};
Categories categoriesOf(const std::vector<std::string>& categories);

// An ingredient line of free text ("1 1/2 cups flour, sifted") as its
// amount (the number or range and the unit after it) and the rest.
struct SplitIngredient {
  std::string amount;
  bool metric = false;
  std::string name;
};
SplitIngredient splitIngredient(std::string_view text);

// Writes drafts as the collection's recipes, each UNIX name unique: a
// name already given gets "-2", "-3"... (cut to stay 15 long).
class CollectionWriter {
 public:
  explicit CollectionWriter(std::ostream& out) : out_(out) {}
  void add(RecipeDraft draft);
  size_t count() const { return count_; }

 private:
  std::ostream& out_;
  std::set<std::string> names_;
  size_t count_ = 0;
};

// Where a recipe written comes from: its file and the line it starts on.
struct RecipeOrigin {
  std::string file;
  size_t line = 1;
};

struct ConversionResult {
  size_t recipes = 0;
  std::vector<RecipeOrigin> places;   // per recipe written, in order
  std::vector<RecipeFormat> formats;  // each format read, in first-read order
  std::vector<std::string> warnings;  // "FILE:LINE: what was passed over"
  std::string error;  // when no recipe was found: the path and the reason
};

// The recipes of a file or a folder (its files in name order, recursively;
// files of no known format, and pages with no recipe, passed over) written
// to out as a collection in UTF-8 with CR LF line ends.
ConversionResult convertToCollection(const std::string& path,
                                     std::ostream& out);

struct ConvertedCollection {
  std::string text;
  ConversionResult result;
};
// The same, the collection's text in memory.
ConvertedCollection convertToCollection(const std::string& path);
