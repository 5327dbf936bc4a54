// What the program takes from its environment, read in one place when it
// starts and passed to what needs it; and where its data files are found.
#pragma once

#include <optional>
#include <string>

struct Environment {
  std::string dataDirectory;       // CSNRPATH: the data files' folder
  std::string printCommand;        // CSNRPRINTER: receives printer output
  std::string temporaryDirectory;  // TMPDIR
  std::string visual;              // VISUAL, then EDITOR: the user's editor
  std::string editor;
  std::string terminalType;  // TERM
  bool noColour = false;     // NO_COLOR set and not empty
  // CSNR_TEST_BUDGET: the memory budget of the collection tables (a test
  // aid).
  std::optional<std::string> testBudget;
};

// The environment of the process as it is now.
Environment readEnvironment();

// The path of a data file ("CUISINOR.EGA", "CUISINOR.H1", "CUISINOR.PRN"):
// in dataDirectory (CSNRPATH) when it is not empty; without it the current
// directory when the file is there, else the data directory the program
// was built or installed with.
std::string dataFilePath(const std::string& dataDirectory, const char* name);
// Where data files are looked for, in that order, for messages.
std::string dataFilePlaces(const std::string& dataDirectory);
