#include "tests/support/harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/settings.h"
#include "app/status_line.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/attributes.h"
#include "format/layout.h"
#include "output/index.h"
#include "output/output_options.h"
#include "output/printer.h"
#include "select/code_select.h"
#include "select/keyword_select.h"
#include "select/recipe_codes.h"
#include "select/recipe_list.h"
#include "select/text_search.h"

namespace {
void throwEnding(int status) { throw ProcessEnded{status}; }
}  // namespace

void resetProgramState(uint8_t adapterMode, bool mouse) {
  if (CollectionFile.isOpen()) CollectionFile.close();
  CollectionFileName.clear();
  releaseDisplayLineTable();
  resetRecipeIndex();
  resetAllocationBudget();
  resetVideo(adapterMode);
  resetKeyboard();
  resetMouse(mouse);
  resetSettings();
  resetStatusLine();
  resetLayoutState();
  resetAttributeTable();
  resetViewer();
  resetRecipeCodeTable();
  resetRecipeList();
  resetKeywordPicker();
  resetCodePicker();
  resetTextSearch();
  resetOutputOptions();
  resetPrinterDescription();
  resetIndexOptions();
  setEndProcessHandler(throwEnding);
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
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  static std::vector<std::filesystem::path> made;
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

void ScreenTest::SetUp() {
  resetProgramState();
  backend = std::make_unique<ScriptedBackend>();
  console_set_backend(backend.get());
}

void ScreenTest::TearDown() {
  console_set_backend(nullptr);
  resetProgramState();
}

int ScreenTest::runUntilEnd(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProcessEnded& e) {
    return e.status;
  }
  return -1;
}
