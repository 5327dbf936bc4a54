/*
 * Forwards each progress report straight to the status row, the recipe header or the press-key
 * box; a message holds the work up until a key or click answers it.
 */
#include "menus/screen_progress.h"

#include "menus/menu_box.h"
#include "screen/recipe_header.h"
#include "screen/status_line.h"

void ScreenProgress::activity(ActivityTag tag) const { setActivityTag(tag); }

void ScreenProgress::count(int32_t n) const { showProgressCount(n); }

void ScreenProgress::freeMemory() const { showFreeMemory(); }

void ScreenProgress::recipeHeader(const char* header) const {
  showRecipeHeaderText(header);
}

void ScreenProgress::message(const char* text) const { pressKeyBox(18, text); }

void ScreenProgress::reindexStarting() const {
  setActivityTag(ActivityTag::Wait);
}
