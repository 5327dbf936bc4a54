/*
 * Keeps one replaceable program object for the tests and hands out that program, its screens and
 * its lists. A reset destroys it, restores the process-wide state and builds a new one; the
 * accessors build one on demand if none exists. A process ending travels as an exception from the
 * installed handler to runUntilEnd, which turns it back into a status. The remaining helpers
 * locate, create and alter files.
 */
#include "tests/support/harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/program_state.h"
#include "app/startup.h"
#include "collection/recipe_names.h"
#include "console/backend.h"

namespace {
void throwEnding(int status) { throw ProcessEnded{status}; }

// The test's program and what its screens are given; remade by every
// resetTestState.
struct TestProgram {
  // Members are initialised in declaration order, so program must stay declared before ui, and ui
  // before lists, because each is built from the earlier ones.
  TestProgram() : ui(program.screens()), lists{ui, program.lists} {
    program.environment = readEnvironment();
    startProgramSettings(program, program.environment);
  }
  Program program;
  ScreenContext ui;
  ListContext lists;
};
std::unique_ptr<TestProgram> Current;
PrinterSequences TestPrinter;
}  // namespace

PrinterSequences& testPrinterSequences() { return TestPrinter; }

void setPrinterSequence(int kind, const std::string& sequence) {
  if (kind >= 0 && kind < 8) TestPrinter.kind[kind] = sequence;
}

void resetTestState(uint8_t adapterMode, bool mouse) {
  // The tables first, while the allocator still counts them.
  Current.reset();
  resetProgramState(adapterMode, mouse);
  setEndProcessHandler(throwEnding);
  Current = std::make_unique<TestProgram>();
  TestPrinter = PrinterSequences();
}

Program& testProgram() {
  if (!Current) Current = std::make_unique<TestProgram>();
  return Current->program;
}

std::vector<int32_t> signedStartMarks() {
  const RecipeIndexState& index = testIndex();
  std::vector<int32_t> marks;
  for (RecipeNumber r = 0; r < index.recipeCount; ++r) {
    // Adding 1 keeps the sign meaningful at offset 0: a recipe there gives 1 when selected and -1
    // when not, where a bare 0 would show no difference.
    const int32_t mark = recipeOffset(index, r) + 1;
    marks.push_back(isSelected(index, r) ? mark : -mark);
  }
  return marks;
}

void rereadTestEnvironment() {
  Program& program = testProgram();
  program.environment = readEnvironment();
  startProgramSettings(program, program.environment);
}

void resetTestIndex() {
  Collection& c = testCollection();
  releaseRecipeIndex(c.index);
  releaseRecipeNames(c.nameKeys);
  releaseKeywordTable(c.keywords);
  releaseDisplayLineTable(c.rows);
}

ScreenContext& testScreens() {
  // Called only so that Current exists before it is dereferenced.
  testProgram();
  return Current->ui;
}

ListContext& testLists() {
  testProgram();
  return Current->lists;
}

std::string sourcePath(const std::string& relative) {
  return std::string(CUISINOR_SOURCE_DIR) + "/" + relative;
}

std::string binaryPath(const std::string& relative) {
  return std::string(CUISINOR_BINARY_DIR) + "/" + relative;
}

std::string corpusCollection() {
  std::string path = sourcePath("../shared/corpus/collection.rcp");
  return std::filesystem::exists(path) ? path : std::string();
}

std::string temporaryDirectory() {
  static int counter = 0;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string name = "cuisinor-test-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++);
  std::filesystem::path dir = base / name;
  // Process ids can recur, so a directory left by an earlier run may already bear this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  static std::vector<std::filesystem::path> made;
  // Constructed after made, so destroyed before it at exit, while the list is still usable. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  static struct Cleaner {
    ~Cleaner() {
      for (auto& d : made) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
      }
    }
  } cleaner;
  made.push_back(dir);
  return dir.string();
}

std::string writeFile(const std::string& dir, const std::string& name,
                      const std::string& text) {
  std::string path = dir + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void touchLater(const std::string& path) {
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_sec += 1;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void ScreenTest::SetUp() {
  resetTestState();
  backend = std::make_unique<ScriptedBackend>();
  console_set_backend(backend.get());
}

void ScreenTest::TearDown() {
  // Detached before the fixture, which owns the backend, is destroyed, so the console keeps no
  // pointer to a freed object.
  console_set_backend(nullptr);
  resetTestState();
}

int ScreenTest::runUntilEnd(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProcessEnded& e) {
    return e.status;
  }
  return -1;
}

int ScreenTest::runProgramWith(std::vector<std::string> args) {
  args.insert(args.begin(), "cuisinor");
  std::vector<char*> argv;
  // The pointers are taken after the insert, which may move the strings. For one argument argc is
  // 2 and argv has 3 entries, the last null.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int returned = -1;
  int ended = runUntilEnd([&] {
    returned = runProgram(testProgram(), int(args.size()), argv.data());
  });
  return ended >= 0 ? ended : returned;
}
