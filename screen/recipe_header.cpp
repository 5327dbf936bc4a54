#include "screen/recipe_header.h"

#include "collection/collection.h"
#include "console/video.h"
#include "screen/screen_attributes.h"

void showRecipeHeader(const HeaderLineText& header) {
  showRecipeHeaderText(header);
}

void showRecipeHeaderText(const char* header) {
  // The header takes columns 1-78.  The characters of the two cells beside
  // it are blanked (their attributes stay the screen mask's), so that
  // nothing of the list's wider header stays there.
  scr_put_char(0, 0, ' ', nullptr, 0, 0, 1);
  scr_put_char(79, 0, ' ', nullptr, 0, 0, 1);
  scr_put_string(1, 0, header, &ScreenAttributes.titleAttribute, 0);
}

void layoutRecipeOnScreen(Collection& collection, RecipeNumber recipe) {
  HeaderLineText header;
  if (layoutRecipe(collection, recipe, collection.rows, header))
    showRecipeHeader(header);
}

void clearRecipeHeader() {
  scr_scroll_window(0, 0, 79, 0, ScreenAttributes.titleAttribute, 0);
}
