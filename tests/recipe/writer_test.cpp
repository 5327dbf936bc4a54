// The writer on what the reader never makes but importers do: text that
// would read as a macro, an escape or a pair of quotes, fields that no
// quoting holds, lines too long for the reader, fonts one escape cannot
// reach, characters code page 437 lacks.  What is written reads back as
// the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/macros.h"
#include "recipe/recipe_builder.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "recipe/recipe_writer.h"
#include "recipe/source_text.h"
#include "tests/recipe/model_dump.h"

namespace {

Recipe withBody(std::vector<RecipeItem> body) {
  Recipe r;
  r.header = RecipeHeader{"src", "name", "C", "1 Jan 90", {}};
  r.body = std::move(body);
  return r;
}

Recipe withText(std::vector<FlowLine> lines) {
  return withBody({TextBlock{std::move(lines)}});
}

// The recipe written and read again.
Recipe again(const Recipe& recipe, const WriteOptions& options = {}) {
  const std::string text = writeRecipe(recipe, options);
  // The text must be read in the encoding it was written in, or bytes above 0x7F would become
  // other characters.
  const std::optional<Recipe> read = readRecipe(text, options.encoding);
  // An ASSERT needs a function that returns void, so a failed read is recorded here and an empty
  // recipe goes back to the caller.
  EXPECT_TRUE(read) << text;
  return read ? *read : Recipe{};
}

// The lines of a written recipe, line ends dropped.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  for (std::string_view line : cutLines(text, TextEncoding::Cp437)) {
    // Drops both characters of a CR LF pair, so the expected lines are the same for either line
    // end.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.remove_suffix(1);
    out.emplace_back(line);
  }
  return out;
}

std::string plainOfBlock(const Recipe& r, size_t item = 0) {
  // A missing item or one of another kind throws, which gtest reports as a failure of the test.
  return plainText(std::get<TextBlock>(r.body.at(item)).lines);
}

TEST(Writer, LinesEndAsAsked) {
  const Recipe r = withText({RichText("one"), RichText("two")});
  EXPECT_EQ(writeRecipe(r, {TextEncoding::Cp437, LineEnd::CrLf}),
            ".RH src name C \"1 Jan 90\"\r\none\r\ntwo\r\n");
  EXPECT_EQ(writeRecipe(r, {TextEncoding::Cp437, LineEnd::Lf}),
            ".RH src name C \"1 Jan 90\"\none\ntwo\n");
}

TEST(Writer, CharactersAsEscapesOrAsThemselves) {
  const Recipe r = withText({RichText(
      "1\u00BD \u00BC \u00BE \u2014 \u00D7 \u00B0 \u2212 \u00E9 \u00E0 \u00F6 "
      "\u201Cq\u201D \u00E7 \u20AC")});
  const std::string cp437 = writeRecipe(r, {TextEncoding::Cp437, LineEnd::Lf});
  EXPECT_EQ(linesOf(cp437)[1],
            "1\\(12 \\(14 \\(34 \\(em \\(mu \\(de \\- \\z\\(aae \\z\\(gaa "
            "\\*:o ``q'' \x87 EUR");
  // The euro sign has neither a byte nor an escape: transliterated.
  EXPECT_FALSE(fitsCp437(r));
  EXPECT_EQ(plainOfBlock(again(r, {TextEncoding::Cp437, LineEnd::Lf})),
            "1\u00BD \u00BC \u00BE \u2014 \u00D7 \u00B0 \u2212 \u00E9 \u00E0 "
            "\u00F6 \u201Cq\u201D \u00E7 EUR");
  const WriteOptions utf8{TextEncoding::Utf8, LineEnd::Lf};
  EXPECT_EQ(again(r, utf8), r);
  // The closing curly quote has no byte in code page 437 but can be written as two apostrophes, so
  // it counts as fitting.
  EXPECT_TRUE(fitsCp437(withText({RichText("caf\u00E9 \u00BD \u201D")})));
}

TEST(Writer, TextThatWouldReadAsMacroOrEscapeStaysText) {
  const Recipe r = withText({
      RichText(".PP is not a paragraph"),
      RichText(".RH not a recipe"),
      RichText(".B x"),
      RichText("C:\\(12 and \\fB and \\-"),
      RichText("\\"),
  });
  const std::string text = writeRecipe(r, {TextEncoding::Cp437, LineEnd::Lf});
  for (const std::string& line : linesOf(text)) {
    // Skips the real header alone: the body line ".RH not a recipe" does not start with ".RH src"
    // and is still checked.
    if (line.starts_with(".RH src")) continue;
    EXPECT_EQ(classifyText(line.data(), line.size()), Macro::Text) << line;
  }
  const Recipe read = again(r, {TextEncoding::Cp437, LineEnd::Lf});
  // A line read as .PP or .B would not come back as plain text in the same block, so one block of
  // five lines shows that each stayed text.
  ASSERT_EQ(read.body.size(), 1u);
  const auto& lines = std::get<TextBlock>(read.body[0]).lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(plainText(lines[0]), ".PP is not a paragraph");
  EXPECT_EQ(plainText(lines[1]), ".RH not a recipe");
  EXPECT_EQ(plainText(lines[2]), ".B x");
  EXPECT_EQ(plainText(lines[3]), "C:\\(12 and \\fB and \\-");
  EXPECT_EQ(plainText(lines[4]), "\\");
}

TEST(Writer, ApostrophesAndGraveAccentsKeepTheirPairs) {
  // Two apostrophes are also the written form of the closing curly quote, and two grave accents
  // that of the opening one. Written plainly, an apostrophe before a curly quote and one after it
  // would both be three apostrophes in a row, so the writer has to keep them apart.
  for (const char* text : {"it's", "'\u201D", "''", "\u201D'", "'''", "``",
                           "`\u201C", "\u201C`", "'a' \u201Cb\u201D `c`"}) {
    for (TextEncoding encoding : {TextEncoding::Cp437, TextEncoding::Utf8}) {
      const Recipe read =
          again(withText({RichText(text)}), {encoding, LineEnd::Lf});
      EXPECT_EQ(plainOfBlock(read), text);
    }
  }
}

TEST(Writer, FieldsAreQuotedWhereTheyMustBe) {
  const Recipe r = withBody({
      Ingredient{"2 cups", "flour", "", {}, {}},
      Ingredient{"", "9\" pan", "23 cm", {}, {}},
      Ingredient{"1", "9\u201D-pan", "x\"y", {}, {}},
      Ingredient{"\"lead", "a\u2014b", "1\u00BE", {}, {}},
      Step{"1", {}, {}},
      TextBlock{{InlineStyle{}}},
  });
  const std::string text = writeRecipe(r, {TextEncoding::Cp437, LineEnd::Lf});
  const std::vector<std::string> lines = linesOf(text);
  // An empty metric field at the end is left out, while the empty amount of the pan below is
  // written as "" to keep the name in second place.
  EXPECT_EQ(lines[1], ".IG \"2 cups\" \"flour\"");
  // Index 6 is the last body item: the header is at 0, the ingredients at 1 to 4 and the step at
  // 5.
  EXPECT_EQ(lines[6], ".B \"\"");  // .B without a field would be text
  // A blank and a double quote: no quoting holds both, the blank becomes a
  // no-break space.
  EXPECT_EQ(lines[2], ".IG \"\" 9\"\xFFpan \"23 cm\"");
  const Recipe read = again(r, {TextEncoding::Cp437, LineEnd::Lf});
  const auto& second = std::get<Ingredient>(read.body[1]);
  EXPECT_EQ(second.name.plain(), "9\"\u00A0pan");
  EXPECT_EQ(second.metric.plain(), "23 cm");
  const auto& third = std::get<Ingredient>(read.body[2]);
  EXPECT_EQ(third.name.plain(), "9\u201D-pan");
  EXPECT_EQ(third.metric.plain(), "x\"y");
  // A leading double quote and a blank both: the quote becomes an
  // apostrophe.  An em dash and a digit before \(34 show blanks, so those
  // fields are quoted.
  const auto& fourth = std::get<Ingredient>(read.body[3]);
  EXPECT_EQ(fourth.imperial.plain(), "'lead");
  EXPECT_EQ(fourth.name.plain(), "a\u2014b");
  EXPECT_EQ(fourth.metric.plain(), "1\u00BE");
}

TEST(Writer, LongTextIsWrappedAtBlanks) {
  std::string words;
  // Ten words of six characters and seventy of seven, blanks included, make 550; without the last
  // blank the text has 549.
  for (int i = 0; i < 80; ++i) words += "word" + std::to_string(i) + " ";
  words.pop_back();
  for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    const std::string text =
        writeRecipe(withText({RichText(words)}), {TextEncoding::Cp437, end});
    // A line cut before its end would show up here as a piece without a newline.
    for (std::string_view line : cutLines(text, TextEncoding::Cp437))
      EXPECT_TRUE(line.ends_with("\n")) << line;
    const Recipe read =
        again(withText({RichText(words)}), {TextEncoding::Cp437, end});
    // The text comes back as several lines, and joining them with blanks must restore each blank
    // where a wrap was made.
    EXPECT_EQ(plainOfBlock(read), words);
    EXPECT_GT(std::get<TextBlock>(read.body[0]).lines.size(), 2u);
  }
}

TEST(Writer, FontsGetTheEscapesThatGiveThem) {
  RichText text;
  text.runs = {{Font::Bold, "bold"},
               {Font::BoldItalic, " both"},
               {Font::Bold, " bold"},
               {Font::Roman, " roman"}};
  const std::string written =
      writeRecipe(withText({text}), {TextEncoding::Cp437, LineEnd::Lf});
  // From bold, \fI adds italic and gives both. From both, \fB alone would not take the italic
  // away, so the writer goes through \fR first.
  EXPECT_EQ(linesOf(written)[1], "\\fBbold\\fI both\\fR\\fB bold\\fR roman");
  const Recipe read =
      again(withText({text}), {TextEncoding::Cp437, LineEnd::Lf});
  // Each change of font starts a run, even an empty one: the first [R:] is the roman that a line
  // starts in, the second comes from the \fR before \fB. The model read back therefore has more
  // runs than the one written.
  EXPECT_EQ(
      dump(std::get<RichText>(std::get<TextBlock>(read.body[0]).lines[0])),
      "{[R:][B:bold][BI: both][R:][B: bold][R: roman]}");
}

TEST(Writer, KeywordsAreTokens) {
  const Recipe r = withBody({KeywordLine{{"soup", "two words", "", "x\ty"}}});
  // Blanks separate the tokens of a .KY line, so a blank or tab inside a keyword becomes a hyphen,
  // and an empty keyword is left out.
  EXPECT_EQ(linesOf(writeRecipe(r))[1], ".KY soup two-words x-y");
}

TEST(Builder, BuildsWhatReadsBackTheSame) {
  RecipeDraft draft;
  draft.source = "An importer";
  draft.codes = "DV";
  draft.date = "1 Jan 25";
  draft.title = "Crème Brûlée, the Classic";
  draft.subtitle = "custard  under\ta crust";
  draft.keywords = {"dessert", "french classic"};
  draft.introduction = {"A rich custard.\nChilled.\n\nSecond paragraph."};
  draft.yieldImperial = "serves 6";
  // The fields are the imperial amount, name, metric amount, note and section, as the checks at
  // the end show.
  draft.ingredients = {{"2 cups", "double cream", "500 ml", "", "Custard"},
                       {"5", "egg yolks", "", "beaten", "Custard"},
                       {"\u00BD cup", "sugar", "100 g", "", "Topping"}};
  draft.procedure = "(1 hour)";
  draft.steps = {{"Heat the oven to 150 \u00B0C.", "Custard"},
                 {"Whisk.\n\nStrain into ramekins.", "Custard"},
                 {"Caramelise the sugar.", "Topping"}};
  draft.notes = {"Keep the oven low."};
  draft.contributor = {"A. Cook", "Somewhere"};
  const Recipe built = buildRecipe(draft);
  // The accents go, the comma is dropped, blanks become hyphens, and the name is cut to 15
  // characters, here in the middle of "the".
  EXPECT_EQ(built.header.name.plain(), "creme-brulee-th");
  for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    // Compares whole models, so the builder may make only what the reader makes of the written
    // text: runs of blanks, for one, must be reduced before the recipe is written.
    EXPECT_EQ(again(built, {TextEncoding::Cp437, end}), built)
        << writeRecipe(built, {TextEncoding::Cp437, end});
    EXPECT_EQ(again(built, {TextEncoding::Utf8, end}), built);
  }
  EXPECT_TRUE(fitsCp437(built));
  EXPECT_EQ(subtitle(built), "custard under a crust");
  EXPECT_EQ(keywords(built),
            (std::vector<std::string>{"dessert", "french-classic"}));
  const std::vector<StepEntry> steps = stepList(built);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].number, "2");
  // The empty line in the draft starts a paragraph, which the step's text shows as a single line
  // break.
  EXPECT_EQ(steps[1].text, "Whisk.\nStrain into ramekins.");
  EXPECT_EQ(steps[2].section, "Topping");
  const std::vector<IngredientEntry> items = ingredientList(built);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].text(), "5 egg yolks beaten");
  EXPECT_EQ(items[2].section, "Topping");
}

TEST(Builder, UnixNames) {
  EXPECT_EQ(unixNameFor("Green Pea Soup"), "green-pea-soup");
  // Leading blanks give no hyphen, and the cut at 15 characters leaves "flo" of the last word.
  EXPECT_EQ(unixNameFor("  Rødgrød med fløde!"), "rodgrod-med-flo");
  EXPECT_EQ(unixNameFor("Mom's \"Best\" Pie"), "moms-best-pie");
  // A text with nothing usable in it gives an empty name, not a hyphen.
  EXPECT_EQ(unixNameFor("---"), "");
}

}  // namespace
