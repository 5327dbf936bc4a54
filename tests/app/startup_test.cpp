// The command line, the start-up sequence and shutdown: in-process through
// runProgram on the scripted console, and the built program run as a child
// for its exit statuses and messages.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "console/video.h"
#include "lists/search_menu.h"
#include "menus/output_menu.h"
#include "output/output_functions.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "select/text_search.h"
#include "tests/app/recipe_fixture.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// The usage tests compare the whole captured standard output with this text, leading blank lines
// and version line included, so a change of one character in the program's usage text must be made
// here too.
const std::string UsageText =
    "\n\nCUISINOR v2.33 --- 12-Nov-91\n"
    "\nUsage:  CUISINOR {<input file>} {<switch1> <switch2> ...}\n"
    "\nAll parameters are optional and can be if specified in any order."
    "\nSwitches must be preceeded by '-' or '/' ."
    "\n  -H = output on monochrome (Hercules) screen."
    "\n  -K = keyboard only (do not use mouse)."
    "\n  -M = output metric values (default is imperial)."
    "\n  -T = output as text only (supress ANSI escape sequences)."
    "\n"
    "\nProgrammer:  The Cuisinor developers  (https://cuisinor.invalid)\n";

// Gives each test a directory of its own, a small collection in it and the scripted console of
// ScreenTest. Tests queue script steps first and then call run, which plays them: a then step
// looks at the running program, and a key step moves it on.
class StartupTest : public ScreenTest {
 protected:
  // The two variables are cleared before ScreenTest::SetUp, so that values in the developer's own
  // environment cannot steer a test. Each change of the environment in these tests is followed by
  // rereadTestEnvironment.
  void SetUp() override {
    ::unsetenv("CSNRPATH");
    rereadTestEnvironment();
    ::unsetenv("CSNR_TEST_BUDGET");
    rereadTestEnvironment();
    ScreenTest::SetUp();
    dir = temporaryDirectory();
    // Three recipes: the first, with 30 rows, is longer than a page, so that PgDn has somewhere to
    // go, and the mixed case of the file name shows up a program that folds it.
    collection = writeFile(dir, "Mixed.Case.rcp", recipeSource({30, 4, 4}));
  }
  // Tests that set CSNRPATH or CSNR_TEST_BUDGET leave them set and rely on this to clear them,
  // also when a check has failed.
  void TearDown() override {
    ::unsetenv("CSNRPATH");
    rereadTestEnvironment();
    ::unsetenv("CSNR_TEST_BUDGET");
    rereadTestEnvironment();
    ScreenTest::TearDown();
  }
  int run(std::vector<std::string> args) {
    return runProgramWith(std::move(args));
  }
  // The screen as restoreScreen leaves it.
  void expectRestored() {
    // Twenty-five empty rows come out as 25 bare line ends, so one character left anywhere on the
    // screen fails this.
    EXPECT_EQ(SB::screenText(), std::string(25, '\n'));
    EXPECT_EQ(SB::attrAt(40, 12), 0x07);
    EXPECT_EQ(VideoHardware.blink, 1);
    // Starting from -1 makes a scr_get_cursor that stores nothing fail the two checks for 0.
    int16_t col = -1, row = -1;
    scr_get_cursor(&col, &row, 0);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    // 0x10 is the value seen while the viewer runs; finding it here would mean that the viewer's
    // cursor shape was left behind.
    EXPECT_NE(VideoHardware.cursorStart, 0x10);
    EXPECT_EQ(VideoHardware.biosMode, Startup.savedVideoMode);
    EXPECT_TRUE(script().released());
  }
  std::string dir;
  std::string collection;
};

// One row of the switch table: the switches given before the file name and the settings they must
// lead to. GoogleTest puts the name into the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct SwitchCase {
  const char* name;
  std::vector<std::string> switches;
  uint8_t metric, colourScreen, outputStyle;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchTest : public StartupTest,
                   public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, SetsTheSettings) {
  const SwitchCase& c = GetParam();
  std::vector<std::string> args = c.switches;
  args.push_back(collection);
  // The settings are copied by a script step while the viewer is up, and compared only after run
  // has returned.
  SettingsState seen;
  script().then([&] { seen = testProgram().settings; }).key(Key::CtrlX);
  EXPECT_EQ(run(args), 0);
  EXPECT_EQ(seen.metric, c.metric);
  EXPECT_EQ(seen.colourScreen, c.colourScreen);
  EXPECT_EQ(int(seen.outputStyle), c.outputStyle);
}

// Case does not matter, both switch signs work, and of "-Metric" the first letter is enough. -H
// clears colourScreen and sets style 1, while -T sets only the style to 0. So "-H -T" gives 0, 0
// and "-T -H" gives 0, 1: the later switch decides the style, and the screen stays monochrome
// either way.
INSTANTIATE_TEST_SUITE_P(
    Startup, SwitchTest,
    ::testing::Values(SwitchCase{"None", {}, 0, 1, 2},
                      SwitchCase{"DashLowerM", {"-m"}, 1, 1, 2},
                      SwitchCase{"SlashUpperM", {"/M"}, 1, 1, 2},
                      SwitchCase{"DashMetricWord", {"-Metric"}, 1, 1, 2},
                      SwitchCase{"Text", {"-t"}, 0, 1, 0},
                      SwitchCase{"Monochrome", {"/h"}, 0, 0, 1},
                      SwitchCase{"MonochromeThenText", {"-H", "-T"}, 0, 0, 0},
                      SwitchCase{"TextThenMonochrome", {"-T", "-H"}, 0, 0, 1},
                      SwitchCase{"AllOfThem", {"-k", "/m", "-T"}, 1, 1, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartupTest, UsageErrorsPrintTheUsageText) {
  // Three kinds of error: an unknown letter, a switch sign with no letter, and a second file name,
  // which is refused even after a valid switch.
  const std::vector<std::string> cases[] = {{"-x"},
                                            {"/q"},
                                            {"-"},
                                            {"/"},
                                            {collection, collection},
                                            {"-M", "one", "two"}};
  for (const auto& args : cases) {
    testing::internal::CaptureStdout();
    int status = run(args);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), UsageText) << args[0];
    EXPECT_EQ(status, 1);
    // No presents means that nothing was ever drawn: the command line is judged before the console
    // is used.
    EXPECT_EQ(script().presents(), 0);
  }
}

TEST_F(StartupTest, AnUnopenableFileEndsBeforeTheScreenIsUp) {
  struct Case {
    std::string name, reason;
  } cases[] = {{dir + "/missing.rcp", "No such file or directory"},
               // A folder may hold recipes of other formats; this one
               // holds none.
               {dir,
                "no file in the folder holds recipes in a known format "
                "(MealMaster, Cooklang, a web page or JSON with "
                "schema.org recipes)"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run({c.name});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nError opening input file\n");
    // The name as given and the system's reason, on a line of their own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cuisinor: " + c.name + ": " + c.reason + "\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(script().presents(), 0);
  }
}

// The collection itself is good, so the run gets past it and fails on the mask. CSNRPATH names a
// directory without one, and the message says "only" because no other place is tried once the
// variable is set.
TEST_F(StartupTest, AMissingScreenMaskEndsBeforeTheScreenIsUp) {
  ::setenv("CSNRPATH", dir.c_str(), 1);
  rereadTestEnvironment();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = run({collection});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nError opening screen mask\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cuisinor: " + dir +
                "/CUISINOR.EGA: No such file or directory\n"
                "cuisinor: data files are looked for in CSNRPATH (" +
                dir + ") only\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(script().presents(), 0);
}

TEST_F(StartupTest, ShowsTheFirstRecipeAndGivesTheScreenBack) {
  // Both fields are made non-empty beforehand, so that the checks for 0 in the script prove that
  // start-up clears them.
  testProgram().output.outputFileName[0] = 'x';
  testProgram().lists.search.searchText[0] = 'y';
  script()
      .then([&] {
        EXPECT_NE(SB::row(0).find("Recipe 0"), std::string::npos);
        EXPECT_EQ(SB::attrAt(1, 0), 0xE0);
        EXPECT_EQ(SB::row(1), "line 0.0");
        EXPECT_EQ(SB::cells(61, 24, 19), "   1\xB3   3\xB3   1\xB3   3");
        EXPECT_EQ(SB::attrAt(61, 24), 0x5E);
        EXPECT_EQ(VideoHardware.cursorStart, 0x10);
        // The viewer's pointer on the status row.
        EXPECT_TRUE(ms_pointer_visible());
        // The pointer is kept to the status row: 24 rows of 8 units lie above it, and 24 * 8 =
        // 192.
        EXPECT_EQ(MouseDriver.yMin, 192);
        EXPECT_EQ(testProgram().output.outputFileName[0], 0);
        EXPECT_EQ(testProgram().lists.search.searchText[0], 0);
        // The name is kept as given, case and all.
        EXPECT_EQ(testCollection().name, collection);
      })
      .key(Key::PgDn)
      .then([] { EXPECT_EQ(SB::row(1), "line 0.23"); })
      .key(Key::CtrlX);
  EXPECT_EQ(run({collection}), 0);
  // Nothing pending proves that each step ran; checks inside a then step that was never reached
  // would otherwise pass unnoticed.
  EXPECT_EQ(script().pending(), 0u);
  EXPECT_FALSE(testCollection().file.isOpen());
  EXPECT_FALSE(ms_pointer_visible());
  expectRestored();
}

// The back end does offer a mouse here, so it is the switch alone that keeps the program from it.
// The script ends with F8 instead of Ctrl-X, and the run still returns 0.
TEST_F(StartupTest, WithoutTheMouseNoMouseCallIsMade) {
  script().then([] {}).key(Key::F8);
  EXPECT_EQ(run({"-K", collection}), 0);
  EXPECT_EQ(ms_in_use(), 0);
  EXPECT_FALSE(script().mouseEnabled());
  EXPECT_EQ(MouseDriver.level, -1);
  EXPECT_EQ(MouseDriver.yMax, 199);
}

TEST_F(StartupTest, NoMouseReportedMeansKeyboardOnly) {
  // The assignment destroys the back end that the fixture installed, so the new one must be handed
  // to the console straight away, before anything else uses it.
  backend = std::make_unique<ScriptedBackend>(3, false);
  console_set_backend(backend.get());
  resetMouse(false);
  script().then([] { EXPECT_EQ(ms_in_use(), 0); }).key(Key::CtrlX);
  EXPECT_EQ(run({collection}), 0);
  EXPECT_EQ(MouseDriver.yMax, 199);
}

// No -H is given: BIOS mode 7, the monochrome text mode, is enough to lead to the same
// colourScreen and outputStyle as the switch. Title and status row then share attribute 0x70
// instead of the 0xE0 and 0x5E of the colour screen.
TEST_F(StartupTest, AMonochromeAdapterGivesTheMonochromeScreen) {
  backend = std::make_unique<ScriptedBackend>(7, true);
  console_set_backend(backend.get());
  resetVideo(7);
  script()
      .then([] {
        EXPECT_EQ(VideoHardware.biosMode, 7);
        EXPECT_EQ(testProgram().settings.colourScreen, 0);
        EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Monochrome);
        EXPECT_EQ(SB::attrAt(1, 0), 0x70);
        EXPECT_EQ(SB::attrAt(61, 24), 0x70);
        EXPECT_EQ(MouseDriver.cursorMask, 0x0F0F);
      })
      .key(Key::CtrlX);
  EXPECT_EQ(run({collection}), 0);
  // expectRestored compares the final mode with the saved one, so the saved one is pinned to 7
  // first.
  EXPECT_EQ(Startup.savedVideoMode, 7);
  expectRestored();
}

TEST_F(StartupTest, WithoutAFileNameTheDialogAsksAndEscEnds) {
  // Enter on the empty field counts as giving up, just like Esc: status 0, no collection name, and
  // the screen given back.
  for (KeyCode leave : {Key::Esc, Key::Enter}) {
    script()
        .then([] {
          EXPECT_NE(SB::row(14).find("\xB5 Enter recipe file name \xC6"),
                    std::string::npos);
          EXPECT_EQ(SB::cells(61, 24, 19), "    \xB3 --- WAIT --- ");
        })
        .key(leave);
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(testCollection().name.empty());
    expectRestored();
    // The second key must meet a program in its first state. The back end is installed again after
    // the reset, not before it.
    resetTestState();
    console_set_backend(backend.get());
  }
}

TEST_F(StartupTest, TheDialogOpensTheNamedFile) {
  // The field holds 32 characters: the name is given relative to the
  // current directory, as typed, case and all.
  std::filesystem::path before = std::filesystem::current_path();
  // The current directory belongs to the whole test process, so it is put back at the end for the
  // tests that follow.
  std::filesystem::current_path(dir);
  script()
      .text("Mixed.Case.rcp")
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(testCollection().name, "Mixed.Case.rcp");
        EXPECT_EQ(SB::row(1), "line 0.0");
        EXPECT_EQ(testIndex().recipeCount, 3);
      })
      .key(Key::CtrlX);
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(script().pending(), 0u);
  std::filesystem::current_path(before);
}

TEST_F(StartupTest, NoRoomForTheMaskBuffersIsFatalAtSiteOne) {
  // 100 is too little for the first allocation, so the failure comes at site 1, before any recipe
  // is read. The alert can still be shown, and the run ends with status 1 and a restored screen.
  resetAllocationBudget(100);
  script()
      .then([] {
        // A 33-character text: the box from column 20, the text from 23.
        EXPECT_EQ(SB::cells(23, 19, 33), "FATAL MEMORY ALLOCATION ERROR (1)");
        EXPECT_EQ(SB::attrAt(23, 19), alertAttribute);
      })
      .key(Key::Enter);
  EXPECT_EQ(run({collection}), 1);
  EXPECT_EQ(AllocationBudget.failedSite, 1);
  expectRestored();
}

TEST_F(StartupTest, ALoweredBudgetStopsTheScanWithTheFatalMessage) {
  // Recipes without keywords: the scan grows the start marks (site 3) and
  // the no-keyword row's recipe list (site 7) in turn; over six budgets a
  // byte apart both must be met.
  collection =
      writeFile(dir, "many.rcp", recipeSource(std::vector<int>(200, 1)));
  std::set<int> sites;
  // The budgets run from 600 to 605 and go in through the environment variable, the way they reach
  // the program from outside.
  for (int extra = 0; extra < 6; ++extra) {
    ::setenv("CSNR_TEST_BUDGET", std::to_string(600 + extra).c_str(), 1);
    rereadTestEnvironment();
    // Which site fails is known only after the run, so the script just keeps the alert's row, and
    // the number in it is compared with failedSite afterwards.
    std::string message;
    script().then([&] { message = SB::row(19); }).key(Key::Enter);
    EXPECT_EQ(run({collection}), 1);
    int site = AllocationBudget.failedSite;
    sites.insert(site);
    EXPECT_NE(message.find("FATAL MEMORY ALLOCATION ERROR (" +
                           std::to_string(site) + ")"),
              std::string::npos);
    expectRestored();
    resetTestState();
    console_set_backend(backend.get());
  }
  // Equality of the sets asks for two things: sites 3 and 7 were both met, and no other site
  // failed.
  EXPECT_EQ(sites, (std::set<int>{3, 7}));
}

TEST_F(StartupTest, AnIncompleteIndexIsReported) {
  std::string text;
  // 32800 bare headers are 33 more than 32767, the largest 16-bit signed number, at which the
  // index stops. The user is told and can go on with the part that was indexed, so the run still
  // ends with 0.
  for (int i = 0; i < 32800; ++i) text += ".RH\n";
  collection = writeFile(dir, "huge.rcp", text);
  script()
      .then([] {
        EXPECT_NE(SB::row(19).find("Too many recipes or keywords: only part of "
                                   "the file is indexed"),
                  std::string::npos);
      })
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(testIndex().recipeCount, 32767);
        // Each of the four status fields is 4 columns wide, with 3 bars between them: 4 * 4 + 3 =
        // 19. The five digits of 32767 do not fit, so it is shown as 32k.
        EXPECT_EQ(SB::cells(61, 24, 19), "   1\xB3 32k\xB3   1\xB3 32k");
      })
      .key(Key::End)
      .then([] {
        EXPECT_EQ(SB::cells(61, 24, 19), " 32k\xB3 32k\xB3 32k\xB3 32k");
      })
      .key(Key::CtrlX);
  EXPECT_EQ(run({collection}), 0);
}

TEST_F(StartupTest, AnAbsolutePathIsAFileNameNotASwitch) {
  // "/tmp/..." would read as the switch T; a path holds a second slash.
  script().then([] {}).key(Key::CtrlX);
  // A switch is also taken after the file name: "/M" has a single slash and sets metric. Had the
  // path been read as T, the style would be text and not Colour.
  EXPECT_EQ(run({collection, "/M"}), 0);
  EXPECT_EQ(testProgram().settings.metric, 1);
  EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Colour);
}

// --- The built program as a child process ---

struct ChildResult {
  // The exit status, or -1 when the child did not exit by itself, for instance when a signal ended
  // it. No expected status is -1, so a crash fails the test.
  int status;
  std::string out, err;
};

// Runs the program with standard input from /dev/null and its output
// captured; env is prefixed to the command.
ChildResult runChild(const std::string& args, const std::string& env = "") {
  std::string dir = temporaryDirectory();
  // The shell splits the command, so args and env must hold no blanks or special characters other
  // than those meant for it. The child runs in a fresh directory, where out and err are written,
  // and a relative path in args would be looked up there.
  std::string command = "cd " + dir + " && " + env + " " +
                        binaryPath("cuisinor") + " " + args +
                        " </dev/null >out 2>err";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir + "/out"),
          readFile(dir + "/err")};
}

TEST(ProgramTest, UsageAndFileErrorsGoToStandardOutputWithStatusOne) {
  std::string dir = temporaryDirectory();
  std::string file = writeFile(dir, "a.rcp", recipeSource({2}));
  struct Case {
    std::string args, out, err;
  } cases[] = {
      {"-x", UsageText, ""},
      {file + " " + file, UsageText, ""},
      {dir + "/none.rcp", "\nError opening input file\n",
       "cuisinor: " + dir + "/none.rcp: No such file or directory\n"},
      {"-Z " + dir + "/none.rcp", UsageText, ""},
  };
  for (const Case& c : cases) {
    ChildResult r = runChild(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST(ProgramTest, WithoutATerminalItSaysSoAndEnds) {
  // The file is good, so the run gets as far as needing a terminal; standard input is /dev/null
  // and the output goes to files. Only the word "terminal" is looked for, which leaves the wording
  // of the message free.
  std::string file =
      writeFile(temporaryDirectory(), "a.rcp", recipeSource({2}));
  ChildResult r = runChild(file);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("terminal"), std::string::npos);
}

}  // namespace
