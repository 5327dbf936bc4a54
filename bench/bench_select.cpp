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
#include "lists/code_picker.h"
#include "lists/search_menu.h"
#include "select/code_selection.h"
#include "select/recipe_codes.h"
#include "select/text_search.h"

namespace {

// A single plain word, because GrepWord puts it into a shell command unquoted and the Full search
// gets the same text.
constexpr const char SearchWord[] = "CHOCOLATE";
// Zero-based position in the marked array: D, the fourth letter, is 3.
constexpr int DessertCode = 3;

std::unique_ptr<CorpusCopies> Copies;

// Stops at the first step that fails and leaves Copies set, so main can clean up either way. The
// scan happens here once, outside every timing; the selections then work on that index.
bool prepare() {
  Copies = std::make_unique<CorpusCopies>();
  if (!Copies->ready() || !benchCollection().file.open(Copies->file.c_str()))
    return false;
  scanCollection(benchCollection(), benchProgress());
  return benchIndex().recipeCount > 0;
}

// The options carry the search pattern too and reach the shell as they are, so a pattern with
// special characters must bring its own quotes. Only the file name is quoted here.
int grepCount(const std::string& options) {
  return countFromCommand("grep " + options + " " + shellQuoted(Copies->file));
}

const std::string GrepWord = std::string("-ci ") + SearchWord;
// The shell sees '^\.RH': the single quotes keep the backslash, and the backslash makes grep match
// a real dot rather than any character.
const std::string GrepHeaders = "-c '^\\.RH'";

// Fills in the search settings on each run, then starts the search directly. snprintf cuts the
// word to the field's size if it must.
void fullSearch() {
  benchProgram().lists.search.method = SearchMethodKind::Full;
  std::snprintf(benchProgram().lists.search.searchText,
                sizeof benchProgram().lists.search.searchText, "%s",
                SearchWord);
  runTextSearch(benchLists());
}

void codeSelection() {
  // A reference to the whole array, not a pointer, so that std::begin and std::end know its
  // length.
  bool(&marked)[RecipeCodeCount] = benchProgram().lists.codes.marked;
  // Clears marks left from before, so that D alone is selected.
  std::fill(std::begin(marked), std::end(marked), false);
  marked[DessertCode] = true;
  selectByMarkedCodes(benchLists());
}

bool Ready = false;

// Ready is tested when the benchmark runs, not when it is registered: registration happens before
// main, while Ready is still false.
void runOrSkip(benchmark::State& state, const std::function<void()>& run) {
  if (!Ready) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(benchIndex().selectedCount);
  }
  state.counters["selected"] = benchIndex().selectedCount;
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
                int(benchIndex().recipeCount));
    printBestRatio("Full search for CHOCOLATE", fullSearch,
                   "grep -ci CHOCOLATE", [] { grepCount(GrepWord); });
    // Must be read before the next comparison: the grep rounds leave the index alone, so this is
    // still the full search's count, which codeSelection then replaces.
    std::printf("(%d selected)\n", int(benchIndex().selectedCount));
    printBestRatio("selection by code D", codeSelection, "grep -c '^\\.RH'",
                   [] { grepCount(GrepHeaders); });
    std::printf("(%d selected)\n", int(benchIndex().selectedCount));
  }
  // The collection is released before Copies.reset() deletes the folder its file lies in. The test
  // covers a prepare that failed before opening the file.
  if (benchCollection().file.isOpen()) releaseCollection(benchCollection());
  Copies.reset();
  benchmark::Shutdown();
  return 0;
}
