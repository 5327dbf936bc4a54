// Output speed on fifty copies of the corpus (26,300 recipes, every one
// selected): TROFF and TEXT output of every recipe to a file, each against
// `cat` of the collection into a file as the yardstick, and the index ordered
// by title.  After the runs the ratios are printed (the aims: TROFF at most
// 2, TEXT at most 4, the index under one second).  Without the corpus the
// benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "menus/output_menu.h"
#include "output/index.h"
#include "output/output_functions.h"
#include "screen/settings.h"

namespace {

std::unique_ptr<CorpusCopies> Copies;

bool prepare() {
  Copies = std::make_unique<CorpusCopies>();
  if (!Copies->ready()) return false;
  // Output file names are short and relative, as typed in the dialog.
  std::filesystem::current_path(Copies->dir);
  if (!benchCollection().file.open(Copies->file.c_str())) return false;
  benchCollection().name = "collection50.rcp";
  scanCollection(benchCollection(), benchProgress());
  benchIndex().currentRecipe = 0;
  ms_stop_using();
  return benchIndex().recipeCount > 0;
}

bool Ready = false;

// One output run as the Output Options menu starts it.
void runOutput(OutputFunctionKind function) {
  benchProgram().output.function = function;
  benchProgram().output.destination = OutputDestinationKind::File;
  std::snprintf(benchProgram().output.outputFileName,
                sizeof benchProgram().output.outputFileName, "output.txt");
  startOutput(benchScreens(), benchProgram().output);
}

void runCat() { runCommand("cat " + shellQuoted(Copies->file) + " > cat.txt"); }

void runIndexByTitle() {
  benchProgram().output.index.groupBy = 0;
  benchProgram().output.index.orderBy = 1;
  runOutput(OutputFunctionKind::Index);
}

template <void (*Run)()>
void timed(benchmark::State& state) {
  if (!Ready) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) Run();
  state.counters["recipes"] = benchIndex().recipeCount;
}

void runTroff() { runOutput(OutputFunctionKind::Troff); }
void runText() { runOutput(OutputFunctionKind::Text); }

BENCHMARK(timed<runTroff>)
    ->Name("BM_TroffOutput")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<runText>)
    ->Name("BM_TextOutput")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<runCat>)
    ->Name("BM_Cat")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<runIndexByTitle>)
    ->Name("BM_IndexByTitle")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every output five times, alternating with cat, so that a busy machine
// slows every side alike.
void printRatios() {
  std::printf("%d recipes in 50 copies of the corpus\n",
              int(benchIndex().recipeCount));
  printBestRatio("TROFF output (aim: at most 2)", runTroff, "cat", runCat, 5);
  printBestRatio("TEXT output (aim: at most 4)", runText, "cat", runCat, 5);
  double index = 1e300;
  for (int round = 0; round < 5; ++round)
    index = std::min(index, millisecondsOf(runIndexByTitle));
  std::printf("index by title: %.1f ms (aim: under 1000)\n", index);
}

}  // namespace

int main(int argc, char** argv) {
  Ready = prepare();
  if (!Ready)
    std::fprintf(stderr, "corpus not found: the benchmarks are skipped\n");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The ratios take every output five times; CUISINOR_BENCH_QUICK leaves
  // them out (profiling one benchmark).
  if (Ready && !std::getenv("CUISINOR_BENCH_QUICK")) printRatios();
  benchmark::Shutdown();
  if (benchCollection().file.isOpen()) releaseCollection(benchCollection());
  std::filesystem::current_path("/");
  Copies.reset();
  return 0;
}
