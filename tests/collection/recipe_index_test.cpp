// The scan of a collection: start marks, keyword rows, counters, progress on
// the status row, the selection passes, the limits of the 16-bit counts and
// the allocation sites named when memory runs out.
#include "collection/recipe_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "console/scripted.h"
#include "format/layout.h"
#include "tests/support/harness.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::vector<int16_t>>>;
// The no-keyword row's text as a std::string, so that expected rows compare by content.
const std::string None = NoneKeyword;

// Copies the keyword table, in table order, into vectors of its own, so one == checks the texts,
// the row order and the recipe numbers of each row together. A row without recipes fails here,
// before any comparison.
Rows keywordRows() {
  Rows rows;
  for (int16_t i = 0; i < testCollection().keywords.keywordCount; ++i) {
    const KeywordEntry& e = testCollection().keywords.keywords[i];
    EXPECT_EQ(e.count > 0, true);
    rows.push_back(
        {e.text, std::vector<int16_t>(e.recipes, e.recipes + e.count)});
  }
  return rows;
}

// The recipes' start marks: the offset of each .RH line + 1, negative
// while the recipe is deselected.
std::vector<int32_t> marks() { return signedStartMarks(); }

// Fixture for scans of small collections written to a temporary file. Opening and scanning are
// separate steps because a scan begins at the file's present position: tests that seek first, or
// that run out of memory, call openCollection and then scanCollection themselves, while the others
// use scan.
class ScanTest : public ScreenTest {
 protected:
  void openCollection(const std::string& text) {
    path = writeFile(temporaryDirectory(), "collection.rcp", text);
    ASSERT_TRUE(testCollection().file.open(path.c_str()));
  }
  void scan(const std::string& text) {
    openCollection(text);
    scanCollection(testCollection(), testProgress());
  }
  std::string path;
};

// Marks are offsets + 1, but the recipe numbers in rows count from 0. Rows stand in the order the
// table must have: by bytes, with the no-keyword row last.
struct ScanCase {
  const char* name;
  std::string text;
  std::vector<int32_t> marks;
  Rows rows;
};

const std::vector<ScanCase> scanCases = {
    {"first line opens a recipe at mark 1",
     ".RH a\n.KY x\n",
     {1},
     {{"x", {0}}}},
    {"no recipe line at all", "text\n.KY a b\n", {}, {}},
    {"keyword lines before the first recipe belong to none",
     "intro\n.KY early\n.RH a\n.KY late\n",
     {17},
     {{"late", {0}}}},
    {"recipes without tokens get the no-keyword row",
     ".RH a\nbody\n.RH b\n.KY  \t \r\n.RH c\n.KY d\n.RH e\n",
     {1, 12, 27, 39},
     {{"d", {2}}, {None, {0, 1, 3}}}},
    {"no keyword line anywhere: every recipe under the no-keyword row",
     ".RH a\n.RZ \"A\"\nbody\n.RH b\n.RH c\n",
     {1, 20, 26},
     {{None, {0, 1, 2}}}},
    {"a keyword twice on a line and again on another is listed once",
     ".RH a\n.KY k k\n.KY k\n.RH b\n.KY k\n",
     {1, 21},
     {{"k", {0, 1}}}},
    {"case is kept: Soup and soup are two rows",
     ".RH\n.KY soup Soup\n",
     {1},
     {{"Soup", {0}}, {"soup", {0}}}},
    {"None and the no-keyword row are two rows, the latter last",
     ".RH\n.KY None\n.RH\n",
     {1, 14},
     {{"None", {0}}, {None, {1}}}},
    {"blanks and tabs between tokens",
     ".RH\n.KY bread  cake\t pie\n",
     {1},
     {{"bread", {0}}, {"cake", {0}}, {"pie", {0}}}},
    {"no blank needed after the macro",
     ".RH\n.KYfoo\tbar\n",
     {1},
     {{"bar", {0}}, {"foo", {0}}}},
    {"line ends trimmed, a carriage return inside a token kept",
     ".RH\r\n.KY x y \t\r\n.KY a\rb\r\n",
     {1},
     {{"a\rb", {0}}, {"x", {0}}, {"y", {0}}}},
    {"prefix tests are exact and case-sensitive",
     " .RH a\n.rh b\n.R\n.RHX\n .KY no\n.ky no\n.KYyes\n",
     {17},
     {{"yes", {0}}}},
    {"unsigned byte order, prefix first",
     ".RH\n.KY \xE9t\xE9 zz ab abc \xFE"
     "A AB\n",
     {1},
     {{"AB", {0}},
      {"ab", {0}},
      {"abc", {0}},
      {"zz", {0}},
      {"\xE9t\xE9", {0}},
      {"\xFE"
       "A",
       {0}}}},
    {"a NUL ends the text of a keyword line; the mark ignores it",
     std::string(".RH\0x\n.KY a\0b c\n.RH\n", 20),
     {1, 17},
     {{"a", {0}}, {None, {1}}}},
    {"a recipe line of 199 bytes or more keeps its first byte's offset",
     ".RH " + std::string(300, 'x') + "\n.RH b\n.KY " + std::string(195, 'q') +
         ".RH\n",
     {1, 306, 511},
     {{std::string(195, 'q'), {1}}, {None, {0, 2}}}},
};

TEST_F(ScanTest, BuildsMarksAndKeywordRows) {
  for (const ScanCase& c : scanCases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty index, so that no row or mark of the case before is counted.
    resetTestIndex();
    // An arbitrary value the scan would not produce for these short texts, so a write to
    // currentRecipe would show below.
    testIndex().currentRecipe = 7;
    scan(c.text);
    EXPECT_EQ(marks(), c.marks);
    EXPECT_EQ(keywordRows(), c.rows);
    EXPECT_EQ(testIndex().recipeCount, int16_t(c.marks.size()));
    EXPECT_EQ(testIndex().selectedCount, testIndex().recipeCount);
    EXPECT_EQ(testIndex().currentOrdinal, 1);
    EXPECT_EQ(testIndex().currentRecipe, 7);  // the caller's to set
    EXPECT_FALSE(testIndex().incomplete);
    testCollection().file.close();
  }
}

TEST_F(ScanTest, ScansFromThePresentPosition) {
  openCollection(".RH skipped\n.RH a\n.KY k\n");
  // ".RH skipped\n" is 12 bytes, so the scan starts at the second recipe line. That recipe becomes
  // number 0, yet its mark, 13, still counts from the start of the file.
  testCollection().file.seek(12);
  scanCollection(testCollection(), testProgress());
  EXPECT_EQ(marks(), std::vector<int32_t>{13});
  EXPECT_EQ(keywordRows(), (Rows{{"k", {0}}}));
}

// Each recipe is one 32-byte window of the file, so the hook sees the status
// row as it stands after every recipe.
std::vector<std::string> progressSeen;
void recordProgress(const LineReader&) {
  progressSeen.push_back(ScriptedBackend::cells(61, 24, 4));
}

TEST_F(ScanTest, ProgressCountEveryTenRecipesAndTheTotal) {
  std::string recipe = ".RH r\n.KY k\nthe body of it\n";
  // Pads the recipe to one window: the three lines take 6 + 6 + 15 = 27 bytes, then 4 dashes and a
  // newline make 32.
  recipe += std::string(31 - recipe.size(), '-') + "\n";
  ASSERT_EQ(recipe.size(), 32u);
  std::string text;
  for (int i = 0; i < 25; ++i) text += recipe;
  progressSeen.clear();
  // Capacity and hook must be set before the scan, which does the reading. With a window as long
  // as a recipe, each fill falls on a recipe boundary.
  testCollection().file.windowCapacity = 32;
  testCollection().file.fillHook = recordProgress;
  scan(text);
  ASSERT_EQ(progressSeen.size(), 26u);  // before each recipe, and at the end
  for (size_t done = 0; done < progressSeen.size(); ++done) {
    char want[8];
    // Integer division rounds down to the last multiple of ten: after 9 recipes the cells are
    // still blank, after 10 to 19 they show 10, and after 20 to 25 they show 20.
    std::snprintf(want, sizeof want, "%4d", int(done / 10 * 10));
    EXPECT_EQ(progressSeen[done], done < 10 ? "    " : want)
        << done << " recipes";
  }
  // The last fill still saw 20, so the exact total is written after the end of the file has been
  // reached.
  EXPECT_EQ(ScriptedBackend::cells(61, 24, 4), "  25");
  EXPECT_EQ(testIndex().recipeCount, 25);
}

TEST_F(ScanTest, SelectAllAndNoneKeepMagnitudes) {
  scan(".RH a\n.RH b\n.RH c\n.RH d\n");
  std::vector<int32_t> original = marks();
  // Flips one flag directly. The count does not follow the flags by itself, so countSelected has
  // to run before selectedCount is read.
  testIndex().selected[size_t(2)] = !testIndex().selected[size_t(2)];
  countSelected(testIndex());
  EXPECT_EQ(testIndex().selectedCount, 3);
  setAllSelected(testIndex(), false);
  // The third recipe was deselected already and must stay so: setAllSelected sets the flags and
  // does not toggle them. Only the sign of a mark changes, its magnitude still gives the offset.
  for (size_t i = 0; i < original.size(); ++i)
    EXPECT_EQ(marks()[i], -original[i]);
  EXPECT_EQ(testIndex().selectedCount,
            3);  // setAllSelected leaves the count alone
  countSelected(testIndex());
  EXPECT_EQ(testIndex().selectedCount, 0);
  // Reselects one recipe first, so that selecting all meets a mixture of set and cleared flags.
  testIndex().selected[size_t(1)] = !testIndex().selected[size_t(1)];
  setAllSelected(testIndex(), true);
  EXPECT_EQ(marks(), original);
  countSelected(testIndex());
  EXPECT_EQ(testIndex().selectedCount, 4);
  for (int16_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(isSelected(testIndex(), i));
    EXPECT_EQ(recipeOffset(testIndex(), i), original[i] - 1);
  }
}

TEST_F(ScanTest, ReleaseFreesEveryTableAndClosesTheFile) {
  scan(".RH a\n.KY x y\n.RH b\n");
  EXPECT_GT(AllocationBudget.used, 0u);
  releaseCollection(testCollection());
  // Back to zero means that whatever the scan charged to the budget has been given back.
  EXPECT_EQ(AllocationBudget.used, 0u);
  EXPECT_FALSE(testCollection().file.isOpen());
  EXPECT_EQ(testIndex().start, nullptr);
  EXPECT_EQ(testCollection().keywords.keywordCount, 0);
  EXPECT_EQ(testCollection().keywords.keywords, nullptr);
  // An index that holds nothing: no count is left over the freed tables.
  EXPECT_EQ(testIndex().recipeCount, 0);
  EXPECT_TRUE(testIndex().selected.empty());
  // A second scan of another file starts afresh.
  scan(".RH c\n");
  EXPECT_EQ(marks(), std::vector<int32_t>{1});
  EXPECT_EQ(keywordRows(), (Rows{{None, {0}}}));
}

// Recipe numbers 0 and 1 are valid here. Adding "k" to recipe 1 extends the row to {0, 1}, and
// adding it to recipe 0 again changes nothing. Numbers -1 and 2 are refused before a row "new" is
// made. Recipe 1 stays in the no-keyword row as well, because addKeyword does not take it out.
TEST_F(ScanTest, AddKeywordRefusesRecipesOutsideTheIndex) {
  scan(".RH a\n.KY k\n.RH b\n");
  addKeyword(testIndex(), testCollection().keywords, "k", 1);
  addKeyword(testIndex(), testCollection().keywords, "k", 0);
  addKeyword(testIndex(), testCollection().keywords, "new", -1);
  addKeyword(testIndex(), testCollection().keywords, "new", 2);
  EXPECT_EQ(keywordRows(), (Rows{{"k", {0, 1}}, {None, {1}}}));
}

TEST_F(ScanTest, StopsAtThe32768thRecipe) {
  std::string text = ".KY before\n";
  // Only recipe 5 gets a keyword, so its number must be missing from the no-keyword row.
  for (int i = 0; i < 32800; ++i) text += i == 5 ? ".RH\n.KY five\n" : ".RH\n";
  scan(text);
  EXPECT_TRUE(testIndex().incomplete);
  EXPECT_FALSE(testIndex().tooLarge);
  ASSERT_EQ(testIndex().recipeCount, MaxRecipes);
  EXPECT_EQ(testIndex().selectedCount, MaxRecipes);
  EXPECT_EQ(marks()[0], 12);
  // The 11 bytes of ".KY before\n", 4 for each of the 32766 recipe lines before this one, 9 for
  // ".KY five\n", and 1 because marks are offsets + 1: 131085.
  EXPECT_EQ(marks()[32766], 11 + 32766 * 4 + 9 + 1);
  Rows rows = keywordRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            (std::pair<std::string, std::vector<int16_t>>{"five", {5}}));
  EXPECT_EQ(rows[1].first, None);
  // All 32767 recipes but number 5. From index 5 on, each entry is therefore one higher than its
  // index.
  ASSERT_EQ(rows[1].second.size(), 32766u);
  EXPECT_EQ(rows[1].second.front(), 0);
  EXPECT_EQ(rows[1].second[5], 6);
  EXPECT_EQ(rows[1].second.back(), 32766);
  // The recipes from the one that did not fit to the end of the file.
  EXPECT_EQ(testIndex().recipesLeftOut, 32800 - MaxRecipes);
  EXPECT_EQ(testIndex().recipesMissingKeywords, 0);
}

TEST_F(ScanTest, KeywordsBeyondTheLastRowAreIgnored) {
  // Recipe 0 has 32767 keywords; recipe 1 one more (ignored, so it counts
  // as without keyword, and no row is left for that either); recipe 2 an
  // existing keyword.
  std::string text = ".RH\n";
  // Sixteen keywords to a line keep it short: ".KY" and 16 times at most 7 bytes, as in " k32766",
  // make 115 bytes, well below the 199 at which a line is split and a keyword could be cut in two.
  for (int i = 0; i < MaxKeywords; i += 16) {
    text += ".KY";
    for (int j = i; j < i + 16 && j < MaxKeywords; ++j)
      text += " k" + std::to_string(j);
    text += "\n";
  }
  text += ".RH\n.KY extra\n.RH\n.KY k77\n";
  scan(text);
  EXPECT_TRUE(testIndex().incomplete);
  EXPECT_EQ(testIndex().recipeCount, 3);
  ASSERT_EQ(testCollection().keywords.keywordCount, MaxKeywords);
  std::set<std::string> texts;
  for (int16_t i = 0; i < testCollection().keywords.keywordCount; ++i) {
    const KeywordEntry& e = testCollection().keywords.keywords[i];
    texts.insert(e.text);
    // Strictly ascending neighbours prove both the byte order and that no text occurs twice,
    // without comparing every pair.
    if (i > 0) {
      EXPECT_LT(
          std::strcmp(testCollection().keywords.keywords[i - 1].text, e.text),
          0);
    }
    // "k77" shows that a full table still takes further recipes for a keyword it already holds;
    // only new rows are refused.
    std::vector<int16_t> want = std::string(e.text) == "k77"
                                    ? std::vector<int16_t>{0, 2}
                                    : std::vector<int16_t>{0};
    EXPECT_EQ(std::vector<int16_t>(e.recipes, e.recipes + e.count), want)
        << e.text;
  }
  EXPECT_EQ(texts.count("extra"), 0u);
  EXPECT_EQ(texts.count(None), 0u);
  EXPECT_EQ(testIndex().recipesLeftOut, 0);
  EXPECT_EQ(testIndex().recipesMissingKeywords, 1);  // recipe 1
}

TEST_F(ScanTest, OffsetsBeyondTheMarksRangeEndTheScan) {
  // A sparse file: a recipe just below 2^31 and one whose mark would not fit.
  path = temporaryDirectory() + "/large.rcp";
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // The first recipe line is at INT32_MAX - 200, so its mark fits. The second is at INT32_MAX
  // itself: the offset fits in 32 bits, but offset + 1 does not.
  const int64_t first = int64_t(INT32_MAX) - 200;
  ASSERT_EQ(::pwrite(fd, "\n.RH a\n", 7, first - 1), 7);
  ASSERT_EQ(::pwrite(fd, "\n.RH b\n", 7, int64_t(INT32_MAX) - 1), 7);
  ::close(fd);
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  // Starts at the newline just before the first recipe, which spares reading the 2 GB hole ahead
  // of it.
  testCollection().file.seek(int32_t(first - 1));
  scanCollection(testCollection(), testProgress());
  EXPECT_EQ(marks(), std::vector<int32_t>{int32_t(first + 1)});
  EXPECT_TRUE(testIndex().incomplete);
  EXPECT_TRUE(testIndex().tooLarge);
  EXPECT_EQ(testIndex().recipesLeftOut, 1);
}

TEST_F(ScanTest, RunningOutOfMemoryNamesTheSite) {
  // Budgets from nothing upwards meet every allocation of the scan in turn.
  std::string text = ".RH a\n.KY soup\n.RH b\n.KY soup stew\n.RH c\n.RH d\n";
  std::set<int16_t> sites;
  size_t budget = 0;
  // Each round allows one byte more than the last, until a scan completes. Every round starts over
  // with an empty index, no display line table and a freshly opened file, so the allocations come
  // in the same order and fail at a later point as the budget grows.
  for (;; ++budget) {
    resetTestIndex();
    releaseDisplayLineTable(testCollection().rows);
    resetAllocationBudget(budget);
    AllocationBudget.failedSite = 0;
    openCollection(text);
    // Keeps one key ready for a run that waits for it. It is added only when the last one was
    // used, so keys do not pile up over the rounds.
    if (script().pending() == 0) script().key(Key::Enter);
    int status =
        runUntilEnd([] { scanCollection(testCollection(), testProgress()); });
    // -1 means that the scan returned without ending the program: the budget was enough. Any other
    // round must end with status 1.
    if (status == -1) break;
    EXPECT_EQ(status, 1) << budget;
    sites.insert(AllocationBudget.failedSite);
    // Bounds the loop in case no budget is ever enough.
    ASSERT_LT(budget, 10000u);
  }
  EXPECT_EQ(keywordRows(),
            (Rows{{"soup", {0, 1}}, {"stew", {1}}, {None, {2, 3}}}));
  std::set<int16_t> want = {2, 3, 7, 8, 9, 10};
  if (testCollection().rows.rows)
    want.insert(6);  // once the layout's table is built
  // Equality works both ways: each expected site must have failed at least once, and no other site
  // may have been named.
  EXPECT_EQ(sites, want);
}

TEST_F(ScanTest, TheCorpusHas526RecipesUnderTheNoKeywordRow) {
  // The corpus is optional; an empty path skips the test instead of failing it.
  std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  ASSERT_TRUE(testCollection().file.open(corpus.c_str()));
  scanCollection(testCollection(), testProgress());
  ASSERT_EQ(testIndex().recipeCount, 526);
  Rows rows = keywordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].first, None);
  std::vector<int16_t> all(526);
  for (int16_t i = 0; i < 526; ++i) all[i] = i;
  EXPECT_EQ(rows[0].second, all);
  // Every mark leads back to its recipe line.
  for (int16_t i = 0; i < 526; ++i) {
    testCollection().file.seek(recipeOffset(testIndex(), i));
    char line[LineBufferSize];
    testCollection().file.readLine(line);
    ASSERT_EQ(std::string(line, 3), ".RH") << i;
    if (i > 0) {
      // Marks rise strictly, since recipes are numbered in file order.
      EXPECT_GT(testIndex().start[i], testIndex().start[i - 1]);
    }
  }
  EXPECT_EQ(ScriptedBackend::cells(61, 24, 4), " 526");
}

}  // namespace
