// The recipe viewer.  Rows 1-23 show display lines firstShownLine ..
// firstShownLine + 22 of the current recipe; row 0 holds its header (written
// by the layout) and row 24 the status row.  The commands keep the
// invariant that the current recipe is a selected one while any is
// selected, and the last recipe of the collection when none is.
#include "app/viewer.h"

#include <algorithm>

#include "app/edit_recipe.h"
#include "app/follow.h"
#include "collection/display_lines.h"
#include "collection/recipe_index.h"
#include "console/display_line.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/render.h"
#include "menus/options_menu.h"
#include "output/output_options.h"
#include "screen/help.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/recipe_list.h"

ViewerState Viewer;

namespace {

constexpr int16_t SkipDistance = 10;
constexpr const char NoSelectionMessage[] = "***** No recipes selected *****";
constexpr const char NoRecipesMessage[] = "***** No recipes in this file *****";

bool hasCurrentRecipe() {
  return RecipeIndex.currentRecipe >= 0 &&
         RecipeIndex.currentRecipe < RecipeIndex.recipeCount;
}

// The current recipe exists and is selected: the viewport shows its lines.
bool showingRecipe() {
  return hasCurrentRecipe() && isSelected(RecipeIndex.currentRecipe);
}

int32_t displayLines() { return DisplayLineTable.displayLineCount; }

void drawRenderedLine(int32_t line, int16_t row) {
  renderDisplayLine(DisplayLineTable, line, screenRenderOptions(),
                    Viewer.renderedRow);
  drawDisplayLine(0, row, Viewer.renderedRow.c_str());
}

// A collection without recipes: row 0 blank, the message in the viewport,
// the counters at 0 (no current recipe) and the free memory.
void showEmptyCollection() {
  RecipeIndex.currentRecipe = -1;
  RecipeIndex.currentOrdinal = 0;
  clearRecipeHeader();
  scr_scroll_window(0, 1, 79, 23, normalAttribute, 0);
  scr_put_string(0, 1, NoRecipesMessage, &normalAttribute, 0);
  showFreeMemory();
  showCounters();
}

// The list leaves the current recipe as it should be shown next.  When it
// closes onto no selection, its header goes from row 0: the no-selection
// message stands under a blank row.
void showRecipeListCommand() {
  if (showRecipeList() == ListExit::ShowCurrent) {
    showCurrentRecipe();
    return;
  }
  if (RecipeIndex.selectedCount == 0) clearRecipeHeader();
  firstRecipe();
}

// After the Options menu (and the Output Options menu it may lead to) the
// viewer takes the mouse back and shows its recipe anew, from its first
// line when another collection was loaded.
void showOptionsCommand() {
  OptionsChoice choice = showOptionsMenu();
  if (choice.outputRecipes) outputOptionsMenu();
  if (Settings.mouse) {
    ms_show(0);
    ms_preset(1);
  }
  if (choice.collectionLoaded) Viewer.firstShownLine = 0;
  drawViewport();
}

// Moves over the selected recipes in direction (+1 forward, -1 back),
// passing at most `limit` of them, and shows the last one passed;
// currentOrdinal follows every one passed.  Nothing happens at the end of
// the collection.
void moveAmongSelected(int direction, int16_t limit) {
  RecipeIndexState& r = RecipeIndex;
  int16_t first;
  if (direction > 0) {
    if (r.currentRecipe >= r.recipeCount - 1) return;
    first = int16_t(std::max<int16_t>(r.currentRecipe, -1) + 1);
  } else {
    if (r.currentRecipe <= 0 || r.currentRecipe >= r.recipeCount) return;
    first = int16_t(r.currentRecipe - 1);
  }
  int16_t target = -1;
  int16_t passed = 0;
  for (int16_t i = first; i >= 0 && i < r.recipeCount && passed < limit;
       i = int16_t(i + direction)) {
    if (isSelected(i)) {
      ++passed;
      r.currentOrdinal = int16_t(r.currentOrdinal + direction);
      target = i;
    }
  }
  if (target < 0) return;
  r.currentRecipe = target;
  showCurrentRecipe();
}
void showHelpCommand() { showHelpFile("1"); }
void exitProgram() { Viewer.exitRequested = true; }

using Command = void (*)();

struct KeyBinding {
  KeyCode key;
  Command command;
};

constexpr KeyBinding KeyBindings[] = {
    {Key::CtrlA, selectAll},
    {Key::CtrlE, editCurrentRecipe},
    {Key::Enter, showRecipeListCommand},
    {Key::CtrlO, showOptionsCommand},
    {Key::CtrlX, exitProgram},
    {Key::F1, pageBack},
    {Key::F2, lineBack},
    {Key::F3, lineForward},
    {Key::F4, pageForward},
    {Key::F5, showRecipeListCommand},
    {Key::F6, showOptionsCommand},
    {Key::F7, showHelpCommand},
    {Key::F8, exitProgram},
    {Key::F9, editCurrentRecipe},
    {Key::Home, firstRecipe},
    {Key::PgUp, pageBack},
    {Key::Left, lineBack},
    {Key::Right, lineForward},
    {Key::End, lastRecipe},
    {Key::PgDn, pageForward},
    {Key::Del, deselectCurrent},
    {Key::CtrlF1, skipBack},
    {Key::CtrlF2, previousRecipe},
    {Key::CtrlF3, nextRecipe},
    {Key::CtrlF4, skipForward},
    {Key::CtrlLeft, previousRecipe},
    {Key::CtrlRight, nextRecipe},
    {Key::CtrlPgDn, skipForward},
    {Key::CtrlPgUp, skipBack},
};

// The eight zones of row 24: three columns each, commands for the left and
// the right button.
struct MouseZone {
  int16_t firstColumn;
  Command left;
  Command right;
};

constexpr MouseZone MouseZones[] = {
    {23, pageBack, skipBack},
    {27, lineBack, previousRecipe},
    {31, lineForward, nextRecipe},
    {35, pageForward, skipForward},
    {43, showRecipeListCommand, showRecipeListCommand},
    {47, showOptionsCommand, showOptionsCommand},
    {51, showHelpCommand, showHelpCommand},
    {55, exitProgram, exitProgram},
};

}  // namespace

void showCurrentRecipe() {
  setActivityTag(ActivityTag::Wait);
  if (RecipeIndex.recipeCount == 0) {
    showEmptyCollection();
    return;
  }
  if (RecipeIndex.currentRecipe >= RecipeIndex.recipeCount) return;
  layoutRecipeOnScreen(RecipeIndex.currentRecipe);
  showFreeMemory();
  Viewer.firstShownLine = 0;
  drawViewport();
}

void drawViewport() {
  if (RecipeIndex.recipeCount == 0) {
    showEmptyCollection();
    return;
  }
  scr_scroll_window(0, 1, 79, 23, normalAttribute, 0);
  if (hasCurrentRecipe() && !isSelected(RecipeIndex.currentRecipe)) {
    scr_put_string(0, 1, NoSelectionMessage, &normalAttribute, 0);
  } else if (hasCurrentRecipe()) {
    for (int16_t i = 0;
         i < ViewportRows && Viewer.firstShownLine + i < displayLines(); ++i)
      drawRenderedLine(Viewer.firstShownLine + i, int16_t(i + 1));
  }
  showCounters();
}

// Scrolling moves only while a recipe is shown: the table still describes
// the recipe shown before, which the no-selection message has replaced.
void pageBack() {
  if (!showingRecipe() || Viewer.firstShownLine <= 0) return;
  Viewer.firstShownLine =
      std::max<int32_t>(Viewer.firstShownLine - ViewportRows, 0);
  drawViewport();
}

void pageForward() {
  if (!showingRecipe() ||
      Viewer.firstShownLine + ViewportRows >= displayLines())
    return;
  Viewer.firstShownLine += ViewportRows;
  drawViewport();
}

void lineBack() {
  if (!showingRecipe() || Viewer.firstShownLine <= 0) return;
  scr_scroll_window(0, 1, 79, 23, normalAttribute, -1);
  --Viewer.firstShownLine;
  drawRenderedLine(Viewer.firstShownLine, 1);
}

void lineForward() {
  if (!showingRecipe() ||
      Viewer.firstShownLine + ViewportRows >= displayLines())
    return;
  scr_scroll_window(0, 1, 79, 23, normalAttribute, 1);
  renderDisplayLine(DisplayLineTable, Viewer.firstShownLine + ViewportRows,
                    screenRenderOptions(), Viewer.renderedRow);
  ++Viewer.firstShownLine;
  drawDisplayLine(0, ViewportRows, Viewer.renderedRow.c_str());
}

void firstRecipe() {
  RecipeIndexState& r = RecipeIndex;
  if (r.currentRecipe == 0) return;
  int16_t before = r.currentRecipe;
  r.currentRecipe = 0;
  while (r.currentRecipe < r.recipeCount - 1 && !isSelected(r.currentRecipe))
    ++r.currentRecipe;
  r.currentOrdinal = 1;
  if (r.currentRecipe != before) showCurrentRecipe();
}

void lastRecipe() {
  RecipeIndexState& r = RecipeIndex;
  if (r.recipeCount == 0 || r.currentRecipe == r.recipeCount - 1) return;
  int16_t before = r.currentRecipe;
  r.currentRecipe = int16_t(r.recipeCount - 1);
  while (r.currentRecipe > 0 && !isSelected(r.currentRecipe)) --r.currentRecipe;
  r.currentOrdinal = r.selectedCount;
  if (r.currentRecipe != before) showCurrentRecipe();
}

void nextRecipe() { moveAmongSelected(+1, 1); }
void previousRecipe() { moveAmongSelected(-1, 1); }
void skipForward() { moveAmongSelected(+1, SkipDistance); }
void skipBack() { moveAmongSelected(-1, SkipDistance); }

void deselectCurrent() {
  RecipeIndexState& r = RecipeIndex;
  if (r.selectedCount == 0 || !showingRecipe()) return;
  r.start[r.currentRecipe] = -r.start[r.currentRecipe];
  --r.selectedCount;
  --r.currentOrdinal;
  if (r.currentOrdinal != r.selectedCount) {
    nextRecipe();
  } else {
    r.currentRecipe = NoCurrentRecipe;
    firstRecipe();
  }
}

void selectAll() {
  RecipeIndexState& r = RecipeIndex;
  if (r.recipeCount == 0) return;
  bool wasDeselected = !showingRecipe();
  setAllSelected(+1);
  r.selectedCount = r.recipeCount;
  if (wasDeselected) {
    r.currentRecipe = 0;
    r.currentOrdinal = 1;
    showCurrentRecipe();
  } else {
    r.currentOrdinal = int16_t(r.currentRecipe + 1);
    showCounters();
  }
}

bool runViewerKey(int16_t key) {
  for (const KeyBinding& binding : KeyBindings) {
    if (binding.key == key) {
      binding.command();
      return true;
    }
  }
  return false;
}

bool runViewerClick(int16_t x, int16_t button) {
  // Only whole cells count: x is eight times the column.
  if (x % 8 != 0) return false;
  int16_t column = int16_t(x / 8);
  for (const MouseZone& zone : MouseZones) {
    if (column >= zone.firstColumn && column < zone.firstColumn + 3) {
      (button == 0 ? zone.left : zone.right)();
      return true;
    }
  }
  return false;
}

// The collection file is looked at before every command and, at most once
// a second, while the loop waits: the wait for input ends when the next
// look is due, and nothing else wakes the idle viewer.  What a command or a
// dialog found changed is shown when it returns.
void runMainLoop() {
  Viewer.exitRequested = false;
  while (!Viewer.exitRequested) {
    if (Settings.mouse) {
      for (int16_t button = 0; button < 2 && !Viewer.exitRequested; ++button) {
        int16_t x, y, status, count;
        ms_press_info(button, &x, &y, &status, &count);
        if (count) {
          followBeforeCommand();
          runViewerClick(x, button);
          showFollowedCollection();
        }
      }
      if (Viewer.exitRequested) break;
    }
    if (kbd_ready_within(followIdleWaitMs())) {
      KeyCode key = kbd_read();
      followBeforeCommand();
      runViewerKey(key);
    } else {
      followWhileIdle();
    }
    showFollowedCollection();
  }
}

void resetViewer() { Viewer = ViewerState(); }
