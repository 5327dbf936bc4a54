// Importing recipes kept in other formats: fifty copies of the corpus
// written as one MealMaster archive (26,300 recipes) converted into a
// collection file, a folder of fifty copies of the Cooklang examples, and
// the folder of saved recipe pages, each against `cat` of the same files
// into a file as the yardstick (the aim for the archive: at most 5 x
// cat).  Without the corpus, or without ../shared/interchange, those
// benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "interchange/convert.h"
#include "tests/interchange/corpus_mealmaster.h"

namespace fs = std::filesystem;

namespace {

struct ImportFiles {
  fs::path dir;
  std::string archive;   // the MealMaster archive, "" when not made
  std::string cooklang;  // the Cooklang folder
  std::string pages;     // the saved pages
  size_t archiveRecipes = 0;
};
std::unique_ptr<ImportFiles> Files;

void prepare() {
  Files = std::make_unique<ImportFiles>();
  char scratch[] = "/tmp/cuisinor-import-bench.XXXXXX";
  if (!mkdtemp(scratch)) return;
  Files->dir = scratch;
  CorpusCopies one(1, "collection1.rcp");
  if (one.ready()) {
    std::string text;
    std::vector<Recipe> recipes = collectionRecipes(one.file);
    for (const Recipe& r : recipes) text += mealMasterText(r);
    Files->archive = (Files->dir / "corpus50.mmf").string();
    std::ofstream out(Files->archive, std::ios::binary);
    for (int copy = 0; copy < 50; ++copy) out << text;
    Files->archiveRecipes = recipes.size() * 50;
  }
  fs::path shared = fs::path(CUISINOR_SHARED);
  if (fs::exists(shared / "cooklang")) {
    fs::path folder = Files->dir / "cooklang";
    for (int copy = 0; copy < 50; ++copy) {
      fs::path sub = folder / ("copy" + std::to_string(100 + copy));
      fs::create_directories(sub);
      for (const auto& entry : fs::directory_iterator(shared / "cooklang"))
        if (entry.path().extension() == ".cook")
          fs::copy_file(entry.path(), sub / entry.path().filename());
    }
    Files->cooklang = folder.string();
  }
  if (fs::exists(shared / "jsonld"))
    Files->pages = (shared / "jsonld").string();
}

size_t importInto(const std::string& path) {
  std::ofstream out((Files->dir / "imported.rcp").string(), std::ios::binary);
  return convertToCollection(path, out).recipes;
}

std::string catTarget() {
  return shellQuoted((Files->dir / "cat.txt").string());
}

void catInto(const std::string& file) {
  runCommand("cat " + file + " > " + catTarget());
}

// Every file of a folder, in name order, into one file.
void catFolder(const std::string& folder) {
  runCommand("find " + shellQuoted(folder) +
             " -type f -print0 | sort -z | xargs -0 cat > " + catTarget());
}

void importArchive() { benchmark::DoNotOptimize(importInto(Files->archive)); }
void catArchive() { catInto(shellQuoted(Files->archive)); }
void importCooklang() { benchmark::DoNotOptimize(importInto(Files->cooklang)); }
void catCooklang() { catFolder(Files->cooklang); }
void importPages() { benchmark::DoNotOptimize(importInto(Files->pages)); }
void catPages() { catFolder(Files->pages); }

template <std::string ImportFiles::*Path, void (*Run)()>
void timed(benchmark::State& state) {
  if ((*Files).*Path == "") {
    state.SkipWithError("no files");
    return;
  }
  for (auto _ : state) Run();
}

BENCHMARK(timed<&ImportFiles::archive, importArchive>)
    ->Name("BM_ImportMealMaster")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<&ImportFiles::archive, catArchive>)
    ->Name("BM_CatMealMaster")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<&ImportFiles::cooklang, importCooklang>)
    ->Name("BM_ImportCooklang")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<&ImportFiles::cooklang, catCooklang>)
    ->Name("BM_CatCooklang")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<&ImportFiles::pages, importPages>)
    ->Name("BM_ImportPages")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(timed<&ImportFiles::pages, catPages>)
    ->Name("BM_CatPages")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  prepare();
  benchmark::RunSpecifiedBenchmarks();
  if (!Files->archive.empty()) {
    std::printf("%zu recipes in the MealMaster archive, %zu imported\n",
                Files->archiveRecipes, importInto(Files->archive));
    printBestRatio("import of the MealMaster archive", importArchive,
                   "cat > file", catArchive, 5);
  }
  if (!Files->cooklang.empty())
    printBestRatio("import of the Cooklang folder", importCooklang,
                   "cat > file", catCooklang, 5);
  if (!Files->pages.empty())
    printBestRatio("import of the saved pages", importPages, "cat > file",
                   catPages, 5);
  if (!Files->dir.empty()) fs::remove_all(Files->dir);
  benchmark::Shutdown();
  return 0;
}
