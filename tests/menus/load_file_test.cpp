// The load dialog in its two modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <filesystem>
#include <string>

#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/layout.h"
#include "menus/options_menu.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/app/recipe_fixture.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// Names are typed relative to a temporary current directory, so they fit
// the 32-cell field.
class LoadFileTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ms_stop_using();
    before = std::filesystem::current_path();
    std::string dir = temporaryDirectory();
    std::filesystem::current_path(dir);
    writeFile(dir, "old.rcp", recipeSource({3, 3, 3}));
    writeFile(dir, "New.rcp", recipeSource({5, 5}));
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    ScreenTest::TearDown();
  }
  // The old collection loaded and its third recipe shown.
  void loadOld() {
    ASSERT_TRUE(testCollection().file.open("old.rcp"));
    testCollection().name = "old.rcp";
    scanCollection(testCollection(), testProgress());
    firstRecipe(testProgram());
    lastRecipe(testProgram());
  }
  void dialogShowsField(const std::string& text) {
    EXPECT_NE(SB::row(14).find("\xB5 Enter recipe file name \xC6"),
              std::string::npos);
    EXPECT_EQ(SB::cells(24, 15, 32), text + std::string(32 - text.size(), ' '));
  }
  std::filesystem::path before;
};

TEST_F(LoadFileTest, FirstLoadOpensWithoutScanning) {
  script()
      .then([this] { dialogShowsField(""); })
      .text("New.rcp")
      .key(Key::Enter);
  loadRecipeFile(testScreens(), 10, 3, 0);
  EXPECT_EQ(testCollection().name, "New.rcp");
  EXPECT_TRUE(testCollection().file.isOpen());
  EXPECT_EQ(testIndex().recipeCount, 0);
  EXPECT_EQ(SB::row(15), "");
}

TEST_F(LoadFileTest, AWrongNameAsksAgainWithTheNameKept) {
  script()
      .text("nope.rcp")
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(SB::cells(27, 19, 25), "Error opening input file!");
        EXPECT_EQ(SB::attrAt(27, 19), alertAttribute);
      })
      .key(Key::Enter)
      .then([this] {
        dialogShowsField("nope.rcp");
        EXPECT_EQ(SB::row(19), "");
      })
      .keys({Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace,
             Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace})
      .text("New.rcp")
      .key(Key::Enter);
  loadRecipeFile(testScreens(), 10, 3, 0);
  EXPECT_EQ(testCollection().name, "New.rcp");
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(LoadFileTest, EscAtStartUpLeavesTheNameEmptyAndTheStatusRowAlone) {
  scr_put_string(61, 24, "status", &normalAttribute, 0);
  script().key(Key::Esc);
  loadRecipeFile(testScreens(), 10, 3, 0);
  EXPECT_TRUE(testCollection().name.empty());
  EXPECT_FALSE(testCollection().file.isOpen());
  EXPECT_EQ(SB::cells(61, 24, 6), "status");
}

TEST_F(LoadFileTest, AFailedReloadKeepsTheLoadedCollection) {
  loadOld();
  script().text("nope.rcp").key(Key::Enter).key(Key::Enter).key(Key::Esc);
  loadRecipeFile(testScreens(), 10, 3, 1);
  EXPECT_EQ(testCollection().name, "old.rcp");
  EXPECT_TRUE(testCollection().file.isOpen());
  EXPECT_EQ(testIndex().recipeCount, 3);
  EXPECT_EQ(testIndex().currentRecipe, 2);
  // The collection still reads: the viewer shows its recipes.
  firstRecipe(testProgram());
  EXPECT_EQ(SB::row(1), "line 0.0");
  EXPECT_EQ(SB::cells(61, 24, 19), "   1\xB3   3\xB3   1\xB3   3");
}

TEST_F(LoadFileTest, AReloadScansTheNewFileAndRewritesTheNameRow) {
  loadOld();
  scr_put_string(14, 6, ("Load recipe file" + std::string(36, '_')).c_str(),
                 &menuAttribute, 0);
  scr_put_string(59, 6, "old.rcp", &menuAttribute, 0);
  script().text("New.rcp").key(Key::Enter);
  // True: the viewer then shows the new recipe 0 from its first line.
  EXPECT_TRUE(loadRecipeFile(testScreens(), 10, 3, 1));
  EXPECT_EQ(testCollection().name, "New.rcp");
  EXPECT_EQ(testIndex().recipeCount, 2);
  EXPECT_EQ(testIndex().currentRecipe, 0);
  EXPECT_EQ(testCollection().rows.displayLineCount, 5);
  EXPECT_NE(SB::row(0).find("Recipe 0"), std::string::npos);
  EXPECT_EQ(SB::cells(14, 6, 52),
            "Load recipe file" + std::string(29, '_') + "New.rcp");
  EXPECT_EQ(SB::attrAt(65, 6), menuAttribute);
  EXPECT_EQ(SB::cells(61, 24, 19), "   1\xB3   2\xB3   1\xB3   2");
}

TEST_F(LoadFileTest, AFullFieldNameEndsAtTheLastCellOfTheRow) {
  loadOld();
  std::string name(32, 'n');
  writeFile(".", name, recipeSource({1}));
  script().text(name).key(Key::Enter);
  loadRecipeFile(testScreens(), 10, 3, 1);
  EXPECT_EQ(SB::cells(30, 6, 36), std::string(4, '_') + name);
  EXPECT_EQ(SB::charAt(29, 6), ' ');
  EXPECT_EQ(SB::charAt(66, 6), ' ');
}

}  // namespace

namespace {

// A reload of a collection past the index's limit says so, as start-up does.
TEST_F(LoadFileTest, AReloadOfAnOversizedCollectionSaysNotAllIsIndexed) {
  loadOld();
  std::string big;
  for (int i = 0; i <= MaxRecipes; ++i) big += ".RH\n";
  writeFile(std::filesystem::current_path().string(), "big.rcp", big);
  bool messageShown = false;
  script()
      .text("big.rcp")
      .key(Key::Enter)
      .then([&] {
        messageShown = SB::row(19).find("only part of the file is indexed") !=
                       std::string::npos;
      })
      .key(Key::Enter);
  loadRecipeFile(testScreens(), 10, 3, 1);
  EXPECT_TRUE(messageShown);
  EXPECT_EQ(testIndex().recipeCount, MaxRecipes);
  EXPECT_TRUE(testIndex().incomplete);
}

// Only a regular file is a collection.  A FIFO without a writer (which
// would wait for one), a terminal (which would be read as the collection),
// a device and a directory all get the message, and the dialog again.
TEST_F(LoadFileTest, AFileOfAnotherKindGetsTheOpeningMessage) {
  loadOld();
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::filesystem::create_directory("folder");
  for (const char* name :
       {"fifo", "/dev/tty", "/dev/null", "/dev/zero", "folder"}) {
    bool message = false;
    script()
        .text(name)
        .key(Key::Enter)
        .then([&] {
          message = SB::cells(27, 19, 25) == "Error opening input file!";
        })
        .key(Key::Enter)
        .then([&] { dialogShowsField(name); })
        .key(Key::Esc);
    loadRecipeFile(testScreens(), 10, 3, 1);
    EXPECT_TRUE(message) << name;
    EXPECT_EQ(testCollection().name, "old.rcp") << name;
    EXPECT_EQ(testIndex().recipeCount, 3) << name;
    EXPECT_EQ(script().pending(), 0u) << name;
  }
}

// The archive's absolute path is longer than the 32 cells of the field: it
// is typed whole, the field showing its end, and the file loads.
TEST_F(LoadFileTest, APathLongerThanTheFieldLoads) {
  loadOld();
  std::string folder = std::filesystem::current_path().string() +
                       "/a-folder-with-a-rather-long-name";
  std::filesystem::create_directory(folder);
  std::string path = folder + "/Recipes.rcp";
  writeFile(folder, "Recipes.rcp", recipeSource({2, 2, 2, 2}));
  ASSERT_GT(path.size(), 43u);
  script()
      .text(path)
      .then([&] { dialogShowsField(path.substr(path.size() - 31)); })
      .key(Key::Home)
      .then([&] { dialogShowsField(path.substr(0, 32)); })
      .key(Key::End)
      .key(Key::Enter);
  EXPECT_TRUE(loadRecipeFile(testScreens(), 10, 3, 1));
  EXPECT_EQ(testCollection().name, path);
  EXPECT_EQ(testIndex().recipeCount, 4);
  EXPECT_EQ(SB::cells(30, 6, 36), path.substr(path.size() - 36));
}

// A collection larger than 2 GiB whose first recipe lies past 2 GiB: the
// box names the limit that stopped the scan, not a count.
TEST_F(LoadFileTest, ACollectionPastTwoGibibytesSaysSo) {
  int fd = ::open("huge.rcp", O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const int64_t at = int64_t(INT32_MAX) + 4096;
  ASSERT_EQ(::pwrite(fd, "\n.RH far\n.KY k\n", 16, at), 16);
  ::close(fd);
  ASSERT_TRUE(testCollection().file.open("huge.rcp"));
  testCollection().name = "huge.rcp";
  // The 2 GiB of holes before it are not read here: the scan starts near
  // the limit.
  testCollection().file.seek(INT32_MAX - 8192);
  std::string message;
  script().then([&] { message = SB::row(19); }).key(Key::Enter);
  indexCollection(testCollection(), testProgress());
  EXPECT_NE(message.find("too large to index past 2 GiB"), std::string::npos)
      << message;
  EXPECT_EQ(message.find("Too many"), std::string::npos) << message;
  EXPECT_EQ(testIndex().recipeCount, 0);
  EXPECT_TRUE(testIndex().tooLarge);
}

}  // namespace

namespace {

// A UTF-8 terminal: typed characters that code page 437 has arrive as their
// cells (the input decoder's work) and name the file by their UTF-8 form;
// the Options menu shows the name as those cells again.
TEST_F(LoadFileTest, ANameTypedInAUtf8TerminalOpensItsFile) {
  const char* locale = std::setlocale(LC_CTYPE, "C.UTF-8");
  if (locale == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  writeFile(std::filesystem::current_path().string(), "cr\xC3\xA8me.rcp",
            recipeSource({4}));
  loadOld();
  script().text("cr\x8Ame.rcp").key(Key::Enter);
  bool loaded = loadRecipeFile(testScreens(), 10, 3, 1);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(testCollection().name, "cr\xC3\xA8me.rcp");
  EXPECT_EQ(testIndex().recipeCount, 1);
  EXPECT_EQ(SB::cells(56, 6, 10), "_cr\x8Ame.rcp");
}

}  // namespace
