// What the benchmarks share: copies of the real collection in a temporary
// folder, timing of a function or of a shell command, and the ratio against
// a Unix peer taken from alternating runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/program.h"
#include "collection/progress.h"

// The corpus repeated `copies` times in a fresh temporary folder, removed
// when the object goes.  file is empty when there is no corpus.
struct CorpusCopies {
  std::filesystem::path dir;
  std::string file;

  explicit CorpusCopies(int copies = 50, const char* name = "collection50.rcp");
  ~CorpusCopies();
  CorpusCopies(const CorpusCopies&) = delete;
  CorpusCopies& operator=(const CorpusCopies&) = delete;
  bool ready() const { return !file.empty(); }
};

double millisecondsOf(const std::function<void()>& run);
// Runs a shell command and returns the first number it prints, or -1.
int countFromCommand(const std::string& command);
// Runs a shell command; aborts when it fails (a benchmark without its
// yardstick means nothing).
void runCommand(const std::string& command);
// A file name quoted for the shell.
std::string shellQuoted(const std::string& text);

// The best time of each side over alternating rounds, so that a busy
// machine slows both alike; prints them and their ratio.  Returns the ratio.
// `after` runs untimed after each of our runs (to release what it built).
double printBestRatio(const std::string& ours, const std::function<void()>& run,
                      const std::string& peer,
                      const std::function<void()>& peerRun, int rounds = 15,
                      const std::function<void()>& after = {});

// The program the benchmarks work on, as main would hold it, and the parts
// its screens are given.  resetBenchProgram makes it afresh.
Program& benchProgram();
void resetBenchProgram();
inline Collection& benchCollection() { return benchProgram().collection; }
inline RecipeIndexState& benchIndex() { return benchCollection().index; }
inline const Progress& benchProgress() { return benchProgram().progress; }
ScreenContext& benchScreens();
ListContext& benchLists();
// Empties the collection's tables without touching its file.
void resetBenchIndex();
