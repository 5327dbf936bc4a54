/*
 * Drives layout and rendering for the tests through one shared test collection. Loading opens and
 * scans a file, layout fills the collection's row table, and rendering reads that table together
 * with the still open file, so the calls have to come in that order.
 */
#include "tests/format/format_support.h"

#include <gtest/gtest.h>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/video.h"
#include "format/render.h"
#include "screen/recipe_header.h"
#include "screen/settings.h"
#include "tests/support/harness.h"

std::string loadCollectionText(const std::string& text) {
  std::string path = writeFile(temporaryDirectory(), "test.rcp", text);
  loadCollectionFile(path);
  return path;
}

void loadCollectionFile(const std::string& path) {
  if (testCollection().file.isOpen()) testCollection().file.close();
  resetTestIndex();
  // A failed open is recorded but does not return, so the scan below still runs.
  EXPECT_TRUE(testCollection().file.open(path.c_str())) << path;
  scanCollection(testCollection(), testProgress());
}

std::vector<DisplayLine> layoutRows(int r) {
  testIndex().currentRecipe = int16_t(r);
  layoutRecipeOnScreen(testCollection(), int16_t(r));
  // The copy outlives the next layout; a deselected recipe leaves the table as it was, so the
  // previous rows come back.
  return std::vector<DisplayLine>(
      testCollection().rows.rows,
      testCollection().rows.rows + testCollection().rows.displayLineCount);
}

std::vector<std::string> renderRows(int style, int metric) {
  const RenderOptions options{OutputStyle(style), metric != 0,
                              &testPrinterSequences()};
  std::vector<std::string> rows;
  std::string row;
  for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
    renderDisplayLine(testCollection().file, testCollection().rows, i, options,
                      row);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> renderRecipe(int r, int style, int metric) {
  // The returned copy is dropped, since renderRows reads the shared table.
  layoutRows(r);
  return renderRows(style, metric);
}

std::string headerOnScreen() {
  std::string text;
  for (int16_t col = 1; col <= 78; ++col) {
    uint8_t ch = 0;
    uint8_t attr = 0;
    scr_read_cell(col, 0, &ch, &attr, 0, 0);
    text += char(ch);
  }
  return text;
}

size_t visibleWidth(const std::string& row) {
  size_t width = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\x1B') {
      // Steps over the byte after ESC as well: ESC, 0x0F, 'a', 'b' gives 2.
      ++i;
    } else {
      ++width;
    }
  }
  return width;
}
