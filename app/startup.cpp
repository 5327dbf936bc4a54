// Program entry, start-up and shutdown.  Messages of the command line and
// the screen mask go to standard output before anything is drawn: the
// terminal back end takes the terminal over only when the screen is first
// shown, so every early ending leaves the terminal as it was.
//
// Test aid: the environment variable CSNR_TEST_BUDGET, when set to a number,
// replaces the allocation budget of the collection tables (in bytes) just
// before the collection is indexed, so that tests reach the fatal
// allocation path at a chosen site.
#include "app/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program_state.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/terminal.h"
#include "console/video.h"
#include "menus/options_menu.h"
#include "output/output_options.h"
#include "screen/screen_attributes.h"
#include "screen/screen_mask.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "select/text_search.h"

StartupState Startup;

void resetStartup() { Startup = StartupState(); }

namespace {

// An argument that starts with "/" is a switch unless it is a path: it holds
// a second "/" or names something that exists.
bool isSwitch(const char* argument) {
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  if (std::strchr(argument + 1, '/')) return false;
  struct stat info;
  return argument[1] == 0 || ::stat(argument, &info) != 0;
}

void applySwitch(const char* argument) {
  unsigned char letter = static_cast<unsigned char>(argument[1]);
  if (letter >= 'a' && letter <= 'z')
    letter = static_cast<unsigned char>(letter - 'a' + 'A');
  switch (letter) {
    case 'H':
      scr_set_mode(7);
      Settings.colourScreen = 0;
      Settings.outputStyle = OutputStyle::Monochrome;
      break;
    case 'K':
      Settings.mouse = 0;
      break;
    case 'M':
      Settings.metric = 1;
      break;
    case 'T':
      Settings.outputStyle = OutputStyle::Text;
      break;
    default:
      printUsage();
  }
}

// The back end: the one a caller installed (tests), else the terminal when
// standard input and output are terminals.  Video memory starts as the
// adapter the back end reports; without one it is decided by NO_COLOR.
ConsoleBackend* setUpConsole(bool& triedTerminal) {
  triedTerminal = false;
  ConsoleBackend* backend = console_backend();
  if (!backend && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    triedTerminal = true;
    backend = createTerminalBackend();
  }
  if (backend) {
    resetVideo(backend->adapterMode());
    console_set_backend(backend);
  } else {
    const char* noColour = std::getenv("NO_COLOR");
    resetVideo(noColour && *noColour ? 7 : 3);
  }
  return backend;
}

void applyTestBudget() {
  const char* text = std::getenv("CSNR_TEST_BUDGET");
  if (!text || !*text) return;
  char* end = nullptr;
  unsigned long long limit = std::strtoull(text, &end, 10);
  if (end && *end == 0) resetAllocationBudget(size_t(limit));
}

// The switches in order, and the collection file named, if any.
const char* readCommandLine(int argc, char** argv) {
  const char* fileName = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (isSwitch(argv[i])) {
      applySwitch(argv[i]);
    } else if (fileName) {
      printUsage();
    } else {
      fileName = argv[i];
    }
  }
  return fileName;
}

// Opens the collection named on the command line as the CollectionFile.
void openNamedCollection(const char* fileName) {
  CollectionFileName = fileName;
  if (!CollectionFile.open(fileName)) {
    std::fputs("\nError opening input file\n", stdout);
    endProcess(1);
  }
}

}  // namespace

int runProgram(int argc, char** argv) {
  installProgramHandlers();
  bool triedTerminal;
  ConsoleBackend* backend = setUpConsole(triedTerminal);

  // A monochrome adapter cannot take the colour text mode: it stays in 7,
  // which the screen-mask loader then reads back as a monochrome screen.
  Startup.savedVideoMode = scr_get_mode();
  scr_set_mode(Startup.savedVideoMode == 7 ? 7 : 3);

  const char* fileName = readCommandLine(argc, argv);
  const char* path = std::getenv("CSNRPATH");
  Settings.dataDirectory = path ? path : "";

  CollectionFileName.clear();
  if (fileName) openNamedCollection(fileName);

  if (!backend) {
    if (!triedTerminal)
      std::fputs("cuisinor: standard input and output must be a terminal\n",
                 stderr);
    endProcess(1);
  }

  if (loadScreenMask() != 0) fatalAllocationError(AllocationSite::ScreenMask);
  setActivityTag(ActivityTag::Wait);
  scr_hide_cursor();
  scr_set_cursor(0, 1, 0);
  TextSearch.searchText[0] = 0;
  OutputOptions.outputFileName[0] = 0;
  if (Settings.mouse) {
    Settings.mouse = ms_reset();
    if (Settings.mouse) ms_preset(1);
  }
  if (Settings.mouse) ms_show(0);

  if (!fileName && !loadRecipeFile(10, 3, 0)) {
    restoreScreen();
    endProcess(0);
  }

  applyTestBudget();
  indexCollection();
  firstRecipe();
  if (Settings.mouse) ms_show(1);
  runMainLoop();

  releaseCollection();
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

void restoreScreen() {
  if (Settings.mouse) ms_show(0);
  scr_set_mode(Startup.savedVideoMode);
  scr_clear_screen(normalAttribute);
  scr_set_blink(1);
  scr_set_cursor(0, 0, 0);
  scr_show_cursor(0);
  console_release();
}
