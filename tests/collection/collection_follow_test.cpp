// Following the collection file: the reader's guard, the re-index when the
// file changes in place, is replaced, truncated, removed or put back, the
// selection and the recipe numbers kept by recipe name, and what is told.
#include "collection/collection_follow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "collection/recipe_names.h"
#include "format/macros.h"
#include "tests/support/harness.h"

namespace {

using Names = std::vector<std::string>;

std::string recipe(const std::string& name) {
  return ".RH \"From " + name + "\" " + name + " SV \"01 Jan 24\"\n" +
         ".RZ \"Title of " + name + "\" \"sub\"\n.KY k\nSome text of " + name +
         ".\n";
}

std::string collection(const Names& names) {
  std::string text;
  for (const std::string& n : names) text += recipe(n);
  return text;
}

int64_t timeNs(const struct timespec& time) {
  return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::vector<FollowReport> Reports;
// Keeps every report following gives.
struct RecordingProgress final : Progress {
  void followed(const FollowReport& report) const override {
    Reports.push_back(report);
  }
};
const RecordingProgress Recorder;

class FollowTest : public ScreenTest {
 public:
  void SetUp() override {
    ScreenTest::SetUp();
    Reports.clear();
    dir = temporaryDirectory();
  }
  void load(const Names& names) {
    path = writeFile(dir, "c.rcp", collection(names));
    ASSERT_TRUE(testCollection().file.open(path.c_str()));
    testCollection().name = path;
    scanCollection(testCollection(), testProgress());
  }
  // The UNIX names of the index, read at its offsets.
  Names names() {
    Names out;
    for (int16_t i = 0; i < testIndex().recipeCount; ++i) {
      char line[LineBufferSize];
      testCollection().file.seek(recipeOffset(testIndex(), i));
      EXPECT_GT(testCollection().file.readLine(line), 0u) << i;
      trimLineEnd(line);
      out.push_back(std::string(fieldView(line, 2)));
    }
    return out;
  }
  std::set<int> deselected() {
    std::set<int> out;
    for (int16_t i = 0; i < testIndex().recipeCount; ++i)
      if (!isSelected(testIndex(), i)) out.insert(i);
    return out;
  }
  void deselect(std::initializer_list<int> recipes) {
    for (int r : recipes)
      testIndex().selected[size_t(r)] = !testIndex().selected[size_t(r)];
    countSelected(testIndex());
  }
  // Rewrites the file in place (same inode), or beside it and renamed over.
  void rewrite(const Names& to) {
    writeFile(dir, "c.rcp", collection(to));
    touchLater(path);
  }
  void replace(const Names& to) {
    std::string other = writeFile(dir, "new.rcp", collection(to));
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  }
  std::string dir, path;
};

// --- The reader's guard ---

TEST_F(FollowTest, AReadOfAFileChangedSinceTheScanGivesEndOfFile) {
  load({"a", "b", "c"});
  int32_t second = recipeOffset(testIndex(), 1);
  rewrite({"longer-name", "b", "c"});
  char line[LineBufferSize];
  testCollection().file.seek(second);
  EXPECT_EQ(testCollection().file.readLine(line), 0u);
  EXPECT_TRUE(testCollection().file.changed);
  // Indexed again, the same read finds what the index says.
  followCollection(testCollection(), Recorder);
  EXPECT_FALSE(testCollection().file.changed);
  EXPECT_EQ(names(), (Names{"longer-name", "b", "c"}));
}

TEST_F(FollowTest, AFileNeitherScannedNorChangedIsReadAsItIs) {
  path = writeFile(dir, "c.rcp", collection({"a"}));
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  testCollection().name = path;
  EXPECT_FALSE(testCollection().file.guarded);
  writeFile(dir, "c.rcp", collection({"bb"}));
  char line[LineBufferSize];
  EXPECT_GT(testCollection().file.readLine(line), 0u);
  // Nothing was indexed, so nothing is followed.
  FollowReport report = followCollection(testCollection(), Recorder);
  EXPECT_FALSE(report.reindexed);
  EXPECT_TRUE(Reports.empty());
}

TEST_F(FollowTest, AnUnchangedFileIsNotIndexedAgain) {
  load({"a", "b"});
  FollowReport report = followCollection(testCollection(), Recorder);
  EXPECT_FALSE(report.reindexed);
  EXPECT_EQ(report.problem, FollowProblem::None);
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(testCollection().follow.reindexCount, 0u);
}

// A rewrite in place that keeps the size and puts the modification time
// back (dd conv=notrunc, then touch -d) is told by the change time, which
// no one can set back.
TEST_F(FollowTest, ARewriteWithItsSizeAndTimeKeptIsIndexedAgain) {
  load({"aa", "bb"});
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // File times come from the kernel's coarse clock: once it has passed the
  // change time of the scan, any change gives another.
  const int64_t scanned = timeNs(before.st_ctim);
  for (struct timespec now{}; timeNs(now) <= scanned;)
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const std::string text = collection({"xx", "yy"});
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
  ::close(fd);
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(timeNs(after.st_mtim), timeNs(before.st_mtim));

  // The guard refuses the new bytes at the old offsets...
  char line[LineBufferSize];
  testCollection().file.seek(recipeOffset(testIndex(), 1));
  EXPECT_EQ(testCollection().file.readLine(line), 0u);
  EXPECT_TRUE(testCollection().file.changed);
  // ...and the file is indexed again.
  EXPECT_TRUE(followCollection(testCollection(), Recorder).reindexed);
  EXPECT_EQ(names(), (Names{"xx", "yy"}));
}

// --- Changes: what the index, the selection and the current recipe become

struct ChangeCase {
  const char* name;
  Names before;
  std::set<int> deselectedBefore;
  int16_t current;
  std::function<void(FollowTest&)> change;
  Names after;
  std::set<int> deselectedAfter;
  int16_t currentAfter;
  bool kept;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class FollowChange : public FollowTest,
                     public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FollowChange, IndexSelectionAndCurrentRecipe) {
  const ChangeCase& c = GetParam();
  load(c.before);
  for (int r : c.deselectedBefore)
    testIndex().selected[size_t(r)] = !testIndex().selected[size_t(r)];
  countSelected(testIndex());
  testIndex().currentRecipe = c.current;
  c.change(*this);

  FollowReport report = followCollection(testCollection(), Recorder);
  EXPECT_TRUE(report.reindexed);
  EXPECT_EQ(report.currentKept, c.kept);
  EXPECT_EQ(report.problem, FollowProblem::None);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(names(), c.after);
  EXPECT_EQ(deselected(), c.deselectedAfter);
  EXPECT_EQ(testIndex().selectedCount,
            testIndex().recipeCount - int16_t(c.deselectedAfter.size()));
  EXPECT_EQ(testIndex().currentRecipe, c.currentAfter);
  EXPECT_EQ(testCollection().nameKeys.size(), c.after.size());
  EXPECT_EQ(testCollection().follow.reindexCount, 1u);
}

const ChangeCase ChangeCases[] = {
    {"Appended",
     {"a", "b", "c"},
     {1},
     1,
     [](FollowTest& t) {
       FILE* f = std::fopen(t.path.c_str(), "ab");
       std::fputs(recipe("d").c_str(), f);
       std::fclose(f);
     },
     {"a", "b", "c", "d"},
     {1},
     1,
     true},
    {"RecipeInsertedBeforeTheCurrentOne",
     {"a", "b", "c"},
     {0},
     2,
     [](FollowTest& t) {
       t.rewrite({"a", "new", "b", "c"});
     },
     {"a", "new", "b", "c"},
     {0},
     3,
     true},
    {"ReplacedByRename",
     {"a", "b", "c"},
     {2},
     1,
     [](FollowTest& t) {
       t.replace({"c", "b", "a"});
     },
     {"c", "b", "a"},
     {0},
     1,
     true},
    {"CurrentRemovedGivesTheOneInItsPlace",
     {"a", "b", "c", "d"},
     {2},
     1,
     [](FollowTest& t) {
       t.rewrite({"a", "c", "d"});
     },
     {"a", "c", "d"},
     {1},
     1,
     false},
    {"CurrentRenamedGivesTheRenamedOne",
     {"a", "b", "c"},
     {1},
     1,
     [](FollowTest& t) {
       t.rewrite({"a", "b2", "c"});
     },
     {"a", "b2", "c"},
     {},
     1,
     false},
    {"CurrentFirstRemoved",
     {"a", "b"},
     {},
     0,
     [](FollowTest& t) { t.rewrite({"b"}); },
     {"b"},
     {},
     0,
     false},
    {"TruncatedBeforeTheCurrentOne",
     {"a", "b", "c", "d"},
     {},
     3,
     [](FollowTest&) {
       ASSERT_EQ(::truncate(testCollection().name.c_str(),
                            recipeOffset(testIndex(), 2)),
                 0);
     },
     {"a", "b"},
     {},
     1,
     false},
    {"TruncatedToNothing",
     {"a", "b"},
     {},
     1,
     [](FollowTest&) {
       ASSERT_EQ(::truncate(testCollection().name.c_str(), 0), 0);
     },
     {},
     {},
     -1,
     false},
    // Among equal names the n-th stays the n-th: the second "x" keeps its
    // deselection, wherever the second "x" now stands.
    {"EqualNamesCountInOrder",
     {"x", "y", "x"},
     {2},
     2,
     [](FollowTest& t) {
       t.rewrite({"x", "x", "y", "x"});
     },
     {"x", "x", "y", "x"},
     {1},
     1,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FollowChange, ::testing::ValuesIn(ChangeCases),
                         [](const auto& test) {
                           return std::string(test.param.name);
                         });

// The recipe the recipe list put aside moves with its recipe as the
// current recipe does; none put aside stays none.
TEST_F(FollowTest, TheRecipePutAsideMovesWithItsRecipe) {
  load({"a", "b", "c"});
  testIndex().savedRecipe = 2;
  testIndex().currentRecipe = -1;
  rewrite({"new", "a", "b", "c"});
  followCollection(testCollection(), Recorder);
  EXPECT_EQ(testIndex().savedRecipe, 3);
  EXPECT_EQ(testIndex().currentRecipe, -1);
  testIndex().savedRecipe = -1;
  rewrite({"c"});
  followCollection(testCollection(), Recorder);
  EXPECT_EQ(testIndex().savedRecipe, -1);
}

TEST_F(FollowTest, NumbersOutsideTheIndexStayAsTheyAre) {
  load({"a", "b"});
  testIndex().currentRecipe = 9999;
  rewrite({"c", "a", "b"});
  FollowReport report = followCollection(testCollection(), Recorder);
  EXPECT_TRUE(report.reindexed);
  EXPECT_FALSE(report.currentKept);
  EXPECT_EQ(testIndex().currentRecipe, 9999);
}

// --- The name: gone, unreadable, back ---

TEST_F(FollowTest, AFileThatVanishedKeepsTheIndexAndIsToldOnce) {
  load({"a", "b", "c"});
  testIndex().currentRecipe = 1;
  ASSERT_EQ(::unlink(path.c_str()), 0);
  FollowReport first = followCollection(testCollection(), Recorder);
  EXPECT_EQ(first.problem, FollowProblem::Gone);
  EXPECT_FALSE(first.reindexed);
  EXPECT_EQ(followCollection(testCollection(), Recorder).problem,
            FollowProblem::None);
  EXPECT_EQ(Reports.size(), 1u);
  // The open file is still the one indexed, and is read.
  EXPECT_EQ(names(), (Names{"a", "b", "c"}));

  // Back, with a recipe more: indexed again, the current recipe kept.
  writeFile(dir, "c.rcp", collection({"a", "b", "c", "d"}));
  FollowReport back = followCollection(testCollection(), Recorder);
  EXPECT_TRUE(back.reindexed);
  EXPECT_TRUE(back.currentKept);
  EXPECT_EQ(back.problem, FollowProblem::None);
  EXPECT_EQ(names(), (Names{"a", "b", "c", "d"}));
  EXPECT_EQ(testIndex().currentRecipe, 1);
  // Gone again: told again.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_EQ(followCollection(testCollection(), Recorder).problem,
            FollowProblem::Gone);
}

TEST_F(FollowTest, AFileChangedAfterItsNameWentIsIndexedThroughTheOpenFile) {
  load({"a", "b", "c"});
  std::string other = dir + "/link.rcp";
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  writeFile(dir, "link.rcp", collection({"new", "a", "b", "c"}));
  touchLater(other);
  FollowReport report = followCollection(testCollection(), Recorder);
  EXPECT_EQ(report.problem, FollowProblem::Gone);
  EXPECT_TRUE(report.reindexed);
  EXPECT_EQ(names(), (Names{"new", "a", "b", "c"}));
}

TEST_F(FollowTest, ANameThatLeadsToNoReadableFileKeepsTheIndex) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"directory",
       [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
      {"fifo",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetTestState();
    Reports.clear();
    dir = temporaryDirectory();
    load({"a", "b"});
    ASSERT_EQ(::unlink(path.c_str()), 0);
    c.make(path);
    // A FIFO without a writer is never opened: this would hang.
    FollowReport report = followCollection(testCollection(), Recorder);
    EXPECT_EQ(report.problem, FollowProblem::Unreadable);
    EXPECT_FALSE(report.reindexed);
    EXPECT_EQ(names(), (Names{"a", "b"}));
    EXPECT_EQ(followCollection(testCollection(), Recorder).problem,
              FollowProblem::None);
  }
}

// --- A file that changes while it is scanned ---

int ChangesDuringScan = 0;
void appendDuringScan(const LineReader&) {
  if (ChangesDuringScan == 0) return;
  --ChangesDuringScan;
  FILE* f = std::fopen(testCollection().name.c_str(), "ab");
  std::fputs(recipe("late").c_str(), f);
  std::fclose(f);
  touchLater(testCollection().name);
}

TEST_F(FollowTest, AFileChangedDuringTheScanIsScannedAgain) {
  load({"a", "b"});
  rewrite({"a", "b", "c"});
  testCollection().file.fillHook = appendDuringScan;
  ChangesDuringScan = 1;
  FollowReport report = followCollection(testCollection(), Recorder);
  testCollection().file.fillHook = nullptr;
  EXPECT_TRUE(report.reindexed);
  EXPECT_FALSE(testCollection().file.changed);
  EXPECT_EQ(names(), (Names{"a", "b", "c", "late"}));
  EXPECT_EQ(testIndex().recipeCount, 4);
}

// --- Names and lines ---

TEST(RecipeNameKey, IsTheKeyOfTheNameTheListShows) {
  const char* lines[] = {
      ".RH \"Source\" pea-soup SPV \"21 Dec 26\"\n",
      ".RH \"Source\" pea-soup\r\n",
      ".RH \"Source\" pea-soup   \t\n",
      ".RH src \"a quoted name\" X\n",
      ".RH  \"two blanks before\"   spaced   codes\n",
      ".RH \"only a source\"\n",
      ".RH\n",
      ".RH \"unclosed source\n",
      ".RH a \"unclosed name\n",
      ".RH a b\tc d\n",
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    char line[LineBufferSize];
    std::snprintf(line, sizeof line, "%s", text);
    uint64_t key = recipeNameKey(line, std::strlen(line));
    trimLineEnd(line);
    std::string_view name = fieldView(line, 2);
    char other[LineBufferSize];
    std::snprintf(other, sizeof other, ".RH \"other\" %.*s\n", int(name.size()),
                  name.data());
    // The same name under another source, and nothing but the name.
    if (name.find_first_of(" \"") == std::string_view::npos) {
      EXPECT_EQ(key, recipeNameKey(other, std::strlen(other)));
    }
    EXPECT_EQ(key == recipeNameKey(".RH s zz-other\n", 15), name == "zz-other");
  }
  // A NUL ends the text of the line; different names give different keys.
  EXPECT_EQ(recipeNameKey(".RH s ab\0cd\n", 12),
            recipeNameKey(".RH s ab\n", 9));
  EXPECT_NE(recipeNameKey(".RH s ab\n", 9), recipeNameKey(".RH s ba\n", 9));
}

TEST_F(FollowTest, LineNumbersCountTheLineFeedsBefore) {
  path = writeFile(dir, "c.rcp",
                   "one\ntwo\n\nfour" + std::string(300, 'x') + "\nfive\n");
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  struct {
    int64_t offset, line;
  } cases[] = {{0, 1}, {3, 1}, {4, 2}, {8, 3}, {9, 4}, {200, 4}, {314, 5}};
  for (auto c : cases)
    EXPECT_EQ(collectionLineAt(testCollection().file, c.offset), c.line)
        << c.offset;
}

}  // namespace
