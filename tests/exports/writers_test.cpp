// The four writers on a small recipe that uses what each format must
// carry: fonts, both units, an ingredient section, steps with an in-line
// temperature, notes, a contributor, markup characters in its text.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "exports/cooklang_writer.h"
#include "exports/export_text.h"
#include "exports/html_writer.h"
#include "exports/jsonld_writer.h"
#include "exports/mealmaster_writer.h"
#include "output/export_functions.h"
#include "recipe/recipe_reader.h"
#include "tests/exports/json_value.h"

namespace {

constexpr char Soup[] =
    ".RH \"Kitchen <&> notes\" PEA-SOUP SPVo \"3 Nov 87\" 1988\r\n"
    ".RZ \"Green \\fBPea\\fR Soup\" \"quick, with mint\"\r\n"
    ".KY soup quick\r\n"
    "An introduction, with <b>tags</b> & ampersands.\r\n"
    ".IH \"serves 2\" \"serves 2\"\r\n"
    ".IG \"2\\(12 cups\" \"frozen peas\" \"350 g\"\r\n"
    ".IG \"1 Tbsp\" \"butter\" \"15 g\"\r\n"
    ".IG \"1\" \"onion, the largest you can find in the market today\"\r\n"
    "chopped\r\n"
    ".SH \"GARNISH\"\r\n"
    ".IG \"4\" \"mint leaves\"\r\n"
    ".PH\r\n"
    ".SK 1\r\n"
    "Melt the butter, add the frozen peas and 2 cups of water.\r\n"
    ".SK 2\r\n"
    "Simmer at\r\n"
    ".TE 200 95 \" for 5 minutes,\"\r\n"
    "then blend; add the \\fImint leaves\\fR.\r\n"
    ".NX\r\n"
    "Serve hot @home #1 -- or cold.\r\n"
    ".WR\r\n"
    "A. Cook\r\n"
    "Somewhere\r\n";

// Parses the text afresh on every call, so each test and each unit choice starts from the same
// unchanged recipe. The text is plain ASCII, so naming code page 437 alters none of its
// characters.
Recipe soup() { return *readRecipe(Soup, TextEncoding::Cp437); }

// Imperial unless a test asks otherwise. With codeCategories set, the code SPVo in the heading is
// expected to come out as three names: soup, vegetarian and ovo (eggs).
ExportOptions options(Units units = Units::Imperial) {
  ExportOptions o;
  o.units = units;
  o.collectionName = "soups.rcp";
  o.categories = codeCategories;
  return o;
}

// Counts occurrences that do not overlap, because each search resumes after the whole match: "aa"
// is found twice in "aaaa", at 0 and at 2. The part must not be empty, or the search would stay in
// one place.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

TEST(HtmlArticle, HoldsTheRecipeInItsMarkup) {
  const std::string html = htmlArticle(soup(), options(), "r-pea-soup");
  EXPECT_NE(html.find("<article class=\"recipe\" id=\"r-pea-soup\">"),
            std::string::npos);
  // The font changes \fB and \fR become a real element, while tags typed into the recipe's text,
  // checked further down, must come out escaped.
  EXPECT_NE(html.find("<h2>Green <b>Pea</b> Soup</h2>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"subtitle\">quick, with mint</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<dd>SPVo \u2014 soup, vegetarian, ovo (eggs)</dd>"),
            std::string::npos);
  EXPECT_NE(html.find("<dd>soup, quick</dd>"), std::string::npos);
  EXPECT_NE(html.find("<dd>Kitchen &lt;&amp;&gt; notes</dd>"),
            std::string::npos);
  // The two-digit year 87 is read as 1987 for the machine-readable attribute, and the visible text
  // keeps the date as the recipe writes it.
  EXPECT_NE(html.find("<time datetime=\"1987-11-03\">3 Nov 87</time>"),
            std::string::npos);
  EXPECT_NE(html.find("with &lt;b&gt;tags&lt;/b&gt; &amp; ampersands."),
            std::string::npos);
  // Both columns: the file gives metric figures.
  EXPECT_NE(html.find("<th scope=\"col\">Imperial</th><th "
                      "scope=\"col\">Metric</th>"),
            std::string::npos);
  // The \(12 in the amount turns into the single character U+00BD, directly after the 2. The third
  // argument of .IG fills the metric cell.
  EXPECT_NE(html.find("<td class=\"amount\">2\u00BD cups</td><td "
                      "class=\"amount\">350 g</td>"),
            std::string::npos);
  // Matches ingredient rows only, as the heading cells are th and not td. Three rows stand before
  // GARNISH and one after it.
  EXPECT_EQ(count(html, "<tr><td"), 4u);
  EXPECT_EQ(count(html, "<table class=\"ingredients\">"), 2u)
      << "the section heading starts a table of its own";
  EXPECT_NE(html.find("<h3 class=\"section\">GARNISH</h3>"), std::string::npos);
  // The number given to .SK goes into the value attribute, so the list shows the recipe's own
  // numbers instead of counting by itself.
  EXPECT_NE(html.find("<li value=\"1\">"), std::string::npos);
  EXPECT_NE(html.find("<li value=\"2\">"), std::string::npos);
  EXPECT_NE(html.find("200\u00B0F for 5 minutes,"), std::string::npos);
  EXPECT_NE(html.find("<i>mint leaves</i>"), std::string::npos);
  EXPECT_NE(html.find("<h3 class=\"contributor\">Contributor</h3>\n<p>A. "
                      "Cook<br>\nSomewhere</p>"),
            std::string::npos)
      << "the contributor's lines stay lines";
  // Searching for the opening without its closing bracket also finds script elements that have
  // attributes.
  EXPECT_EQ(count(html, "<script"), 1u);
  EXPECT_NE(html.find("<script type=\"application/ld+json\">{"),
            std::string::npos);
}

TEST(HtmlArticle, MetricShowsTheMetricFiguresInTheText) {
  const std::string html =
      htmlArticle(soup(), options(Units::Metric), "r-pea-soup");
  // .TE carries both figures, 200 and 95, and the unit option picks the one shown in the running
  // text.
  EXPECT_NE(html.find("95\u00B0C for 5 minutes,"), std::string::npos);
  EXPECT_NE(html.find("<th scope=\"col\">Imperial</th>"), std::string::npos)
      << "the table keeps both columns";
}

TEST(HtmlArticle, OneColumnWithoutMetricFigures) {
  // Neither .IG line has a third argument, which is what leaves the table with a single amount
  // column. The step label 1a cannot be a list value, so it must appear as text in a span.
  const Recipe recipe = *readRecipe(
      ".RH s N M d\n.RZ \"Eggs\"\n.IH\n.IG 2 eggs\n.IG \"1 cup\" milk\n"
      ".PH\n.SK 1a\nBeat.\n",
      TextEncoding::Cp437);
  const std::string html = htmlArticle(recipe, options(), "r-n");
  EXPECT_NE(html.find("<th scope=\"col\">Amount</th><th "
                      "scope=\"col\">Ingredient</th>"),
            std::string::npos);
  EXPECT_EQ(html.find("Metric"), std::string::npos);
  EXPECT_NE(html.find("<li class=\"unnumbered\"><span "
                      "class=\"number\">1a)</span> Beat.</li>"),
            std::string::npos)
      << "a step number that is no number is shown as written";
}

TEST(HtmlArticle, NoCharacterOfAHostileRecipeBecomesMarkup) {
  // Every field and line holds markup, quotes, ampersands, control bytes.
  const std::string h = "<script>x</script></title><img src=x>&amp;'\x07\x1b";
  std::string text = ".RH " + h + " n" + h + " M" + h + " " + h + "\n";
  // Each of the 14 macros gets the string as three arguments and again at the start of a text
  // line, 56 copies besides the four in .RH. This sends it through titles, keywords, ingredients,
  // steps, fonts and temperatures alike.
  for (const char* macro : {".RZ", ".KY", ".IH", ".IG", ".PH", ".SK", ".SH",
                            ".NX", ".B", ".I", ".SM", ".AB", ".TE", ".IP"})
    text += std::string(macro) + " \"" + h + "\" \"" + h + "\" \"" + h +
            "\"\n" + h + " \"quoted\"\n";
  const Recipe recipe = *readRecipe(text, TextEncoding::Cp437);
  const std::string html = htmlArticle(recipe, options(), "r-n");
  EXPECT_EQ(count(html, "<script"), 1u) << "only the JSON-LD block";
  EXPECT_EQ(count(html, "</script>"), 1u);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("</title>"), std::string::npos);
  EXPECT_EQ(html.find('\x07'), std::string::npos);
  // The checks for absence would also pass if the writer simply dropped the text. The lower bound
  // shows that it is kept in escaped form, and leaves room for copies that are not displayed.
  EXPECT_GT(count(html, "&lt;script&gt;x&lt;/script&gt;&lt;/title&gt;"), 20u);
  // The recipe's own "&amp;" must become "&amp;amp;", or a browser would show a bare ampersand
  // instead of what was written. The control bytes 07 and 1B appear as their visible symbols,
  // U+2407 and U+241B.
  EXPECT_GT(count(html, "&amp;amp;&#39;\u2407\u241b"), 20u);
  // 21 is the length of the searched text, so the cut starts at the first character of the JSON.
  // The first "</script>" is the block's own end, since the count above found just one.
  const size_t from = html.find("application/ld+json\">") + 21;
  const std::string json = html.substr(from, html.find("</script>") - from);
  std::string error;
  EXPECT_TRUE(parseJson(json, error)) << error;
}

TEST(HtmlPage, AnchorsAreUniqueAndMadeOfLettersAndDigits) {
  // Shared by all the calls below, so their order matters: "pea soup" gets the suffix -2 only
  // because PEA-SOUP has already taken the same lower-case anchor.
  std::unordered_set<std::string> used;
  EXPECT_EQ(anchorFor("PEA-SOUP", used), "r-pea-soup");
  EXPECT_EQ(anchorFor("pea soup", used), "r-pea-soup-2");
  EXPECT_EQ(anchorFor("\"><script>", used), "r-script");
  // With no letter or digit to use, a fixed word stands in, and it is numbered like any other when
  // it repeats.
  EXPECT_EQ(anchorFor("", used), "r-recipe");
  EXPECT_EQ(anchorFor("", used), "r-recipe-2");
}

TEST(JsonLd, TheRecipeAsASchemaOrgRecipe) {
  const std::string text = jsonLdRecipe(soup(), options());
  std::string error;
  const std::optional<JsonValue> json = parseJson(text, error);
  // Must stop the test on failure, because the lines below dereference the parsed value.
  ASSERT_TRUE(json) << error << "\n" << text;
  EXPECT_EQ(json->textOf("@context"), "https://schema.org");
  EXPECT_EQ(json->textOf("@type"), "Recipe");
  EXPECT_EQ(json->textOf("name"), "Green Pea Soup");
  EXPECT_EQ(json->textOf("alternativeHeadline"), "quick, with mint");
  // Compared after parsing, so the "<" is back here, although the raw text is checked below to
  // contain none.
  EXPECT_EQ(json->textOf("description"),
            "An introduction, with <b>tags</b> & ampersands.");
  EXPECT_EQ(json->textOf("identifier"), "PEA-SOUP");
  EXPECT_EQ(json->textOf("datePublished"), "1987-11-03");
  EXPECT_EQ(json->textOf("recipeYield"), "serves 2");
  EXPECT_EQ(json->textOf("keywords"), "soup, quick");
  EXPECT_EQ(json->find("author")->textOf("name"), "A. Cook");
  EXPECT_EQ(json->find("isBasedOn")->textOf("name"), "Kitchen <&> notes");
  const JsonValue* categories = json->find("recipeCategory");
  ASSERT_TRUE(categories);
  ASSERT_EQ(categories->items.size(), 3u);
  EXPECT_EQ(categories->items[0].text, "soup");
  EXPECT_EQ(categories->items[2].text, "ovo (eggs)");
  const JsonValue* ingredients = json->find("recipeIngredient");
  ASSERT_TRUE(ingredients);
  ASSERT_EQ(ingredients->items.size(), 4u);
  EXPECT_EQ(ingredients->items[0].text, "2\u00BD cups frozen peas");
  // The text line after .IG, "chopped", is joined to the ingredient with a blank.
  EXPECT_EQ(ingredients->items[2].text,
            "1 onion, the largest you can find in the market today chopped");
  const JsonValue* steps = json->find("recipeInstructions");
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->items.size(), 2u)
      << "the ingredients' section names no step";
  EXPECT_EQ(steps->items[0].textOf("@type"), "HowToStep");
  // Three source lines, one of them the .TE macro, flow into one text. The font changes around
  // "mint leaves" leave no trace.
  EXPECT_EQ(steps->items[1].textOf("text"),
            "Simmer at 200\u00B0F for 5 minutes, then blend; add the mint "
            "leaves.");
  EXPECT_EQ(text.find('<'), std::string::npos)
      << "no \"<\" that could end a script element";

  const std::optional<JsonValue> metric =
      parseJson(jsonLdRecipe(soup(), options(Units::Metric)), error);
  ASSERT_TRUE(metric) << error;
  EXPECT_EQ(metric->find("recipeIngredient")->items[0].text,
            "350 g frozen peas");
}

TEST(JsonLd, SectionsOfTheProcedureAreHowToSections) {
  // Here both .SH lines follow .PH, so they group steps. In the soup the only .SH stands among the
  // ingredients, and the steps stay a flat list.
  const Recipe recipe = *readRecipe(
      ".RH s N M d\n.RZ T\n.PH\n.SH \"THE DOUGH\"\n.SK 1\nMix.\n.SK 2\nRest."
      "\n.SH \"THE FILLING\"\n.SK 3\nStir.\n",
      TextEncoding::Cp437);
  std::string error;
  const auto json = parseJson(jsonLdRecipe(recipe, options()), error);
  ASSERT_TRUE(json) << error;
  const JsonValue& steps = *json->find("recipeInstructions");
  ASSERT_EQ(steps.items.size(), 2u);
  EXPECT_EQ(steps.items[0].textOf("@type"), "HowToSection");
  EXPECT_EQ(steps.items[0].textOf("name"), "THE DOUGH");
  EXPECT_EQ(steps.items[0].find("itemListElement")->items.size(), 2u);
  EXPECT_EQ(steps.items[1].textOf("name"), "THE FILLING");
}

TEST(Cooklang, FrontMatterIngredientsInlineAndListedAndTextKeptAsText) {
  const std::string cook = cooklangRecipe(soup(), options());
  // Searching backwards from position 0 can match only there, so this tests that the output begins
  // with the front matter.
  EXPECT_EQ(cook.rfind("---\ntitle: \"Green Pea Soup\"\n", 0), 0u) << cook;
  EXPECT_NE(cook.find("servings: \"serves 2\"\n"), std::string::npos);
  EXPECT_NE(cook.find("tags:\n  - \"soup\"\n  - \"quick\"\n"),
            std::string::npos);
  EXPECT_NE(cook.find("course:\n  - \"soup\"\n  - \"vegetarian\"\n"),
            std::string::npos);
  EXPECT_NE(cook.find("source: \"Kitchen \\u003c&> notes\"\n"),
            std::string::npos);
  EXPECT_NE(cook.find("author: \"A. Cook\"\n"), std::string::npos);
  EXPECT_NE(cook.find("> An introduction, with"), std::string::npos);
  // Named by a step: inline, at the first place, figures in ASCII.
  EXPECT_NE(cook.find("Melt the @butter{1%Tbsp}, add the @frozen "
                      "peas{2 1/2%cups} and 2 cups of water."),
            std::string::npos)
      << cook;
  // An amount without a unit is written without the percent sign that otherwise separates the two.
  EXPECT_NE(cook.find("add the @mint leaves{4}."), std::string::npos);
  // Named by none: listed at the top, one a line.
  EXPECT_NE(cook.find("\n@onion, the largest you can find in the market "
                      "today{1}(chopped)\n"),
            std::string::npos);
  // Markup characters of the text stay text.
  EXPECT_NE(cook.find("> Serve hot \uFF20home \uFF03"
                      "1 -\u2010 or cold."),
            std::string::npos)
      << cook;
  // Butter, frozen peas and mint leaves inline, and the onion in the list. The "@" of "@home" is
  // not counted because it was replaced by its full-width form, so it cannot start an ingredient.
  EXPECT_EQ(count(cook, "@"), 4u);

  const std::string metric = cooklangRecipe(soup(), options(Units::Metric));
  EXPECT_NE(metric.find("@frozen peas{350%g}"), std::string::npos);
}

TEST(Cooklang, FileNamesFromTitlesUniqueInAnyCase) {
  auto named = [](const char* title) {
    return *readRecipe(std::string(".RH s n c d\n.RZ \"") + title + "\"\n",
                       TextEncoding::Cp437);
  };
  // Carried through all the calls, so each name is checked against the earlier ones. Names that
  // differ only in case count as equal, as some file systems cannot hold both, yet each keeps its
  // own spelling.
  std::unordered_set<std::string> used;
  EXPECT_EQ(cooklangFileName(named("Pea Soup"), used), "Pea Soup.cook");
  EXPECT_EQ(cooklangFileName(named("PEA SOUP"), used), "PEA SOUP (2).cook");
  EXPECT_EQ(cooklangFileName(named("pea soup"), used), "pea soup (3).cook");
  EXPECT_EQ(cooklangFileName(named("Beans/Rice: 1:1"), used),
            "Beans-Rice- 1-1.cook");
  // The dots at both ends go and the slash becomes a hyphen, so a title cannot name a parent
  // directory.
  EXPECT_EQ(cooklangFileName(named("../.."), used), "-.cook");
  EXPECT_EQ(cooklangFileName(named(".hidden"), used), "hidden.cook");
  // An empty title falls back to the recipe's name, the second argument of .RH.
  EXPECT_EQ(cooklangFileName(named(""), used), "n.cook");
  const std::string longTitle(150, 'x');
  EXPECT_EQ(cooklangFileName(named(longTitle.c_str()), used),
            std::string(100, 'x') + ".cook");
}

TEST(MealMaster, TheFormatsColumnsAndLimits) {
  const std::string mm = mealMasterRecipe(soup(), options());
  EXPECT_EQ(mm.rfind("MMMMM-----Meal-Master recipe exported by", 0), 0u);
  EXPECT_NE(mm.find("\r\n      Title: Green Pea Soup\r\n"), std::string::npos);
  EXPECT_NE(mm.find("\r\n Categories: soup, vegetarian, ovo (eggs), soup, "
                    "quick\r\n"),
            std::string::npos)
      << mm;
  EXPECT_NE(mm.find("\r\n      Yield: serves 2\r\n"), std::string::npos);
  // The amount is right-aligned in seven columns, then come a blank, a two-character unit, another
  // blank and the ingredient from column 12. A missing unit leaves its columns blank, as for the
  // onion.
  EXPECT_NE(mm.find("\r\n  2 1/2 c  frozen peas\r\n"), std::string::npos);
  EXPECT_NE(mm.find("\r\n      1 tb butter\r\n"), std::string::npos);
  // 28 characters a line, the rest on continuation lines.
  EXPECT_NE(mm.find("\r\n      1    onion, the largest you can\r\n"
                    "           -find in the market today;\r\n"
                    "           -chopped\r\n"),
            std::string::npos)
      << mm;
  EXPECT_NE(mm.find("MMMMM" + std::string(32, '-') + "GARNISH" +
                    std::string(33, '-') + "\r\n      4    mint leaves\r\n"),
            std::string::npos)
      << mm;
  // The literal is split after \xF8 because a hex escape takes every hex digit that follows, and
  // the F of Fahrenheit would be read as part of it.
  EXPECT_NE(mm.find("\r\nMelt the butter, add the frozen peas and 2 cups of "
                    "water.\r\n\r\nSimmer at 200\xF8"
                    "F for 5 minutes,"),
            std::string::npos)
      << "code page 437: the degree sign is its byte";
  EXPECT_NE(mm.find("\r\nMMMMM\r\n"), std::string::npos);
  for (size_t from = 0; from < mm.size();) {
    const size_t end = mm.find("\r\n", from);
    // Must stop the test, since moving on from a failed search would wrap the position round to
    // the start of the text.
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    EXPECT_LE(end - from, 79u) << mm.substr(from, end - from);
    from = end + 2;
  }
}

TEST(MealMaster, TitleCutAtSixtyAndFiveCategoriesAtMost) {
  const std::string title(70, 'T');
  const Recipe recipe =
      *readRecipe(".RH s n DV d\n.RZ \"" + title + "\"\n.KY a b c d e\n",
                  TextEncoding::Cp437);
  const std::string mm = mealMasterRecipe(recipe, options());
  EXPECT_NE(mm.find("      Title: " + std::string(60, 'T') + "\r\n"),
            std::string::npos);
  const size_t at = mm.find(" Categories: ");
  // Cuts out the one line, so that commas elsewhere in the recipe are not counted. Four commas
  // separate five categories.
  const std::string line = mm.substr(at, mm.find("\r\n", at) - at);
  EXPECT_EQ(count(line, ","), 4u) << line;
}

TEST(MealMaster, UnitCodes) {
  struct Case {
    const char* unit;
    const char* code;
  };
  // Covers singular and plural words, abbreviations, a trailing full stop and a unit of two words.
  // A unit without a code gives an empty string.
  for (const Case& c :
       {Case{"cups", "c"}, Case{"Tbsp", "tb"}, Case{"tablespoons", "tb"},
        Case{"tsp.", "ts"}, Case{"lbs", "lb"}, Case{"ounces", "oz"},
        Case{"g", "g"}, Case{"ml", "ml"}, Case{"pinches", "pn"},
        Case{"fl oz", "fl"}, Case{"cloves", ""}, Case{"handful", ""}})
    EXPECT_EQ(mealMasterUnitCode(c.unit), c.code) << c.unit;
}

}  // namespace
