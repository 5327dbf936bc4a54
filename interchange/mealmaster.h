// MealMaster text files: recipes between a header line ("MMMMM----- Recipe
// via Meal-Master" or "---------- Recipe via Meal-Master") and an end line
// ("MMMMM" or "-----"), with the title, categories and yield, ingredient
// lines in fixed columns (one or two side by side), section lines and the
// directions.  Text before, between and after recipes is passed over.
//
// Ingredient columns, counted from 0: the amount in 0-6, a unit code in
// 8-9, the text from 11; a second ingredient column starts at 41 (amount
// 41-47, unit 49-50, text from 52).  Two columns are read column by column:
// the left column's ingredients, then the right's.  A line whose text
// starts with "-" continues the ingredient before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interchange/text.h"

struct MealMasterIngredient {
  std::string amount;    // as written: "1", "1 1/2", "2.5", "1-2", or empty
  std::string unit;      // the unit code as written ("c", "tb"), or empty
  std::string unitName;  // the code spelled out ("cup", "tablespoon")
  std::string text;      // the ingredient, continuation lines joined
  bool operator==(const MealMasterIngredient&) const = default;
};

struct MealMasterHeading {
  std::string name;
  bool operator==(const MealMasterHeading&) const = default;
};

// A paragraph of the directions, its lines joined by blanks.
struct MealMasterParagraph {
  std::string text;
  bool operator==(const MealMasterParagraph&) const = default;
};

using MealMasterItem =
    std::variant<MealMasterIngredient, MealMasterHeading, MealMasterParagraph>;

struct MealMasterRecipe {
  size_t line = 0;  // 1-based line of its header line
  std::string title;
  std::vector<std::string> categories;
  std::string yield;      // the text after "Servings:" or "Yield:"
  bool servings = false;  // given as "Servings:"
  std::vector<MealMasterItem> body;
};

struct MealMasterFile {
  std::vector<MealMasterRecipe> recipes;
  std::vector<ReadWarning> warnings;
};

// One unit code of the format.
struct MealMasterUnit {
  std::string_view code;
  std::string_view singular;
  std::string_view plural;
  bool metric;
};

// The unit of a code (case matters: "T" is a tablespoon, "t" a teaspoon),
// or nullptr.
const MealMasterUnit* findMealMasterUnit(std::string_view code);

// Whether a text (the amount field, blanks trimmed) is an amount of the
// format: a whole number, a decimal, a fraction, a whole number and a
// fraction, or a range of two of these joined by "-".
bool isMealMasterAmount(std::string_view text);

// Whether a line is the header line that opens a recipe.
bool isMealMasterHeader(std::string_view line);

// Reads MealMaster text given in pieces of any size; recipes are handed
// out as they are completed, so that a large archive never has to be held
// whole.  Each recipe's encoding (UTF-8, else code page 437 or Latin-1) is
// told from its own bytes; line ends may be LF, CR LF or CR.
class MealMasterReader {
 public:
  // Reads more of the text.
  void take(std::string_view bytes);
  // The end of the text: completes a recipe still open.
  void finish();
  // The recipes completed since the last call, in file order.
  std::vector<MealMasterRecipe> takeRecipes();
  // The warnings given since the last call.
  std::vector<ReadWarning> takeWarnings();

  // A line longer than this is cut; a recipe longer than this (without its
  // end line, say) is read up to there.
  static constexpr size_t MaxLineBytes = size_t{64} << 10;
  static constexpr size_t MaxRecipeBytes = size_t{4} << 20;

 private:
  void takeLine(std::string_view line);
  void completeRecipe(bool endLineSeen);

  std::string pending_;  // a line not yet ended
  bool pendingCut_ = false;
  bool lastWasCr_ = false;
  size_t lineNumber_ = 0;
  bool inRecipe_ = false;
  size_t recipeLine_ = 0;
  size_t recipeBytes_ = 0;
  bool recipeCut_ = false;
  bool lineCut_ = false;
  std::vector<std::string> lines_;
  std::vector<MealMasterRecipe> recipes_;
  std::vector<ReadWarning> warnings_;
};

// Every recipe of a MealMaster text.
MealMasterFile readMealMaster(std::string_view bytes);
