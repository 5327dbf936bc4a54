// The consumers' views on a recipe that has them all, and on the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "recipe/source_text.h"
#include "tests/support/harness.h"

namespace {

// Reads small recipe texts with readRecipe and checks what each view function returns for them, as
// plain strings with the escapes already turned into characters. The Views fixture reads Stew anew
// before each of its tests, so they share this text alone, and a changed line here can move the
// expectations of several tests. The other tests read texts of their own; the one on the corpus
// compares counts with the raw .IG lines.
constexpr char Stew[] =
    ".RH \"the kitchen\" stew MV \"1 Jan 90\"\n"
    ".RZ \"AFRICAN STEW\" \"A spicy \\(em vegetable stew\"\n"
    ".KY stew spicy\n"
    ".KY stew vegetarian\n"
    "Easy to make.\n"
    ".IH \"Serves 4\"\n"
    ".IG \"1\" \"very large onion,\"\n"
    "chopped\n"
    "(or more)\n"
    ".SH\t\tSAUCE\n"
    ".IG \"1\\(12 cups\" \"water\" \"350 ml\"\n"
    ".PH \"(making the stew)\"\n"
    "Wash everything first.\n"
    ".SK 1\n"
    "Heat the oven to\n"
    ".TE 350 175 .\n"
    ".SK 2\n"
    "Add\n"
    ".AB \"1 cup\" \"250 ml\" \" of milk\"\n"
    "and stir.\n"
    ".PP\n"
    "Then wait.\n"
    ".NX\n"
    "A note\n"
    "on two lines.\n"
    ".PP\n"
    "A second note.\n"
    ".SH RATING\n"
    ".I Difficulty:\n"
    "easy.\n"
    ".I Time:\n"
    "1 hour.\n"
    ".WR\n"
    "Jeff Lichtman\n"
    "Alameda CA\n";

class Views : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests use recipe without asking
  // whether it was read.
  void SetUp() override {
    std::optional<Recipe> read = readRecipe(Stew, TextEncoding::Cp437);
    ASSERT_TRUE(read);
    recipe = *read;
  }
  Recipe recipe;
};

TEST_F(Views, TheHeaderTitleKeywordsAndYield) {
  EXPECT_EQ(recipe.header.name.plain(), "stew");
  EXPECT_EQ(title(recipe), "AFRICAN STEW");
  EXPECT_EQ(subtitle(recipe), "A spicy \u2014 vegetable stew");
  // Both .KY lines name stew; it comes back once, at its first place.
  EXPECT_EQ(keywords(recipe),
            (std::vector<std::string>{"stew", "spicy", "vegetarian"}));
  // The .IH line has a single field, and both parts of the yield show it.
  EXPECT_EQ(yield(recipe), (Yield{"Serves 4", "Serves 4"}));
}

TEST_F(Views, IngredientsWithTheirNotesAndSections) {
  const std::vector<IngredientEntry> items = ingredientList(recipe);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "very large onion,");
  EXPECT_EQ(items[0].note, "chopped (or more)");
  EXPECT_EQ(items[0].metric, "1");  // the rendering falls back to imperial
  EXPECT_EQ(items[0].section, "");
  EXPECT_EQ(items[1].imperial, "1\u00BD cups");
  EXPECT_EQ(items[1].metric, "350 ml");
  EXPECT_EQ(items[1].section, "SAUCE");
  EXPECT_EQ(items[1].text(Units::Metric), "350 ml water");
}

TEST_F(Views, StepsWithTheirTextAndSections) {
  const std::vector<StepEntry> steps = stepList(recipe);
  ASSERT_EQ(steps.size(), 3u);
  // Text between .PH and the first .SK is a step of its own, without a number.
  EXPECT_EQ(steps[0].number, "");
  EXPECT_EQ(steps[0].text, "Wash everything first.");
  EXPECT_EQ(steps[1].number, "1");
  EXPECT_EQ(steps[1].text, "Heat the oven to 350\u00B0F.");
  // The third .AB field brings its own leading blank, so "1 cup" and " of milk" join without
  // another. The .PP becomes a line break inside the step.
  EXPECT_EQ(steps[2].text, "Add 1 cup of milk and stir.\nThen wait.");
  EXPECT_EQ(steps[2].section, "(making the stew)");
  EXPECT_EQ(stepList(recipe, Units::Metric)[1].text,
            "Heat the oven to 175\u00B0C.");
  const std::vector<StepSection> sections = stepSections(recipe);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].steps.size(), 3u);
}

TEST_F(Views, NotesRatingsAndContributor) {
  // Between notes a .PP leaves an empty line, where inside a step it gives a single line break.
  EXPECT_EQ(notesText(recipe), "A note on two lines.\n\nA second note.");
  const std::vector<RatingEntry> ratings = ratingList(recipe);
  ASSERT_EQ(ratings.size(), 2u);
  EXPECT_EQ(ratings[0].label, "Difficulty:");
  EXPECT_EQ(ratings[0].text, "easy.");
  EXPECT_EQ(ratings[1].text, "1 hour.");
  // Not filled after .WR: one line each.
  EXPECT_EQ(contributorText(recipe), "Jeff Lichtman\nAlameda CA");
}

TEST(FilledItems, FollowTheLayoutsFillMode) {
  const std::optional<Recipe> r = readRecipe(
      ".RH a\nfilled\n.nf\nunfilled\n.PP\nfilled again\n.WR\nunfilled\n"
      ".KY k\nstill unfilled\n.fi\nfilled\n",
      TextEncoding::Cp437);
  ASSERT_TRUE(r);
  // One entry per body item, the header line not counted. The items that switch the mode already
  // carry the new one: .nf, .WR and .KY are false, .PP and .fi true.
  EXPECT_EQ(filledItems(*r),
            (std::vector<bool>{true, false, false, true, true, false, false,
                               false, false, true, true}));
}

TEST(CorpusViews, EveryRecipeHasATitleIngredientsAndSteps) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "the corpus is not here";
  const std::string corpus = readFile(path);
  std::vector<std::string> texts;
  for (std::string_view line : cutLines(corpus, TextEncoding::Cp437)) {
    if (line.starts_with(".RH")) texts.emplace_back();
    // Lines before the first .RH belong to no recipe and are dropped.
    if (!texts.empty()) texts.back() += line;
  }
  size_t ingredientLines = 0, ingredients = 0, withSteps = 0;
  for (const std::string& text : texts) {
    for (std::string_view line : cutLines(text, TextEncoding::Cp437))
      ingredientLines += line.starts_with(".IG");
    const std::optional<Recipe> r = readRecipe(text, TextEncoding::Cp437);
    ASSERT_TRUE(r);
    EXPECT_FALSE(title(*r).empty()) << text.substr(0, 80);
    ingredients += ingredientList(*r).size();
    withSteps += !stepList(*r).empty();
  }
  // The sums over all recipes must agree: an .IG line that is lost or split shows up here, though
  // not in which recipe.
  EXPECT_EQ(ingredients, ingredientLines);
  EXPECT_GT(withSteps, 500u);
}

}  // namespace
