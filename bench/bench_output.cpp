// Output speed on fifty copies of the corpus (26,300 recipes, every one
// selected): TROFF and TEXT output of every recipe to a file, each against
// `cat` of the collection into a file as the yardstick, and the index ordered
// by title.  After the runs the ratios are printed (the aims: TROFF at most
// 2, TEXT at most 5, the index under one second).  Without the corpus the
// benchmarks are skipped.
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

#include "app/settings.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "output/index.h"
#include "output/output_options.h"

namespace {

constexpr int Copies = 50;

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
  {
    std::ofstream out(Bench.file, std::ios::binary);
    for (int i = 0; i < Copies; ++i) out << corpus;
    if (!out) return false;
  }
  // Output file names are short and relative, as typed in the dialog.
  std::filesystem::current_path(Bench.dir);
  if (!CollectionFile.open(Bench.file.c_str())) return false;
  CollectionFileName = "collection50.rcp";
  scanCollection();
  RecipeIndex.currentRecipe = 0;
  Settings.mouse = 0;
  return RecipeIndex.recipeCount > 0;
}

// One output run as the Output Options menu starts it.
void runOutput(OutputFunctionKind function) {
  OutputOptions.function = function;
  OutputOptions.destination = OutputDestinationKind::File;
  std::snprintf(OutputOptions.outputFileName,
                sizeof OutputOptions.outputFileName, "output.txt");
  startOutput();
}

void runCat() {
  std::string command = "cat '" + Bench.file + "' > cat.txt";
  if (std::system(command.c_str()) != 0) std::abort();
}

void runIndexByTitle() {
  IndexOptions.groupBy = 0;
  IndexOptions.orderBy = 1;
  runOutput(OutputFunctionKind::Index);
}

template <void (*Run)()>
void timed(benchmark::State& state) {
  if (Bench.file.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) Run();
  state.counters["recipes"] = RecipeIndex.recipeCount;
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

double timeOf(void (*run)()) {
  auto begin = std::chrono::steady_clock::now();
  run();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// Best of alternating runs, so that a busy machine slows every side alike.
void printRatios() {
  double troff = 1e300, text = 1e300, cat = 1e300, index = 1e300;
  for (int round = 0; round < 5; ++round) {
    troff = std::min(troff, timeOf(runTroff));
    cat = std::min(cat, timeOf(runCat));
    text = std::min(text, timeOf(runText));
    index = std::min(index, timeOf(runIndexByTitle));
  }
  std::cout << "recipes: " << RecipeIndex.recipeCount << "\n"
            << "cat: " << cat << " ms\n"
            << "TROFF output: " << troff << " ms, ratio to cat " << troff / cat
            << " (aim at most 2)\n"
            << "TEXT output: " << text << " ms, ratio to cat " << text / cat
            << " (aim at most 5)\n"
            << "index by title: " << index << " ms (aim under 1000)\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool ready = prepare();
  if (!ready) std::cerr << "corpus not found: the benchmarks are skipped\n";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The ratios take every output five times; CUISINOR_BENCH_QUICK leaves
  // them out (profiling one benchmark).
  if (ready && !std::getenv("CUISINOR_BENCH_QUICK")) printRatios();
  benchmark::Shutdown();
  if (!Bench.dir.empty()) {
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(Bench.dir, ec);
  }
  return 0;
}
