// Output from the command line against the menus: for the same selection
// and settings the batch run writes the bytes that the Output Options menu
// writes, on the team fixture, the output fixture and the corpus; the
// selection options select what the pickers select, in the viewer and in a
// batch run; a batch run draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "lists/code_picker.h"
#include "lists/keyword_picker.h"
#include "lists/search_menu.h"
#include "menus/output_menu.h"
#include "output/index.h"
#include "output/output_functions.h"
#include "output/unix_text.h"
#include "screen/settings.h"
#include "select/code_selection.h"
#include "select/keyword_selection.h"
#include "select/recipe_codes.h"
#include "select/text_search.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// A printer description whose init text and sequences are visible, with a
// byte that --unix must pass through.
const char VisiblePrinter[] =
    "; visible marks\n80\n<INIT>\n<n>\n<b>\n<i>\n<h>\n<t>\n<spare>\n<#>\n<s>\n";

std::string teamFixture() { return sourcePath("tests/fixtures/team.rcp"); }
std::string outputFixture() { return sourcePath("tests/output/output.rcp"); }
std::string selectionFixture() {
  return sourcePath("tests/fixtures/selection.rcp");
}

// How the menus side makes a selection: the pickers' passes, as the screens
// end them.
using MenuSelection = std::function<void(ScriptedBackend&)>;

void markCodes(std::initializer_list<int> codes) {
  bool(&marked)[RecipeCodeCount] = testProgram().lists.codes.marked;
  std::fill(std::begin(marked), std::end(marked), false);
  for (int j : codes) marked[j] = true;
  selectByMarkedCodes(testLists());
}

void searchFor(SearchMethodKind method, const char* text) {
  testProgram().lists.search.method = method;
  std::snprintf(testProgram().lists.search.searchText,
                sizeof testProgram().lists.search.searchText, "%s", text);
  runTextSearch(testLists());
}

// The keyword picker run with the keyboard: the rows given (0-based, all on
// the first page) marked, then the end button.
void pickKeywords(ScriptedBackend& script, std::initializer_list<int> rows) {
  ms_stop_using();
  for (int row : rows) {
    script.key(Key::Home);  // the up arrow, row 1
    for (int r = 0; r <= row; ++r) script.key(Key::Down);
    script.key(Key::Enter);
  }
  script.key(Key::F8);
  selectByKeywords(testLists());
}

// The intersection of the selections two passes make.
MenuSelection both(MenuSelection a, MenuSelection b) {
  return [a, b](ScriptedBackend& script) {
    a(script);
    std::vector<int32_t> first = signedStartMarks();
    b(script);
    for (int16_t r = 0; r < testIndex().recipeCount; ++r)
      if (first[size_t(r)] < 0) testIndex().selected[size_t(r)] = false;
    countSelected(testIndex());
  };
}

struct OutputCase {
  const char* name;
  std::string (*collection)();
  std::vector<std::string> options;  // of the batch run, besides --to
  OutputFunctionKind function;
  uint8_t groupBy, orderBy;
  bool metric;
  MenuSelection select;  // empty: every recipe
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class BatchTest : public ScreenTest {
 protected:
  void SetUp() override {
    ::unsetenv("CSNR_TEST_BUDGET");
    rereadTestEnvironment();
    ScreenTest::SetUp();
    dir = temporaryDirectory();
    previous = std::filesystem::current_path();
    // Short names for the menu's 32-character file-name field.
    std::filesystem::current_path(dir);
    writeFile(dir, "CUISINOR.PRN", VisiblePrinter);
    ::setenv("CSNRPATH", dir.c_str(), 1);
    rereadTestEnvironment();
  }
  void TearDown() override {
    ::unsetenv("CSNRPATH");
    rereadTestEnvironment();
    std::filesystem::current_path(previous);
    ScreenTest::TearDown();
  }
  int run(std::vector<std::string> args) {
    return runProgramWith(std::move(args));
  }
  // Everything back to its start with the scripted screen installed.
  void freshState() {
    resetTestState();
    console_set_backend(backend.get());
  }
  // The menus' output: the collection loaded as the viewer loads it, the
  // selection made, the options set, and Start output to a file.
  std::string menusOutput(const OutputCase& c, const std::string& path) {
    freshState();
    testProgram().settings.dataDirectory = dir;
    EXPECT_TRUE(testCollection().file.open(path.c_str()));
    testCollection().name = path;
    scanCollection(testCollection(), testProgress());
    testIndex().currentRecipe = 0;
    testProgram().settings.metric = c.metric ? 1 : 0;
    if (c.select) c.select(script());
    testProgram().output.index.groupBy = c.groupBy;
    testProgram().output.index.orderBy = c.orderBy;
    testProgram().output.function = c.function;
    testProgram().output.destination = OutputDestinationKind::File;
    std::snprintf(testProgram().output.outputFileName,
                  sizeof testProgram().output.outputFileName, "menus.out");
    startOutput(testScreens(), testProgram().output);
    releaseCollection(testCollection());
    return readFile(dir + "/menus.out");
  }
  std::string dir;
  std::filesystem::path previous;
};

class BatchMatchesMenus : public BatchTest,
                          public ::testing::WithParamInterface<OutputCase> {};

TEST_P(BatchMatchesMenus, SameBytes) {
  const OutputCase& c = GetParam();
  std::string path = c.collection();
  if (path.empty()) GTEST_SKIP() << "no corpus";
  std::string menus = menusOutput(c, path);
  ASSERT_FALSE(menus.empty());

  freshState();
  const int presents = script().presents();
  std::vector<std::string> args = c.options;
  args.push_back("--to=batch.out");
  args.push_back(path);
  EXPECT_EQ(run(args), 0);
  std::string batch = readFile(dir + "/batch.out");
  EXPECT_EQ(batch.size(), menus.size());
  EXPECT_TRUE(batch == menus)
      << "first difference at byte "
      << std::mismatch(batch.begin(), batch.end(), menus.begin(), menus.end())
                 .first -
             batch.begin();
  if (c.function == OutputFunctionKind::Printer) {
    EXPECT_EQ(batch.rfind("<INIT>", 0), 0u);  // the description was found
  }
  // Nothing was drawn: no screen shown, video memory as it was.
  EXPECT_EQ(script().presents(), presents);
  EXPECT_EQ(SB::screenText(), std::string(25, '\n'));
}

using F = OutputFunctionKind;
using M = SearchMethodKind;

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchMatchesMenus,
    ::testing::Values(
        OutputCase{"TeamText",
                   teamFixture,
                   {"--output=text"},
                   F::Text,
                   0,
                   0,
                   false,
                   {}},
        OutputCase{"TeamTextMetricKeywords",
                   teamFixture,
                   {"--keywords=breakfast,soup", "--output", "text", "-M"},
                   F::Text,
                   0,
                   0,
                   true,
                   // breakfast and soup: rows 3 and 7 of the sorted table
                   [](SB& s) {
                     pickKeywords(s, {3, 7});
                   }},
        OutputCase{"TeamPrinter",
                   teamFixture,
                   {"--output=printer"},
                   F::Printer,
                   0,
                   0,
                   false,
                   {}},
        OutputCase{"TeamTroffCodes",
                   teamFixture,
                   {"--codes=B", "--output=troff"},
                   F::Troff,
                   0,
                   0,
                   false,
                   [](SB&) { markCodes({1}); }},
        OutputCase{"TeamIndexByCodeAndName",
                   teamFixture,
                   {"--output=index", "--group=code", "--order=name"},
                   F::Index,
                   2,
                   2,
                   false,
                   {}},
        OutputCase{"OutputIndexByKeywordSaucesAndSalads",
                   outputFixture,
                   {"--codes=S,SL", "--output=index", "--group=keyword"},
                   F::Index,
                   1,
                   0,
                   false,
                   [](SB&) {
                     markCodes({7, 8});
                   }},
        OutputCase{"OutputNothingSelected",
                   outputFixture,
                   {"--search=header:NO SUCH TITLE", "--output=index"},
                   F::Index,
                   0,
                   0,
                   false,
                   [](SB&) { searchFor(M::Header, "NO SUCH TITLE"); }},
        // The corpus's cases on a collection of the project's own.
        OutputCase{"SelectionIndexByTitle",
                   selectionFixture,
                   {"--output=index", "--order=title"},
                   F::Index,
                   0,
                   1,
                   false,
                   {}},
        OutputCase{"SelectionTroffDesserts",
                   selectionFixture,
                   {"--codes=D", "--output=troff"},
                   F::Troff,
                   0,
                   0,
                   false,
                   [](SB&) { markCodes({3}); }},
        OutputCase{
            "SelectionPrinterMetricChocolateDesserts",
            selectionFixture,
            {"--codes=D", "--search=full:chocolate", "--output=printer", "-M"},
            F::Printer,
            0,
            0,
            true,
            both([](SB&) { markCodes({3}); },
                 [](SB&) { searchFor(M::Full, "CHOCOLATE"); })},
        OutputCase{"SelectionIndexByKeywordOfNone",
                   selectionFixture,
                   {"--keywords=(none)", "--output=index", "--group=keyword",
                    "--order=name"},
                   F::Index,
                   1,
                   2,
                   false,
                   // the no-keyword row: the last of 17
                   [](SB& s) { pickKeywords(s, {16}); }},
        OutputCase{"CorpusText",
                   corpusCollection,
                   {"--output=text"},
                   F::Text,
                   0,
                   0,
                   false,
                   {}},
        OutputCase{"CorpusIndexByTitle",
                   corpusCollection,
                   {"--output=index", "--order=title"},
                   F::Index,
                   0,
                   1,
                   false,
                   {}},
        OutputCase{"CorpusTroffDesserts",
                   corpusCollection,
                   {"--codes=D", "--output=troff"},
                   F::Troff,
                   0,
                   0,
                   false,
                   [](SB&) { markCodes({3}); }},
        OutputCase{
            "CorpusPrinterMetricChocolateDesserts",
            corpusCollection,
            {"--codes=D", "--search=full:chocolate", "--output=printer", "-M"},
            F::Printer,
            0,
            0,
            true,
            both([](SB&) { markCodes({3}); },
                 [](SB&) { searchFor(M::Full, "CHOCOLATE"); })},
        OutputCase{"CorpusIndexByKeyword",
                   corpusCollection,
                   {"--keywords=(none)", "--output=index", "--group=keyword",
                    "--order=name"},
                   F::Index,
                   1,
                   2,
                   false,
                   {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(BatchTest, UnixOutputIsTheMenusOutputConverted) {
  struct Case {
    F function;
    const char* option;
  } cases[] = {{F::Printer, "--output=printer"}, {F::Index, "--output=index"}};
  for (const Case& u : cases) {
    OutputCase c{u.option, teamFixture, {}, u.function, 1, 1, false, {}};
    std::string menus = menusOutput(c, teamFixture());
    UnixTextState state;
    state.dropTrailingBlanks = true;
    state.endWithLineEnd = true;
    std::string expected;
    appendUnixText(state, menus.data(), menus.size(), expected);
    finishUnixText(state, expected);
    ASSERT_NE(expected, menus);  // there were CR LF and glyphs to convert

    freshState();
    std::vector<std::string> args = {u.option, "--unix", "--to=unix.out",
                                     teamFixture()};
    if (u.function == F::Index) {
      args.insert(args.begin(), {"--group=keyword", "--order=title"});
    }
    EXPECT_EQ(run(args), 0);
    EXPECT_EQ(readFile(dir + "/unix.out"), expected) << u.option;
  }
}

TEST_F(BatchTest, KeywordsByTheirNames) {
  // Keyword rows: "cr\x8Ame" (a code page 437 letter), "plain", and the row
  // of the recipes without keyword.
  writeFile(dir, "k.rcp",
            ".RH s one M \"1 Jan 90\"\n.KY cr\x8Ame\n"
            ".RH s two M \"1 Jan 90\"\n.KY plain\n"
            ".RH s three M \"1 Jan 90\"\n");
  struct Case {
    std::string keywords;
    std::string names;  // the UNIX names in the index, in file order
    std::string err;
  } cases[] = {
      {"cr\x8Ame", "one", ""},
      {"cr\xC3\xA8me", "one", ""},  // its UTF-8 form
      {"(none),plain", "two three", ""},
      {"Plain,nope", "",
       "cuisinor: k.rcp: no keyword \"Plain\"\n"
       "cuisinor: k.rcp: no keyword \"nope\"\n"
       "cuisinor: no recipes selected\n"},
  };
  for (const Case& c : cases) {
    freshState();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--keywords=" + c.keywords, "--output=index", "--to=k.txt",
                   "k.rcp"}),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.keywords;
    std::string index = readFile(dir + "/k.txt"), names;
    // Past the heading, each recipe's line: "\r\n", then its UNIX name in
    // 14 columns.
    for (size_t at = index.find("\r\n\r\n\r\n") + 4;
         (at = index.find("\r\n", at + 2)) != std::string::npos;) {
      std::string name = index.substr(at + 2, 14);
      if (!names.empty()) names += ' ';
      names.append(name, 0, name.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(names, c.names) << c.keywords;
  }
}

TEST_F(BatchTest, ARunOfPartOfTheCollectionSaysHowMuchIsLeftOut) {
  std::string many;
  for (int i = 0; i < MaxRecipes + 5; ++i)
    many += ".RH s r" + std::to_string(i) + " M \"1 Jan 90\"\n";
  writeFile(dir, "many.rcp", many);
  std::string keywords = ".RH s first M \"1 Jan 90\"\n";
  for (int i = 0; i < MaxKeywords; i += 16) {
    keywords += ".KY";
    for (int j = i; j < i + 16 && j < MaxKeywords; ++j)
      keywords += " k" + std::to_string(j);
    keywords += "\n";
  }
  keywords += ".RH s second M \"1 Jan 90\"\n.KY extra\n";
  writeFile(dir, "keywords.rcp", keywords);
  struct Case {
    const char* file;
    std::string err;
  } cases[] = {
      {"many.rcp",
       "cuisinor: many.rcp: too many recipes or keywords: only part of the "
       "file is indexed (5 recipes left out)\n"},
      {"keywords.rcp",
       "cuisinor: keywords.rcp: too many recipes or keywords: only part of "
       "the file is indexed (keywords of 1 recipe left out)\n"},
  };
  for (const Case& c : cases) {
    freshState();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--output=index", "--to=part.txt", c.file}), 1) << c.file;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.file;
    // What was indexed is written all the same.
    EXPECT_NE(readFile(dir + "/part.txt").find(c.file), std::string::npos);
  }
}

TEST_F(BatchTest, ACollectionThatLooksLikeLatin1) {
  writeFile(dir, "l1.rcp",
            ".RH \"s\" pate D \"1 Jan 25\"\n"
            ".RZ \"P\xE2t\xE9 en cro\xFBte\" \"maison\"\n");
  struct Case {
    std::vector<std::string> options;
    std::string title, err;
  } cases[] = {
      // Read as code page 437, and told so.
      {{},
       "P\xCE\x93t\xCE\x98 en cro\xE2\x88\x9Ate",
       "cuisinor: l1.rcp: read as code page 437, but it looks like Latin-1 "
       "text (--encoding=latin1 reads it so)\n"},
      {{"--encoding=cp437"}, "P\xCE\x93t\xCE\x98 en cro\xE2\x88\x9Ate", ""},
      {{"--encoding", "latin1"}, "P\xC3\xA2t\xC3\xA9 en cro\xC3\xBBte", ""},
      // Its scaled text keeps its bytes, read the same way.
      {{"--encoding=latin1", "--scale=2"},
       "P\xC3\xA2t\xC3\xA9 en cro\xC3\xBBte",
       ""},
  };
  for (const Case& c : cases) {
    freshState();
    std::vector<std::string> args = c.options;
    for (const char* a : {"--output=index", "--unix", "--to=l1.txt", "l1.rcp"})
      args.push_back(a);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(args), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_NE(readFile(dir + "/l1.txt").find(c.title), std::string::npos)
        << readFile(dir + "/l1.txt");
  }
  // The TROFF source of a Latin-1 collection is Latin-1 text: --unix makes
  // it UTF-8.
  freshState();
  EXPECT_EQ(run({"--encoding=latin1", "--output=troff", "--unix", "--to=l1.txt",
                 "l1.rcp"}),
            0);
  EXPECT_NE(readFile(dir + "/l1.txt")
                .find(".RZ \"P\xC3\xA2t\xC3\xA9 en cro\xC3\xBBte\""),
            std::string::npos);
}

// --- The selection options against the pickers, on the corpus and on the
// selection fixture ---

class PickerAgreement : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    ::unsetenv("CSNRPATH");  // the build's masks and help
    corpus = corpusCollection();
    collection = corpus;
  }
  static std::vector<int> selected() {
    std::vector<int> recipes;
    for (int16_t r = 0; r < testIndex().recipeCount; ++r)
      if (isSelected(testIndex(), r)) recipes.push_back(r);
    return recipes;
  }
  // The viewer on the collection, keyboard only: the keys given in the
  // recipe list (opened with Enter, left with F8), then the selection as it
  // stands.
  std::vector<int> pickerSelection(
      const std::function<void(ScriptedBackend&)>& keys) {
    freshState();
    std::vector<int> recipes;
    script().key(Key::Enter);
    keys(script());
    script().key(Key::F8).then([&] { recipes = selected(); }).key(Key::CtrlX);
    EXPECT_EQ(run({"-K", collection}), 0);
    return recipes;
  }
  // The viewer started with selection options: the selection it starts
  // with, the first selected recipe shown and the counters.
  std::vector<int> preselection(std::vector<std::string> options) {
    freshState();
    std::vector<int> recipes;
    script().then([&] {
      recipes = selected();
      ASSERT_FALSE(recipes.empty());
      EXPECT_EQ(testIndex().currentRecipe, recipes[0]);
      char counters[32];
      std::snprintf(counters, sizeof counters, "   1\xB3%4d\xB3%4d\xB3%4d",
                    int(recipes.size()), recipes[0] + 1, total);
      EXPECT_EQ(SB::cells(61, 24, 19), counters);
    });
    script().key(Key::CtrlX);
    options.insert(options.begin(), "-K");
    options.push_back(collection);
    EXPECT_EQ(run(options), 0);
    return recipes;
  }
  // The recipe numbers of a batch index of the selection.
  std::vector<int> batchSelection(std::vector<std::string> options) {
    freshState();
    options.push_back("--output=index");
    options.push_back("--to=selection.txt");
    options.push_back(collection);
    EXPECT_EQ(run(options), 0);
    std::string index = readFile(dir + "/selection.txt");
    std::vector<int> recipes;
    // Each line: UNIX name (14 and a blank), file name (12 and a blank),
    // then the number.
    for (size_t at = index.find("\r\n"); at != std::string::npos;) {
      size_t end = index.find("\r\n", at + 2);
      std::string line = index.substr(
          at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
      if (line.size() > 32)
        recipes.push_back(std::stoi(line.substr(28, 4)) - 1);
      at = end;
    }
    return recipes;
  }
  void expectAgreement(const std::vector<int>& picked,
                       const std::vector<std::string>& options) {
    EXPECT_FALSE(picked.empty());
    EXPECT_EQ(preselection(options), picked);
    EXPECT_EQ(batchSelection(options), picked);
  }
  std::string corpus;      // empty when the corpus is not here
  std::string collection;  // the collection the viewer and the runs read
  int total = 526;         // its recipes
};

// The selection fixture: 44 recipes, CHOCOLATE in 6 headers, in the
// ingredients of 8 recipes and in 16 recipes in all; 16 keywords and one
// recipe without any.
class FixturePickerAgreement : public PickerAgreement {
 protected:
  void SetUp() override {
    PickerAgreement::SetUp();
    collection = selectionFixture();
    total = 44;
  }
};

// The Select Options menu from the list: up from its exit row to a method.
void selectMethod(ScriptedBackend& s, int up) {
  s.key(Key::CtrlO);
  for (int i = 0; i < up; ++i) s.key(Key::Up);
  s.key(Key::Enter);
}

void pickCode(ScriptedBackend& s, int code) {
  selectMethod(s, 2);
  s.key(Key::Home);
  for (int r = 1; r < code + 2; ++r) s.key(Key::Down);
  s.keys({Key::Enter, Key::F8});
}

void searchInMenu(ScriptedBackend& s, int methodSteps, const char* text) {
  selectMethod(s, 1);
  s.keys({Key::Up, Key::Up});
  for (int i = 0; i < methodSteps; ++i) s.key(Key::Enter);
  s.keys({Key::Down, Key::Enter}).text(text).key(Key::Enter);
}

TEST_F(PickerAgreement, CodeD) {
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  expectAgreement(pickerSelection([](SB& s) { pickCode(s, 3); }),
                  {"--codes=D"});
}

TEST_F(PickerAgreement, TheKeywordOfRecipesWithoutKeywords) {
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  // The corpus has no keyword lines: its one row is the no-keyword row.
  std::vector<int> picked = pickerSelection([](SB& s) {
    selectMethod(s, 3);
    s.keys({Key::Home, Key::Down, Key::Enter, Key::F8});
  });
  EXPECT_EQ(picked.size(), 526u);
  expectAgreement(picked, {"--keywords=(none)"});
}

TEST_F(PickerAgreement, ChocolateUnderEachMethod) {
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  const char* methods[] = {"header", "ingredients", "full"};
  std::vector<std::vector<int>> found;
  for (int m = 0; m < 3; ++m) {
    found.push_back(
        pickerSelection([m](SB& s) { searchInMenu(s, m, "chocolate"); }));
    expectAgreement(found.back(),
                    {std::string("--search=") + methods[m] + ":chocolate"});
  }
  // Each method finds its own set; every line is searched under full.
  EXPECT_NE(found[0], found[1]);
  for (int m = 0; m < 2; ++m) {
    EXPECT_LT(found[size_t(m)].size(), found[2].size());
    EXPECT_TRUE(std::includes(found[2].begin(), found[2].end(),
                              found[size_t(m)].begin(),
                              found[size_t(m)].end()));
  }
}

TEST_F(PickerAgreement, DessertsThatHoldChocolate) {
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  std::vector<int> desserts = pickerSelection([](SB& s) { pickCode(s, 3); });
  std::vector<int> chocolate =
      pickerSelection([](SB& s) { searchInMenu(s, 2, "chocolate"); });
  std::vector<int> picked;
  std::set_intersection(desserts.begin(), desserts.end(), chocolate.begin(),
                        chocolate.end(), std::back_inserter(picked));
  ASSERT_LT(picked.size(), desserts.size());
  ASSERT_LT(picked.size(), chocolate.size());
  expectAgreement(picked, {"--search=full:chocolate", "--codes=D"});
}

TEST_F(FixturePickerAgreement, CodeD) {
  std::vector<int> picked = pickerSelection([](SB& s) { pickCode(s, 3); });
  EXPECT_EQ(picked.size(), 13u);
  expectAgreement(picked, {"--codes=D"});
}

TEST_F(FixturePickerAgreement, AKeywordAndTheRecipesWithoutKeywords) {
  // The rows: baking .. winter (0-15) and the no-keyword row, last.
  std::vector<int> picked = pickerSelection([](SB& s) {
    selectMethod(s, 3);
    for (int row : {3, 16}) {  // chocolate, no keyword
      s.key(Key::Home);
      for (int r = 0; r <= row; ++r) s.key(Key::Down);
      s.key(Key::Enter);
    }
    s.key(Key::F8);
  });
  EXPECT_EQ(picked, (std::vector<int>{0, 15, 43}));
  expectAgreement(picked, {"--keywords=chocolate,(none)"});
}

TEST_F(FixturePickerAgreement, ChocolateUnderEachMethod) {
  const char* methods[] = {"header", "ingredients", "full"};
  const size_t counts[] = {6, 8, 16};
  std::vector<std::vector<int>> found;
  for (int m = 0; m < 3; ++m) {
    found.push_back(
        pickerSelection([m](SB& s) { searchInMenu(s, m, "chocolate"); }));
    EXPECT_EQ(found.back().size(), counts[m]) << methods[m];
    expectAgreement(found.back(),
                    {std::string("--search=") + methods[m] + ":chocolate"});
  }
  for (int m = 0; m < 2; ++m)
    EXPECT_TRUE(std::includes(found[2].begin(), found[2].end(),
                              found[size_t(m)].begin(),
                              found[size_t(m)].end()));
}

TEST_F(FixturePickerAgreement, DessertsThatHoldChocolate) {
  // A search in the menus replaces the selection; the options narrow it.
  std::vector<int> desserts = pickerSelection([](SB& s) { pickCode(s, 3); });
  std::vector<int> chocolate =
      pickerSelection([](SB& s) { searchInMenu(s, 2, "chocolate"); });
  std::vector<int> picked;
  std::set_intersection(desserts.begin(), desserts.end(), chocolate.begin(),
                        chocolate.end(), std::back_inserter(picked));
  EXPECT_EQ(picked.size(), 8u);
  expectAgreement(picked, {"--search=full:chocolate", "--codes=D"});
}

}  // namespace
