/*
 * Prepares the shared program state for each output test and runs the output code against it.
 * Setup makes a fresh directory both the working and the data directory and loads the fixture
 * collection, so relative output names and CUISINOR.PRN are found there. A run then sets function,
 * destination and file name directly in the program's output options and calls startOutput,
 * passing by the menu. Tests that expect a message must queue its script beforehand. Golden
 * comparison stands apart and needs none of this state.
 */
#include "tests/output/output_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/layout.h"
#include "screen/settings.h"

// Mixes the cases the reader has to cope with: CRLF ends, a blank before the width, trailing
// blanks and a tab after <b>, comments between sequences, and a line after the eighth sequence
// that must be ignored.
const char TestPrinterFile[] =
    "; test printer: every sequence is visible\r\n"
    "  132 columns\r\n"
    "<INIT>\r\n"
    ";  the sequences, Normal first\r\n"
    "<n>\r\n"
    "<b>  \t\r\n"
    "; a comment between two sequences\r\n"
    "<i>\r\n"
    "<h>\r\n"
    "<t>\r\n"
    "<spare>\r\n"
    "<#>\r\n"
    "<s>\r\n"
    "this line is past the last sequence\r\n";

std::string outputFixturePath() {
  return sourcePath("tests/output/output.rcp");
}

void OutputTest::SetUp() {
  ScreenTest::SetUp();
  dir = temporaryDirectory();
  // Saved before the change, so that TearDown can return to it.
  previousDirectory = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  testProgram().settings.dataDirectory = dir;
  loadCollection(outputFixturePath(), "OUTPUT.RCP");
}

void OutputTest::TearDown() {
  std::filesystem::current_path(previousDirectory);
  ScreenTest::TearDown();
}

void OutputTest::loadCollection(const std::string& path,
                                const std::string& name) {
  // Lets tests load a second collection over the fixture; the index is reset too, so no recipes of
  // the old one remain.
  if (testCollection().file.isOpen()) testCollection().file.close();
  resetTestIndex();
  ASSERT_TRUE(testCollection().file.open(path.c_str())) << path;
  testCollection().name = name;
  scanCollection(testCollection(), testProgress());
  testIndex().currentRecipe = 0;
}

void OutputTest::deselect(std::initializer_list<int> recipes) {
  for (int r : recipes) {
    testIndex().selected[size_t(r)] = false;
  }
  // The selection count is kept apart from the flags and would be stale without this.
  countSelected(testIndex());
}

std::string OutputTest::runToFile(OutputFunctionKind function,
                                  const std::string& name) {
  startToFile(function, name);
  return readFile(dir + "/" + name);
}

void OutputTest::startToFile(OutputFunctionKind function,
                             const std::string& name) {
  testProgram().output.function = function;
  testProgram().output.destination = OutputDestinationKind::File;
  // Cuts a name that is too long for the option and still ends it with a zero byte.
  std::snprintf(testProgram().output.outputFileName,
                sizeof testProgram().output.outputFileName, "%s", name.c_str());
  startOutput(testScreens(), testProgram().output);
}

void OutputTest::writePrinterFile(const std::string& text) {
  writeFile(dir, "CUISINOR.PRN", text);
}

void expectGolden(const std::string& name, const std::string& bytes) {
  std::string path = sourcePath("tests/output/golden/" + name);
  if (std::getenv("CUISINOR_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  std::string expected = readFile(path);
  EXPECT_EQ(bytes.size(), expected.size()) << name;
  if (bytes == expected) return;
  size_t at = 0;
  // Stops at the first difference or at the end of the shorter text. If one is a prefix of the
  // other, its excerpt in the message is empty.
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
    ++at;
  ADD_FAILURE() << name << " differs from byte " << at << ": got \""
                << bytes.substr(at, 60) << "\", want \""
                << expected.substr(at, 60) << "\"";
}
