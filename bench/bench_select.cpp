// Selection speed on fifty copies of the corpus: a Full text search for a
// word against `grep -ci` of the same word on the same file (aim: at most
// 2), and the selection by the recipe code D against `grep -c '^\.RH'`
// (aim: at most 3).  After the runs the ratios are printed.  Without the
// corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "select/code_select.h"
#include "select/recipe_codes.h"
#include "select/text_search.h"

namespace {

constexpr int Copies = 50;
constexpr const char SearchWord[] = "CHOCOLATE";
constexpr int DessertCode = 3;

struct Fixture {
  std::filesystem::path dir;
  std::string file;
};
Fixture Bench;

bool prepare() {
  std::ifstream in(CUISINOR_CORPUS, std::ios::binary);
  if (!in) return false;
  std::string corpus((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
  char pattern[] = "/tmp/cuisinor-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  Bench.dir = pattern;
  Bench.file = (Bench.dir / "collection50.rcp").string();
  std::ofstream out(Bench.file, std::ios::binary);
  for (int i = 0; i < Copies; ++i) out << corpus;
  out.close();
  if (!out || !CollectionFile.open(Bench.file.c_str())) return false;
  scanCollection();
  return RecipeIndex.recipeCount > 0;
}

int grepCount(const std::string& options) {
  std::string command = "grep " + options + " '" + Bench.file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  int count = -1;
  if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
  ::pclose(pipe);
  return count;
}

const std::string GrepWord = std::string("-ci ") + SearchWord;
const std::string GrepHeaders = "-c '^\\.RH'";

void fullSearch() {
  TextSearch.method = SearchMethodKind::Full;
  std::snprintf(TextSearch.searchText, sizeof TextSearch.searchText, "%s",
                SearchWord);
  runTextSearch();
}

void codeSelection() {
  resetRecipeCodeTable();
  RecipeCodeTable.line[DessertCode][0] = '\x10';
  selectByMarkedCodes();
}

void runOrSkip(benchmark::State& state, const std::function<void()>& run) {
  if (Bench.file.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(RecipeIndex.selectedCount);
  }
  state.counters["selected"] = RecipeIndex.selectedCount;
}

void BM_FullSearch(benchmark::State& state) { runOrSkip(state, fullSearch); }
BENCHMARK(BM_FullSearch)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_GrepWord(benchmark::State& state) {
  runOrSkip(state, [] { benchmark::DoNotOptimize(grepCount(GrepWord)); });
}
BENCHMARK(BM_GrepWord)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_CodeSelection(benchmark::State& state) {
  runOrSkip(state, codeSelection);
}
BENCHMARK(BM_CodeSelection)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_GrepHeaders(benchmark::State& state) {
  runOrSkip(state, [] { benchmark::DoNotOptimize(grepCount(GrepHeaders)); });
}
BENCHMARK(BM_GrepHeaders)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

double millisecondsOf(const std::function<void()>& run) {
  auto begin = std::chrono::steady_clock::now();
  run();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// The best of alternating runs on each side, so that a busy machine slows
// both alike.
void printRatio(const char* what, const std::function<void()>& ours,
                const char* yardstick, const std::string& grepOptions) {
  double own = 1e300, grep = 1e300;
  for (int round = 0; round < 15; ++round) {
    own = std::min(own, millisecondsOf(ours));
    grep = std::min(grep, millisecondsOf([&] { grepCount(grepOptions); }));
  }
  std::printf(
      "best of 15 alternating runs: %s %.1f ms (%d selected), %s %.1f ms, "
      "ratio %.2f\n",
      what, own, int(RecipeIndex.selectedCount), yardstick, grep, own / grep);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!prepare()) Bench.file.clear();
  benchmark::RunSpecifiedBenchmarks();
  if (!Bench.file.empty()) {
    std::printf("%d recipes in %d copies of the corpus\n",
                int(RecipeIndex.recipeCount), Copies);
    printRatio("Full search for CHOCOLATE", fullSearch, "grep -ci CHOCOLATE",
               GrepWord);
    printRatio("selection by code D", codeSelection, "grep -c '^\\.RH'",
               GrepHeaders);
  }
  if (!Bench.dir.empty()) std::filesystem::remove_all(Bench.dir);
  benchmark::Shutdown();
  return 0;
}
