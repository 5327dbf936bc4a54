// Shared test support: every process-wide table and setting back to its
// start, a scripted console installed, and process endings turned into
// ProcessEnded exceptions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/program_state.h"
#include "collection/progress.h"
#include "console/process.h"
#include "console/scripted.h"
#include "format/attributes.h"

// Every process-wide object back to its start (resetProgramState), the
// test's program made afresh, and process endings turned into ProcessEnded
// exceptions.
void resetTestState(uint8_t adapterMode = 3, bool mouse = true);

// The program of the test in progress, as the program's main would hold
// it: its environment read from the test's environment, its settings as
// the program starts with them.  resetTestState makes it afresh.
Program& testProgram();
inline Collection& testCollection() { return testProgram().collection; }
inline RecipeIndexState& testIndex() { return testCollection().index; }
// The test's program takes the environment of the process as it is now
// (after a test changed a variable), as a program started now would.
void rereadTestEnvironment();
// What the program's screens are given, and the list screens.
ScreenContext& testScreens();
ListContext& testLists();
// The start marks of the index as the collection format's documents them:
// the offset of each recipe's .RH line + 1, negative while deselected.
std::vector<int32_t> signedStartMarks();
// Empties the collection's tables without touching its file.
void resetTestIndex();
// The printer column the tests fill as a printer description would
// (empty after resetTestState), and one of its sequences replaced.
PrinterSequences& testPrinterSequences();
void setPrinterSequence(int kind, const std::string& sequence);
// The program's watcher of long work (the screen's).
inline const Progress& testProgress() { return testProgram().progress; }

// The source tree, the build tree, and the shared corpus (empty when absent).
std::string sourcePath(const std::string& relative);
std::string binaryPath(const std::string& relative);
std::string corpusCollection();
// A fresh temporary directory for one test, removed at exit.
std::string temporaryDirectory();
// Writes text into a file in dir; returns its path.
std::string writeFile(const std::string& dir, const std::string& name,
                      const std::string& text);
std::string readFile(const std::string& path);
// Moves the file's modification time a second on, as a later write would:
// a rewrite of the same size otherwise shows only where the clock is finer
// than the file system's timestamps.
void touchLater(const std::string& path);

// A test with a scripted console; `script` queues input.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs f; an ending of the process comes back as its status, else -1.
  int runUntilEnd(const std::function<void()>& f);
  // runProgram with the arguments after the program name; the exit status,
  // whether it returned or ended the process.
  int runProgramWith(std::vector<std::string> args);
  std::unique_ptr<ScriptedBackend> backend;
  ScriptedBackend& script() { return *backend; }
};
