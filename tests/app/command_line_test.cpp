// Reading the command line: long options, their values and combinations,
// the first problem deciding, and the one-letter switches beside them.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "tests/support/harness.h"

namespace {

// One row of the table: the arguments as typed after the program name, and what reading them must
// give. A new case is a new row; the test body stays the same.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  CommandLineResult result;
  // Compared in every row, not just the failing ones, so an empty string also demands that Run,
  // Help, Version and Usage leave the message empty.
  std::string message;  // for Error
  // Looks at the fields of the parsed line. Rows that only care about the result and the message
  // leave it null, and the test then skips it.
  std::function<void(const CommandLine&)> check = nullptr;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// Builds an argument vector as main would receive it, reads it into a new CommandLine and compares
// the result, the message and, where given, the fields. The EXPECT macros do not stop the test, so
// check runs even after a wrong result.
TEST_P(ParseTest, Reads) {
  const ParseCase& c = GetParam();
  // A copy, because the parameter is const and argv needs pointers to writable characters. It
  // lives until check has run, so anything in the parsed line that points into the arguments can
  // still be read there.
  std::vector<std::string> args = c.args;
  // The program name takes place 0. It must go in before the pointers are collected: inserting
  // later moves the strings and would leave argv pointing at the wrong text.
  args.insert(args.begin(), "cuisinor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The closing null that C promises at argv[argc]. It is not counted, since the count passed on
  // is args.size().
  argv.push_back(nullptr);
  CommandLine line;
  std::string message;
  EXPECT_EQ(readCommandLine(int(args.size()), argv.data(), line, message),
            c.result);
  EXPECT_EQ(message, c.message);
  if (c.check) c.check(line);
}

using R = CommandLineResult;
using F = OutputFunctionKind;
using M = SearchMethodKind;

// The first problem met decides: "--version --bogus" is an Error although --version came first.
// Combinations are judged only after reading, so "--unix --help" gives Help, while --unix without
// --output is otherwise an Error. One long option anywhere turns a bad switch or a second file
// from Usage into an Error with a message: "-x a" is Usage, "-x --bogus" names "-x". The lambda at
// the end makes the row names part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ParseTest,
    ::testing::Values(
        ParseCase{"Output",
                  {"--output=text", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // Whether an output was asked for is kept apart from which one: rows without
                    // --output expect this flag to be false.
                    EXPECT_TRUE(l.output);
                    EXPECT_EQ(l.function, F::Text);
                    EXPECT_STREQ(l.fileName, "a.rcp");
                    // With no --keywords, --codes or --search the selection counts as empty.
                    EXPECT_FALSE(l.selection.any());
                  }},
        ParseCase{"ValuesAsNextArguments",
                  {"--output", "index", "--group", "code", "--order=name",
                   "--to", "out file", "--unix", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // The same options work with the value after "=" or as the next argument, and
                    // both forms may be mixed on one line.
                    EXPECT_EQ(l.function, F::Index);
                    // The grouping is held as a number: "code" is 2 here and "keyword" is 1 in the
                    // ShoppingByKeyword row.
                    EXPECT_EQ(l.groupBy, 2);
                    EXPECT_EQ(l.orderBy, 2);
                    // The argument is taken whole, so a blank within a file name survives.
                    EXPECT_EQ(l.toFile, "out file");
                    EXPECT_TRUE(l.unixText);
                  }},
        ParseCase{"Selections",
                  {"--keywords=(none),Dessert", "--codes=SL,l",
                   "--search=full:  two   Words ", "--codes=S", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    const SelectionOptions& s = l.selection;
                    // Each --keywords option adds one list, and the commas split only within it.
                    // Here one option gives one list of two names, and "(none)" is kept in it like
                    // any other name.
                    ASSERT_EQ(s.keywords.size(), 1u);
                    EXPECT_EQ(s.keywords[0],
                              (std::vector<std::string>{"(none)", "Dessert"}));
                    // A second --codes does not widen the first set but adds another, in the order
                    // given: {SL, l}, then {S}.
                    ASSERT_EQ(s.codes.size(), 2u);
                    // Goes over every code, so a flag set by mistake fails as well as one that is
                    // missing.
                    for (int j = 0; j < RecipeCodeCount; ++j) {
                      // The places follow the list in the UnknownCode message, counted from 0: A
                      // is 0, L is 4, S is 7, SL is 8 and l is 11. Case matters, as "l" must set
                      // 11 and not 4, and "SL" must not be read as S and L.
                      EXPECT_EQ(s.codes[0][size_t(j)], j == 8 || j == 11) << j;
                      EXPECT_EQ(s.codes[1][size_t(j)], j == 7) << j;
                    }
                    // The value is split at the colon into method and text. In "  two   Words "
                    // the two leading blanks become one, the three in the middle become one, and
                    // the trailing one stays: runs are squeezed, but the ends are not trimmed.
                    ASSERT_EQ(s.searches.size(), 1u);
                    EXPECT_EQ(s.searches[0].method, M::Full);
                    // As the field holds it: capitals, single blanks.
                    EXPECT_EQ(s.searches[0].text, " TWO WORDS ");
                    // Selecting recipes does not by itself ask for an output.
                    EXPECT_FALSE(l.output);
                  }},
        ParseCase{"SwitchesBesideLongOptions",
                  {"-m", "--output=troff", "/T", "--", "-file.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // Switches are kept as typed and in order, with a dash or a slash alike. The
                    // "--" is not among them, for it only ends the options.
                    ASSERT_EQ(l.switches.size(), 2u);
                    EXPECT_STREQ(l.switches[0], "-m");
                    EXPECT_STREQ(l.switches[1], "/T");
                    // After "--" an argument is a file name even if it starts with a dash; before
                    // it, this one would be taken for a switch.
                    EXPECT_STREQ(l.fileName, "-file.rcp");
                  }},
        ParseCase{"UnknownOption",
                  {"--bogus", "a.rcp"},
                  R::Error,
                  "unknown option \"--bogus\" (see --help)"},
        ParseCase{"UnknownFunction",
                  {"--output=pdf", "a.rcp"},
                  R::Error,
                  "--output: unknown function \"pdf\" (text, printer, troff, "
                  "index, shopping, html, jsonld, cooklang or mealmaster)"},
        ParseCase{"UnknownCode",
                  {"--codes=D,d", "a.rcp"},
                  R::Error,
                  "--codes: unknown code \"d\" (the codes are A B C D L M O S "
                  "SL SP V l o, case counts)"},
        ParseCase{"EmptyKeyword",
                  {"--keywords=a,,b", "a.rcp"},
                  R::Error,
                  "--keywords: an empty keyword in \"a,,b\" (keywords are "
                  "separated by commas)"},
        ParseCase{"SearchWithoutText",
                  {"--search=full", "a.rcp"},
                  R::Error,
                  "--search: no text after the method (METHOD:TEXT)"},
        ParseCase{"SearchEmptyText",
                  {"--search=full:", "a.rcp"},
                  R::Error,
                  "--search: the search text is empty"},
        ParseCase{"SearchMethod",
                  {"--search=title:x", "a.rcp"},
                  R::Error,
                  "--search: unknown method \"title\" (header, ingredients or "
                  "full, then a colon and the text)"},
        // A UTF-8 text: the characters code page 437 has, in its capitals.
        ParseCase{"SearchInUtf8",
                  {"--search=header:pur\xC3\xA9"
                   "e \xC2\xBD",
                   "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // The two UTF-8 bytes of the small e with acute become the single byte 90 hex,
                    // its capital in code page 437, and the one-half sign becomes AB hex. The
                    // literals are split before "e" and "E" because those are hex digits and would
                    // otherwise be read as part of the escape.
                    ASSERT_EQ(l.selection.searches.size(), 1u);
                    EXPECT_EQ(l.selection.searches[0].text,
                              "PUR\x90"
                              "E \xAB");
                  }},
        // The euro sign: code page 437 has no cell for it.
        ParseCase{"SearchCharacters",
                  {"--search=full:5 \xE2\x82\xAC", "a.rcp"},
                  R::Error,
                  "--search: the search text may hold only the characters "
                  "from the blank to \"z\""},
        ParseCase{"SearchTooLong",
                  {"--search=header:" + std::string(33, 'x'), "a.rcp"},
                  R::Error,
                  "--search: the search text is longer than 32 characters"},
        ParseCase{"SearchOfThirtyTwo",
                  {"--search=header:" + std::string(32, 'x'), "a.rcp"},
                  R::Run,
                  ""},
        ParseCase{"Encodings",
                  {"--encoding=utf8", "--encoding", "latin1", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // A repeated --encoding replaces the earlier value, whereas a repeated --codes
                    // adds to it.
                    EXPECT_EQ(l.encoding, CollectionEncoding::Latin1);
                  }},
        ParseCase{"BadEncoding",
                  {"--encoding=latin9", "a.rcp"},
                  R::Error,
                  "--encoding: unknown encoding \"latin9\" (latin1, cp437 or "
                  "utf8)"},
        ParseCase{"BadGroup",
                  {"--output=index", "--group=title", "a"},
                  R::Error,
                  "--group: unknown grouping \"title\" (keyword or code)"},
        ParseCase{"BadOrder",
                  {"--output=index", "--order=code", "a"},
                  R::Error,
                  "--order: unknown order \"code\" (title or name)"},
        ParseCase{"UnixWithoutOutput",
                  {"--unix", "a.rcp"},
                  R::Error,
                  "--unix goes with --output"},
        ParseCase{"GroupOfText",
                  {"--output=text", "--group=code", "a.rcp"},
                  R::Error,
                  "--group goes with --output=index"},
        // The kitchen's options: a factor, servings, conversion, alone or
        // with an output, and the shopping list's grouping.
        ParseCase{"ScaleFactors",
                  {"--scale=3/2", "--convert", "--output=troff", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // A fraction is divided out: 3/2 is stored as the factor 1.5. The conversion
                    // is a flag of its own beside the mode, so the two can be given together.
                    EXPECT_EQ(l.scale.mode, ScaleMode::Factor);
                    EXPECT_DOUBLE_EQ(l.scale.factor, 1.5);
                    EXPECT_TRUE(l.scale.convert);
                    EXPECT_TRUE(l.scale.active());
                  }},
        ParseCase{"ScaleOneIsNoScale",
                  {"--scale", "1", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // The mode records that a factor was given, while active() tells whether there
                    // is anything to do. A factor of 1 without --convert changes nothing, so it is
                    // not active.
                    EXPECT_EQ(l.scale.mode, ScaleMode::Factor);
                    EXPECT_FALSE(l.scale.active());
                  }},
        ParseCase{"ServingsForTheViewer",
                  {"--servings=6", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // Servings are accepted without --output too. Only the number is stored here,
                    // with no factor worked out from it.
                    EXPECT_FALSE(l.output);
                    EXPECT_EQ(l.scale.mode, ScaleMode::Servings);
                    EXPECT_EQ(l.scale.servings, 6);
                  }},
        ParseCase{"BadScale",
                  {"--scale=0", "a.rcp"},
                  R::Error,
                  "--scale: \"0\" is no factor (a whole number, a decimal or "
                  "a fraction from 0.001 to 1000: 2, 0.5, 3/2)"},
        ParseCase{"ScaleWithUnits",
                  {"--scale=2x", "a.rcp"},
                  R::Error,
                  "--scale: \"2x\" is no factor (a whole number, a decimal "
                  "or a fraction from 0.001 to 1000: 2, 0.5, 3/2)"},
        ParseCase{"BadServings",
                  {"--servings=2.5", "a.rcp"},
                  R::Error,
                  "--servings: \"2.5\" is no number of servings (a whole "
                  "number from 1 to 1000)"},
        ParseCase{"ScaleAndServings",
                  {"--servings=4", "--scale=2", "a.rcp"},
                  R::Error,
                  "--scale and --servings cannot both be given"},
        ParseCase{"ConvertTakesNoValue",
                  {"--convert=metric", "a.rcp"},
                  R::Error,
                  "option \"--convert\" takes no value"},
        ParseCase{"ShoppingByKeyword",
                  {"--output=shopping", "--group=keyword", "a.rcp"},
                  R::Run,
                  "",
                  [](const CommandLine& l) {
                    // A shopping list accepts --group, but only by keyword: the next row shows the
                    // value "code" refused.
                    EXPECT_EQ(l.function, F::Shopping);
                    EXPECT_EQ(l.groupBy, 1);
                  }},
        ParseCase{"ShoppingByCode",
                  {"--output=shopping", "--group=code", "a.rcp"},
                  R::Error,
                  "--group=code goes with --output=index (a shopping list is "
                  "grouped by keyword)"},
        ParseCase{"ShoppingInOrder",
                  {"--output=shopping", "--order=title", "a.rcp"},
                  R::Error,
                  "--order goes with --output=index"},
        ParseCase{"TwoDestinations",
                  {"--output=index", "--to=x", "--to-printer", "a.rcp"},
                  R::Error,
                  "--to and --to-printer cannot both be given"},
        ParseCase{"EmptyFileName",
                  {"--output=index", "--to=", "a.rcp"},
                  R::Error,
                  "--to: no file name"},
        ParseCase{"OutputWithoutCollection",
                  {"--output=text"},
                  R::Error,
                  "--output needs a collection file"},
        ParseCase{"MissingValue",
                  {"a.rcp", "--to"},
                  R::Error,
                  "option \"--to\" needs a value"},
        ParseCase{"FlagWithValue",
                  {"--unix=yes"},
                  R::Error,
                  "option \"--unix\" takes no value"},
        // Any problem of a command line with long options is one line,
        // --help and --version included.
        ParseCase{"HelpFirst",
                  {"--help", "--bogus"},
                  R::Error,
                  "unknown option \"--bogus\" (see --help)"},
        ParseCase{"VersionFirst",
                  {"--version", "--bogus"},
                  R::Error,
                  "unknown option \"--bogus\" (see --help)"},
        ParseCase{"HelpBeforeACombination", {"--unix", "--help"}, R::Help, ""},
        ParseCase{"ErrorFirst",
                  {"--bogus", "--help"},
                  R::Error,
                  "unknown option \"--bogus\" (see --help)"},
        ParseCase{"Version", {"a.rcp", "--version"}, R::Version, ""},
        ParseCase{"SwitchErrorFirst",
                  {"-x", "--bogus"},
                  R::Error,
                  "unknown switch \"-x\" (the switches are -H, -K, -M and "
                  "-T; see --help)"},
        ParseCase{"OptionErrorFirst",
                  {"--bogus", "-x"},
                  R::Error,
                  "unknown option \"--bogus\" (see --help)"},
        ParseCase{"TwoFiles",
                  {"--output=text", "a", "b"},
                  R::Error,
                  "a second collection file \"b\" after \"a\" (one is read)"},
        ParseCase{"LoneDashBesideAnOption",
                  {"-", "--unix"},
                  R::Error,
                  "unknown switch \"-\" (the switches are -H, -K, -M and -T; "
                  "see --help)"},
        // Without long options: the usage text.
        ParseCase{"TwoFilesAlone", {"a", "-K", "b"}, R::Usage, ""},
        ParseCase{"UnknownSwitchAlone", {"-x", "a"}, R::Usage, ""},
        ParseCase{"LoneDash", {"-", "a"}, R::Usage, ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Runs the whole program instead of the reader alone, so that the exit status, both output streams
// and the use of the screen can be checked.
class ProgramOptionsTest : public ScreenTest {
 protected:
  // Takes the arguments without the program name and returns the exit status. The vector comes by
  // value, so the caller's table row stays intact when it is moved on.
  int run(std::vector<std::string> args) {
    return runProgramWith(std::move(args));
  }
};

// Status 0 goes with --version and 2 with a refused command line. Both streams are compared in
// full, so a message on the wrong one fails twice.
TEST_F(ProgramOptionsTest, HelpVersionAndBadOptionsEndBeforeTheScreen) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--version"}, 0, "CUISINOR v2.33\n", ""},
      {{"--codes=Q", "a.rcp"},
       2,
       "",
       "cuisinor: --codes: unknown code \"Q\" (the codes are A B C D L M O S "
       "SL SP V l o, case counts)\n"},
      {{"--output=text"},
       2,
       "",
       "cuisinor: --output needs a collection file\n"},
      // Nothing on standard output, where the output would have gone.
      {{"--output=text", "a.rcp", "b.rcp"},
       2,
       "",
       "cuisinor: a second collection file \"b.rcp\" after \"a.rcp\" (one "
       "is read)\n"},
      {{"--version", "--bogus"},
       2,
       "",
       "cuisinor: unknown option \"--bogus\" (see --help)\n"},
  };
  for (const Case& c : cases) {
    // GoogleTest allows one capture per stream at a time, so each one started here must be fetched
    // below before the next round begins.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(c.args), c.status) << c.args[0];
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.args[0];
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.args[0];
    // No frame was presented: the program ended before it drew anything.
    EXPECT_EQ(script().presents(), 0);
  }
}

// No argument reaches the terminal through a message as the commands it
// may hold, and a long one is cut to a line.
TEST_F(ProgramOptionsTest, MessagesShowTheControlsOfArgumentsAndCutLongOnes) {
  // An escape sequence that would set the title of a terminal window. In a message each control
  // character appears as a caret and the character 40 hex above it: 1B becomes "^[" and 07 becomes
  // "^G".
  const std::string title = "\x1B]2;X\x07";
  const std::string dir = temporaryDirectory();
  // A real collection, for the rows that must get past the command line and fail, or find nothing,
  // later on.
  const std::string collection = writeFile(dir, "k.rcp", ".RH s one M d\n");
  // Status 2 is a refused command line, 1 a file that cannot be opened, and 0 a run that merely
  // selects no recipes, though it too writes to standard error. In the last row the byte 9B hex
  // has its high bit set: it is shown as "M-" followed by the form of 1B, "^[". Its literal is
  // split because the "3" after it is a hex digit.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--output=text", title},
       1,
       "cuisinor: ^[]2;X^G: No such file or directory\n"},
      {{"--output=index", "--order=" + title, "a.rcp"},
       2,
       "cuisinor: --order: unknown order \"^[]2;X^G\" (title or name)\n"},
      {{"--output=index", "--keywords=" + title, "--to=" + dir + "/o.txt",
        collection},
       0,
       "cuisinor: " + collection +
           ": no keyword \"^[]2;X^G\"\n"
           "cuisinor: no recipes selected\n"},
      {{"--output=index", "--to=" + dir + "/no/" + title, collection},
       1,
       "cuisinor: " + dir + "/no/^[]2;X^G: No such file or directory\n"},
      {{"--\x9B"
        "31m",
        "a.rcp"},
       2,
       "cuisinor: unknown option \"--M-^[31m\" (see --help)\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(c.args), c.status) << c.args[0];
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.args[0];
  }
  // The list of functions after it is the table's.
  testing::internal::CaptureStderr();
  // Only the start of this message is compared, so a new output function does not break the test.
  EXPECT_EQ(run({"--output=" + title, "a.rcp"}), 2);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with".
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "cuisinor: --output: unknown function \"^[]2;X^G\" (text, ", 0),
            0u);
  // A value of 128 KiB: a line of its start and its end.
  testing::internal::CaptureStderr();
  // The name has 5 + 131072 + 7 = 131084 characters. The command line itself is valid, so the
  // failure comes from opening the file and the status is 1, not 2.
  EXPECT_EQ(
      run({"--output=text", "start" + std::string(128 << 10, 'x') + "end.rcp"}),
      1);
  const std::string err = testing::internal::GetCapturedStderr();
  // The limit covers the whole line: program name, shortened argument and reason.
  EXPECT_LT(err.size(), 160u) << err.size();
  EXPECT_EQ(err.rfind("cuisinor: startxxx", 0), 0u) << err.substr(0, 100);
  // The three dots stand where the middle was taken out. Start and end both remain, so the
  // extension can still be seen.
  EXPECT_NE(err.find("xxx...xxx"), std::string::npos) << err.substr(0, 200);
  EXPECT_NE(err.find("xxxend.rcp: File name too long\n"), std::string::npos)
      << err.substr(0, 200);
}

// Without a long option, a bad switch or a second file gives the usage text on standard output and
// status 1. That differs from the one-line message on standard error and status 2 that long
// options bring.
TEST_F(ProgramOptionsTest, SwitchesAloneKeepTheUsageText) {
  // The vectors are spelled out because the loop has to deduce one element type from the list,
  // which bare braces would not give it.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-x"}, std::vector<std::string>{"a", "b"}}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(args), 1) << args[0];
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\n\nCUISINOR v2.33 --- ", 0), 0u) << out;
    EXPECT_NE(out.find("\nUsage:  CUISINOR {<input file>}"), std::string::npos);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << args[0];
  }
}

TEST_F(ProgramOptionsTest, HelpNamesEveryOptionWithinEightyColumns) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(run({"--help"}), 0);
  std::string help = testing::internal::GetCapturedStdout();
  // The "=" belongs to the words searched for: it shows that the option takes a value, and it
  // keeps "--to=" from being satisfied by "--to-printer".
  for (const char* option :
       {"--keywords=",  "--codes=",     "--search=",
        "--output=",    "--group=",     "--order=",
        "--to=",        "--to-printer", "--unix",
        "--help",       "--version",    "--scale=FACTOR",
        "--servings=N", "--convert",    "shopping",
        "-H",           "-K",           "-M",
        "-T",           NoKeywordName,  "A B C D L M O S SL SP V l o",
        "--encoding="})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // Checks each line by its size in bytes, which equals its columns as long as the help is plain
  // ASCII.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 80u) << line;
}

// The help and the manual are drawn from the tables: every long option and
// every output function appears in both, so that a new row cannot be
// forgotten in either.
TEST(OptionTables, TheHelpAndTheManualNameEveryOptionAndFunction) {
  const std::string help = helpText();
  const std::string manual = readFile(sourcePath("man/cuisinor.1"));
  // Stops here if the manual could not be read or is empty. Otherwise every name below would be
  // reported as missing, which would hide the real cause.
  ASSERT_FALSE(manual.empty());
  // The manual writes a dash as \- and puts fonts around the names.
  const auto inManual = [&](const std::string& word) {
    // Writes the word as the manual source has it before searching: "--to" becomes "\-\-to".
    std::string roff;
    for (char c : word)
      roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return manual.find(roff) != std::string::npos;
  };
  // The names in the table carry no dashes, so they are added here for both searches.
  for (const std::string& name : longOptionNames()) {
    EXPECT_NE(help.find("--" + name), std::string::npos) << name;
    EXPECT_TRUE(inManual("--" + name)) << name;
  }
  // The help needs only the bare name. The manual may show a function in bold, as "\fBtext", or
  // within the option, as "\-\-output=text", and either form is enough.
  for (const OutputFunction& function : outputFunctions()) {
    EXPECT_NE(help.find(function.name), std::string::npos) << function.name;
    EXPECT_TRUE(manual.find(std::string("\\fB") + function.name) !=
                    std::string::npos ||
                inManual(std::string("--output=") + function.name))
        << function.name;
  }
}

}  // namespace
