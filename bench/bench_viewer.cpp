// CPU cost of the viewer's two most common commands on the corpus, in
// process on the scripted console: PageForward (23 rows rendered and drawn)
// and NextRecipe (a layout, then 23 rows).  The aim is well under 1 ms
// each.  Without the corpus the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/viewer.h"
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
  resetSettings();
  if (loadScreenMask() != 0) return false;
  if (!CollectionFile.open(CUISINOR_CORPUS)) return false;
  scanCollection();
  int32_t most = 0;
  for (int16_t r = 0; r < RecipeIndex.recipeCount; ++r) {
    layoutRecipeOnScreen(r);
    if (DisplayLineTable.displayLineCount > most) {
      most = DisplayLineTable.displayLineCount;
      Bench.longest = r;
    }
  }
  return most > ViewportRows;
}

void BM_PageForward(benchmark::State& state) {
  if (!Bench.ready) {
    state.SkipWithError("no corpus");
    return;
  }
  RecipeIndex.currentRecipe = Bench.longest;
  showCurrentRecipe();
  for (auto _ : state) {
    // Back to the top without drawing, so that every page forward moves.
    Viewer.firstShownLine = 0;
    pageForward();
    benchmark::DoNotOptimize(Viewer.firstShownLine);
  }
  state.counters["lines"] = DisplayLineTable.displayLineCount;
}
BENCHMARK(BM_PageForward)->Unit(benchmark::kMicrosecond);

void BM_NextRecipe(benchmark::State& state) {
  if (!Bench.ready) {
    state.SkipWithError("no corpus");
    return;
  }
  RecipeIndex.currentRecipe = 0;
  RecipeIndex.currentOrdinal = 1;
  for (auto _ : state) {
    if (RecipeIndex.currentRecipe >= RecipeIndex.recipeCount - 1) {
      // Before the first recipe, so that the next move lands on it.
      RecipeIndex.currentRecipe = -1;
      RecipeIndex.currentOrdinal = 0;
    }
    nextRecipe();
    benchmark::DoNotOptimize(RecipeIndex.currentRecipe);
  }
  state.counters["recipes"] = RecipeIndex.recipeCount;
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
