// Recipes of other formats on the recipe model and in the collection: the
// categories as codes and keywords, ingredient amounts in their column,
// each format's recipe as a draft, and whole files and folders converted
// and read back through the model.
#include "interchange/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "collection/utf8_cells.h"
#include "kitchen/amounts.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "tests/interchange/corpus_mealmaster.h"
#include "tests/interchange/interchange_files.h"
#include "tests/support/harness.h"

namespace {

using Texts = std::vector<std::string>;

// A category that names a code adds its letter, and a word that no code claims stays as a
// lower-case keyword. Neither may come out twice.
TEST(Convert, CategoriesThatMeanACodeBecomeItsLetters) {
  struct Case {
    Texts categories;
    const char* codes;
    Texts keywords;
  };
  // The letters do not follow the input: Desserts comes first in its row, yet the codes are CD.
  // Main Dish gives M, while Main Course becomes a keyword. Three spellings of Italian leave one
  // keyword.
  const Case cases[] = {
      {{"Soup", "Vegetarian"}, "SPV", {}},
      {{"Soups", "Quick & Easy"}, "SP", {"quick & easy"}},
      {{"Desserts", "Cakes", "Cookies"}, "CD", {}},
      {{"Main Dish", "Main Course"}, "M", {"main course"}},
      {{"appetizer or snack", "Snacks", "Beverages"}, "AL", {}},
      {{"Bread", "pasta", "Other"}, "BO", {}},
      {{"Eggs", "lacto (milk)"}, "lo", {}},
      // A recipe's codes tell only one of S, SL and SP.
      {{"Salads", "Soups", "Sauces"}, "SL", {"soups", "sauces"}},
      {{"Italian", "Italian", "italian"}, "", {"italian"}},
      {{"", "  "}, "", {}},
  };
  for (const Case& c : cases) {
    Categories got = categoriesOf(c.categories);
    EXPECT_EQ(got.codes, c.codes) << ::testing::PrintToString(c.categories);
    EXPECT_EQ(got.keywords, c.keywords);
  }
}

// An amount is a number or a range with the unit word after it, if there is one; metric tells
// whether that unit is metric, and name is the rest of the line.
TEST(Convert, AnIngredientLineSplitsIntoItsAmountAndTheRest) {
  struct Case {
    const char* text;
    const char* amount;
    bool metric;
    const char* name;
  };
  // In 3 eggs the word after the number is no unit and stays in the name, while cloves goes with
  // the 2. A parenthesis stops the amount, so 1 (14 oz) can tomatoes gives just 1. A bare 4 leaves
  // nothing to be the name, so the number becomes the name.
  const Case cases[] = {
      {"2 cups flour", "2 cups", false, "flour"},
      {"1 1/2 tablespoons olive oil", "1 1/2 tablespoons", false, "olive oil"},
      {"\u00BD cup sugar", "\u00BD cup", false, "sugar"},
      {"250 g butter, softened", "250 g", true, "butter, softened"},
      {"1-2 l water", "1-2 l", true, "water"},
      {"3 eggs", "3", false, "eggs"},
      {"2 cloves garlic", "2 cloves", false, "garlic"},
      {"salt and pepper", "", false, "salt and pepper"},
      {"1 (14 oz) can tomatoes", "1", false, "(14 oz) can tomatoes"},
      {"4", "", false, "4"},
  };
  for (const Case& c : cases) {
    SplitIngredient got = splitIngredient(c.text);
    EXPECT_EQ(got.amount, c.amount) << c.text;
    EXPECT_EQ(got.metric, c.metric) << c.text;
    EXPECT_EQ(got.name, c.name) << c.text;
  }
}

// Joins each ingredient as imperial|name|metric|note|section, so that one comparison covers all
// five fields and the order. An empty field keeps its bar: 1 cup|vegetable stock|250 millilitres||
// has neither note nor section.
Texts ingredientLines(const RecipeDraft& draft) {
  Texts out;
  for (const RecipeDraft::Item& i : draft.ingredients)
    out.push_back(i.imperial + "|" + i.name + "|" + i.metric + "|" + i.note +
                  "|" + i.section);
  return out;
}

Texts stepLines(const RecipeDraft& draft) {
  Texts out;
  for (const RecipeDraft::Instruction& s : draft.steps)
    out.push_back(s.section + "|" + s.text);
  return out;
}

TEST(Convert, AMealMasterRecipeAsADraft) {
  MealMasterFile file = readMealMaster(fixtureBytes("archive.mmf"));
  ASSERT_EQ(file.recipes.size(), 3u);
  RecipeDraft creme = draftOf(file.recipes[0], "/home/me/archive.mmf");
  EXPECT_EQ(creme.source, "archive.mmf");
  EXPECT_EQ(creme.title, "Crème Brûlée");
  EXPECT_EQ(creme.codes, "D");
  EXPECT_EQ(creme.keywords, Texts{"french"});
  EXPECT_EQ(creme.yieldImperial, "4 servings");
  EXPECT_EQ(
      ingredientLines(creme),
      (Texts{"2 cups|heavy cream|||", "1/2 cup|sugar||divided|",
             "1 pinch|salt (optional)|||", "1 teaspoon|vanilla extract|||",
             "4|egg yolks|||", "2 tablespoons|brown sugar|||TOPPING"}));
  // The section above the last ingredients is not the steps' section.
  ASSERT_EQ(creme.steps.size(), 3u);
  EXPECT_EQ(creme.steps[2].section, "");
  EXPECT_EQ(creme.steps[2].text, "Bake at 325°F for 40 minutes.");

  RecipeDraft soup = draftOf(file.recipes[1], "archive.mmf");
  EXPECT_EQ(soup.codes, "SPV");
  EXPECT_EQ(soup.yieldImperial, "serves 2");
  EXPECT_EQ(ingredientLines(soup),
            (Texts{"1 can|tomatoes (28 oz)|||",
                   "1 cup|vegetable stock|250 millilitres||"}));
}

TEST(Convert, ACooklangRecipeAsADraft) {
  RecipeDraft draft = draftOf(
      readCooklang(fixtureBytes("Garlic Bread.cook"), "Garlic Bread.cook"),
      "Garlic Bread.cook");
  // The front matter holds no title, so the file name without .cook supplies it. Of the two source
  // entries, source.name and source.url, the draft's source takes the second.
  EXPECT_EQ(draft.title, "Garlic Bread");
  EXPECT_EQ(draft.source, "https://example.org/garlic-bread");
  // The tags are bread and quick: the first means code B and so leaves the keywords, the second
  // means no code and stays.
  EXPECT_EQ(draft.codes, "B");
  EXPECT_EQ(draft.keywords, Texts{"quick"});
  EXPECT_EQ(draft.yieldImperial, "serves 4");
  EXPECT_EQ(draft.notes, Texts{"Best with soup. Keep the butter soft."});
  // The file gives butter as 100 g, which goes to the metric field. The imperial one is worked out
  // from it, 100 / 28.35 being about 3.53 and so 3½ oz.
  EXPECT_EQ(ingredientLines(draft),
            (Texts{"3\u00BD oz|butter|100 g|softened|Butter",
                   "3|garlic cloves||minced|Butter", "1 tbsp|parsley|||Butter",
                   "1|baguette|||Bread"}));
  // Ingredients, cookware and timers go back into the sentence as plain words, a timer with a
  // quantity as 10 minutes. Each section's paragraph becomes one step.
  EXPECT_EQ(
      stepLines(draft),
      (Texts{"Butter|Mix butter with garlic cloves and parsley  in a small "
             "bowl.",
             "Bread|Cut the baguette into slices, \nspread the butter  "
             "between them and bake in the oven for 10 minutes, then let "
             "it rest."}));
}

TEST(Convert, AJsonLdRecipeAsADraft) {
  JsonLdPage page = readJsonLd(fixtureBytes("recipes.html"));
  ASSERT_FALSE(page.recipes.empty());
  RecipeDraft mac = draftOf(page.recipes[0], "recipes.html");
  EXPECT_EQ(mac.source, "example.org");
  EXPECT_EQ(mac.notes, Texts{"From https://example.org/mac/"});
  EXPECT_EQ(mac.title, "Mac & Cheese");
  EXPECT_EQ(mac.date, "1 Mar 24");
  // "Pasta" is the meaning of B (bread/pasta); "Main Course" is no code's.
  EXPECT_EQ(mac.codes, "B");
  EXPECT_EQ(mac.keywords,
            (Texts{"dinner", "main course", "comfort food", "american"}));
  EXPECT_EQ(mac.yieldImperial, "4 servings");
  EXPECT_EQ(mac.introduction, Texts{"Creamy, baked \u2013 the classic."});
  EXPECT_EQ(mac.contributor, Texts{"Ann Cook"});
  EXPECT_EQ(ingredientLines(mac),
            (Texts{"2 cups|macaroni|||", "1 \u00BD cups|cheddar (grated)|||",
                   "1 cup|milk|||"}));
  EXPECT_EQ(stepLines(mac),
            (Texts{"Pasta|Boil the macaroni. Drain it.", "Pasta|Keep it warm.",
                   "Sauce|Melt the cheese into the milk."}));
  // A note after a comma, or a long name's part in parentheses, is the
  // ingredient's note.
  JsonLdRecipe salad;
  // The comma decides for the onion, so the parenthesis behind it goes into the note too. The
  // short (optional) stays in the name, whereas (see the notes below) becomes the note.
  salad.ingredients = {"1 onion, finely chopped (red or white)",
                       "2 heads romaine lettuce (see the notes below)",
                       "salt (optional)"};
  EXPECT_EQ(ingredientLines(draftOf(salad, "salad.json")),
            (Texts{"1|onion||finely chopped (red or white)|",
                   "2 heads|romaine lettuce||(see the notes below)|",
                   "|salt (optional)|||"}));
  // This recipe was given no address, so the source falls back to the file name passed in.
  EXPECT_EQ(draftOf(salad, "salad.json").source, "salad.json");

  RecipeDraft cake = draftOf(page.recipes[1], "recipes.html");
  EXPECT_EQ(cake.yieldImperial, "serves 12");
  EXPECT_EQ(cake.codes, "C");
}

// The lines of a UTF-8 collection as its reader reads them: up to a line
// feed, or 199 cells when there is none before (never cutting a
// character's cells).
std::vector<std::string> readerLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t cells = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    // A byte below 0x80 is a character of one cell by itself. Anything else is decoded, and its
    // width is the number of cells that cellsOfCharacter gives, not its bytes.
    char32_t c = p[i];
    size_t n = p[i] < 0x80 ? 1 : decodeUtf8(p + i, text.size() - i, c);
    // Taking one byte where nothing was decoded keeps the loop moving.
    if (n == 0) n = 1;
    size_t width = p[i] < 0x80 ? 1 : cellsOfCharacter(c).size();
    // The test comes before the character is added, so a character of two cells after 198 cells
    // starts the next line whole. The line end counts as well: 197 cells with CR and LF make 199
    // and stay together, but with 198 the LF falls onto a line of its own.
    if (cells + width > 199) {
      lines.push_back(std::exchange(line, {}));
      cells = 0;
    }
    line.append(text, i, n);
    cells += width;
    i += n;
    if (c == '\n') {
      lines.push_back(std::exchange(line, {}));
      cells = 0;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The recipes of a collection's text, read back through the model: each
// from a line that starts with ".RH", as the reader's lines go.
std::vector<Recipe> readBack(const std::string& text) {
  std::vector<std::string> texts;
  for (const std::string& line : readerLines(text)) {
    // Each header line opens a new text and the lines after it are added to that one. Lines ahead
    // of the first header belong to no recipe and are dropped.
    if (line.compare(0, 3, ".RH") == 0) texts.emplace_back();
    if (!texts.empty()) texts.back() += line;
  }
  std::vector<Recipe> out;
  for (const std::string& one : texts) {
    auto recipe = readRecipe(one, TextEncoding::Utf8);
    // A recipe that cannot be read fails the test but does not end the loop. It is missing from
    // the result, so a caller that indexes has to compare the size first.
    EXPECT_TRUE(recipe.has_value());
    if (recipe) out.push_back(std::move(*recipe));
  }
  return out;
}

// Valid UTF-8, CR LF line ends, and every line as the reader reads it
// either ended or a text line of 199 cells that the writer left so.
void expectCollectionRules(const std::string& text) {
  Utf8Check check;
  check.take(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  check.finish();
  EXPECT_TRUE(check.valid);
  for (const std::string& line : readerLines(text)) {
    std::string cells;
    cellsOfUtf8(line, cells);
    bool ended =
        line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
    // A macro line is never cut (its fields would run on as text).
    EXPECT_TRUE(ended || (cells.size() == 199 && line[0] != '.')) << line;
  }
}

TEST(Convert, AFolderOfEveryFormatBecomesOneCollection) {
  std::string dir = temporaryDirectory();
  for (const char* name : {"archive.mmf", "Garlic Bread.cook", "Lemonade.cook",
                           "recipes.html", "recipe.json"})
    writeFile(dir, name, fixtureBytes(name));
  writeFile(dir, "README.md", "Family recipes; write @salt{1%tsp} for salt.\n");
  // The same title twice: the second recipe gets a name of its own.
  writeFile(dir, "twice.mmf",
            "MMMMM----- Recipe via Meal-Master (tm) v8.02\n      Title: Plain "
            "Rice\n\n  Cook it.\nMMMMM\n");

  ConvertedCollection converted = convertToCollection(dir);
  const ConversionResult& result = converted.result;
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.recipes, 10u);
  EXPECT_EQ(result.formats, (std::vector<RecipeFormat>{RecipeFormat::Cooklang,
                                                       RecipeFormat::MealMaster,
                                                       RecipeFormat::JsonLd}));
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.warnings[0],
            dir +
                "/archive.mmf:37: \"Plain Rice\" has no end line: read to "
                "the end of the file");
  // The wording after the line number is left open: /recipes.html:44: has 17 characters, so just
  // the directory and those are compared.
  EXPECT_EQ(result.warnings[1].substr(0, dir.size() + 17),
            dir + "/recipes.html:44:");
  expectCollectionRules(converted.text);

  std::vector<Recipe> recipes = readBack(converted.text);
  ASSERT_EQ(recipes.size(), 10u);
  Texts titles, names;
  for (const Recipe& r : recipes) {
    titles.push_back(title(r));
    names.push_back(r.header.name.plain());
  }
  // The recipes follow the files by name, capitals first, so the two Cooklang files come before
  // archive.mmf and twice.mmf comes last. Within a file they keep their order.
  EXPECT_EQ(titles, (Texts{"Garlic Bread", "Old-Fashioned Lemonade",
                           "Crème Brûlée", "Quick Tomato Soup", "Plain Rice",
                           "Lentil Soup", "Mac & Cheese", "Chocolate Cake",
                           "Café Latte", "Plain Rice"}));
  // Names are made from the titles and must differ within the collection: the first Plain Rice
  // keeps the plain form and the later one gets -2.
  EXPECT_EQ(names.back(), "plain-rice-2");
  EXPECT_EQ(names[4], "plain-rice");
  EXPECT_EQ(recipes[3].header.codes.plain(), "SPV");
  EXPECT_EQ(keywords(recipes[6]),
            (Texts{"dinner", "main-course", "comfort-food", "american"}));
  std::vector<IngredientEntry> soup = ingredientList(recipes[3]);
  ASSERT_EQ(soup.size(), 2u);
  EXPECT_EQ(soup[1].imperial, "1 cup");  // computed
  EXPECT_EQ(soup[1].metric, "250 millilitres");
  EXPECT_EQ(soup[1].name, "vegetable stock");
  std::vector<StepEntry> steps = stepList(recipes[6]);
  ASSERT_EQ(steps.size(), 3u);
  // Numbers run on across sections: two Pasta steps come first, so the first one under Sauce is 3.
  EXPECT_EQ(steps[2].number, "3");
  EXPECT_EQ(steps[2].section, "Sauce");
}

TEST(Convert, NothingToConvertNamesThePathAndTheReason) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "page.html",
            "<!DOCTYPE html><html><body>No recipe</body></html>");
  std::filesystem::create_directory(dir + "/empty");
  writeFile(dir + "/empty", "README", "Nothing here.\n");
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir + "/page.html",
       dir + "/page.html: holds no schema.org recipe in JSON-LD"},
      {dir + "/empty",
       dir + "/empty: no file in the folder holds recipes in a known format "
             "(MealMaster, Cooklang, a web page or JSON with schema.org "
             "recipes)"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    ConversionResult result = convertToCollection(c.path, out);
    EXPECT_EQ(result.recipes, 0u);
    EXPECT_EQ(result.error, c.error);
    EXPECT_TRUE(out.str().empty()) << "nothing half-written";
  }
}

TEST(Convert, TheSharedFilesConvertAndReadBack) {
  struct Case {
    const char* folder;
    size_t atLeast;
  };
  const Case cases[] = {{"mealmaster", 63}, {"cooklang", 4}, {"jsonld", 100}};
  for (const Case& c : cases) {
    std::string dir = sharedInterchange(c.folder);
    // A missing folder skips the whole test, along with the folders after it in the table.
    if (dir.empty())
      GTEST_SKIP() << "no ../shared/interchange beside the repository";
    SCOPED_TRACE(c.folder);
    ConvertedCollection converted = convertToCollection(dir);
    EXPECT_EQ(converted.result.error, "");
    EXPECT_GE(converted.result.recipes, c.atLeast);
    expectCollectionRules(converted.text);
    // Every recipe counted must be found again by its header line, so neither a lost recipe nor a
    // text line that reads as a header goes unnoticed.
    EXPECT_EQ(readBack(converted.text).size(), converted.result.recipes);
  }
}

}  // namespace

namespace {

// An ingredient's words, its punctuation between name and note left out.
std::string ingredientKey(const std::string& name, const std::string& note) {
  // The writer puts a semicolon before the note, while the importer may split name and note
  // elsewhere. An onion with the note chopped and a name of "onion, chopped" without a note both
  // become onion chopped.
  std::string text = name + " " + note;
  for (char& c : text)
    if (c == ',' || c == ';') c = ' ';
  return normalizeBlanks(text);
}

// Writes each recipe of the corpus as Meal-Master text, imports that and compares by position.
// Where the format loses something, the expectation goes through the same step, such as blanks
// evened out.
TEST(Convert, TheCorpusWrittenAsMealMasterImportsBack) {
  std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  std::vector<Recipe> recipes = collectionRecipes(corpus);
  ASSERT_EQ(recipes.size(), 526u);
  std::string archive = "Recipes of the corpus, exported.\n\n";
  for (const Recipe& r : recipes) archive += mealMasterText(r);
  std::string dir = temporaryDirectory();
  std::string path = writeFile(dir, "corpus.mmf", archive);

  ConvertedCollection converted = convertToCollection(path);
  EXPECT_EQ(converted.result.error, "");
  EXPECT_TRUE(converted.result.warnings.empty())
      << ::testing::PrintToString(converted.result.warnings);
  std::vector<Recipe> back = readBack(converted.text);
  ASSERT_EQ(back.size(), recipes.size());
  size_t ingredients = 0, inColumns = 0;
  for (size_t i = 0; i < recipes.size(); ++i) {
    const Recipe& was = recipes[i];
    const Recipe& is = back[i];
    SCOPED_TRACE(title(was));
    EXPECT_EQ(title(is), normalizeBlanks(title(was)));
    EXPECT_EQ(mealMasterCategories(is), mealMasterCategories(was));
    EXPECT_EQ(keywords(is), keywords(was));
    std::vector<IngredientEntry> a = ingredientList(was);
    std::vector<IngredientEntry> b = ingredientList(is);
    ASSERT_EQ(b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k) {
      auto amount = mealMasterAmount(a[k].imperial);
      std::string name = a[k].name;
      // Mirrors mealMasterText: an amount without a column form was written ahead of the name, and
      // so comes back as part of it.
      if (!amount && !a[k].imperial.empty()) name = a[k].imperial + " " + name;
      EXPECT_EQ(ingredientKey(b[k].name, b[k].note),
                ingredientKey(name, a[k].note));
      if (amount) {
        // The amount comes back in its column, spelled out.
        auto wasQuantity = readAmount(a[k].imperial);
        // A corpus recipe can hold a metric amount in its imperial field; the import sorts it by
        // unit, so 250 g is looked for in the metric field. wasQuantity has a value here, since
        // mealMasterAmount gives nothing for text that readAmount cannot read.
        bool metric = systemOf(*wasQuantity) == MeasureSystem::Metric;
        auto isQuantity = readAmount(metric ? b[k].metric : b[k].imperial);
        ASSERT_TRUE(isQuantity.has_value()) << b[k].imperial;
        EXPECT_EQ(isQuantity->low, wasQuantity->low);
        EXPECT_EQ(isQuantity->high, wasQuantity->high);
        EXPECT_EQ(isQuantity->unit, wasQuantity->unit);
        ++inColumns;
      }
      ++ingredients;
    }
  }
  std::printf(
      "%zu recipes and %zu ingredients imported back, %zu amounts in the "
      "amount and unit columns\n",
      recipes.size(), ingredients, inColumns);
  // The checks above would also pass if hardly any amount fitted the columns, so more than half of
  // the ingredients must have been compared that way.
  EXPECT_GT(inColumns * 2, ingredients);
}

}  // namespace
