// Program entry, start-up and shutdown.  The command line is read first;
// with --output the run goes on without a screen (app/batch.h).  Messages
// of the command line and the screen mask go to standard output before
// anything is drawn, each followed on standard error by a line that names
// the file and the reason: the terminal back end takes the terminal over
// only when the screen is first shown, so every early ending leaves the
// terminal as it was.
//
// Test aid: the environment variable CSNR_TEST_BUDGET, when set to a number,
// replaces the allocation budget of the collection tables (in bytes) just
// before the collection is indexed, so that tests reach the fatal
// allocation path at a chosen site.
#include "app/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/kitchen_keys.h"
#include "app/program.h"
#include "app/program_state.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "console/backend.h"
#include "console/environment.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/version.h"
#include "console/video.h"
#include "console/visible_text.h"
#include "menus/menu_box.h"
#include "menus/options_menu.h"
#include "run/batch.h"
#include "run/command_line.h"
#include "run/open_collection.h"
#include "screen/screen_attributes.h"
#include "screen/screen_mask.h"
#include "screen/status_line.h"
#include "terminal/terminal.h"

StartupState Startup;

void resetStartup() { Startup = StartupState(); }

namespace {

// The back end: the one a caller installed (tests), else the terminal when
// standard input and output are terminals.  Video memory starts as the
// adapter the back end reports; without one it is decided by NO_COLOR.
ConsoleBackend* setUpConsole(const Environment& environment,
                             bool& triedTerminal) {
  triedTerminal = false;
  ConsoleBackend* backend = console_backend();
  if (!backend && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    triedTerminal = true;
    backend = createTerminalBackend(environment);
  }
  if (backend) {
    resetVideo(backend->adapterMode());
    console_set_backend(backend);
  } else {
    resetVideo(environment.noColour ? 7 : 3);
  }
  return backend;
}

// Opens the collection named on the command line; the specified message on
// standard output, and the name and the reason on standard error, when it
// cannot be opened.
// A file or folder of another format is converted (run/open_collection.h);
// the recipes it passed over are returned, to be said on the screen.
std::vector<std::string> openNamedCollection(Collection& collection,
                                             const char* fileName,
                                             const Environment& environment) {
  collection.name = fileName;
  const OpenedCollection opened =
      openCollectionNamed(fileName, collection.file, collection.made,
                          environment.temporaryDirectory);
  if (!opened.opened) {
    std::fputs("\nError opening input file\n", stdout);
    std::fflush(stdout);
    printProblem(opened.problem.empty()
                     ? shownValue(fileName) + ": " + fileErrorText(opened.error)
                     : opened.problem);
    endProcess(1);
  }
  return opened.warnings;
}

// Ends after a text written to standard output: status 0 when all of it
// went out, else 1 and why (a full disk, a standard output that was closed
// at start and is held on /dev/null).
[[noreturn]] void endAfterWriting(bool closedAtStart) {
  errno = 0;
  int error = 0;
  if (closedAtStart)
    error = EBADF;
  else if (std::fflush(stdout) != 0 || std::ferror(stdout))
    error = errno != 0 ? errno : EIO;
  if (error != 0) {
    printProblem(std::string("standard output: ") + std::strerror(error));
    endProcess(1);
  }
  endProcess(0);
}

// What the command line asks before anything else is done: the usage text,
// the help, the version, or a bad long option end the program here.
void answerCommandLine(CommandLineResult result, const std::string& message,
                       const StandardDescriptors& standard) {
  switch (result) {
    case CommandLineResult::Run:
      return;
    case CommandLineResult::Usage:
      printUsage();
    case CommandLineResult::Error:
      printProblem(message);
      endProcess(2);
    case CommandLineResult::Help:
      printHelp();
      endAfterWriting(standard.closed[1]);
    case CommandLineResult::Version:
      printVersion();
      endAfterWriting(standard.closed[1]);
  }
}

// The switches applied to the screen's settings; -H makes the screen
// monochrome and -K leaves the mouse alone.
void applySwitches(const Switches& switches, SettingsState& settings) {
  if (switches.monochrome) {
    scr_set_mode(7);
    settings.colourScreen = 0;
  }
  if (switches.style) settings.outputStyle = *switches.style;
  if (switches.metric) settings.metric = 1;
  if (switches.keyboardOnly) ms_stop_using();
}

}  // namespace

int runProgram(int argc, char** argv) {
  Program program;
  // Before anything is opened: no file may take a standard descriptor's
  // number.
  program.standard = holdStandardDescriptors();
  program.environment = readEnvironment();
  return runProgram(program, argc, argv);
}

int runProgram(Program& program, int argc, char** argv) {
  installProgramHandlers();
  CommandLine line;
  std::string message;
  answerCommandLine(readCommandLine(argc, argv, line, message), message,
                    program.standard);
  startProgramSettings(program, program.environment);
  if (line.output)
    return runBatch(line, program.environment, program.standard.closed[1]);

  SettingsState& settings = program.settings;
  Collection& collection = program.collection;
  bool triedTerminal;
  ConsoleBackend* backend = setUpConsole(program.environment, triedTerminal);

  // A monochrome adapter cannot take the colour text mode: it stays in 7,
  // which the screen-mask loader then reads back as a monochrome screen.
  Startup.savedVideoMode = scr_get_mode();
  scr_set_mode(Startup.savedVideoMode == 7 ? 7 : 3);
  const Switches switches = readSwitches(line);
  applySwitches(switches, settings);

  collection.name.clear();
  collection.encoding = line.encoding;
  std::vector<std::string> passedOver;
  if (line.fileName)
    passedOver =
        openNamedCollection(collection, line.fileName, program.environment);

  if (!backend) {
    if (!triedTerminal)
      printProblem(
          "the viewer needs a terminal: standard input and output must be "
          "one (--output writes without one)");
    endProcess(1);
  }

  if (loadScreenMask(settings) != 0)
    fatalAllocationError(AllocationSite::ScreenMask);
  setActivityTag(ActivityTag::Wait);
  scr_hide_cursor();
  scr_set_cursor(0, 1, 0);
  program.lists.search.searchText[0] = 0;
  program.output.outputFileName[0] = 0;
  if (!switches.keyboardOnly && ms_reset()) ms_preset(1);
  if (ms_in_use()) ms_show(0);

  ScreenContext ui = program.screens();
  if (!line.fileName && !loadRecipeFile(ui, 10, 3, 0)) {
    restoreScreen();
    endProcess(0);
  }

  applyTestBudget(program.environment);
  std::vector<std::string> unknownKeywords;
  std::string problem;
  bool scaled;
  {
    const ExitKeysWatch watch;
    indexCollection(collection, program.progress);
    // Names of keywords that the collection lacks select nothing; the
    // screen says nothing of them.
    applySelection(collection, line.selection, program.progress,
                   unknownKeywords);
    // The scale of the command line, before the first recipe is shown.
    scaled = applyScale(collection, program.kitchen, line.scale,
                        program.environment.temporaryDirectory,
                        program.progress, problem);
  }
  if (!scaled) pressKeyBox(18, problem.substr(0, 70).c_str());
  firstRecipe(program);
  if (!passedOver.empty()) {
    reportPassedOver(passedOver);
    drawViewport(program);
  }
  showScaleStatus(program);
  if (ms_in_use()) ms_show(1);
  runMainLoop(program);

  releaseCollection(collection);
  restoreScreen();
  return 0;
}

void printUsage() {
  std::printf("\n\n%s --- %s\n", VersionText, DateText);
  std::fputs("\nUsage:  CUISINOR {<input file>} {<switch1> <switch2> ...}\n",
             stdout);
  std::fputs(
      "\nAll parameters are optional and can be if specified in any order.",
      stdout);
  std::fputs("\nSwitches must be preceeded by '-' or '/' .", stdout);
  std::fputs("\n  -H = output on monochrome (Hercules) screen.", stdout);
  std::fputs("\n  -K = keyboard only (do not use mouse).", stdout);
  std::fputs("\n  -M = output metric values (default is imperial).", stdout);
  std::fputs("\n  -T = output as text only (supress ANSI escape sequences).",
             stdout);
  std::fputs("\n", stdout);
  std::printf("\nProgrammer:  %s  (%s)\n", CreditName, CreditAddress);
  endProcess(1);
}

namespace {

// An exit key among the keys typed and not yet read ends the program.
void endOnAnExitKey() {
  const std::deque<uint8_t>& bytes = KeyboardQueue.bytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    KeyCode key = bytes[i];
    if (bytes[i] == 0) {
      if (i + 1 == bytes.size()) break;  // the rest comes later
      key = KeyCode(-bytes[++i]);
    }
    if (key == Key::F8 || key == Key::CtrlX) {
      ConsoleLink.whileBusy = nullptr;
      resetKeyboard();
      restoreScreen();
      endProcess(0);
    }
  }
}

}  // namespace

ExitKeysWatch::ExitKeysWatch() : previous_(ConsoleLink.whileBusy) {
  ConsoleLink.whileBusy = endOnAnExitKey;
}

ExitKeysWatch::~ExitKeysWatch() { ConsoleLink.whileBusy = previous_; }

void restoreScreen() {
  if (ms_in_use()) ms_show(0);
  scr_set_mode(Startup.savedVideoMode);
  scr_clear_screen(normalAttribute);
  scr_set_blink(1);
  scr_set_cursor(0, 0, 0);
  scr_show_cursor(0);
  console_release();
}
