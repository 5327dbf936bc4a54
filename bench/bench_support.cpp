/*
 * Writes the scratch collections, times functions and shell commands, and holds the one program
 * instance that the benchmarks share. The instance is built on the first call of an accessor and
 * kept in Current, so all accessors reach the same collection and settings. Replacing it makes
 * references obtained earlier invalid.
 */
#include "bench/bench_support.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "collection/recipe_names.h"

CorpusCopies::CorpusCopies(int copies, const char* name) {
  std::ifstream in(CUISINOR_CORPUS, std::ios::binary);
  if (!in) return;
  std::string corpus((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
  // A writable array, since mkdtemp puts the final name in place of the X's.
  char pattern[] = "/tmp/cuisinor-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return;
  // Set before anything is written, so the destructor removes the folder even when writing fails.
  dir = pattern;
  std::string path = (dir / name).string();
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < copies; ++i) out << corpus;
  out.close();
  // Checked after close, which flushes: a full disk leaves file empty and ready() false.
  if (out) file = path;
}

CorpusCopies::~CorpusCopies() {
  if (dir.empty()) return;
  std::error_code ec;
  // With an error code, a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(dir, ec);
}

double millisecondsOf(const std::function<void()>& run) {
  auto begin = std::chrono::steady_clock::now();
  run();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

int countFromCommand(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  int count = -1;
  // The exit status is not looked at: grep -c exits with 1 when nothing matches, yet its printed 0
  // is a valid count.
  if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
  ::pclose(pipe);
  return count;
}

void runCommand(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "command failed: %s\n", command.c_str());
    std::abort();
  }
}

// Inside single quotes only the quote itself is special: it's becomes 'it'\''s', which closes the
// quotes, adds an escaped quote and opens them again.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

double printBestRatio(const std::string& ours, const std::function<void()>& run,
                      const std::string& peer,
                      const std::function<void()>& peerRun, int rounds,
                      const std::function<void()>& after) {
  // Larger than any real time, so the first round replaces both. Each side keeps its own minimum:
  // 10 and 12 ms against 5 and 4 ms give 10 / 4 = 2.50.
  double own = 1e300, other = 1e300;
  for (int round = 0; round < rounds; ++round) {
    own = std::min(own, millisecondsOf(run));
    if (after) after();
    other = std::min(other, millisecondsOf(peerRun));
  }
  double ratio = own / other;
  std::printf(
      "best of %d alternating runs: %s %.1f ms, %s %.1f ms, ratio %.2f\n",
      rounds, ours.c_str(), own, peer.c_str(), other, ratio);
  return ratio;
}

namespace {
// Members are built in the order declared, so program must come first, then ui, which lists takes.
struct BenchProgram {
  BenchProgram() : ui(program.screens()), lists{ui, program.lists} {
    program.environment = readEnvironment();
    startProgramSettings(program, program.environment);
  }
  Program program;
  ScreenContext ui;
  ListContext lists;
};
std::unique_ptr<BenchProgram> Current;
BenchProgram& current() {
  if (!Current) Current = std::make_unique<BenchProgram>();
  return *Current;
}
}  // namespace

Program& benchProgram() { return current().program; }
// The new instance is complete before the old one is destroyed.
void resetBenchProgram() { Current = std::make_unique<BenchProgram>(); }
ScreenContext& benchScreens() { return current().ui; }
ListContext& benchLists() { return current().lists; }

// These tables are emptied together, so that none still describes an earlier scan or layout.
void resetBenchIndex() {
  Collection& c = benchCollection();
  releaseRecipeIndex(c.index);
  releaseRecipeNames(c.nameKeys);
  releaseKeywordTable(c.keywords);
  releaseDisplayLineTable(c.rows);
}
