#include "screen/recipe_header.h"

#include "collection/display_lines.h"
#include "console/video.h"
#include "screen/screen_attributes.h"

void showRecipeHeader(const HeaderLineText& header) {
  scr_put_string(1, 0, header, &ScreenAttributes.titleAttribute, 0);
}

void layoutRecipeOnScreen(int16_t recipe, RowOutput* output) {
  HeaderLineText header;
  if (layoutRecipe(recipe, DisplayLineTable, header, output))
    showRecipeHeader(header);
}

void clearRecipeHeader() {
  scr_scroll_window(0, 0, 79, 0, ScreenAttributes.titleAttribute, 0);
}
