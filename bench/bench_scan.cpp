// Indexing speed: scanCollection over fifty copies of the corpus, against
// `grep -c '^\.RH'` on the same file as the yardstick.  After the runs the
// ratio of the two times is printed (the aim is at most 2).  Without the
// corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"

namespace {

constexpr int Copies = 50;

struct Fixture {
  std::filesystem::path dir;
  std::string file;
  int grepCount = -1;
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
  return bool(out);
}

int grepRecipes() {
  std::string command = "grep -c '^\\.RH' '" + Bench.file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  int count = -1;
  if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
  ::pclose(pipe);
  return count;
}

void BM_ScanCollection(benchmark::State& state) {
  if (Bench.file.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    if (!CollectionFile.open(Bench.file.c_str())) {
      state.SkipWithError("cannot open the copies");
      return;
    }
    scanCollection();
    benchmark::DoNotOptimize(RecipeIndex.recipeCount);
    state.PauseTiming();
    if (RecipeIndex.recipeCount != Bench.grepCount)
      state.SkipWithError("recipe count differs from grep");
    releaseCollection();
    resetRecipeIndex();
    state.ResumeTiming();
  }
  state.counters["recipes"] = Bench.grepCount;
}
BENCHMARK(BM_ScanCollection)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_GrepCount(benchmark::State& state) {
  if (Bench.file.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(grepRecipes());
}
BENCHMARK(BM_GrepCount)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

// One scan of the copies, in milliseconds.
double timeScan() {
  auto begin = std::chrono::steady_clock::now();
  CollectionFile.open(Bench.file.c_str());
  scanCollection();
  auto end = std::chrono::steady_clock::now();
  releaseCollection();
  resetRecipeIndex();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

double timeGrep() {
  auto begin = std::chrono::steady_clock::now();
  grepRecipes();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// The ratio from alternating runs, best of each, so that a busy machine
// slows both sides alike.
void printRatio() {
  double scan = 1e300, grep = 1e300;
  for (int round = 0; round < 15; ++round) {
    scan = std::min(scan, timeScan());
    grep = std::min(grep, timeGrep());
  }
  std::printf(
      "best of 15 alternating runs: scan %.1f ms, grep -c %.1f ms, scan / grep "
      "-c = %.2f "
      "(%d recipes, %d copies of the corpus)\n",
      scan, grep, scan / grep, Bench.grepCount, Copies);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (prepare()) Bench.grepCount = grepRecipes();
  benchmark::RunSpecifiedBenchmarks();
  if (!Bench.file.empty() && Bench.grepCount > 0) printRatio();
  if (!Bench.dir.empty()) std::filesystem::remove_all(Bench.dir);
  benchmark::Shutdown();
  return 0;
}
