// Layout and rendering speed: every recipe of fifty copies of the corpus
// laid out and every row rendered in the text style, against `cat` of the
// same file to /dev/null as the yardstick: as a batch output renders (each
// row as it is laid out), as the viewer renders (each row alone from the
// table, after the layout), and the layout alone.  After the runs the ratio
// of the batch to cat is printed (the aim is at most 12).  The index is
// built once, outside the timing.  Without the corpus the benchmarks are
// skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_support.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/layout.h"
#include "format/render.h"
#include "screen/settings.h"

namespace {

constexpr int Copies = 50;

struct Fixture {
  std::filesystem::path dir;
  std::string file;
  std::string utf8File;  // the same with accented letters, in UTF-8
  bool indexed = false;
};
Fixture Bench;

// The corpus with a few accented words in every recipe: in each title and
// ingredient line the first "e" after the macro becomes e acute (two
// bytes, one cell), so the layout has the same cells to lay out.
std::string accented(const std::string& corpus) {
  std::string out;
  out.reserve(corpus.size() + corpus.size() / 16);
  size_t at = 0;
  while (at < corpus.size()) {
    size_t end = corpus.find('\n', at);
    end = end == std::string::npos ? corpus.size() : end + 1;
    std::string line = corpus.substr(at, end - at);
    if (line.compare(0, 3, ".RZ") == 0 || line.compare(0, 3, ".IG") == 0) {
      size_t e = line.find('e', 4);
      if (e != std::string::npos) line.replace(e, 1, "\xC3\xA9");
    }
    out += line;
    at = end;
  }
  return out;
}

// Opens and indexes one of the two collections.
bool openCollection(const std::string& file) {
  if (benchCollection().file.isOpen()) benchCollection().file.close();
  resetBenchIndex();
  if (!benchCollection().file.open(file.c_str())) return false;
  scanCollection(benchCollection(), benchProgress());
  return benchIndex().recipeCount > 0;
}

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
  Bench.utf8File = (Bench.dir / "collection50-utf8.rcp").string();
  std::ofstream utf8(Bench.utf8File, std::ios::binary);
  const std::string withAccents = accented(corpus);
  for (int i = 0; i < Copies; ++i) utf8 << withAccents;
  utf8.close();
  if (!out || !utf8) return false;
  Bench.indexed = openCollection(Bench.file);
  return Bench.indexed;
}

struct Totals {
  int64_t rows = 0;
  int64_t bytes = 0;
};

// Lays out every recipe and renders every row of it as a batch output
// does: each row as soon as the layout has it, CR LF after it, into one
// buffer per recipe.
Totals layoutAndRenderAll() {
  Totals totals;
  HeaderLineText header;
  std::string out;
  RowOutput output{RenderOptions{OutputStyle::Text, false}, &out};
  for (int16_t r = 0; r < benchIndex().recipeCount; ++r) {
    out.clear();
    layoutRecipe(benchCollection(), r, benchCollection().rows, header, &output);
    totals.bytes += int64_t(out.size());
    totals.rows += benchCollection().rows.displayLineCount;
  }
  return totals;
}

// Lays out every recipe, then renders each of its rows alone from the
// table, as the viewer draws a row.
Totals layoutThenRenderRows() {
  const RenderOptions options{OutputStyle::Text, false};
  Totals totals;
  HeaderLineText header;
  std::string row;
  for (int16_t r = 0; r < benchIndex().recipeCount; ++r) {
    layoutRecipe(benchCollection(), r, benchCollection().rows, header);
    for (int32_t i = 0; i < benchCollection().rows.displayLineCount; ++i) {
      renderDisplayLine(benchCollection().file, benchCollection().rows, i,
                        options, row);
      totals.bytes += int64_t(row.size());
    }
    totals.rows += benchCollection().rows.displayLineCount;
  }
  return totals;
}

// Lays out every recipe without rendering (the layout's share).
int64_t layoutAll() {
  int64_t rows = 0;
  HeaderLineText header;
  for (int16_t r = 0; r < benchIndex().recipeCount; ++r) {
    layoutRecipe(benchCollection(), r, benchCollection().rows, header);
    rows += benchCollection().rows.displayLineCount;
  }
  return rows;
}

int catFile() {
  std::string command = "cat '" + Bench.file + "' > /dev/null";
  return std::system(command.c_str());
}

void BM_LayoutAndRender(benchmark::State& state) {
  if (!Bench.indexed) {
    state.SkipWithError("no corpus");
    return;
  }
  Totals totals;
  for (auto _ : state) {
    totals = layoutAndRenderAll();
    benchmark::DoNotOptimize(totals.bytes);
  }
  state.counters["recipes"] = benchIndex().recipeCount;
  state.counters["rows"] = double(totals.rows);
  state.SetBytesProcessed(int64_t(state.iterations()) *
                          int64_t(std::filesystem::file_size(Bench.file)));
}
BENCHMARK(BM_LayoutAndRender)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

// The same on the UTF-8 copy, whose lines are read as cells (the aim: at
// most 1.3 times the ASCII corpus).
void BM_LayoutAndRenderUtf8(benchmark::State& state) {
  if (!Bench.indexed || !openCollection(Bench.utf8File)) {
    state.SkipWithError("no corpus");
    return;
  }
  Totals totals;
  for (auto _ : state) {
    totals = layoutAndRenderAll();
    benchmark::DoNotOptimize(totals.bytes);
  }
  state.counters["rows"] = double(totals.rows);
  openCollection(Bench.file);
}
BENCHMARK(BM_LayoutAndRenderUtf8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_LayoutThenRenderRows(benchmark::State& state) {
  if (!Bench.indexed) {
    state.SkipWithError("no corpus");
    return;
  }
  Totals totals;
  for (auto _ : state) {
    totals = layoutThenRenderRows();
    benchmark::DoNotOptimize(totals.bytes);
  }
  state.counters["rows"] = double(totals.rows);
}
BENCHMARK(BM_LayoutThenRenderRows)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_LayoutOnly(benchmark::State& state) {
  if (!Bench.indexed) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(layoutAll());
}
BENCHMARK(BM_LayoutOnly)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

void BM_Cat(benchmark::State& state) {
  if (!Bench.indexed) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(catFile());
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

template <typename F>
double milliseconds(F f) {
  auto begin = std::chrono::steady_clock::now();
  f();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// The ratio from alternating runs, best of each, so that a busy machine
// slows both sides alike.
void printRatio() {
  double layout = 1e300, cat = 1e300;
  Totals totals;
  for (int round = 0; round < 15; ++round) {
    layout =
        std::min(layout, milliseconds([&] { totals = layoutAndRenderAll(); }));
    cat = std::min(cat, milliseconds([] { catFile(); }));
  }
  std::printf(
      "best of 15 alternating runs: layout and render %.1f ms, cat %.1f ms, "
      "layout / cat = %.2f (%d recipes, %lld rows, %d copies of the "
      "corpus)\n",
      layout, cat, layout / cat, benchIndex().recipeCount,
      static_cast<long long>(totals.rows), Copies);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  prepare();
  benchmark::RunSpecifiedBenchmarks();
  // The ratio runs everything fifteen times; CUISINOR_BENCH_QUICK leaves it
  // out (profiling one benchmark).
  if (Bench.indexed && !std::getenv("CUISINOR_BENCH_QUICK")) printRatio();
  if (benchCollection().file.isOpen()) releaseCollection(benchCollection());
  if (!Bench.dir.empty()) std::filesystem::remove_all(Bench.dir);
  benchmark::Shutdown();
  return 0;
}
