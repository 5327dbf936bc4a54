// The recipe category codes.  Each line of the table is also its code's
// mark: byte 0 is a blank or the marker 0x10, byte 1 the letter looked up in
// a recipe's codes, the rest what the code picker and the index show.
#include "select/recipe_codes.h"

#include <cstring>

namespace {
constexpr RecipeCodeTableState UnmarkedCodes = {{
    " A  - appetizer or snack",
    " B  - bread/pasta",
    " C  - cake or cookie",
    " D  - dessert",
    " L  - beverage (liquid)",
    " M  - main dish",
    " O  - other (misc)",
    " S  - sauce",
    " SL - salad",
    " SP - soup",
    " V  - vegetarian",
    " l  - lacto (milk)",
    " o  - ovo (eggs)",
}};

// The three codes that share the letter S and differ by what follows it.
constexpr int SauceCode = 7;
constexpr int SaladCode = 8;
constexpr int SoupCode = 9;
}  // namespace

RecipeCodeTableState RecipeCodeTable = UnmarkedCodes;

bool recipeHasCode(const char* codes, int j) {
  if (j < 0 || j >= RecipeCodeCount || codes == nullptr) return false;
  const char* found = std::strchr(codes, RecipeCodeTable.line[j][1]);
  if (found == nullptr) return false;
  char next = found[1];
  switch (j) {
    case SauceCode:
      return next != 'L' && next != 'P';
    case SaladCode:
      return next == 'L';
    case SoupCode:
      return next == 'P';
    default:
      return true;
  }
}

void resetRecipeCodeTable() { RecipeCodeTable = UnmarkedCodes; }
