// Layout and rendering of every recipe of an arbitrary collection, in every
// output style (printer sequences long ones), imperial and metric.  Rendered
// rows must hold no NUL byte, a batch output must render the rows the table
// renders alone, the general path (no fast paths) must give the same rows,
// and reading the file through a window of a few bytes must give the same
// rows as the usual window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/layout.h"
#include "format/render.h"
#include "screen/recipe_header.h"
#include "screen/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

// Budget of the tables: large "PD" counts meet it quickly.
constexpr size_t Budget = size_t{2} << 20;

// Printer sequences far longer than a line, different per kind, with ESC
// bytes and bytes from 0x80 up in them.
void setLongPrinterSequences() {
  for (int kind = 0; kind < 8; ++kind) {
    std::string sequence;
    for (int i = 0; i < 150 + 40 * kind; ++i) {
      sequence += '\x1B';
      sequence += char('@' + (i + kind) % 32);
      sequence += char(0x80 + (i * 7 + kind) % 128);
    }
    setPrinterSequence(kind, sequence);
  }
}

void checkRow(const std::string& rendered, int r, int32_t i) {
  if (rendered.find('\0') != std::string::npos)
    fuzzFailure("recipe " + std::to_string(r) + " row " + std::to_string(i) +
                " holds a NUL byte");
}

// Lays out every recipe in file order and renders each in all eight ways;
// returns the text-style imperial rows of all recipes.
std::vector<std::string> layoutAndRenderAll(size_t size) {
  std::vector<std::string> plain;
  std::string rendered;
  for (int16_t r = 0; r < testIndex().recipeCount; ++r) {
    layoutRecipeOnScreen(testCollection(), r);
    for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
      const DisplayLine& row = testCollection().rows.rows[i];
      if (row.lineCount > 0 &&
          (row.fileOffset < 0 || size_t(row.fileOffset) > size))
        fuzzFailure("row " + std::to_string(i) + " starts outside the file");
    }
    const std::vector<DisplayLine> table(
        testCollection().rows.rows,
        testCollection().rows.rows + testCollection().rows.displayLineCount);
    for (int style = 0; style <= 3; ++style) {
      for (int metric = 0; metric <= 1; ++metric) {
        const RenderOptions options{OutputStyle(style), metric != 0,
                                    &testPrinterSequences()};
        std::string rows;
        for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
          renderDisplayLine(testCollection().file, testCollection().rows, i,
                            options, rendered);
          checkRow(rendered, r, i);
          if (style == 0 && metric == 0) plain.push_back(rendered);
          rows += rendered + "\r\n";
        }
        // The same recipe as a batch output lays it out.
        std::string batch;
        RowOutput output{options, &batch};
        HeaderLineText header;
        layoutRecipe(testCollection(), r, testCollection().rows, header,
                     &output);
        if (batch != rows)
          fuzzFailure("recipe " + std::to_string(r) + " style " +
                      std::to_string(style) +
                      ": a batch output renders other rows");
        if (size_t(testCollection().rows.displayLineCount) != table.size())
          fuzzFailure("a batch output laid out other rows");
      }
    }
    // The general path, every rule step by step.
    FormatPaths.fast = false;
    layoutRecipeOnScreen(testCollection(), r);
    const RenderOptions colour{OutputStyle::Colour, true};
    std::string general, fast;
    for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
      renderDisplayLine(testCollection().file, testCollection().rows, i, colour,
                        rendered);
      general += rendered + "\n";
    }
    FormatPaths.fast = true;
    layoutRecipeOnScreen(testCollection(), r);
    for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
      renderDisplayLine(testCollection().file, testCollection().rows, i, colour,
                        rendered);
      fast += rendered + "\n";
    }
    if (general != fast)
      fuzzFailure("recipe " + std::to_string(r) +
                  ": the fast paths render other rows than the general one");
    plain.push_back("\n-- end of recipe --\n");
  }
  return plain;
}

bool run(const uint8_t* data, size_t size, size_t window,
         std::vector<std::string>& plain) {
  beginInput(Budget);
  bool done = false;
  if (openCollectionBytes(data, size, window)) {
    setLongPrinterSequences();
    done = runGuarded([&] {
      scanCollection(testCollection(), testProgress());
      plain = layoutAndRenderAll(size);
      // A deselected recipe is not laid out: the rows stay as they are.
      if (testIndex().recipeCount > 0) {
        int32_t rows = testCollection().rows.displayLineCount;
        testIndex().selected[0] = false;
        layoutRecipeOnScreen(testCollection(), 0);
        if (testCollection().rows.displayLineCount != rows)
          fuzzFailure("a deselected recipe was laid out");
      }
    });
  }
  endInput();
  return done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> usual, small;
  bool usualDone = run(data, size, 0, usual);
  bool smallDone = run(data, size, 1 + size % 89, small);
  if (usualDone != smallDone)
    fuzzFailure("the window size changed whether the layout ended");
  if (usualDone && usual != small)
    fuzzFailure("the window size changed the rendered rows");
  return 0;
}
