/*
 * Fills the table of progress callbacks with the screen's functions; only messages need a wrapper,
 * which supplies the box's row.
 */
#include "output/output_progress.h"

#include "menus/menu_box.h"
#include "screen/recipe_header.h"

namespace {
void showOutputMessage(const char* text) { pressKeyBox(18, text); }
}  // namespace

const OutputProgress ScreenOutputProgress = {
    .activity = setActivityTag,
    .count = showProgressCount,
    .recipeHeader = showRecipeHeader,
    .freeMemory = showFreeMemory,
    .message = showOutputMessage,
};
