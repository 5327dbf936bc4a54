// CPU cost of the viewer's two most common commands on the corpus, in
// process on the scripted console: PageForward (23 rows rendered and drawn)
// and NextRecipe (a layout, then 23 rows).  The aim is well under 1 ms
// each.  Without the corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/viewer.h"
#include "bench/bench_support.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/scripted.h"
#include "console/video.h"
#include "format/layout.h"
#include "screen/recipe_header.h"
#include "screen/screen_mask.h"
#include "screen/settings.h"

namespace {

struct Fixture {
  bool ready = false;
  int16_t longest = 0;  // the recipe with the most display lines
};
Fixture Bench;

bool prepare() {
  static ScriptedBackend backend;
  resetVideo(3);
  console_set_backend(&backend);
  resetBenchProgram();
  if (loadScreenMask(benchProgram().settings) != 0) return false;
  if (!benchCollection().file.open(CUISINOR_CORPUS)) return false;
  scanCollection(benchCollection(), benchProgress());
  int32_t most = 0;
  for (int16_t r = 0; r < benchIndex().recipeCount; ++r) {
    layoutRecipeOnScreen(benchCollection(), r);
    if (benchCollection().rows.displayLineCount > most) {
      most = benchCollection().rows.displayLineCount;
      Bench.longest = r;
    }
  }
  return most > viewportRows();
}

void BM_PageForward(benchmark::State& state) {
  if (!Bench.ready) {
    state.SkipWithError("no corpus");
    return;
  }
  benchIndex().currentRecipe = Bench.longest;
  showCurrentRecipe(benchProgram());
  for (auto _ : state) {
    // Back to the top without drawing, so that every page forward moves.
    benchProgram().viewer.firstShownLine = 0;
    pageForward(benchProgram());
    benchmark::DoNotOptimize(benchProgram().viewer.firstShownLine);
  }
  state.counters["lines"] = benchCollection().rows.displayLineCount;
}
BENCHMARK(BM_PageForward)->Unit(benchmark::kMicrosecond);

void BM_NextRecipe(benchmark::State& state) {
  if (!Bench.ready) {
    state.SkipWithError("no corpus");
    return;
  }
  benchIndex().currentRecipe = 0;
  benchIndex().currentOrdinal = 1;
  for (auto _ : state) {
    if (benchIndex().currentRecipe >= benchIndex().recipeCount - 1) {
      // Before the first recipe, so that the next move lands on it.
      benchIndex().currentRecipe = -1;
      benchIndex().currentOrdinal = 0;
    }
    nextRecipe(benchProgram());
    benchmark::DoNotOptimize(benchIndex().currentRecipe);
  }
  state.counters["recipes"] = benchIndex().recipeCount;
}
BENCHMARK(BM_NextRecipe)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Bench.ready = prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  console_set_backend(nullptr);
  return 0;
}
