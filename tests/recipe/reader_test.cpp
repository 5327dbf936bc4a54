// The reader: what each kind of line becomes in the model, the characters
// escapes and bytes stand for, fonts and fields as the rendering sees them,
// lines cut as the collection reader cuts them, and the file reader giving
// what the text reader gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "recipe/recipe_reader.h"
#include "recipe/source_text.h"
#include "tests/recipe/generated_collection.h"
#include "tests/recipe/model_dump.h"
#include "tests/support/harness.h"

namespace {

// The dump of a recipe made of a header line and the lines given.
std::string readBody(const std::string& lines,
                     TextEncoding encoding = TextEncoding::Cp437) {
  const std::optional<Recipe> recipe =
      readRecipe(".RH s n c d\n" + lines, encoding);
  if (!recipe) return "(none)";
  const std::string all = dump(*recipe);
  return all.substr(all.find('\n') + 1);
}

struct Case {
  const char* lines;
  const char* model;
};

void expectCases(const std::vector<Case>& cases,
                 TextEncoding encoding = TextEncoding::Cp437) {
  for (const Case& c : cases)
    EXPECT_EQ(readBody(c.lines, encoding), c.model) << c.lines;
}

TEST(Reader, EscapesStandForTheirCharacters) {
  expectCases({
      {"1\\(12 2\\(14 3\\(34 \\(34\n",
       "text\n  | {[R:1\u00BD 2\u00BC 3\u00BE \u00BE]}\n"},
      {"a\\(emb 3\\(mu4 350\\(de minus\\-5\n",
       "text\n  | {[R:a\u2014b 3\u00D74 350\u00B0 minus\u22125]}\n"},
      {"caf\\z\\(aae voil\\z\\(gaa K\\*:oln\n",
       "text\n  | {[R:caf\u00E9 voil\u00E0 K\u00F6ln]}\n"},
      {"``quoted'' ''' ''''\n",
       "text\n  | {[R:\u201Cquoted\u201D \u201D' \u201D\u201D]}\n"},
      // Not escapes: shown as written.
      {"\\o'e\\(aa' \\\\ \\s-2 \\fX \\f\n",
       "text\n  | {[R:\\o'e\\(aa' \\\\ \\s-2 \\fX \\f]}\n"},
      // Tabs and runs of blanks are one blank; the line end goes.
      {"a\t\tb   c  \r\n", "text\n  | {[R:a b c]}\n"},
      {"\t lead\n", "text\n  | {[R: lead]}\n"},
      // Code page 437 bytes are the characters they show.
      {"\xAB \x82 \xF8 \xFF \xE1\n",
       "text\n  | {[R:\u00BD \u00E9 \u00B0 \u00A0 \u00DF]}\n"},
  });
  // A NUL ends the text of its line.
  EXPECT_EQ(readBody(std::string("shown\0hidden\nnext\n", 18)),
            "text\n  | {[R:shown]}\n  | {[R:next]}\n");
}

TEST(Reader, FontsDivideTextIntoRunsAndCarryOver) {
  expectCases({
      {"a \\fBbold\\fR b \\fIit\\fP c\n",
       "text\n  | {[R:a ][B:bold][R: b ][I:it][R: c]}\n"},
      // Each escape begins a run, even one that changes nothing.
      {"\\fR\\fB\\fI\n", "text\n  | {[R:][R:][B:][BI:]}\n"},
      // Across lines, and through in-line amounts.
      {"\\fBbold\nstill\n.AB 1 2 \" cup\"\nafter\n",
       "text\n  | {[R:][B:bold]}\n  | {[B:still]}\n"
       "  .AB {[B:1]} {[B:2]} {[B: cup]} tail {}\n  | {[B:after]}\n"},
      // Roman again after the macros whose rows start afresh.
      {"\\fBbold\n.B word\nroman\n",
       "text\n  | {[R:][B:bold]}\n  .B {[B:word]} tail {}\n  | {[R:roman]}\n"},
      {"\\fIit\n.IG 1 x\nnote\n",
       "text\n  | {[R:][I:it]}\ningredient {[I:1]} {[I:x]} {} tail {}\n"
       "  | {[R:note]}\n"},
      // In fields; a font escape between fields goes with the next one.
      {".IG \"1\" \"dried \\fIarbole\\fR peppers\"\n",
       "ingredient {[R:1]} {[R:dried ][I:arbole][R: peppers]} {} tail {}\n"},
      {".IH \"a\"\\fB \"b\"\n", "ingredients {[R:a]} {[R:][B:b]} tail {}\n"},
      // The font escapes of a keyword line count too.
      {".KY \\fBk\nbold\n", "keywords <\\fBk>\ntext\n  | {[B:bold]}\n"},
  });
}

TEST(Reader, FieldsAreSplitAsTheRenderingSplitsThem) {
  expectCases({
      {".IG \"2 cups\" flour \"500 g\"\n",
       "ingredient {[R:2 cups]} {[R:flour]} {[R:500 g]} tail {}\n"},
      {".IG \"\" \"cold cream\"\n",
       "ingredient {} {[R:cold cream]} {} tail {}\n"},
      {".IG \"\\(14 cup\" \"shallots\", \"60 g\"\n",
       "ingredient {[R:\u00BC cup]} {[R:shallots]} {[R:,]} tail "
       "{[R:\"60 g\"]}\n"},
      // Two apostrophes end a quoted field: the rendering turns them into
      // a double quote before it splits the line.
      {".IG \"1\" \"9'' pan\" \"23 cm\"\n",
       "ingredient {[R:1]} {[R:9]} {[R:pan\"]} tail {[R:\"23 cm\"]}\n"},
      {".RZ \"P\" \"German ``Kartoffel Puffer''\"\n",
       "title {[R:P]} {[R:German ]} tail "
       "{[R:\u201CKartoffel Puffer\u201D\"]}\n"},
      {".RZ \"T\" \"a\" ``b\n", "title {[R:T]} {[R:a]} tail {[R: \u201Cb]}\n"},
      // The blanks of an em dash divide an unquoted field; the dash that
      // stands alone is its cell.
      {".IG 1 salt\\(empepper x\n",
       "ingredient {[R:1]} {[R:salt]} {[R:-]} tail {[R:pepper x]}\n"},
      {".IG \"salt\\(empepper\"\n",
       "ingredient {[R:salt\u2014pepper]} {} {} tail {}\n"},
      {".B no more.\n", "text\n  .B {[R:no]} tail {[R:more.]}\n"},
      {".SH\t\tFILLING\n", "section {[R:FILLING]} tail {}\n"},
      {".SH two words\n", "section {[R:two words]} tail {}\n"},
      {".SH \"TWO WORDS\" more\n", "section {[R:TWO WORDS]} tail {[R:more]}\n"},
      {".SHFOO\n", "section {[R:OO]} tail {}\n"},
      {".SH\n", "section {} tail {}\n"},
      {".PD 3x\n.PP with words\n.WR \\fBx\n",
       "space {[R:3x]} tail {}\ncontrol PP tail {[R:with words]}\n"
       "contributor tail {[R:][B:x]}\n"},
  });
}

TEST(Reader, TheHeaderFieldsAreTakenAsWritten) {
  const std::optional<Recipe> recipe =
      readRecipe(".RH MOD.SOURCE \tTAB-NAME M \"5  Dec 86\" 1987 x\n",
                 TextEncoding::Cp437);
  ASSERT_TRUE(recipe);
  EXPECT_EQ(dump(*recipe),
            "header {[R:MOD.SOURCE]} {[R:\tTAB-NAME]} {[R:M]} {[R:5  Dec 86]} "
            "tail {[R:1987 x]}\n");
  const std::optional<Recipe> escaped =
      readRecipe(".RH \"caf\\z\\(aae ''x''\" n\n", TextEncoding::Cp437);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->header.source.plain(), "caf\u00E9 \u201Dx\u201D");
}

TEST(Reader, LinesGoWithTheIngredientOrStepBeforeThem) {
  expectCases({
      {".IG 1 egg\n\nbeaten\n.AB a b c\n.PH\ntext\n",
       "ingredient {[R:1]} {[R:egg]} {} tail {}\n  | {}\n  | {[R:beaten]}\n"
       "  .AB {[R:a]} {[R:b]} {[R:c]} tail {}\nprocedure {} tail {}\ntext\n"
       "  | {[R:text]}\n"},
      {".SK 1\nstep\n.KY k\nafter\n.SK 2\n",
       "step {[R:1]} tail {}\n  | {[R:step]}\nkeywords <k>\ntext\n"
       "  | {[R:after]}\nstep {[R:2]} tail {}\n"},
      {".KY a\tb  c\n.KY\n", "keywords <a> <b> <c>\nkeywords\n"},
      {".nf\n.fi\n.br\n.RS\n.RE\n.IP -\n",
       "control nf tail {}\ncontrol fi tail {}\ncontrol br tail {}\n"
       "control RS tail {}\ncontrol RE tail {}\nlabel {[R:-]} tail {}\n"},
      // Text that looks like a macro but is none.
      {".ig\n..\n.IR x\n.B\n",
       "text\n  | {[R:.ig]}\n  | {[R:..]}\n"
       "  | {[R:.IR x]}\n  | {[R:.B]}\n"},
  });
}

TEST(Reader, OneRecipeFromItsHeaderLineToTheNext) {
  EXPECT_FALSE(readRecipe("no header\n.KY x\n", TextEncoding::Cp437));
  const std::optional<Recipe> recipe = readRecipe(
      "before\n.RH a b c d\n.RZ T S\n.RH next\n.RZ U", TextEncoding::Cp437);
  ASSERT_TRUE(recipe);
  EXPECT_EQ(dump(*recipe),
            "header {[R:a]} {[R:b]} {[R:c]} {[R:d]} tail {}\n"
            "title {[R:T]} {[R:S]} tail {}\n");
}

TEST(Reader, LongLinesArriveInPieces) {
  const std::string line(450, 'x');
  const std::vector<std::string_view> pieces =
      cutLines(line + "\n", TextEncoding::Cp437);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 199u);
  EXPECT_EQ(pieces[1].size(), 199u);
  EXPECT_EQ(pieces[2].size(), 53u);
  EXPECT_EQ(readBody(line + "\n"), "text\n  | {[R:" + std::string(199, 'x') +
                                       "]}\n  | {[R:" + std::string(199, 'x') +
                                       "]}\n  | {[R:" + std::string(52, 'x') +
                                       "]}\n");
}

TEST(Reader, Utf8CharactersArriveAsThemselves) {
  expectCases(
      {
          {"Crème brûlée — 1½ ¾ “q” €\n",
           "text\n  | {[R:Crème brûlée — 1½ ¾ “q” €]}\n"},
          // Where the cells of a character divide fields, those cells.
          {".IG ¾ cup\n", "ingredient {[R:3/4]} {[R:cup]} {} tail {}\n"},
          {".IG \"¾ cup\" “x” y\n",
           "ingredient {[R:¾ cup]} {[R:x]} {[R:y]} tail {}\n"},
          // A stray byte is its code page 437 glyph.
          {"a\xE9z\n", "text\n  | {[R:a\u0398z]}\n"},
      },
      TextEncoding::Utf8);
}

// Every line of a collection, cut as the collection reader cuts them.
std::vector<std::string> linesOfFile(const std::string& text) {
  const std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
  LineReader reader;
  EXPECT_TRUE(reader.open(path.c_str()));
  std::vector<std::string> lines;
  reader.utf8 = true;
  for (LineView v = reader.nextLine(); v.length > 0; v = reader.nextLine())
    lines.push_back(std::to_string(v.bytes));
  reader.close();
  return lines;
}

TEST(Reader, CutsLinesAsTheCollectionReaderDoes) {
  // Long lines of characters with cells of different widths, across the
  // limit; the sizes in bytes of the lines must be the same.
  std::string text = generatedUtf8Collection();
  for (int n : {150, 197, 198, 199, 200, 260})
    text += std::string(size_t(n), 'a') + "¾€é—x\n" +
            std::string(size_t(n), '\xC3') + "\n";
  // (The last lines make it no UTF-8 file; the reader takes them as cells
  // all the same when told it is one.)
  std::vector<std::string> expected;
  for (std::string_view line : cutLines(text, TextEncoding::Utf8))
    expected.push_back(std::to_string(line.size()));
  EXPECT_EQ(linesOfFile(text), expected);
}

TEST(Reader, TranslatesAsTheRenderingTranslates) {
  // The cells the reader's translation gives are the rendering's, in the
  // text style, for every line of the corpus and of the generated
  // collection.
  std::string text = generatedCollection();
  const std::string corpus = corpusCollection();
  if (!corpus.empty()) text += readFile(corpus);
  int lines = 0;
  for (std::string_view line : cutLines(text, TextEncoding::Cp437)) {
    const CellLine cells = cellsOfLine(line, TextEncoding::Cp437);
    std::string rendered(cells.cells);
    translateEscapes(rendered, OutputStyle::Text);
    ASSERT_EQ(translateLine(cells).cells, rendered) << line;
    ++lines;
  }
  EXPECT_GT(lines, 100);
  // The lines are views into the collection, which must outlive them.
  const std::string utf8Collection = generatedUtf8Collection();
  for (std::string_view line : cutLines(utf8Collection, TextEncoding::Utf8)) {
    const CellLine cells = cellsOfLine(line, TextEncoding::Utf8);
    std::string rendered(cells.cells);
    translateEscapes(rendered, OutputStyle::Text);
    ASSERT_EQ(translateLine(cells).cells, rendered) << line;
  }
}

// Every recipe of a file read through a LineReader, each as dumped.
std::vector<std::string> recipesThroughReader(const std::string& text,
                                              bool utf8) {
  const std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
  LineReader reader;
  EXPECT_TRUE(reader.open(path.c_str()));
  reader.utf8 = utf8;
  std::vector<std::string> out;
  // Up to the first recipe.
  for (;;) {
    const int64_t at = reader.offset();
    const LineView v = reader.nextLine();
    if (v.length == 0) break;
    if (std::string_view(v.text, v.length).starts_with(".RH")) {
      reader.seek(int32_t(at));
      break;
    }
  }
  while (std::optional<Recipe> recipe = readRecipe(reader))
    out.push_back(dump(*recipe));
  reader.close();
  return out;
}

std::vector<std::string> recipesOfText(const std::string& text,
                                       TextEncoding encoding) {
  std::vector<std::string> out;
  std::string recipe;
  for (std::string_view line : cutLines(text, encoding)) {
    if (line.starts_with(".RH") && !recipe.empty()) {
      out.push_back(dump(*readRecipe(recipe, encoding)));
      recipe.clear();
    }
    if (line.starts_with(".RH") || !recipe.empty()) recipe += line;
  }
  if (!recipe.empty()) out.push_back(dump(*readRecipe(recipe, encoding)));
  return out;
}

TEST(Reader, TheFileReaderGivesWhatTheTextReaderGives) {
  const std::string generated = generatedCollection();
  EXPECT_EQ(recipesThroughReader(generated, false),
            recipesOfText(generated, TextEncoding::Cp437));
  const std::string utf8 =
      generatedUtf8Collection() + readFile(sourcePath("data/sample-utf8.rcp"));
  EXPECT_EQ(recipesThroughReader(utf8, true),
            recipesOfText(utf8, TextEncoding::Utf8));
  const std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "the corpus is not here";
  const std::string text = readFile(corpus);
  const std::vector<std::string> recipes = recipesThroughReader(text, false);
  EXPECT_EQ(recipes.size(), 526u);
  EXPECT_EQ(recipes, recipesOfText(text, TextEncoding::Cp437));
}

TEST(Reader, TheFileReaderStopsWhereNoRecipeBegins) {
  const std::string path =
      writeFile(temporaryDirectory(), "c.rcp", "text\n.RH a\n");
  LineReader reader;
  ASSERT_TRUE(reader.open(path.c_str()));
  EXPECT_FALSE(readRecipe(reader));
  EXPECT_EQ(reader.offset(), 0);
  reader.seek(5);
  EXPECT_TRUE(readRecipe(reader));
  EXPECT_FALSE(readRecipe(reader));  // the end of the file
  reader.close();
}

}  // namespace
