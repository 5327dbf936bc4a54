// The recipe viewer.  Rows 1 to R - 2 of a page of R rows (1-23 on a 25-row
// page) show display lines firstShownLine .. firstShownLine + R - 3 of the
// current recipe; row 0 holds its header (written by the layout) and the
// last row the status row.  The commands keep the invariant that the
// current recipe is a selected one while any is selected, and the last
// recipe of the collection when none is.
#include "app/viewer.h"

#include <algorithm>

#include "app/edit_recipe.h"
#include "app/find.h"
#include "app/follow.h"
#include "app/kitchen_keys.h"
#include "console/display_line.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/render.h"
#include "lists/recipe_list.h"
#include "menus/export_menu.h"
#include "menus/options_menu.h"
#include "menus/output_menu.h"
#include "screen/help.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"

namespace {

constexpr int16_t SkipDistance = 10;
constexpr int WheelLines = 3;
constexpr const char NoSelectionMessage[] = "***** No recipes selected *****";
constexpr const char NoRecipesMessage[] = "***** No recipes in this file *****";

bool hasCurrentRecipe(const RecipeIndexState& r) {
  return r.currentRecipe >= 0 && r.currentRecipe < r.recipeCount;
}

// The current recipe exists and is selected: the viewport shows its lines.
bool showingRecipe(const Program& p) {
  const RecipeIndexState& r = p.collection.index;
  return hasCurrentRecipe(r) && isSelected(r, r.currentRecipe);
}

int32_t displayLines(const Program& p) {
  return p.collection.rows.displayLineCount;
}

// The rendering of a viewport row: what its 80 cells show.
RenderOptions viewportRenderOptions(const SettingsState& settings) {
  RenderOptions options = screenRenderOptions(settings);
  options.shownCells = ScreenColumns;
  return options;
}

void drawRenderedLine(Program& p, int32_t line, int16_t row) {
  renderDisplayLine(p.collection.file, p.collection.rows, line,
                    viewportRenderOptions(p.settings), p.viewer.renderedRow);
  drawDisplayLine(0, row, p.viewer.renderedRow.c_str());
}

// A collection without recipes: row 0 blank, the message in the viewport,
// the counters at 0 (no current recipe) and the free memory.
void showEmptyCollection(Program& p) {
  RecipeIndexState& r = p.collection.index;
  r.currentRecipe = -1;
  r.currentOrdinal = 0;
  clearRecipeHeader();
  scr_scroll_window(0, 1, 79, viewportRows(), normalAttribute, 0);
  scr_put_string(0, 1, NoRecipesMessage, &normalAttribute, 0);
  showFreeMemory();
  showCounters(r);
}

// The list leaves the current recipe as it should be shown next.  When it
// closes onto no selection, its header goes from row 0: the no-selection
// message stands under a blank row.
void showRecipeListCommand(Program& p) {
  ScreenContext ui = p.screens();
  ListContext lists{ui, p.lists};
  if (showRecipeList(lists) == ListExit::ShowCurrent) {
    showCurrentRecipe(p);
    return;
  }
  if (p.collection.index.selectedCount == 0) clearRecipeHeader();
  firstRecipe(p);
}

// After the Options menu (and the Output Options menu it may lead to) the
// viewer takes the mouse back and shows its recipe anew, from its first
// line when another collection was loaded.
void showOptionsCommand(Program& p) {
  ScreenContext ui = p.screens();
  OptionsChoice choice = showOptionsMenu(ui);
  if (choice.outputRecipes) outputOptionsMenu(ui, p.output);
  if (ms_in_use()) {
    ms_show(0);
    ms_preset(1);
  }
  if (choice.collectionLoaded) {
    p.viewer.firstShownLine = 0;
    // The session's scale goes on with the collection loaded.
    forgetScale(p.kitchen);
    if (p.kitchen.scale.active()) {
      setViewerScale(p, p.kitchen.scale);
      return;
    }
  }
  drawViewport(p);
}

// The Export menu, then the viewer takes the mouse back and shows its
// recipe again where it was.
void exportCommand(Program& p) {
  ScreenContext ui = p.screens();
  exportMenu(ui, p.output);
  if (ms_in_use()) {
    ms_show(0);
    ms_preset(1);
  }
  drawViewport(p);
}

// Moves over the selected recipes in direction (+1 forward, -1 back),
// passing at most `limit` of them, and shows the last one passed;
// currentOrdinal follows every one passed.  Nothing happens at the end of
// the collection.
void moveAmongSelected(Program& p, int direction, int16_t limit) {
  RecipeIndexState& r = p.collection.index;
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
    if (isSelected(r, i)) {
      ++passed;
      r.currentOrdinal = int16_t(r.currentOrdinal + direction);
      target = i;
    }
  }
  if (target < 0) return;
  r.currentRecipe = target;
  showCurrentRecipe(p);
}
void showHelpCommand(Program& p) {
  showHelpFile(p.settings.dataDirectory, "1");
}
void exitProgram(Program& p) { p.viewer.exitRequested = true; }

using Command = void (*)(Program&);

struct KeyBinding {
  KeyCode key;
  Command command;
};

constexpr KeyBinding KeyBindings[] = {
    {Key::CtrlA, selectAll},
    {Key::CtrlE, editCurrentRecipe},
    {Key::Enter, showRecipeListCommand},
    {Key::CtrlO, showOptionsCommand},
    {Key::CtrlW, exportCommand},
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
    {Key::F10, exportCommand},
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
    // Keys a reader of other terminal programs tries first, where the
    // bindings above leave them free.
    {Key::Up, lineBack},
    {Key::Down, lineForward},
    {' ', pageForward},
    {'b', pageBack},
    {'g', firstRecipe},
    {'G', lastRecipe},
    {'q', exitProgram},
    {'/', findCommand},
    {'n', findNext},
    {'N', findPrevious},
    {'c', toggleConversion},
    {'C', toggleConversion},
    {'s', askScale},
    {'S', askScale},
};

// The eight zones of the status row: three columns each, commands for the
// left and the right button.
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

int16_t viewportRows() { return int16_t(scr_rows() - 2); }

void showCurrentRecipe(Program& p) {
  RecipeIndexState& r = p.collection.index;
  setActivityTag(ActivityTag::Wait);
  if (r.recipeCount == 0) {
    showEmptyCollection(p);
    return;
  }
  if (r.currentRecipe >= r.recipeCount) return;
  layoutRecipeOnScreen(p.collection, r.currentRecipe);
  showFreeMemory();
  p.viewer.firstShownLine = 0;
  drawViewport(p);
  showScaleStatus(p);
}

void drawViewport(Program& p) {
  const RecipeIndexState& r = p.collection.index;
  if (r.recipeCount == 0) {
    showEmptyCollection(p);
    return;
  }
  const int16_t rows = viewportRows();
  scr_scroll_window(0, 1, 79, rows, normalAttribute, 0);
  if (hasCurrentRecipe(r) && !isSelected(r, r.currentRecipe)) {
    scr_put_string(0, 1, NoSelectionMessage, &normalAttribute, 0);
  } else if (hasCurrentRecipe(r)) {
    const int32_t first = p.viewer.firstShownLine;
    for (int16_t i = 0; i < rows && first + i < displayLines(p); ++i)
      drawRenderedLine(p, first + i, int16_t(i + 1));
  }
  showCounters(r);
}

// Scrolling moves only while a recipe is shown: the table still describes
// the recipe shown before, which the no-selection message has replaced.
void pageBack(Program& p) {
  if (!showingRecipe(p) || p.viewer.firstShownLine <= 0) return;
  p.viewer.firstShownLine =
      std::max<int32_t>(p.viewer.firstShownLine - viewportRows(), 0);
  drawViewport(p);
}

void pageForward(Program& p) {
  if (!showingRecipe(p) ||
      p.viewer.firstShownLine + viewportRows() >= displayLines(p))
    return;
  p.viewer.firstShownLine += viewportRows();
  drawViewport(p);
}

void lineBack(Program& p) {
  if (!showingRecipe(p) || p.viewer.firstShownLine <= 0) return;
  scr_scroll_window(0, 1, 79, viewportRows(), normalAttribute, -1);
  --p.viewer.firstShownLine;
  drawRenderedLine(p, p.viewer.firstShownLine, 1);
}

void lineForward(Program& p) {
  const int16_t rows = viewportRows();
  if (!showingRecipe(p) || p.viewer.firstShownLine + rows >= displayLines(p))
    return;
  scr_scroll_window(0, 1, 79, rows, normalAttribute, 1);
  renderDisplayLine(p.collection.file, p.collection.rows,
                    p.viewer.firstShownLine + rows,
                    viewportRenderOptions(p.settings), p.viewer.renderedRow);
  ++p.viewer.firstShownLine;
  drawDisplayLine(0, rows, p.viewer.renderedRow.c_str());
}

void scrollLines(Program& p, int lines) {
  for (; lines > 0; --lines) lineForward(p);
  for (; lines < 0; ++lines) lineBack(p);
}

void firstRecipe(Program& p) {
  RecipeIndexState& r = p.collection.index;
  if (r.currentRecipe == 0) return;
  int16_t before = r.currentRecipe;
  r.currentRecipe = 0;
  while (r.currentRecipe < r.recipeCount - 1 && !isSelected(r, r.currentRecipe))
    ++r.currentRecipe;
  r.currentOrdinal = 1;
  if (r.currentRecipe != before) showCurrentRecipe(p);
}

void lastRecipe(Program& p) {
  RecipeIndexState& r = p.collection.index;
  if (r.recipeCount == 0 || r.currentRecipe == r.recipeCount - 1) return;
  int16_t before = r.currentRecipe;
  r.currentRecipe = int16_t(r.recipeCount - 1);
  while (r.currentRecipe > 0 && !isSelected(r, r.currentRecipe))
    --r.currentRecipe;
  r.currentOrdinal = r.selectedCount;
  if (r.currentRecipe != before) showCurrentRecipe(p);
}

void nextRecipe(Program& p) { moveAmongSelected(p, +1, 1); }
void previousRecipe(Program& p) { moveAmongSelected(p, -1, 1); }
void skipForward(Program& p) { moveAmongSelected(p, +1, SkipDistance); }
void skipBack(Program& p) { moveAmongSelected(p, -1, SkipDistance); }

void deselectCurrent(Program& p) {
  RecipeIndexState& r = p.collection.index;
  if (r.selectedCount == 0 || !showingRecipe(p)) return;
  r.selected[size_t(r.currentRecipe)] = false;
  --r.selectedCount;
  --r.currentOrdinal;
  if (r.currentOrdinal != r.selectedCount) {
    nextRecipe(p);
  } else {
    r.currentRecipe = NoCurrentRecipe;
    firstRecipe(p);
  }
}

void selectAll(Program& p) {
  RecipeIndexState& r = p.collection.index;
  if (r.recipeCount == 0) return;
  bool wasDeselected = !showingRecipe(p);
  setAllSelected(r, true);
  r.selectedCount = r.recipeCount;
  if (wasDeselected) {
    r.currentRecipe = 0;
    r.currentOrdinal = 1;
    showCurrentRecipe(p);
  } else {
    r.currentOrdinal = int16_t(r.currentRecipe + 1);
    showCounters(r);
  }
}

bool runViewerKey(Program& program, int16_t key) {
  for (const KeyBinding& binding : KeyBindings) {
    if (binding.key == key) {
      binding.command(program);
      return true;
    }
  }
  return false;
}

bool runViewerClick(Program& program, int16_t x, int16_t button) {
  // Only whole cells count: x is eight times the column.
  if (x % 8 != 0) return false;
  int16_t column = int16_t(x / 8);
  for (const MouseZone& zone : MouseZones) {
    if (column >= zone.firstColumn && column < zone.firstColumn + 3) {
      (button == 0 ? zone.left : zone.right)(program);
      return true;
    }
  }
  return false;
}

// The collection file is looked at before every command and, at most once
// a second, while the loop waits: the wait for input ends when the next
// look is due, and nothing else wakes the idle viewer.  What a command or a
// dialog found changed is shown when it returns.
void runMainLoop(Program& program) {
  ViewerState& viewer = program.viewer;
  viewer.exitRequested = false;
  int16_t rows = scr_rows();
  while (!viewer.exitRequested) {
    // A resize (here or in a dialog) shows the recipe in the new size.
    if (scr_rows() != rows) {
      rows = scr_rows();
      drawViewport(program);
    }
    if (ms_in_use()) {
      for (int16_t button = 0; button < 2 && !viewer.exitRequested; ++button) {
        int16_t x, y, status, count;
        ms_press_info(button, &x, &y, &status, &count);
        if (count) {
          followBeforeCommand(program);
          runViewerClick(program, x, button);
          showFollowedCollection(program);
        }
      }
      if (viewer.exitRequested) break;
      if (int16_t notches = ms_wheel_info()) {
        followBeforeCommand(program);
        scrollLines(program, notches * WheelLines);
        showFollowedCollection(program);
      }
    }
    if (kbd_ready_within(followIdleWaitMs(program))) {
      KeyCode key = kbd_read();
      followBeforeCommand(program);
      runViewerKey(program, key);
    } else {
      followWhileIdle(program);
    }
    showFollowedCollection(program);
  }
}
