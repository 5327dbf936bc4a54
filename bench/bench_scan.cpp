// Indexing speed: scanCollection over fifty copies of the corpus, against
// `grep -c '^\.RH'` on the same file as the yardstick.  After the runs the
// ratio of the two times is printed (the aim is at most 1.15).  Without the
// corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"

namespace {

std::unique_ptr<CorpusCopies> Copies;
int GrepCount = -1;

int grepRecipes() {
  return countFromCommand("grep -c '^\\.RH' " + shellQuoted(Copies->file));
}

void scanOnce() {
  benchCollection().file.open(Copies->file.c_str());
  scanCollection(benchCollection(), benchProgress());
  benchmark::DoNotOptimize(benchIndex().recipeCount);
}

void release() {
  releaseCollection(benchCollection());
  resetBenchIndex();
}

void BM_ScanCollection(benchmark::State& state) {
  if (GrepCount <= 0) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    scanOnce();
    state.PauseTiming();
    if (benchIndex().recipeCount != GrepCount)
      state.SkipWithError("recipe count differs from grep");
    release();
    state.ResumeTiming();
  }
  state.counters["recipes"] = GrepCount;
}
BENCHMARK(BM_ScanCollection)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_GrepCount(benchmark::State& state) {
  if (GrepCount <= 0) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(grepRecipes());
}
BENCHMARK(BM_GrepCount)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Copies = std::make_unique<CorpusCopies>();
  if (Copies->ready()) GrepCount = grepRecipes();
  benchmark::RunSpecifiedBenchmarks();
  if (GrepCount > 0) {
    std::printf("%d recipes in 50 copies of the corpus\n", GrepCount);
    printBestRatio(
        "scan", scanOnce, "grep -c '^\\.RH'", [] { grepRecipes(); }, 15,
        release);
  }
  Copies.reset();
  benchmark::Shutdown();
  return 0;
}
