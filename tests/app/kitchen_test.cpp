// The kitchen in the program: --scale, --servings and --convert in every
// output function, the shopping list as an output function, and the S and
// C keys of the viewer with the scale on the status row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/kitchen_keys.h"
#include "app/viewer.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "kitchen/scaled_collection.h"
#include "output/shopping_list.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "run/open_collection.h"
#include "screen/status_line.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

std::string kitchenFixture() {
  return sourcePath("tests/fixtures/kitchen.rcp");
}

// Lines joined, each ended as the program ends them.
std::string joined(const std::vector<std::string>& lines,
                   const char* end = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class KitchenRun : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    dir = temporaryDirectory();
  }
  struct Result {
    int status;
    std::string out;  // what --to wrote
    std::string err;
  };
  // An output run to a file of its own; standard error captured.
  Result output(std::vector<std::string> args) {
    const std::string path = dir + "/out" + std::to_string(++runs) + ".txt";
    args.insert(args.begin(), "--to=" + path);
    resetTestState();
    console_set_backend(backend.get());
    testing::internal::CaptureStderr();
    Result r;
    r.status = runProgramWith(args);
    r.err = testing::internal::GetCapturedStderr();
    r.out = readFile(path);
    return r;
  }
  std::string dir;
  int runs = 0;
};

// The fixture's list checked by hand.  Sugar: 2 Tbsp in the soup (a
// volume, no metric amount) and 200 g in the cake (a mass, no imperial
// amount): two parts in either system, never one sum; 200 g is 7.05 oz.
// Salt: 1 tsp (5 ml) and "a pinch", which is kept as written.  Water: 1 l
// is 4.23 cups, 1 qt to the nearest eighth.  Scaled by 2: the flour is
// 4 + 2 cups = 1 1/2 qt, the sugar 1/4 cup and 400 g = 14.11 oz, the water
// 2 l = 2.11 qt, the pinch marked as not scaled.
TEST_F(KitchenRun, ShoppingListsOfTheFixtureCheckedByHand) {
  const std::string input = "     Input: " + kitchenFixture();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--output=shopping"},
       {"CUISINOR v2.33     SHOPPING LIST (imperial, one list)", input, "",
        "5 eggs (Honey Cake; Onion Tart)",
        "3 cups flour (Honey Cake; Onion Tart)", "1 large onion (Onion Tart)",
        "2 onions (Lentil Soup)", "350 F oven (Honey Cake)",
        "1 cup red lentils (Lentil Soup)",
        "1 tsp + a pinch salt (Lentil Soup; Honey Cake)",
        "2 Tbsp + 7 oz sugar (Lentil Soup; Honey Cake)",
        "1 qt water (Lentil Soup)"}},
      {{"--output=shopping", "-M", "--group=keyword"},
       {"CUISINOR v2.33     SHOPPING LIST (metric, by keyword)", input, "",
        "KEYWORD: baking", "5 eggs (Honey Cake; Onion Tart)",
        "375 g flour (Honey Cake; Onion Tart)", "1 large onion (Onion Tart)",
        "350 F oven (Honey Cake)", "5 ml salt (Honey Cake)",
        "200 g sugar (Honey Cake)", "", "KEYWORD: soup",
        "2 onions (Lentil Soup)", "200 g red lentils (Lentil Soup)",
        "a pinch salt (Lentil Soup)", "29.6 ml sugar (Lentil Soup)",
        "1 l water (Lentil Soup)"}},
      {{"--output=shopping", "--scale=2"},
       {"CUISINOR v2.33     SHOPPING LIST (imperial, one list, scaled x2)",
        input, "", "10 eggs (Honey Cake; Onion Tart)",
        "1\xAB qt flour (Honey Cake; Onion Tart)", "2 large onion (Onion Tart)",
        "4 onions (Lentil Soup)", "350 F oven (Honey Cake)",
        "2 cups red lentils (Lentil Soup)",
        "2 tsp + *a pinch salt (Lentil Soup; Honey Cake)",
        "\xAC cup + 14 1/8 oz sugar (Lentil Soup; Honey Cake)",
        "2 1/8 qt water (Lentil Soup)"}},
      // Computed amounts give way to the ones they were computed from.
      {{"--output=shopping", "--convert", "--search=header:honey", "-M"},
       {"CUISINOR v2.33     SHOPPING LIST (metric, one list, converted)", input,
        "", "3 eggs (Honey Cake)", "250 g flour (Honey Cake)",
        "350 F oven (Honey Cake)", "5 ml salt (Honey Cake)",
        "200 g sugar (Honey Cake)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(kitchenFixture());
    const Result r = output(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, joined(c.lines)) << c.args.back();
  }
  // --unix: UTF-8 and LF line ends.
  std::vector<std::string> unixLines = cases[2].lines;
  for (std::string& line : unixLines) {
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"\xAB", "\xC2\xBD"},
          {"\xAC", "\xC2\xBC"}}) {
      const size_t at = line.find(from);
      if (at != std::string::npos) line.replace(at, 1, to);
    }
  }
  const Result u =
      output({"--output=shopping", "--scale=2", "--unix", kitchenFixture()});
  EXPECT_EQ(u.out, joined(unixLines, "\n"));
}

// To servings: each selected recipe whose yield counts no servings is
// named, and left as it is.
TEST_F(KitchenRun, ServingsNameTheRecipesLeftAsTheyAre) {
  Result r = output({"--servings=8", "--output=troff", kitchenFixture()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "cuisinor: " + kitchenFixture() +
                       ": recipe 2 (honey-cake, line 13) has no yield in "
                       "servings: left as it is\n");
  EXPECT_NE(r.out.find(".IH \"Serves 8\" \"Serves 8\"\n"
                       ".IG \"2 cups\" \"red lentils\" \"400 g\"\n"),
            std::string::npos);
  EXPECT_NE(r.out.find(".IH \"1 loaf\"\n.IG \"\" \"sugar\" \"200 g\"\n"),
            std::string::npos);
  // Not selected, not named.
  r = output({"--servings=8", "--codes=V", "--output=text", kitchenFixture()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A scaled or marked amount longer than its column is cut where any
// amount is cut (at 16 cells); the mark, at its start, stays.
TEST_F(KitchenRun, ALongAmountIsCutAsAnyAmount) {
  const std::string path =
      writeFile(dir, "long.rcp",
                ".RH s long C \"1 Jan 25\"\n.RZ \"Long\"\n.IH\n"
                ".IG \"1 package (16 oz)\" \"tomatoes\"\n"
                ".IG \"2\\-3 large\" \"eggs\"\n");
  auto rows = [&](std::vector<std::string> args) {
    args.push_back(path);
    std::vector<std::string> found;
    for (const std::string& line : linesOf(output(args).out))
      if (line.rfind("    ", 0) == 0) found.push_back(line);
    return found;
  };
  EXPECT_EQ(rows({"--output=text"}),
            (std::vector<std::string>{"    1 package (16 oztomatoes\r",
                                      "    2-3 large       eggs\r"}));
  EXPECT_EQ(rows({"--output=text", "--scale=3/2"}),
            (std::vector<std::string>{"    *1 package (16 otomatoes\r",
                                      "    3-4\xAB large      eggs\r"}));
  // 2 x 7/8 = 1 3/4, 3 x 7/8 = 2 5/8, a count to the nearest quarter:
  // 17 cells, cut to 16.
  EXPECT_EQ(rows({"--output=text", "--scale=7/8"}),
            (std::vector<std::string>{"    *1 package (16 otomatoes\r",
                                      "    1 3/4-2 3/4 largeggs\r"}));
}

// At factor 1 nothing is made: every output is today's, byte for byte.
TEST_F(KitchenRun, ScaleOneGivesEveryOutputAsItWas) {
  std::vector<std::string> collections = {kitchenFixture()};
  if (!corpusCollection().empty()) collections.push_back(corpusCollection());
  for (const std::string& path : collections) {
    for (const char* function : {"--output=text", "--output=troff",
                                 "--output=index", "--output=shopping"}) {
      const Result plain = output({function, path});
      const Result one = output({"--scale=1", function, path});
      const Result threeThirds = output({"--scale=3/3", function, path});
      EXPECT_EQ(plain.status, 0);
      EXPECT_FALSE(plain.out.empty());
      EXPECT_TRUE(one.out == plain.out) << function << " " << path;
      EXPECT_TRUE(threeThirds.out == plain.out) << function << " " << path;
    }
  }
}

// Every output function honours the scale: TROFF writes the scaled text,
// TEXT and PRINTER lay it out (only ingredient rows and headings differ),
// the index has nothing scaled.
TEST_F(KitchenRun, EveryOutputHonoursTheScale) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "no corpus";
  const KitchenScale scale{ScaleMode::Factor, 2, 0, true};
  const std::string scaledSource =
      scaleCollectionText(readFile(path), scale).text;
  const std::string madePath = writeFile(dir, "made.rcp", scaledSource);

  std::string troff =
      output({"--scale=2", "--convert", "--output=troff", path}).out;
  std::string expected = output({"--output=troff", madePath}).out;
  // The input line names the collection, not a file of the made text.
  for (size_t at = 0; (at = expected.find(madePath, at)) != std::string::npos;)
    expected.replace(at, madePath.size(), path);
  EXPECT_TRUE(troff == expected);

  for (const char* function : {"--output=text", "--output=printer"}) {
    const std::vector<std::string> plain =
        linesOf(output({function, path}).out);
    const std::vector<std::string> scaled =
        linesOf(output({"--scale=2", "--convert", function, path}).out);
    ASSERT_EQ(plain.size(), scaled.size()) << function;
    size_t differ = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == scaled[i]) continue;
      ++differ;
      EXPECT_TRUE(plain[i].rfind("    ", 0) == 0 ||
                  plain[i].find("INGREDIENTS") != std::string::npos)
          << function << " row " << i << ": " << plain[i];
    }
    EXPECT_GT(differ, 3000u) << function;
  }
  EXPECT_TRUE(output({"--scale=2", "--output=index", path}).out ==
              output({"--output=index", path}).out);
}

// The records of the selected recipes of a collection opened and scaled
// as the batch run does it.
class KitchenCorpus : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    path = corpusCollection();
    if (path.empty()) GTEST_SKIP() << "no corpus";
    Collection& c = testCollection();
    ASSERT_TRUE(c.file.open(path.c_str()));
    c.name = path;
    scanCollection(c, NoProgress);
  }
  void selectTitled(const std::set<std::string>& titles) {
    Collection& c = testCollection();
    for (int16_t r = 0; r < c.index.recipeCount; ++r) {
      c.file.seek(recipeOffset(c.index, r));
      const auto recipe = readRecipe(c.file);
      setSelected(c.index, r, recipe && titles.count(title(*recipe)) > 0);
    }
    countSelected(c.index);
    ASSERT_EQ(c.index.selectedCount, int16_t(titles.size()));
  }
  void scale(const KitchenScale& s) {
    std::string problem;
    ASSERT_TRUE(applyScale(testCollection(), state, s, "", NoProgress, problem))
        << problem;
  }
  std::vector<std::string> list(MeasureSystem system) {
    ShoppingOptions options;
    options.system = system;
    options.spelling = Spelling::Plain;
    return shoppingListLines(selectedIngredients(testCollection(), NoProgress),
                             options);
  }
  std::string path;
  ScaledCollectionState state;
};

// Three corpus recipes that share sugar, baking powder, salt and eggs,
// every sum worked out by hand from their lines:
//  APPLE-MOLASSES BREAD: 1 cup (200 g) sugar, 3 eggs, 1 tsp (5 ml) baking
//    powder, 1/2 tsp (2.5 ml) salt;
//  BISCUITS SUPREME: 2 tsp (10 ml) sugar, 4 tsp (20 ml) baking powder,
//    1/2 tsp (2.5 ml) salt;
//  PRINZREGENT TORTE: 9 oz (210 g) sugar, 4 eggs, 1 tsp (5 ml) baking
//    powder.
TEST_F(KitchenCorpus, ThreeRecipesThatShareIngredientsCheckedByHand) {
  const std::string bread = "APPLE-MOLASSES BREAD",
                    biscuits = "BISCUITS SUPREME", torte = "PRINZREGENT TORTE";
  selectTitled({bread, biscuits, torte});
  const std::string all = " (" + bread + "; " + biscuits + "; " + torte + ")";
  auto find = [](const std::vector<std::string>& lines,
                 const std::string& end) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.find(end) != std::string::npos) found.push_back(line);
    return found;
  };
  // Imperial: the sugar by volume, 48 + 2 tsp = 1.04 cups, written 1 cup
  // to the eighth, and 9 oz by mass apart; baking powder 1 + 4 + 1 tsp =
  // 2 Tbsp; salt 1/2 + 1/2 tsp; eggs 3 + 4.
  const std::vector<std::string> imperial = list(MeasureSystem::Imperial);
  // (The torte's powdered sugar, 1 2/3 cups or 220 g, is an entry of its
  // own.)
  EXPECT_EQ(
      find(imperial, " sugar ("),
      (std::vector<std::string>{"1 2/3 cups powdered 10X sugar (" + torte + ")",
                                "1 cup + 9 oz sugar" + all}));
  EXPECT_EQ(find(imperial, " baking powder ("),
            std::vector<std::string>{"2 Tbsp baking powder" + all});
  EXPECT_EQ(
      find(imperial, " salt ("),
      std::vector<std::string>{"1 tsp salt (" + bread + "; " + biscuits + ")"});
  EXPECT_EQ(find(imperial, " eggs ("),
            std::vector<std::string>{"7 eggs (" + bread + "; " + torte + ")"});
  // Metric: 200 + 210 g of sugar and the biscuits' 10 ml apart; 5 + 20 +
  // 5 ml of baking powder; 2.5 + 2.5 ml of salt.
  const std::vector<std::string> metric = list(MeasureSystem::Metric);
  EXPECT_EQ(
      find(metric, " sugar ("),
      (std::vector<std::string>{"220 g powdered 10X sugar (" + torte + ")",
                                "410 g + 10 ml sugar" + all}));
  EXPECT_EQ(find(metric, " baking powder ("),
            std::vector<std::string>{"30 ml baking powder" + all});
  EXPECT_EQ(
      find(metric, " salt ("),
      std::vector<std::string>{"5 ml salt (" + bread + "; " + biscuits + ")"});
  // Scaled by 2: 2 cups + 1 1/3 Tbsp = 100 tsp = 2.08 cups, 2 1/8 to the
  // eighth; 18 oz = 1 1/8 lb; 12 tsp of baking powder = 1/4 cup.
  scale({ScaleMode::Factor, 2, 0, false});
  const std::vector<std::string> doubled = list(MeasureSystem::Imperial);
  EXPECT_EQ(
      find(doubled, " sugar ("),
      (std::vector<std::string>{"3 1/3 cups powdered 10X sugar (" + torte + ")",
                                "2 1/8 cups + 1 1/8 lb sugar" + all}));
  EXPECT_EQ(find(doubled, " baking powder ("),
            std::vector<std::string>{"1/4 cup baking powder" + all});
  EXPECT_EQ(find(doubled, " eggs ("),
            std::vector<std::string>{"14 eggs (" + bread + "; " + torte + ")"});
}

// The whole corpus, scaled and not, in both systems: the run ends well,
// and no entry holds two parts of one kind (they would have been added) or
// a part that reads as no amount but was no kept text.
TEST_F(KitchenCorpus, TheWholeCorpusNeverAddsMixedKinds) {
  for (const KitchenScale& s :
       {KitchenScale{}, KitchenScale{ScaleMode::Factor, 2, 0, true},
        KitchenScale{ScaleMode::Servings, 1, 4, false}}) {
    scale(s);
    const std::vector<IngredientRecord> records =
        selectedIngredients(testCollection(), NoProgress);
    EXPECT_GT(records.size(), 5000u);
    for (const MeasureSystem system :
         {MeasureSystem::Imperial, MeasureSystem::Metric}) {
      ShoppingOptions options;
      options.system = system;
      const std::vector<ShoppingEntry> entries =
          buildShoppingList(records, options);
      EXPECT_GT(entries.size(), 1000u);
      for (const ShoppingEntry& e : entries) {
        std::set<std::pair<QuantityKind, std::string>> kinds;
        for (const std::string& part : e.parts) {
          const auto q = readAmount(part);
          if (!q || kindOf(*q) == QuantityKind::Temperature) continue;
          EXPECT_TRUE(kinds.insert({kindOf(*q), q->word}).second)
              << shoppingLine(e);
          if (systemOf(*q) != MeasureSystem::Neither) {
            EXPECT_EQ(systemOf(*q), system) << shoppingLine(e);
          }
        }
      }
    }
  }
}

// --- The viewer ---

class KitchenViewer : public ScreenTest {
 protected:
  // The row of the ingredient whose name is given (its first match).
  static std::string rowOf(const std::string& name) {
    for (int16_t r = 1; r <= 23; ++r)
      if (SB::row(r).find(name) != std::string::npos) return SB::row(r);
    return "";
  }
  // The status row, characters and attributes.
  static std::string statusCells() {
    std::string cells;
    for (int16_t c = 0; c < 80; ++c) {
      cells += char(SB::charAt(c, 24));
      cells += char(SB::attrAt(c, 24));
    }
    return cells;
  }
  std::string screenBefore, statusBefore;
};

TEST_F(KitchenViewer, TheScaleKeyScalesTheRecipeShownAndTheStatusRowSaysSo) {
  script()
      .then([&] {
        screenBefore = SB::screenText();
        statusBefore = statusCells();
        EXPECT_EQ(rowOf("red lentils"), "    1 cup           red lentils");
        EXPECT_EQ(SB::cells(0, 24, 15), "   Free memory ");
      })
      .key('s')
      .then([&] { EXPECT_NE(SB::row(14).find("Scale"), std::string::npos); })
      .text("2")
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(rowOf("red lentils"), "    2 cups          red lentils");
        EXPECT_EQ(rowOf("salt"), "    *a pinch        salt");
        EXPECT_NE(SB::row(4).find("INGREDIENTS (Serves 8)"), std::string::npos);
        EXPECT_EQ(SB::cells(0, 24, 15), " x2      memory");
        EXPECT_EQ(SB::cells(61, 24, 19), "   1\xB3   3\xB3   1\xB3   3");
      })
      .key('C')
      .then([&] {
        EXPECT_EQ(SB::cells(0, 24, 15), " x2    ~ memory");
        EXPECT_EQ(rowOf("water"), "    ~2 1/8 qt       water");
        EXPECT_EQ(rowOf("sugar"), "    \xAC cup           sugar");
      })
      // Back: factor 1, then conversion off, and the screen is as it was.
      .key('s')
      .keys({Key::Backspace, Key::Backspace})
      .text("1")
      .key(Key::Enter)
      .then([&] { EXPECT_EQ(SB::cells(0, 24, 15), "       ~ memory"); })
      .key('c')
      .then([&] {
        EXPECT_EQ(SB::screenText(), screenBefore);
        EXPECT_TRUE(statusCells() == statusBefore);
        EXPECT_FALSE(testCollection().made.has_value());
      })
      .key(Key::F8);
  EXPECT_EQ(runProgramWith({"-K", kitchenFixture()}), 0);
}

TEST_F(KitchenViewer, ServingsKeepTheRecipeAndTellWhatIsLeftAsItIs) {
  script()
      .key(Key::CtrlRight)  // the honey cake, recipe 2
      .key(Key::Del)        // deselects it, on to the onion tart
      .key(Key::CtrlLeft)   // back to the soup
      .key(Key::CtrlRight)  // the tart again
      .then([&] {
        EXPECT_EQ(SB::cells(61, 24, 19), "   2\xB3   2\xB3   3\xB3   3");
      })
      .key('s')
      .text("6 servings")
      .key(Key::Enter)
      .then([&] {
        // The tart serves 6 already; the selection and the recipe stay.
        EXPECT_EQ(SB::cells(61, 24, 19), "   2\xB3   2\xB3   3\xB3   3");
        EXPECT_NE(SB::row(0).find("onion-tart"), std::string::npos);
        EXPECT_EQ(SB::cells(0, 24, 15), " for 6   memory");
        EXPECT_EQ(testIndex().selectedCount, 2);
      })
      .key(Key::CtrlA)  // the cake selected again
      .key(Key::CtrlLeft)
      .then([&] {
        EXPECT_NE(SB::row(0).find("honey-cake"), std::string::npos);
        EXPECT_EQ(SB::cells(0, 24, 22), " No servings: as is   ");
        EXPECT_EQ(rowOf("flour"), "    2 cups          flour");
      })
      .key(Key::CtrlLeft)
      .then([&] {
        EXPECT_EQ(SB::cells(0, 24, 15), " for 6   memory");
        EXPECT_NE(SB::row(4).find("INGREDIENTS (Serves 6)"), std::string::npos);
        EXPECT_EQ(rowOf("red lentils"), "    1\xAB cups         red lentils");
      })
      .key(Key::F8);
  EXPECT_EQ(runProgramWith({"-K", kitchenFixture()}), 0);
}

TEST_F(KitchenViewer, AnEntryThatIsNoScaleChangesNothing) {
  script()
      .then([&] { screenBefore = SB::screenText(); })
      .key('s')
      .text("two")
      .key(Key::Enter)
      .then([&] {
        EXPECT_NE(SB::screenText().find(BadScaleMessage), std::string::npos);
      })
      .key(Key::Enter)  // the message goes
      .key('s')
      .key(Key::Esc)
      .then([&] {
        EXPECT_EQ(SB::screenText(), screenBefore);
        EXPECT_FALSE(testCollection().made.has_value());
      })
      .key(Key::F8);
  EXPECT_EQ(runProgramWith({"-K", kitchenFixture()}), 0);
}

TEST_F(KitchenViewer, TheCommandLineScaleStartsTheViewerScaled) {
  script()
      .then([&] {
        EXPECT_EQ(SB::cells(0, 24, 15), " x1/2  ~ memory");
        EXPECT_EQ(rowOf("red lentils"), "    \xAB cup           red lentils");
      })
      .key('s')
      .then([&] { EXPECT_NE(SB::row(15).find("1/2"), std::string::npos); })
      .key(Key::Esc)
      .key(Key::F8);
  EXPECT_EQ(
      runProgramWith({"-K", "--scale=0.5", "--convert", kitchenFixture()}), 0);
}

// The scaled collection follows its source: a change to the file is made
// into the scaled text again; the editor gets the source's own lines.
TEST_F(KitchenViewer, TheScaledCollectionFollowsItsSource) {
  const std::string dir = temporaryDirectory();
  const std::string path = writeFile(dir, "k.rcp", readFile(kitchenFixture()));
  Collection& c = testCollection();
  ASSERT_TRUE(c.file.open(path.c_str()));
  c.name = path;
  scanCollection(c, NoProgress);
  std::string problem;
  ASSERT_TRUE(applyScale(c, testProgram().kitchen,
                         {ScaleMode::Factor, 2, 0, false}, dir, NoProgress,
                         problem));
  ASSERT_TRUE(c.made.has_value());
  EXPECT_EQ(c.made->kind, "scaled x2");
  EXPECT_EQ(c.made->sourcePath, path);
  ASSERT_EQ(c.made->places.size(), 3u);
  EXPECT_EQ(c.made->places[1].file, path);
  EXPECT_EQ(c.made->places[1].line, 13);

  std::string text = readFile(path);
  text.replace(text.find("\"1 cup\" \"red lentils\""), 21,
               "\"3 cups\" \"red lentils\"");
  writeFile(dir, "k.rcp", text);
  touchLater(path);
  EXPECT_TRUE(followCollection(c, NoProgress).reindexed);
  c.file.seek(recipeOffset(c.index, 0));
  const auto recipe = readRecipe(c.file);
  ASSERT_TRUE(recipe.has_value());
  EXPECT_EQ(ingredientList(*recipe)[0].imperial, "1\xC2\xBD qt");

  // Back to the file itself.
  ASSERT_TRUE(applyScale(c, testProgram().kitchen, KitchenScale{}, dir,
                         NoProgress, problem));
  EXPECT_FALSE(c.made.has_value());
  c.file.seek(recipeOffset(c.index, 0));
  EXPECT_EQ(ingredientList(*readRecipe(c.file))[0].imperial, "3 cups");
}

// A collection made from another format is scaled as the file itself is:
// its places and sources stay, and going back makes its own text again.
TEST_F(KitchenViewer, ACollectionOfAnotherFormatIsScaledAndBack) {
  const std::string path = sourcePath("tests/fixtures/interchange/archive.mmf");
  Collection& c = testCollection();
  ASSERT_TRUE(openCollectionNamed(path, c.file, c.made, "").opened);
  c.name = path;
  scanCollection(c, NoProgress);
  ASSERT_TRUE(c.made.has_value());
  const std::vector<SourcePlace> places = c.made->places;
  const std::string kind = c.made->kind;
  auto firstAmount = [&] {
    c.file.seek(recipeOffset(c.index, 0));
    return ingredientList(*readRecipe(c.file))[0].imperial;
  };
  const std::string before = firstAmount();
  std::string problem;
  ScaledCollectionState& state = testProgram().kitchen;
  ASSERT_TRUE(applyScale(c, state, {ScaleMode::Factor, 2, 0, false}, "",
                         NoProgress, problem))
      << problem;
  EXPECT_EQ(c.made->kind, kind + ", scaled x2");
  EXPECT_EQ(c.made->sourcePath, path);
  ASSERT_EQ(c.made->places.size(), places.size());
  EXPECT_EQ(c.made->places[1].line, places[1].line);
  EXPECT_NE(firstAmount(), before);
  // Another factor is made from the same source, not from the scaled text.
  ASSERT_TRUE(applyScale(c, state, {ScaleMode::Factor, 0.5, 0, false}, "",
                         NoProgress, problem));
  EXPECT_EQ(c.made->kind, kind + ", scaled x1/2");
  ASSERT_TRUE(applyScale(c, state, KitchenScale{}, "", NoProgress, problem));
  ASSERT_TRUE(c.made.has_value());
  EXPECT_EQ(c.made->kind, kind);
  EXPECT_EQ(firstAmount(), before);
}

}  // namespace
