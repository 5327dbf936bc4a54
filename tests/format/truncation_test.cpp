// Layout and rendering of a collection that another program cuts short
// while it is read: every read after the cut gives end of file.  Whatever
// read the cut falls before, the layout ends, never cuts a row at byte 0 of
// a line, and every row renders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/layout.h"
#include "format/render.h"
#include "tests/support/harness.h"

namespace {

struct CutPlan {
  std::string path;
  size_t atRead = 0;  // the file is cut to `keep` bytes before this read
  size_t keep = 0;
  size_t reads = 0;
} Cut;

void cutAtPlannedRead(const LineReader&) {
  if (++Cut.reads == Cut.atRead) {
    ASSERT_EQ(::truncate(Cut.path.c_str(), off_t(Cut.keep)), 0);
  }
}

TEST(Truncation, ACollectionCutWhileItIsLaidOut) {
  // Long text lines with escapes (so that cutting them reads them again),
  // read through a window much smaller than a line.
  std::string line;
  while (line.size() < 170) line += "some \\fBbold\\fR words ";
  std::string text = ".RH \"Cut\" cut M \"1 Jan\"\n.RZ \"Cut\" \"short\"\n";
  for (int i = 0; i < 6; ++i) text += line + "\n";
  std::string dir = temporaryDirectory();
  for (size_t keep : {size_t{0}, size_t{60}, text.size() / 2}) {
    for (size_t at = 1; at < 40; ++at) {
      resetTestState();
      Cut = {writeFile(dir, "cut.rcp", text), at, keep, 0};
      testCollection().file.windowCapacity = 64;
      ASSERT_TRUE(testCollection().file.open(Cut.path.c_str()));
      scanCollection(testCollection(), testProgress());
      ASSERT_EQ(testIndex().recipeCount, 1);
      testCollection().file.fillHook = cutAtPlannedRead;
      HeaderLineText header;
      layoutRecipe(testCollection(), 0, testCollection().rows, header);
      std::string rendered;
      for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
        const DisplayLine& row = testCollection().rows.rows[i];
        if (row.lineCount > 0) {
          EXPECT_NE(row.splitColumn, 0) << "cut before read " << at;
        }
        renderDisplayLine(testCollection().file, testCollection().rows, i,
                          RenderOptions{}, rendered);
      }
      testCollection().file.fillHook = nullptr;
      releaseCollection(testCollection());
    }
  }
  resetTestState();
}

}  // namespace
