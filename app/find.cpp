// Finding text in the rows the viewer shows.  A row holds the text when its
// shown characters (the rendering without its attribute sequences, as the
// screen's settings render it) do, letters compared in capitals.  The
// recipe shown is looked at in the rows of its table; every other recipe is
// laid out into a table of the search's own, so that the recipe shown keeps
// its rows when nothing is found.
#include "app/find.h"

#include <string>

#include "app/viewer.h"
#include "collection/collection.h"
#include "console/display_line.h"
#include "console/video.h"
#include "format/layout.h"
#include "format/render.h"
#include "menus/find_field.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"

namespace {

// The rows of table from `from` on in direction (+1 up to the last, -1 down
// to 0); the first that holds text, or -1.
int32_t findInRows(Program& p, const DisplayLineTableState& table, int32_t from,
                   int direction, const std::string& text) {
  const RenderOptions options = screenRenderOptions(p.settings);
  std::string& rendered = p.viewer.renderedRow;
  for (int32_t i = from; i >= 0 && i < table.displayLineCount; i += direction) {
    renderDisplayLine(p.collection.file, table, i, options, rendered);
    if (findFoldedText(shownCharacters(rendered.c_str()), text) !=
        std::string::npos)
      return i;
  }
  return -1;
}

// A table for the recipes the search lays out, released with it.
struct SearchTable {
  SearchTable() { createDisplayLineTable(table); }
  ~SearchTable() { releaseDisplayLineTable(table); }
  SearchTable(const SearchTable&) = delete;
  SearchTable& operator=(const SearchTable&) = delete;
  DisplayLineTableState table;
};

bool showingRecipe(const RecipeIndexState& r) {
  return r.currentRecipe >= 0 && r.currentRecipe < r.recipeCount &&
         isSelected(r, r.currentRecipe);
}

void findAgain(Program& p, int direction) {
  const std::string& text = p.viewer.findText;
  if (text.empty()) return;
  FoundRow found = findRow(p, text.c_str(), direction);
  if (found.recipe < 0) {
    showCounters(p.collection.index);
    showStatusNotice(NotFoundNotice);
    return;
  }
  showFoundRow(p, found, text.c_str());
}

}  // namespace

FoundRow findRow(Program& p, const char* textToFind, int direction) {
  Collection& c = p.collection;
  RecipeIndexState& r = c.index;
  const std::string text = textToFind;
  if (!showingRecipe(r) || text.empty()) return {};
  setActivityTag(ActivityTag::Wait);
  int32_t line = findInRows(p, c.rows, p.viewer.firstShownLine + direction,
                            direction, text);
  if (line >= 0) return {r.currentRecipe, line, r.currentOrdinal};

  SearchTable search;
  RecipeNumber ordinal = r.currentOrdinal;
  int32_t passed = 0;
  for (int32_t i = int32_t(r.currentRecipe) + direction;
       i >= 0 && i < r.recipeCount; i += direction) {
    const RecipeNumber recipe = RecipeNumber(i);
    if (++passed % 10 == 0) p.progress.count(i);
    if (!isSelected(r, recipe)) continue;
    ordinal = RecipeNumber(ordinal + direction);
    HeaderLineText header;
    if (!layoutRecipe(c, recipe, search.table, header)) continue;
    const int32_t first = direction > 0 ? 0 : search.table.displayLineCount - 1;
    line = findInRows(p, search.table, first, direction, text);
    if (line >= 0) return {recipe, line, ordinal};
  }
  return {};
}

void showFoundRow(Program& p, const FoundRow& found, const char* text) {
  RecipeIndexState& r = p.collection.index;
  if (found.recipe != r.currentRecipe) {
    r.currentRecipe = found.recipe;
    r.currentOrdinal = found.ordinal;
    setActivityTag(ActivityTag::Wait);
    layoutRecipeOnScreen(p.collection, found.recipe);
    showFreeMemory();
  }
  p.viewer.firstShownLine = found.line;
  drawViewport(p);
  // The matches on the top row, in the title attribute.
  renderDisplayLine(p.collection.file, p.collection.rows, found.line,
                    screenRenderOptions(p.settings), p.viewer.renderedRow);
  const std::string shown = shownCharacters(p.viewer.renderedRow.c_str());
  const std::string wanted = text;
  for (size_t at = findFoldedText(shown, wanted); at != std::string::npos;
       at = findFoldedText(shown, wanted, at + wanted.size()))
    scr_fill_attr(int16_t(at), 1, int16_t(at + wanted.size() - 1), 1,
                  ScreenAttributes.titleAttribute, 0, 0);
}

void findCommand(Program& p) {
  std::string text;
  if (!editFindField(text)) return;
  p.viewer.findText = text;
  findAgain(p, +1);
}

void findNext(Program& p) { findAgain(p, +1); }

void findPrevious(Program& p) { findAgain(p, -1); }
