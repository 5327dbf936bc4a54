// The scaled text of a collection: the amounts and yields rewritten in
// place, every other byte kept, the marks, the lines that cannot be
// rewritten, servings per recipe; and the scale requests of the viewer.
#include "kitchen/scaled_text.h"

#include <gtest/gtest.h>

#include <string>

#include "kitchen/kitchen_scale.h"

namespace {

KitchenScale factorOf(double factor, bool convert = false) {
  return KitchenScale{ScaleMode::Factor, factor, 0, convert};
}

struct LineCase {
  const char* name;
  KitchenScale scale;
  std::string line;  // one line of a recipe, its end included
  std::string made;  // what the scaled text holds for it
  int32_t kept = 0;  // lines left as they were
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ScaledLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScaledLine, IsRewrittenInPlace) {
  const LineCase& c = GetParam();
  const std::string head = ".RH src name C \"1 Jan 90\"\n.RZ \"Title\"\n";
  const std::string tail = "Some text, 2 cups of it.\n";
  const ScaledText t = scaleCollectionText(head + c.line + tail, c.scale);
  EXPECT_EQ(t.text, head + c.made + tail);
  EXPECT_EQ(t.counts.linesKept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Kitchen, ScaledLine,
    ::testing::Values(
        LineCase{"BothColumns", factorOf(2),
                 ".IG \"1 cup\" \"flour\" \"240 ml\"\n",
                 ".IG \"2 cups\" \"flour\" \"480 ml\"\n"},
        LineCase{"EscapesAndCrLf", factorOf(0.5),
                 ".IG \"1 cup\" \"flour\" \"240 ml\"\r\n",
                 ".IG \"\\(12 cup\" \"flour\" \"120 ml\"\r\n"},
        LineCase{"FractionEscape", factorOf(3),
                 ".IG \"\\(12 tsp\" \"salt\" \"2 ml\"\n",
                 ".IG \"1\\(12 tsp\" \"salt\" \"6 ml\"\n"},
        LineCase{"Ranges", factorOf(2),
                 ".IG \"1\\-2 cups\" \"milk\" \"250\\-500 ml\"\n",
                 ".IG \"2\\-4 cups\" \"milk\" \"500\\-1000 ml\"\n"},
        // An unquoted amount gets its quotes; the other fields stay.
        LineCase{"Unquoted", factorOf(1.5), ".IG 2 eggs\n", ".IG \"3\" eggs\n"},
        // Tabs between the fields and blanks at the end stay as written.
        LineCase{"TabsAndTrailingBlanks", factorOf(2),
                 ".IG\t\"1 cup\"\t\"flour\"  \n",
                 ".IG\t\"2 cups\"\t\"flour\"  \n"},
        LineCase{"NotScaledIsMarked", factorOf(2),
                 ".IG \"1 can (16 oz)\" \"beans\"\n",
                 ".IG \"*1 can (16 oz)\" \"beans\"\n"},
        // The metric field holds a comma there (the rendering shows it):
        // punctuation alone is no amount to mark.
        LineCase{"PunctuationIsNoAmount", factorOf(2),
                 ".IG \"1 cup\" \"carrots\", \"225 g\"\n",
                 ".IG \"2 cups\" \"carrots\", \"225 g\"\n"},
        LineCase{"TemperatureNotScaled", factorOf(2),
                 ".IG \"350 F\" \"oven\"\n", ".IG \"350 F\" \"oven\"\n"},
        LineCase{"NoAmount", factorOf(2), ".IG \"\" \"salt and pepper\"\n",
                 ".IG \"\" \"salt and pepper\"\n"},
        LineCase{"Yields", factorOf(2), ".IH \"serves 4\" \"serves 4\"\n",
                 ".IH \"serves 8\" \"serves 8\"\n"},
        // Conversion: the missing field computed from the other, marked.
        LineCase{"MetricComputed", factorOf(1, true),
                 ".IG \"1 cup\" \"sourdough starter\"\n",
                 ".IG \"1 cup\" \"sourdough starter\" \"~237 ml\"\n"},
        LineCase{"ImperialComputed", factorOf(1, true),
                 ".IG \"\" \"flour\" \"250 g\"\n",
                 ".IG \"~8 7/8 oz\" \"flour\" \"250 g\"\n"},
        // A metric amount in the imperial field moves to its own.
        LineCase{"MetricMoved", factorOf(1, true), ".IG \"750 ml\" \"rum\"\n",
                 ".IG \"~3 1/8 cups\" \"rum\" \"750 ml\"\n"},
        LineCase{"ScaledThenComputed", factorOf(2, true),
                 ".IG \"1 Tbsp\" \"chives\"\n",
                 ".IG \"2 Tbsp\" \"chives\" \"~29.6 ml\"\n"},
        LineCase{"NoName", factorOf(1, true), ".IG \"1 cup\"\n",
                 ".IG \"1 cup\" \"\" \"~237 ml\"\n"},
        LineCase{"TemperatureComputed", factorOf(1, true),
                 ".IG \"350 F\" \"oven\"\n",
                 ".IG \"350 F\" \"oven\" \"~175\\(deC\"\n"},
        LineCase{"CountsHaveNoSystem", factorOf(1, true),
                 ".IG \"2\" \"onions\"\n", ".IG \"2\" \"onions\"\n"},
        LineCase{"BothGivenNothingComputed", factorOf(0.5, true),
                 ".IG \"1 lb\" \"butter\" \"450 g\"\n",
                 ".IG \"8 oz\" \"butter\" \"225 g\"\n"},
        // A pair of apostrophes ends the quoted field where the rendering
        // shows it: the line cannot be rewritten so and stays.
        LineCase{"QuotePairKept", factorOf(2), ".IG \"1 ''big'' cup\" \"x\"\n",
                 ".IG \"1 ''big'' cup\" \"x\"\n", 1},
        // A line of 199 bytes, its end included, is read whole; scaled,
        // it would take 200 and be cut by the reader: it stays.
        LineCase{"TooLongKept", factorOf(2),
                 ".IG \"1 cup\" \"flour\" \"240 ml\" " + std::string(169, 'a') +
                     "\n",
                 ".IG \"1 cup\" \"flour\" \"240 ml\" " + std::string(169, 'a') +
                     "\n",
                 1},
        LineCase{"LongestRewritten", factorOf(2),
                 ".IG \"1 cup\" \"flour\" \"240 ml\" " + std::string(168, 'a') +
                     "\n",
                 ".IG \"2 cups\" \"flour\" \"480 ml\" " +
                     std::string(168, 'a') + "\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ScaledText, InactiveScaleGivesTheTextBack) {
  const std::string text = "intro\n.RH a b c d\n.IG \"1 cup\" \"flour\"\r\n";
  for (const KitchenScale& scale :
       {KitchenScale{}, factorOf(1),
        KitchenScale{ScaleMode::None, 2, 0, false}}) {
    const ScaledText t = scaleCollectionText(text, scale);
    EXPECT_EQ(t.text, text);
    EXPECT_TRUE(t.recipes.empty());
  }
}

TEST(ScaledText, UsesTheCharactersOfAUtf8Collection) {
  const std::string text =
      ".RH a b c d\n.RZ \"Cr\xC3\xA8me\"\n.IG \"1 cup\" \"cream\" \"240 ml\"\n";
  EXPECT_EQ(spellingOfText(text), Spelling::Utf8);
  EXPECT_EQ(scaleCollectionText(text, factorOf(1.5)).text,
            ".RH a b c d\n.RZ \"Cr\xC3\xA8me\"\n"
            ".IG \"1\xC2\xBD cups\" \"cream\" \"360 ml\"\n");
  EXPECT_EQ(spellingOfText(".IG \"1 cup\" \"caf\x82\"\n"), Spelling::Troff);
}

// Servings: each recipe by the first yield that counts servings; a recipe
// whose yield counts none (a loaf, 12 squares) is left as it is.
TEST(ScaledText, ScalesEachRecipeToTheServingsOfItsYield) {
  const std::string text =
      "before\n"
      ".RH s soup S \"1 Jan 90\"\n"
      ".IH \"For the soup\"\n"
      ".IH \"Serves 4\" \"Serves 4\"\n"
      ".IG \"1 cup\" \"lentils\" \"200 g\"\n"
      ".RH s bread B \"1 Jan 90\"\n"
      ".IH \"1 loaf\"\n"
      ".IG \"3 cups\" \"flour\" \"375 g\"\n"
      ".RH s stew S \"1 Jan 90\"\n"
      ".IH \"serves 6\\-8\"\n"
      ".IG \"2 lb\" \"beef\"\n";
  const ScaledText t =
      scaleCollectionText(text, KitchenScale{ScaleMode::Servings, 1, 6, false});
  EXPECT_EQ(t.text,
            "before\n"
            ".RH s soup S \"1 Jan 90\"\n"
            ".IH \"For the soup\"\n"
            ".IH \"Serves 6\" \"Serves 6\"\n"
            ".IG \"1\\(12 cups\" \"lentils\" \"300 g\"\n"
            ".RH s bread B \"1 Jan 90\"\n"
            ".IH \"1 loaf\"\n"
            ".IG \"3 cups\" \"flour\" \"375 g\"\n"
            ".RH s stew S \"1 Jan 90\"\n"
            ".IH \"serves 6\\-8\"\n"
            ".IG \"2 lb\" \"beef\"\n");
  ASSERT_EQ(t.recipes.size(), 3u);
  EXPECT_EQ(t.recipes[0].line, 2);
  EXPECT_EQ(t.recipes[0].name, "soup");
  EXPECT_DOUBLE_EQ(t.recipes[0].factor, 1.5);
  EXPECT_FALSE(t.recipes[0].noYield);
  EXPECT_EQ(t.recipes[1].line, 6);
  EXPECT_TRUE(t.recipes[1].noYield);
  EXPECT_DOUBLE_EQ(t.recipes[1].factor, 1);
  // Six is within 6-8: nothing to scale.
  EXPECT_FALSE(t.recipes[2].noYield);
  EXPECT_DOUBLE_EQ(t.recipes[2].factor, 1);
  EXPECT_EQ(t.counts.scaled, 2);
}

TEST(ScaleRequest, ReadsFactorsAndServings) {
  struct Case {
    const char* text;
    ScaleMode mode;
    double factor;
    int32_t servings;
  } cases[] = {
      {"2", ScaleMode::Factor, 2, 0},
      {" 0.5 ", ScaleMode::Factor, 0.5, 0},
      {"3/2", ScaleMode::Factor, 1.5, 0},
      {"1 1/2", ScaleMode::Factor, 1.5, 0},
      {"X2", ScaleMode::Factor, 2, 0},
      {"1", ScaleMode::Factor, 1, 0},
      {"serves 6", ScaleMode::Servings, 1, 6},
      {"SERVES 6", ScaleMode::Servings, 1, 6},  // as the entry field gives it
      {"6 servings", ScaleMode::Servings, 1, 6},
      {"for 12", ScaleMode::Servings, 1, 12},
      {"4 people", ScaleMode::Servings, 1, 4},
  };
  for (const Case& c : cases) {
    const auto scale = readScaleRequest(c.text, true);
    ASSERT_TRUE(scale.has_value()) << c.text;
    EXPECT_EQ(scale->mode, c.mode) << c.text;
    EXPECT_DOUBLE_EQ(scale->factor, c.factor) << c.text;
    EXPECT_EQ(scale->servings, c.servings) << c.text;
    EXPECT_TRUE(scale->convert) << c.text;
  }
  for (const char* bad : {"", "serves", "serves 0", "serves 1001", "6 loaves",
                          "serves 2.5", "two", "0", "2 cups", "x"})
    EXPECT_FALSE(readScaleRequest(bad, false).has_value()) << bad;
}

TEST(ScaleRequest, IsShownInFiveCellsAndDescribed) {
  struct Case {
    KitchenScale scale;
    const char* label;
    const char* request;
    const char* description;
  } cases[] = {
      {factorOf(2), "x2", "2", "scaled x2"},
      {factorOf(0.5), "x1/2", "1/2", "scaled x1/2"},
      {factorOf(1.5, true), "x3/2", "3/2", "scaled x3/2, converted"},
      {factorOf(1.0 / 3), "x1/3", "1/3", "scaled x1/3"},
      {factorOf(0.15), "x0.15", "0.15", "scaled x0.15"},
      {factorOf(0.123), "x.123", "0.123", "scaled x0.123"},
      {factorOf(1000), "x1000", "1000", "scaled x1000"},
      {factorOf(1, true), "", "1", "converted"},
      {KitchenScale{ScaleMode::Servings, 1, 6, false}, "for 6", "serves 6",
       "for 6 servings"},
      {KitchenScale{ScaleMode::Servings, 1, 12, false}, "for12", "serves 12",
       "for 12 servings"},
      {KitchenScale{ScaleMode::Servings, 1, 250, false}, "f250", "serves 250",
       "for 250 servings"},
      {KitchenScale{}, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaleLabel(c.scale), c.label) << c.request;
    EXPECT_LE(scaleLabel(c.scale).size(), 5u);
    EXPECT_EQ(scaleRequestText(c.scale), c.request);
    EXPECT_EQ(scaleDescription(c.scale), c.description) << c.request;
  }
}

}  // namespace
