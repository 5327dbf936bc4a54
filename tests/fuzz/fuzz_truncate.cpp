// A collection truncated by another program while it is read: the file is
// scanned whole, then cut while its recipes are laid out and rendered, at
// one of the reads of the file (the reader's window is a few bytes, so
// there are many).  Reads then give end of file; nothing may go wrong.
//
// Input: one byte that chooses the read at which the file is cut and how
// much of it is kept, then the collection.
#include <cstddef>
#include <cstdint>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/layout.h"
#include "format/render.h"
#include "screen/recipe_header.h"
#include "screen/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

struct CutPlan {
  size_t atRead = 0;  // the file is cut just before this read
  size_t keep = 0;
  size_t reads = 0;
} Cut;

void cutAtPlannedRead(const LineReader&) {
  if (++Cut.reads == Cut.atRead) truncateCollection(Cut.keep);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t choice = data[0];
  ++data;
  --size;
  beginInput(size_t{2} << 20);
  if (openCollectionBytes(data, size, 16 + choice % 48)) {
    runGuarded([&] {
      scanCollection(testCollection(), testProgress());
      Cut = CutPlan{size_t(1 + choice % 29), size * (choice >> 6) / 4, 0};
      testCollection().file.fillHook = cutAtPlannedRead;
      std::string rendered;
      for (int16_t r = 0; r < testIndex().recipeCount; ++r) {
        layoutRecipeOnScreen(testCollection(), r);
        for (OutputStyle style : {OutputStyle::Text, OutputStyle::Colour}) {
          for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i)
            renderDisplayLine(testCollection().file, testCollection().rows, i,
                              RenderOptions{style, false}, rendered);
        }
      }
    });
  }
  endInput();
  return 0;
}
