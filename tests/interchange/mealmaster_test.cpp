// The MealMaster reader: the format's edge cases one file each (the shared
// files, a table of what each rule means), an archive of our own with text
// around its recipes, two columns, continuations, sections, CR LF and code
// page 437, and the encodings and breakages of real archives.
#include "interchange/mealmaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interchange/interchange_files.h"

namespace {

// The body as short lines: "I:amount|unit|text", "H:name", "P:text".
std::vector<std::string> dump(const MealMasterRecipe& recipe) {
  // Flattens the variant items in their order in the body, so one list comparison checks kinds,
  // texts and order at once. A missing amount or unit leaves its place empty: butter with neither
  // is "I:||butter", four egg yolks are "I:4||egg yolks".
  std::vector<std::string> out;
  for (const MealMasterItem& item : recipe.body) {
    if (const auto* i = std::get_if<MealMasterIngredient>(&item))
      out.push_back("I:" + i->amount + "|" + i->unit + "|" + i->text);
    else if (const auto* h = std::get_if<MealMasterHeading>(&item))
      out.push_back("H:" + h->name);
    else
      out.push_back("P:" + std::get<MealMasterParagraph>(item).text);
  }
  return out;
}

// One shared file and what reading it must give. The body is written in the form dump gives, and a
// yield of "" stands for a recipe without a servings line's value.
struct EdgeCase {
  const char* file;
  const char* title;
  std::vector<std::string> categories;
  const char* yield;
  std::vector<std::string> body;
};

// These lists must stay above EdgeCases: the table copies them when it is initialized, and objects
// of one source file are initialized in the order they are defined.
const std::vector<std::string> PiePastries = {"pastries", "cakes"};
const std::vector<std::string> Desserts = {"desserts"};
const std::vector<std::string> CakesMuffins = {"Cakes", "Muffins"};

// Amounts stay text as written (2.5, 2/3, 1 2/3) and units stay codes; nothing is calculated. The
// yield keeps its own word, as in "42 pies", and may be a bare number. A section without
// ingredients still gives its heading, as in empty_ingredient_section.mmf. Lines of one paragraph
// are joined with a blank, so append_to_line.mmf gives "First part. Second part." as one item,
// while force_newline.mmf keeps two.
const EdgeCase EdgeCases[] = {
    {"append_to_line.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:First part. Second part."}},
    {"column_major.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1", "I:1|c|ingredient2", "I:1|ts|ingredient3",
      "I:1|ts|ingredient4"}},
    {"continuation.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:2.5|g|butter; molten and stirred"}},
    {"continuation_whitespace.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:2.5|g|butter; molten and stirred"}},
    {"discard_two_spaces.mmf",
     "apple pie",
     {"pastries"},
     "42 pies",
     {"P:Only discard two leading spaces."}},
    {"empty_ingredient_section.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour", "H:empty", "H:meringue", "I:150|g|sugar"}},
    // A continuation with no ingredient before it in its section is text.
    {"erroneous_continuation.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:2.5|g|butter; molten", "H:meringue", "P:-and stirred"}},
    {"float.mmf", "apple pie", PiePastries, "42 pies", {"I:2.5|g|butter"}},
    {"float_crlf.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1998."}},
    {"flush_ingredients.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1", "I:1|ts|ingredient2", "P:1 cup."}},
    {"force_newline.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:First line.", "P:Second line."}},
    {"fraction.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:2/3|c|olive oil"}},
    {"header.mmf", "apple pie", PiePastries, "42 pies", {}},
    {"header2.mmf", "apple pie", PiePastries, "42 servings", {}},
    {"ignore_0x14.mmf",
     "Nora Mill Whole Wheat Pancakes",
     {"Cakes"},
     "8",
     {"P:First line."}},
    {"ignore_newlines.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:First line.", "P:Third line.", "H:section", "P:Fourth line.",
      "P:Sixth line."}},
    {"ignore_whitespaces.mmf",
     "\"21\" Club Rice Pudding",
     {"Dessert"},
     "10 Servings",
     {"I:1|qt|pastry", "I:6|c|cooking apple"}},
    {"ingredient.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour"}},
    {"ingredient_like.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:First line 1 kg water."}},
    {"ingredient_section.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour", "H:meringue", "I:150|g|sugar"}},
    {"instruction_eol.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1998."}},
    {"instruction_eol2.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1 2"}},
    {"instruction_eol3.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1/"}},
    {"instruction_eol4.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1998."}},
    {"instruction_header.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:||Ingredient", "H:meringue", "P:First line."}},
    // Once the directions have begun, a line in the ingredient columns is
    // text.
    {"instruction_number.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:Posted on Apr 27, 1998"}},
    {"instruction_section.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:First line.", "H:meringue", "P:Second line."}},
    {"instructions1.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:Cook all the ingredients."}},
    {"instructions10.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:1 2/3 each."}},
    {"instructions2.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:1 cook is used."}},
    {"instructions3.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:Start cooking."}},
    {"instructions4.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:2.5 apples are used."}},
    {"instructions5.mmf", "cooked apple", Desserts, "1 Servings", {"P:-"}},
    {"instructions6.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:2 3 apples."}},
    {"instructions7.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:1/x apples."}},
    {"instructions8.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:1/2 apples."}},
    {"instructions9.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:1 2/x apples."}},
    {"mixed.mmf", "apple pie", PiePastries, "42 pies", {"I:1 2/3|g|fat"}},
    {"no_ingredient.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"P:20 mg cholesterol"}},
    {"no_servings.mmf", "apple pie", PiePastries, "", {}},
    {"noamount.mmf", "apple pie", PiePastries, "42 pies", {"I:||butter"}},
    {"overlong_ingredient.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:100 2/3|ts|abcdefghijklmnopqrstuvwxyzabc defghijk"}},
    {"overlong_ingredient2.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:100 2/3|ts|abcdefghijklmnopqrstuvwxyzabcdefghijk"}},
    {"preparation.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour; sifted"}},
    {"replace_0x9.mmf",
     "Nora Mill Whole Wheat Pancakes",
     {"Cakes"},
     "8",
     {"P:First line."}},
    {"section_hyphen.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour", "H:section-hyphen", "I:150|g|sugar"}},
    {"section_spaces.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:250|g|brown flour", "H:section spaces", "I:150|g|sugar"}},
    {"section_whitespace.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"H:meringue", "P:First line."}},
    {"serving_spaces.mmf", "Hearty Russian Beet Soup", {"Soups"}, "8", {}},
    {"skip_leading_spaces.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:First part. Second part."}},
    {"stray_ingredient.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:First line. 200.0 ml milk"}},
    {"three_ingredients.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1", "I:1|c|ingredient2", "I:1|ts|ingredient3"}},
    {"title_spaces.mmf", "apple pie", PiePastries, "42 pies", {}},
    // Continuations in two columns continue the ingredient before them in
    // the column-by-column order.
    {"two_column_continuation.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1", "I:1|c|ingredient2",
      "I:1|ts|ingredient3 continued"}},
    {"two_column_continuation2.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1 continued", "I:1|ts|ingredient2",
      "I:1|tb|ingredient3"}},
    {"two_column_continuation3.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1", "I:1|ts|ingredient2 continued",
      "I:1|tb|ingredient3"}},
    {"two_column_continuation4.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:1|c|ingredient1 cont_a cont_b cont_c"}},
    {"two_column_section.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"I:1|c|ingredient1", "I:1|ts|ingredient2", "H:meringue",
      "I:1|c|ingredient3", "I:1|ts|ingredient4"}},
    {"two_column_trailing.mmf",
     "Hollandaise Sauce",
     {"Sauces"},
     "1 servings",
     {"I:2|tb|lemon juice",
      "P:In small saucepan with wire whisk beat all ingredients until "
      "smooth."}},
    {"two_columns.mmf",
     "Carrot Cake",
     CakesMuffins,
     "12 servings",
     {"I:100 2/3|c|Oil", "I:100 2/3|ts|Baking soda"}},
    {"two_ingredients.mmf",
     "\"21\" Club Rice Pudding",
     {"Dessert"},
     "10 Servings",
     {"I:1|qt|pastry", "I:6|c|cooking apple"}},
    {"two_instructions.mmf",
     "cooked apple",
     Desserts,
     "1 Servings",
     {"P:First line.", "P:Third line."}},
    // A continuation with nothing to continue is text (a signature here).
    {"unexpected_continuation.mmf",
     "apple pie",
     PiePastries,
     "42 pies",
     {"P:-John Doe-"}},
};

// Runs each row of the table through the reader. Without the shared directory the whole test is
// skipped, but once the directory is there, a single missing file is a failure.
TEST(MealMaster, EverySharedEdgeCaseGivesWhatItsRuleMeans) {
  if (sharedInterchange("mealmaster").empty())
    GTEST_SKIP() << "no ../shared/interchange/mealmaster beside the repository";
  size_t files = 0;
  for (const EdgeCase& c : EdgeCases) {
    // Adds the file's name to each failure below, since the checks are the same for all rows.
    SCOPED_TRACE(c.file);
    std::string path = sharedInterchange(std::string("mealmaster/") + c.file);
    ASSERT_FALSE(path.empty());
    MealMasterFile file = readMealMaster(fileBytes(path));
    // This holds for the odd rows too: a continuation with nothing before it, or a recipe without
    // servings, is read silently.
    EXPECT_TRUE(file.warnings.empty());
    // Ends the whole test when it fails, because the next line takes the first recipe; the rows
    // after it are then not run.
    ASSERT_EQ(file.recipes.size(), 1u);
    const MealMasterRecipe& r = file.recipes[0];
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.categories, c.categories);
    EXPECT_EQ(r.yield, c.yield);
    EXPECT_EQ(dump(r), c.body);
    ++files;
  }
  // Counts the rows that were run, so adding or removing a row means changing this number as well.
  EXPECT_EQ(files, 63u) << "every shared file has its row";
}

// The archive holds a complete recipe, one closed only by the next header and one cut by the end
// of the file, so the three ways a recipe can end are covered together.
TEST(MealMaster, AnArchiveGivesItsRecipesAndNothingAroundThem) {
  MealMasterFile file = readMealMaster(fixtureBytes("archive.mmf"));
  ASSERT_EQ(file.recipes.size(), 3u);

  const MealMasterRecipe& creme = file.recipes[0];
  // Lines are counted from the start of the archive and not from the start of a recipe: the second
  // recipe below is at 27.
  EXPECT_EQ(creme.line, 3u);
  EXPECT_EQ(creme.title, "Crème Brûlée");  // code page 437
  EXPECT_EQ(creme.categories, (std::vector<std::string>{"Desserts", "French"}));
  EXPECT_EQ(creme.yield, "4 servings");
  EXPECT_EQ(dump(creme),
            (std::vector<std::string>{
                "I:2|c|heavy cream", "I:1/2|c|sugar; divided",
                "I:1|pn|salt (optional)", "I:1|ts|vanilla extract",
                "I:4||egg yolks", "H:TOPPING", "I:2|T|brown sugar",
                "P:Heat the cream until bubbles form at the edges; remove "
                "from the heat and stir in the vanilla.",
                "P:Whisk the yolks with the sugar and salt, then temper with "
                "the cream.",
                "P:Bake at 325°F for 40 minutes."}));
  // The body keeps the code of a unit and its full name side by side; dump shows only the code, so
  // the name is checked here. Index 2 is the salt. Index 6 is the brown sugar: five ingredients
  // come first, then the heading TOPPING at index 5. std::get throws if an item is of another
  // kind.
  const auto& salt = std::get<MealMasterIngredient>(creme.body[2]);
  EXPECT_EQ(salt.unitName, "pinch");
  EXPECT_EQ(std::get<MealMasterIngredient>(creme.body[6]).unitName,
            "tablespoon");

  // The second recipe has no end line: the next header starts the third.
  EXPECT_EQ(file.recipes[1].title, "Quick Tomato Soup");
  EXPECT_EQ(file.recipes[1].line, 27u);
  EXPECT_EQ(dump(file.recipes[1]),
            (std::vector<std::string>{"I:1|cn|tomatoes (28 oz)",
                                      "I:250|ml|vegetable stock",
                                      "P:Simmer 10 minutes and blend."}));
  EXPECT_EQ(file.recipes[2].title, "Plain Rice");
  EXPECT_TRUE(file.recipes[2].categories.empty());
  EXPECT_EQ(dump(file.recipes[2]),
            (std::vector<std::string>{"I:1 1/2|c|long-grain rice",
                                      "P:Cook in 3 cups of water."}));
  // Only the last one, cut by the end of the file, is worth a warning.
  ASSERT_EQ(file.warnings.size(), 1u);
  EXPECT_EQ(file.warnings[0].line, 37u);
  EXPECT_EQ(file.warnings[0].message,
            "\"Plain Rice\" has no end line: read to the end of the file");
}

// The reader must carry its state from one call to the next. Pieces of one byte split every line,
// every CR LF pair and every header, while 64 bytes can hold several short lines at once. The same
// archive read whole is the reference, so this test needs no expected texts of its own.
TEST(MealMaster, PiecesOfAnySizeReadAsTheWhole) {
  std::string bytes = fixtureBytes("archive.mmf");
  MealMasterFile whole = readMealMaster(bytes);
  for (size_t piece : {1, 2, 3, 7, 64}) {
    SCOPED_TRACE(piece);
    MealMasterReader reader;
    std::vector<MealMasterRecipe> recipes;
    for (size_t i = 0; i < bytes.size(); i += piece) {
      // substr shortens the last piece by itself when fewer bytes are left.
      reader.take(std::string_view(bytes).substr(i, piece));
      // Recipes are collected as soon as they are complete. Each may be handed over only once: one
      // given again on a later call would make the count below too high.
      for (auto& r : reader.takeRecipes()) recipes.push_back(std::move(r));
    }
    // The last recipe of the archive has no end line, so only finish can complete it. It must come
    // before the final takeRecipes, or that recipe would be missing.
    reader.finish();
    for (auto& r : reader.takeRecipes()) recipes.push_back(std::move(r));
    // Checked before the loop, which indexes both lists with the same number.
    ASSERT_EQ(recipes.size(), whole.recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) {
      EXPECT_EQ(recipes[i].title, whole.recipes[i].title);
      EXPECT_EQ(recipes[i].line, whole.recipes[i].line);
      EXPECT_EQ(dump(recipes[i]), dump(whole.recipes[i]));
    }
    // The warnings are taken once, at the end, and must equal those of the whole reading, their
    // lines included.
    EXPECT_EQ(reader.takeWarnings(), whole.warnings);
  }
}

// Builds the smallest recipe the tests need, with one ingredient, "1 c flour". The caller chooses
// how it ends: "MMMMM\n" closes it, an empty string leaves it open for more text, and directions
// can be put before the end line. All but the title is ASCII, so the bytes of the title alone
// decide how the recipe is decoded.
std::string recipeWithTitle(const std::string& title, const char* end) {
  return "MMMMM----- Recipe via Meal-Master (tm) v8.02\n      Title: " + title +
         "\n Categories: Test\n   Servings: 1\n\n      1 c  flour\n" + end;
}

// The four recipes stand in one archive, so an encoding chosen once for the whole file would spoil
// at least one title.
TEST(MealMaster, EachRecipeIsReadInItsOwnEncoding) {
  struct Case {
    const char* name;
    std::string title;
    const char* expected;
  };
  // The same letters have other bytes in each encoding: è is 0x8A in code page 437 and 0xE8 in
  // Latin-1, ½ is 0xAB and 0xBD. The literals are split before an "e" because a hex escape takes
  // in all hex digits that follow: "\x82e" would be read as one number.
  const Case cases[] = {
      {"UTF-8", "Crème brûlée à l’orange", "Crème brûlée à l’orange"},
      {"code page 437",
       "Cr\x8Ame br\x96l\x82"
       "e \xAB cup",
       "Crème brûlée ½ cup"},
      {"Latin-1",
       "Cr\xE8me br\xFBl\xE9"
       "e \xBD cup at 180\xB0",
       "Crème brûlée ½ cup at 180°"},
      {"ASCII", "Plain", "Plain"},
  };
  std::string all;
  for (const Case& c : cases) all += recipeWithTitle(c.title, "MMMMM\n");
  MealMasterFile file = readMealMaster(all);
  // Must hold before the loop, which pairs recipes with cases by their position.
  ASSERT_EQ(file.recipes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(file.recipes[i].title, cases[i].expected) << cases[i].name;
}

// One recipe is written three times, with LF, CR LF and CR alone, and must read the same each
// time. A CR LF taken as two line ends, or a CR left at the end of the title, would show here.
TEST(MealMaster, LineEndsOfEveryKindAndControlsInLines) {
  const std::string lf = recipeWithTitle("Pie", "MMMMM\n");
  std::string crlf, cr;
  for (char c : lf) {
    // Both branches are strings because the conditional needs one common type, and the line end
    // here is two characters long.
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (const std::string& text : {lf, crlf, cr}) {
    MealMasterFile file = readMealMaster(text);
    ASSERT_EQ(file.recipes.size(), 1u);
    EXPECT_EQ(file.recipes[0].title, "Pie");
    EXPECT_EQ(dump(file.recipes[0]), (std::vector<std::string>{"I:1|c|flour"}));
    EXPECT_TRUE(file.warnings.empty());
  }
}

// Goes from no recipe at all to one that is far too long. In each case the reader gives what it
// could read and reports damage as warnings.
TEST(MealMaster, BrokenArchivesGiveWhatTheyHoldAndSayWhatIsMissing) {
  // Nothing but text: no recipe, no warning.
  EXPECT_TRUE(
      readMealMaster("Title: not a recipe\n1 c flour\n").recipes.empty());
  // A header and nothing else.
  MealMasterFile bare =
      readMealMaster("---------- Recipe via Meal-Master (tm) v8.05\n");
  // A header alone still counts as a recipe. Of its two warnings, the one about the missing title
  // comes first.
  ASSERT_EQ(bare.recipes.size(), 1u);
  ASSERT_EQ(bare.warnings.size(), 2u);
  EXPECT_EQ(bare.warnings[0].message, "a recipe without a title");

  // A line of code page 437's no-break spaces is a blank line.
  MealMasterFile blanks = readMealMaster(recipeWithTitle(
      "Pie", "\n  Mix.\n\xFF\xFF\xFF\n  Bake.\n\xFF\n  :\xFF\nMMMMM\n"));
  ASSERT_EQ(blanks.recipes.size(), 1u);
  // The lines of 0xFF bytes part "Mix." from "Bake." as an empty line would; otherwise the two
  // would be joined in one paragraph. The line with a colon and one such byte adds no paragraph of
  // its own.
  EXPECT_EQ(dump(blanks.recipes[0]),
            (std::vector<std::string>{"I:1|c|flour", "P:Mix.", "P:Bake."}));

  // A line without an end and a recipe that runs on and on stay bounded.
  std::string endless = recipeWithTitle("Long", "");
  // Twice the limit, so the line is sure to be cut, and it stands near the start, where the limit
  // of the recipe is still far away.
  endless += std::string(MealMasterReader::MaxLineBytes * 2, 'x') + "\n";
  std::string paragraph = "  Stir.\n";
  // Goes 1 MiB past the limit of a recipe in lines of 8 bytes, so that this limit is reached by
  // many short lines and not by a single long one.
  while (endless.size() < MealMasterReader::MaxRecipeBytes + (1 << 20))
    endless += paragraph;
  // After the limit the reader must still look for headers: this recipe follows the part that is
  // passed over and has to be found whole.
  endless += recipeWithTitle("Next", "MMMMM\n");
  MealMasterFile file = readMealMaster(endless);
  ASSERT_EQ(file.recipes.size(), 2u);
  EXPECT_EQ(file.recipes[1].title, "Next");
  // One warning for each limit, although thousands of lines lie past the recipe's limit. The one
  // about the recipe's length comes first, even though the long line stands earlier in the text.
  ASSERT_EQ(file.warnings.size(), 2u);
  EXPECT_EQ(file.warnings[0].message,
            "\"Long\" is longer than 4 MiB: read only up to there");
  EXPECT_EQ(file.warnings[1].message,
            "\"Long\" has a line longer than 64 KiB: cut there");
}

// The accepted forms are a whole number, a decimal with or without a digit before the point, a
// fraction, a whole number with a fraction, and a range of two of these with or without blanks
// around the hyphen. "1 1/2 - 2" is the range from 1 1/2 to 2.
TEST(MealMaster, AmountsOfTheFormat) {
  for (const char* yes :
       {"1", "12", "1.5", ".5", "1/2", "1 1/2", "1-2", "1/2-3/4", "1 1/2 - 2"})
    EXPECT_TRUE(isMealMasterAmount(yes)) << yes;
  // Each of these lacks a part or has one too many: "1 2" is two whole numbers without a fraction,
  // "1." has no digit after the point, "1/" has no denominator, "1--2" has two hyphens, and "1 kg"
  // brings its unit along.
  for (const char* no :
       {"", "1 2", "1/", "1/x", "x", "1.", "1 2/x", "-", "1--2", "1 kg"})
    EXPECT_FALSE(isMealMasterAmount(no)) << no;
}

}  // namespace
