// Selection speed on fifty copies of the corpus: a Full text search for a
// word against `grep -ci` of the same word on the same file (aim: at most
// 2), and the selection by the recipe code D against `grep -c '^\.RH'`
// (aim: at most 3).  After the runs the ratios are printed.  Without the
// corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "select/code_select.h"
#include "select/recipe_codes.h"
#include "select/text_search.h"

namespace {

constexpr const char SearchWord[] = "CHOCOLATE";
constexpr int DessertCode = 3;

std::unique_ptr<CorpusCopies> Copies;

bool prepare() {
  Copies = std::make_unique<CorpusCopies>();
  if (!Copies->ready() || !CollectionFile.open(Copies->file.c_str()))
    return false;
  scanCollection();
  return RecipeIndex.recipeCount > 0;
}

int grepCount(const std::string& options) {
  return countFromCommand("grep " + options + " " + shellQuoted(Copies->file));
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

bool Ready = false;

void runOrSkip(benchmark::State& state, const std::function<void()>& run) {
  if (!Ready) {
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ready = prepare();
  benchmark::RunSpecifiedBenchmarks();
  if (Ready) {
    std::printf("%d recipes in 50 copies of the corpus\n",
                int(RecipeIndex.recipeCount));
    printBestRatio("Full search for CHOCOLATE", fullSearch,
                   "grep -ci CHOCOLATE", [] { grepCount(GrepWord); });
    std::printf("(%d selected)\n", int(RecipeIndex.selectedCount));
    printBestRatio("selection by code D", codeSelection, "grep -c '^\\.RH'",
                   [] { grepCount(GrepHeaders); });
    std::printf("(%d selected)\n", int(RecipeIndex.selectedCount));
  }
  if (CollectionFile.isOpen()) releaseCollection();
  Copies.reset();
  benchmark::Shutdown();
  return 0;
}
