// The recipe category codes.  Byte 0 of each line stands where the code
// picker shows the code's mark, byte 1 is the letter looked up in a
// recipe's codes, the rest what the code picker and the index show.
#include "select/recipe_codes.h"

#include <cstring>

constexpr RecipeCodeTableState RecipeCodeTable = {{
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

namespace {
// The three codes that share the letter S and differ by what follows it.
constexpr int SauceCode = 7;
constexpr int SaladCode = 8;
constexpr int SoupCode = 9;
}  // namespace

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
