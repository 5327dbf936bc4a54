// Round trips through the model: a recipe read, written and read again is
// the same model, and the collection written from the models shows the same
// as the original: the same header lines and rendered rows in every output
// style, imperial and metric, and the same TEXT, PRINTER and index output.
// On the corpus, on the generated collection that uses every macro and
// every escape, and on the UTF-8 sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "format/layout.h"
#include "format/macros.h"
#include "format/render.h"
#include "output/index.h"
#include "output/output_functions.h"
#include "output/output_stream.h"
#include "output/printer.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_writer.h"
#include "recipe/source_text.h"
#include "tests/recipe/generated_collection.h"
#include "tests/recipe/model_dump.h"
#include "tests/support/harness.h"

namespace {

// A printer description whose sequences are visible marks.
constexpr char VisiblePrinter[] =
    "80\r\n<INIT>\r\n<n>\r\n<b>\r\n<i>\r\n<h>\r\n<t>\r\n<spare>\r\n<#>\r\n"
    "<s>\r\n";

// Everything the program shows of a collection, one text per row: for
// every recipe in every output style, imperial and metric, its header line
// and its rendered rows; then the TEXT and PRINTER output of every recipe,
// imperial and metric, and the index in every grouping and order.  The one
// place that knows the layout, rendering and output interfaces.
std::vector<std::string> layOutCollectionText(const std::string& text) {
  std::vector<std::string> shown;
  const std::string dir = temporaryDirectory();
  const std::string path = writeFile(dir, "collection.rcp", text);
  Collection collection;
  if (!collection.file.open(path.c_str())) {
    ADD_FAILURE() << "cannot open " << path;
    return shown;
  }
  collection.name = "collection.rcp";
  scanCollection(collection, NoProgress);
  PrinterDescriptionState printer;
  FILE* file =
      std::fopen(writeFile(dir, "printer", VisiblePrinter).c_str(), "rb");
  readPrinterDescription(file, printer);
  std::fclose(file);
  DisplayLineTableState table;
  createDisplayLineTable(table);
  for (int16_t r = 0; r < collection.index.recipeCount; ++r) {
    for (int style = 0; style <= 3; ++style) {
      for (bool metric : {false, true}) {
        HeaderLineText header{};
        layoutRecipe(collection, r, table, header);
        shown.push_back("recipe " + std::to_string(r) + " style " +
                        std::to_string(style) + (metric ? " metric" : "") +
                        ": " + header);
        std::string row;
        const RenderOptions options{OutputStyle(style), metric,
                                    &printer.sequences};
        for (int32_t i = 0; i < table.displayLineCount; ++i) {
          renderDisplayLine(collection.file, table, i, options, row);
          shown.push_back(row);
        }
      }
    }
  }
  releaseDisplayLineTable(table);
  auto run = [&](OutputFunctionKind function, bool metric,
                 const IndexOptionsState& index, const std::string& what) {
    const std::string out = dir + "/output";
    OutputStream stream;
    if (!openOutputFile(stream, out.c_str())) {
      ADD_FAILURE() << "cannot write " << out;
      return;
    }
    OutputRunOptions options;
    options.metric = metric;
    options.index = index;
    options.printer = &printer;
    OutputJob job{collection, stream, options, NoProgress};
    writeOutput(job, function);
    closeOutput(stream);
    shown.push_back(what);
    const std::string bytes = readFile(out);
    size_t from = 0;
    while (from < bytes.size()) {
      size_t end = bytes.find('\n', from);
      end = end == std::string::npos ? bytes.size() : end + 1;
      shown.push_back(bytes.substr(from, end - from));
      from = end;
    }
  };
  for (bool metric : {false, true}) {
    run(OutputFunctionKind::Text, metric, {}, metric ? "TEXT metric" : "TEXT");
    run(OutputFunctionKind::Printer, metric, {},
        metric ? "PRINTER metric" : "PRINTER");
  }
  for (uint8_t group = 0; group <= 2; ++group) {
    for (uint8_t order = 0; order <= 2; ++order) {
      run(OutputFunctionKind::Index, false, IndexOptionsState{group, order},
          "INDEX " + std::to_string(group) + std::to_string(order));
    }
  }
  return shown;
}

// The text of a collection before its first recipe, and the text of every
// recipe: from each .RH line to before the next.
struct CollectionParts {
  std::string before;
  std::vector<std::string> recipes;
};
CollectionParts partsOf(const std::string& collection, TextEncoding encoding) {
  CollectionParts parts;
  for (std::string_view line : cutLines(collection, encoding)) {
    if (line.starts_with(".RH")) parts.recipes.emplace_back();
    (parts.recipes.empty() ? parts.before : parts.recipes.back()) += line;
  }
  return parts;
}

// The first line where two dumps differ, for a failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
  size_t i = 0, line = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) {
    if (a[i] == '\n') line = i + 1;
    ++i;
  }
  auto lineAt = [](const std::string& s, size_t at) {
    const size_t end = s.find('\n', at);
    return s.substr(at, end == std::string::npos ? end : end - at);
  };
  return "\n  was: " + lineAt(a, line) + "\n  now: " + lineAt(b, line);
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }

  // Reads every recipe, writes it, reads it again: the same model; then
  // the collection of the written recipes shows what the original shows.
  // Returns the written collection.
  std::string roundTrip(const std::string& collection, TextEncoding encoding,
                        const WriteOptions& options) {
    const CollectionParts parts = partsOf(collection, encoding);
    std::string written = parts.before;
    int failures = 0;
    for (size_t r = 0; r < parts.recipes.size(); ++r) {
      const std::optional<Recipe> first =
          readRecipe(parts.recipes[r], encoding);
      if (!first) {
        ADD_FAILURE() << "recipe " << r << " not read";
        continue;
      }
      const std::string text = writeRecipe(*first, options);
      const std::optional<Recipe> second = readRecipe(text, options.encoding);
      if (!second || !(*first == *second)) {
        if (++failures <= 5)
          ADD_FAILURE() << "recipe " << r << " reads back otherwise:"
                        << firstDifference(dump(*first),
                                           second ? dump(*second) : "")
                        << "\nwritten:\n"
                        << text;
      }
      written += text;
    }
    EXPECT_EQ(failures, 0);
    expectSameShown(collection, written);
    return written;
  }

  void expectSameShown(const std::string& original,
                       const std::string& written) {
    const std::vector<std::string> was = layOutCollectionText(original);
    const std::vector<std::string> now = layOutCollectionText(written);
    ASSERT_FALSE(was.empty());
    EXPECT_EQ(was.size(), now.size());
    int shown = 0;
    std::string where;
    for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
      if (was[i].starts_with("recipe ") || was[i].starts_with("TEXT") ||
          was[i].starts_with("PRINTER") || was[i].starts_with("INDEX"))
        where = was[i];
      if (was[i] == now[i]) continue;
      if (++shown <= 10)
        ADD_FAILURE() << "at " << where << " (row " << i << "):\n  was \""
                      << was[i] << "\"\n  now \"" << now[i] << '"';
    }
    EXPECT_EQ(shown, 0) << "rows that differ";
  }
};

TEST_F(RoundTrip, TheCorpus) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "the corpus is not here";
  const std::string corpus = readFile(path);
  ASSERT_EQ(partsOf(corpus, TextEncoding::Cp437).recipes.size(), 526u);
  for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf})
    roundTrip(corpus, TextEncoding::Cp437, {TextEncoding::Cp437, end});
}

TEST(GeneratedCollection, UsesEveryMacroAndEveryEscape) {
  const std::string text = generatedCollection();
  std::vector<bool> seen(24, false);
  for (std::string_view line : cutLines(text, TextEncoding::Cp437))
    seen[size_t(classifyText(line.data(),
                             trimmedLength(line.data(), line.size())))] = true;
  for (int16_t code = 1; code <= 23; ++code)
    EXPECT_TRUE(seen[size_t(code)]) << macroTable[code - 1];
  for (const char* escape :
       {"\\(12", "\\(14", "\\(34", "\\(em", "\\(mu", "\\(de", "\\-",
        "\\z\\(aae", "\\z\\(gaa", "\\*:o", "\\fB", "\\fI", "\\fR", "\\fP", "''",
        "``", "\t", "  "})
    EXPECT_NE(text.find(escape), std::string::npos) << escape;
}

TEST_F(RoundTrip, TheGeneratedCollection) {
  for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    roundTrip(generatedCollection(), TextEncoding::Cp437,
              {TextEncoding::Cp437, end});
  }
}

TEST_F(RoundTrip, TheGeneratedUtf8Collection) {
  roundTrip(generatedUtf8Collection(), TextEncoding::Utf8,
            {TextEncoding::Utf8, LineEnd::Lf});
}

TEST_F(RoundTrip, TheUtf8Sample) {
  roundTrip(readFile(sourcePath("data/sample-utf8.rcp")), TextEncoding::Utf8,
            {TextEncoding::Utf8, LineEnd::Lf});
}

TEST_F(RoundTrip, TheSample) {
  roundTrip(readFile(sourcePath("data/sample.rcp")), TextEncoding::Cp437,
            {TextEncoding::Cp437, LineEnd::CrLf});
}

}  // namespace
