// The viewer and the collection file: the editor started at the recipe on
// screen (its command line, its failures, the file read again after it),
// and the viewer following changes made while it waits: the recipe kept at
// its display line, the selection kept, the notices, the recipe list.
#include "app/follow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/edit_recipe.h"
#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "lists/search_menu.h"
#include "screen/status_line.h"
#include "select/text_search.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

struct Recipe {
  std::string name;
  int rows;
};
using Recipes = std::vector<Recipe>;

// Recipes whose rows are the lines "line <name>.<row>", one display line
// each (fill mode off).
std::string source(const Recipes& recipes) {
  std::string text;
  for (const Recipe& r : recipes) {
    text += ".RH \"Recipe " + r.name + "\" " + r.name + " ABC \"01 Jan 24\"\n";
    text += ".nf\n";
    for (int i = 0; i < r.rows; ++i)
      text += "line " + r.name + "." + std::to_string(i) + "\n";
  }
  return text;
}

std::string line(const std::string& name, int row) {
  return "line " + name + "." + std::to_string(row);
}

std::string counters(int ordinal, int selected, int current, int count) {
  char text[32];
  std::snprintf(text, sizeof text, "%4d\xB3%4d\xB3%4d\xB3%4d", ordinal,
                selected, current, count);
  return text;
}
std::string shownCounters() { return SB::cells(61, 24, 19); }
std::string shownNotice() { return SB::cells(0, 24, NoticeWidth); }
std::string notice(const char* text) {
  std::string padded(text);
  padded.resize(size_t(NoticeWidth), ' ');
  return padded;
}

class FollowViewerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* name : {"VISUAL", "EDITOR"}) {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
      rereadTestEnvironment();
    }
    dir = temporaryDirectory();
    // Every wait of the main loop looks at the file.
    testProgram().viewer.follow.intervalMs = 0;
  }
  void TearDown() override {
    const char* names[] = {"VISUAL", "EDITOR"};
    for (size_t i = 0; i < 2; ++i) {
      if (saved[i])
        ::setenv(names[i], saved[i]->c_str(), 1);
      else
        ::unsetenv(names[i]);
    }
    ScreenTest::TearDown();
  }
  void load(const Recipes& recipes, const std::string& name = "c.rcp") {
    path = writeFile(dir, name, source(recipes));
    ASSERT_TRUE(testCollection().file.open(path.c_str()));
    testCollection().name = path;
    scanCollection(testCollection(), testProgress());
    firstRecipe(testProgram());
  }
  void showRecipe(int16_t r, int32_t firstLine = 0) {
    testIndex().currentRecipe = r;
    int16_t ordinal = 0;
    for (int16_t i = 0; i <= r; ++i)
      if (isSelected(testIndex(), i)) ++ordinal;
    testIndex().currentOrdinal = ordinal;
    showCurrentRecipe(testProgram());
    for (int32_t i = 0; i < firstLine; ++i) lineForward(testProgram());
    ASSERT_EQ(testProgram().viewer.firstShownLine, firstLine);
  }
  void rewrite(const Recipes& recipes) {
    writeFile(dir, "c.rcp", source(recipes));
    touchLater(path);
  }
  // The line of the .RH line of the recipe with that name, counted from 1.
  int64_t headerLine(const std::string& name) {
    std::string text = readFile(path);
    size_t at = text.find(" " + name + " ABC");
    return 1 + std::count(text.begin(), text.begin() + long(at), '\n');
  }
  std::vector<std::optional<std::string>> saved;
  std::string dir, path;
};

// --- The editor ---

TEST_F(FollowViewerTest, F9AndCtrlEOpenTheEditorAtTheRecipesHeaderLine) {
  load({{"a", 5}, {"b", 30}, {"c", 5}});
  showRecipe(1, 4);
  std::string status = SB::row(24);
  ::setenv("EDITOR", "my-editor --wait", 1);
  rereadTestEnvironment();
  script().standIn([](const ForegroundProgram&) {
    ForegroundRun run;
    run.started = true;
    return run;
  });
  script().key(Key::F9).key(Key::CtrlE).key(Key::F8);
  runMainLoop(testProgram());
  ASSERT_EQ(script().programsRun().size(), 2u);
  std::vector<std::string> want = {"sh",
                                   "-c",
                                   "my-editor --wait \"+$1\" \"$2\"",
                                   "sh",
                                   std::to_string(headerLine("b")),
                                   path};
  for (const ForegroundProgram& p : script().programsRun()) {
    EXPECT_EQ(p.path, "/bin/sh");
    EXPECT_EQ(p.argv, want);
  }
  EXPECT_EQ(script().terminalTakenBackCount(), 2);
  // Nothing changed: the recipe stays where it was, no box, no notice.
  EXPECT_EQ(testIndex().currentRecipe, 1);
  EXPECT_EQ(testProgram().viewer.firstShownLine, 4);
  EXPECT_EQ(SB::row(1), line("b", 4));
  EXPECT_EQ(SB::row(24), status);
}

TEST_F(FollowViewerTest, TheEditorIsVisualElseEditorElseVi) {
  struct Case {
    const char* visual;
    const char* editor;
    const char* want;
  } cases[] = {{"v", "e", "v"},
               {nullptr, "e", "e"},
               {"", "e", "e"},
               {nullptr, nullptr, "vi"},
               {"", "", "vi"}};
  for (const Case& c : cases) {
    if (c.visual)
      ::setenv("VISUAL", c.visual, 1);
    else
      ::unsetenv("VISUAL");
    if (c.editor)
      ::setenv("EDITOR", c.editor, 1);
    else
      ::unsetenv("EDITOR");
    EXPECT_EQ(editorCommand(readEnvironment()), c.want);
  }
}

TEST_F(FollowViewerTest, ANameTheEditorWouldTakeForAnOptionGetsADotSlash) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {{"c.rcp", "c.rcp"},
               {"-c.rcp", "./-c.rcp"},
               {"+10", "./+10"},
               {"/tmp/-c", "/tmp/-c"},
               {"dir/-c.rcp", "dir/-c.rcp"}};
  for (const Case& c : cases) EXPECT_EQ(editorFileArgument(c.name), c.want);
}

// The real shell and a small editor: the file name reaches the editor as
// it is, whatever it holds, and what the editor wrote is shown.
TEST_F(FollowViewerTest, TheEditorsChangesAreShownAndNoNameIsRunAsCommands) {
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::string name = "it's $(touch pwned) `touch pwned2` \"x\";.rcp";
  load({{"a", 3}, {"b", 3}, {"c", 3}}, name);
  testCollection().name = name;  // relative: passed as it is
  std::string editor = writeFile(dir, "ed.sh",
                                 "printf '%s\\n' \"$@\" > args\n"
                                 "sed -i \"$((${1#+} + 2))s/.*/edited/\" "
                                 "\"$2\"\n");
  ::setenv("EDITOR", ("sh " + editor).c_str(), 1);
  rereadTestEnvironment();
  showRecipe(1);
  script()
      .key(Key::F9)
      .then([] {
        // sed wrote a new file and renamed it over the old one.
        EXPECT_EQ(testIndex().currentRecipe, 1);
        EXPECT_EQ(SB::row(1), "edited");
        EXPECT_EQ(SB::row(2), line("b", 1));
        EXPECT_EQ(shownNotice(), notice(ReadAgainNotice));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  std::string args = readFile(dir + "/args");
  std::filesystem::current_path(before);

  // Built by appending: GCC 12 takes "+" + std::string for an overlapping
  // copy in Release builds.
  std::string want = "+";
  want += std::to_string(headerLine("b"));
  want += "\n" + name + "\n";
  EXPECT_EQ(args, want);
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned2"));
  EXPECT_EQ(script().terminalGivenUpCount(), 1);
  EXPECT_EQ(script().terminalTakenBackCount(), 1);
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FollowViewerTest, AnEditorThatFailsIsReportedAndTheViewerGoesOn) {
  struct Case {
    const char* editor;
    const char* message;
  } cases[] = {
      {"exit 3;", "Editor failed: exit 3;: exit status 3"},
      {"/nonexistent/editor",
       "Editor failed: /nonexistent/editor: exit status 127 (not found)"},
      {"kill -KILL $$;", "Editor failed: kill -KILL $$;: killed by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    load({{"a", 3}, {"b", 3}});
    ::setenv("VISUAL", c.editor, 1);
    rereadTestEnvironment();
    std::string box;
    script()
        .key(Key::CtrlE)
        .then([&] { box = SB::row(19); })
        .key(Key::Enter)
        .then([] {
          // The box is gone and the recipe drawn again.
          EXPECT_EQ(SB::row(19), "");
          EXPECT_EQ(SB::row(1), line("a", 0));
        })
        .key(Key::CtrlF3)
        .then([] { EXPECT_EQ(testIndex().currentRecipe, 1); })
        .key(Key::F8);
    runMainLoop(testProgram());
    EXPECT_NE(box.find(c.message), std::string::npos) << box;
    testCollection().file.close();
    releaseCollection(testCollection());
  }
}

// --- Following while the viewer waits ---

struct LineCase {
  const char* name;
  int rowsBefore, firstLine, rowsAfter, expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class FollowLineTest : public FollowViewerTest,
                       public ::testing::WithParamInterface<LineCase> {};

// A recipe inserted before the current one, whose length changes too.
TEST_P(FollowLineTest, TheCurrentRecipeKeepsItsDisplayLineWhereItHasIt) {
  const LineCase& c = GetParam();
  load({{"a", 5}, {"b", c.rowsBefore}, {"c", 5}});
  showRecipe(1, c.firstLine);
  script()
      .then([&] {
        rewrite({{"a", 5}, {"new", 2}, {"b", c.rowsAfter}, {"c", 5}});
      })
      .then([&] {
        EXPECT_EQ(testIndex().currentRecipe, 2);
        EXPECT_EQ(testProgram().viewer.firstShownLine, c.expected);
        EXPECT_EQ(SB::row(1), line("b", c.expected));
        EXPECT_EQ(shownCounters(), counters(3, 4, 3, 4));
        EXPECT_EQ(shownNotice(), notice(ReadAgainNotice));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, FollowLineTest,
    ::testing::Values(LineCase{"SameLength", 60, 30, 60, 30},
                      LineCase{"StillLongEnough", 60, 30, 31, 30},
                      LineCase{"ShorterGivesTheLastPage", 60, 37, 30, 7},
                      LineCase{"ShortGivesTheFirstLine", 60, 30, 10, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FollowViewerTest, ARemovedRecipeGivesWayToTheNextSelectedOne) {
  load({{"a", 5}, {"b", 40}, {"c", 5}, {"d", 5}});
  testIndex().selected[size_t(2)] =
      !testIndex().selected[size_t(2)];  // c deselected
  countSelected(testIndex());
  showRecipe(1, 10);
  script()
      .then([&] {
        rewrite({{"a", 5}, {"c", 5}, {"d", 5}, {"e", 5}});
      })
      .then([&] {
        // c stands where b stood but stays deselected: d follows, from its
        // first line; e is new and selected.
        EXPECT_EQ(testIndex().currentRecipe, 2);
        EXPECT_EQ(testProgram().viewer.firstShownLine, 0);
        EXPECT_EQ(SB::row(1), line("d", 0));
        EXPECT_EQ(shownCounters(), counters(2, 3, 3, 4));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_FALSE(isSelected(testIndex(), 1));
  EXPECT_TRUE(isSelected(testIndex(), 3));
}

TEST_F(FollowViewerTest, ANewRecipeEndsTheNoSelectionMessage) {
  load({{"a", 5}, {"b", 5}});
  script()
      .key(Key::Del)
      .key(Key::Del)
      .then([&] {
        EXPECT_EQ(SB::row(1), "***** No recipes selected *****");
        rewrite({{"a", 5}, {"b", 5}, {"new", 5}});
      })
      .then([] {
        EXPECT_EQ(testIndex().currentRecipe, 2);
        EXPECT_EQ(SB::row(1), line("new", 0));
        EXPECT_EQ(shownCounters(), counters(1, 1, 3, 3));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FollowViewerTest, AFileTruncatedToNothingLeavesNoRecipeShown) {
  load({{"a", 5}, {"b", 5}});
  showRecipe(1);
  script()
      .then([&] { rewrite({}); })
      .then([] {
        EXPECT_EQ(SB::row(0), "");
        EXPECT_EQ(SB::row(1), "***** No recipes in this file *****");
        EXPECT_EQ(SB::row(2), "");
        EXPECT_EQ(shownCounters(), counters(0, 0, 0, 0));
      })
      .then([&] {
        rewrite({{"back", 3}});
      })
      .then([] { EXPECT_EQ(SB::row(1), line("back", 0)); })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FollowViewerTest, WhileWaitingTheFileIsLookedAtOnceAnInterval) {
  load({{"a", 30}, {"b", 5}});
  testProgram().viewer.follow.intervalMs = 3600 * 1000;
  // Looked at just now.
  testProgram().viewer.follow.lastLookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count();
  script()
      .then([&] {
        rewrite({{"new", 5}, {"a", 30}, {"b", 5}});
      })
      .then([] {})
      .then([] {
        // Not looked at yet: the index is the old one, and nothing is read
        // of the file as it is now.
        EXPECT_EQ(testIndex().recipeCount, 2);
        EXPECT_EQ(SB::row(1), line("a", 0));
      })
      .key(Key::Right)  // a command looks at once
      .then([] {
        EXPECT_EQ(testIndex().recipeCount, 3);
        EXPECT_EQ(testIndex().currentRecipe, 1);
        EXPECT_EQ(SB::row(1), line("a", 1));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
}

TEST_F(FollowViewerTest, TheIdleViewerWaitsForInputUntilTheNextLookAlone) {
  load({{"a", 30}, {"b", 5}});
  testProgram().viewer.follow.intervalMs = 1000;
  testProgram().viewer.follow.lastLookMs = 0;  // a look is due at once
  script()
      .then([] {})  // the wait that a look due ends at once
      .then([] {})
      .key(Key::Enter)  // the recipe list: nothing to look at, no end
      .then([] {})
      .key(Key::F8)
      .then([] {})
      .key(Key::F8);
  runMainLoop(testProgram());
  const std::vector<int>& waits = script().waitTimeouts();
  ASSERT_EQ(waits.size(), 7u);
  EXPECT_EQ(waits[0], 0);
  // The look was taken just now, and each key looks again: the next one is
  // a second away (the test takes far less).
  for (size_t i : {1u, 2u, 5u, 6u}) {
    EXPECT_GT(waits[i], 500) << i;
    EXPECT_LE(waits[i], 1000) << i;
  }
  EXPECT_EQ(waits[3], -1);
  EXPECT_EQ(waits[4], -1);
}

TEST_F(FollowViewerTest, AVanishedFileIsToldOnceAndTheViewGoesOn) {
  load({{"a", 30}, {"b", 5}});
  std::string caption = shownNotice();
  script()
      .then([&] { ASSERT_EQ(::unlink(path.c_str()), 0); })
      .then([] {
        EXPECT_EQ(shownNotice(), notice(GoneNotice));
        EXPECT_EQ(SB::row(1), line("a", 0));
      })
      .key(Key::PgDn)
      .then([&] {
        // The key took the notice away; the open file is still read.
        EXPECT_EQ(SB::row(1), line("a", 23));
        EXPECT_EQ(shownNotice(), caption);
      })
      .then([&] { EXPECT_EQ(shownNotice(), caption); })
      .then([&] {
        writeFile(dir, "c.rcp", source({{"a", 30}, {"c", 5}}));
      })
      .then([] {
        EXPECT_EQ(shownNotice(), notice(ReadAgainNotice));
        EXPECT_EQ(SB::row(1), line("a", 23));
        EXPECT_EQ(shownCounters(), counters(1, 2, 1, 2));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

// --- The list and the search look at the file before they read it ---

TEST_F(FollowViewerTest, TheListShowsTheFileAsItIsAndKeepsItsRecipe) {
  Recipes many;
  for (int i = 0; i < 30; ++i) {
    std::string name = "r";
    name += std::to_string(i);
    many.push_back({name, 3});
  }
  load(many);
  showRecipe(25);
  Recipes more = many;
  more.insert(more.begin(), {"first", 3});
  script()
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(SB::row(2).substr(1, 3), "r10");
        rewrite(more);
      })
      .key(Key::PgUp)
      .then([] {
        // Page 1-20 of the new index, read from the new file.
        EXPECT_EQ(SB::row(2).substr(1, 5), "first");
        EXPECT_EQ(SB::row(3).substr(1, 2), "r0");
      })
      .key(Key::F8)
      .then([] {
        EXPECT_EQ(testIndex().currentRecipe, 26);
        EXPECT_EQ(SB::row(1), line("r25", 0));
      })
      .key(Key::F8);
  runMainLoop(testProgram());
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(FollowViewerTest, TheSearchReadsTheFileAsItIs) {
  load({{"a", 3}, {"b", 3}, {"c", 3}});
  rewrite({{"c", 3}, {"zz", 3}, {"a", 3}, {"b", 3}});
  testProgram().lists.search.method = SearchMethodKind::Full;
  std::snprintf(testProgram().lists.search.searchText,
                sizeof testProgram().lists.search.searchText, "LINE ZZ.1");
  runTextSearch(testLists());
  ASSERT_EQ(testIndex().recipeCount, 4);
  EXPECT_EQ(testIndex().selectedCount, 1);
  EXPECT_TRUE(isSelected(testIndex(), 1));
}

}  // namespace
