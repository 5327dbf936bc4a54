// Helpers of the output tests: the output fixture loaded as the collection,
// a working directory of its own for every test, one output run to a file,
// and golden files.
#pragma once

#include <string>

#include "menus/output_menu.h"
#include "output/output_functions.h"
#include "tests/support/harness.h"

// The fixture collection of these tests (8 recipes).
std::string outputFixturePath();

// A screen test that works in a fresh temporary directory (output file
// names are typed relative to it, as a user would), with the data files
// (CUISINOR.PRN) looked up there too, and the fixture loaded under the name
// "OUTPUT.RCP".
class OutputTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens and scans a collection; shown under `name`.
  void loadCollection(const std::string& path, const std::string& name);
  // Deselects the recipes given (0-based) and recounts.
  void deselect(std::initializer_list<int> recipes);
  // One run of startOutput to the file `name` in the working directory;
  // returns what the file holds afterwards.
  std::string runToFile(OutputFunctionKind function, const std::string& name);
  // The same run without reading the file afterwards (devices, FIFOs).
  void startToFile(OutputFunctionKind function, const std::string& name);
  // Writes CUISINOR.PRN into the working directory.
  void writePrinterFile(const std::string& text);
  std::string dir;

 private:
  std::string previousDirectory;
};

// Compares bytes with tests/output/golden/<name>; with CUISINOR_UPDATE_GOLDEN
// set, writes the file instead.
void expectGolden(const std::string& name, const std::string& bytes);

// The test printer description: width, init text and eight sequences made
// of visible marks, so that golden files show where each kind begins.
extern const char TestPrinterFile[];
