// The shopping list output: the ingredient lines of the selected recipes,
// their fields as the rendering shows them (code page 437 cells, escapes
// translated), handed to the kitchen's list builder.
#include "output/shopping_list.h"

#include <algorithm>
#include <string_view>

#include "collection/collection.h"
#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "console/version.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "kitchen/scaled_text.h"
#include "output/output_functions.h"
#include "output/output_stream.h"

namespace {

// An amount the scale computed is left out: the list takes the amount it
// was computed from, converted once.
std::string givenAmount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  if (!text.empty() && text.front() == ComputedMark) return {};
  return std::string(text);
}

// A line as the rendering takes it: up to a NUL, its end trimmed.
std::string lineText(const LineView& line) {
  std::string text(line.text, line.length);
  text.resize(std::min(text.find('\0'), text.size()));
  text.resize(trimmedLength(text.data(), text.size()));
  return text;
}

// The fields of a macro line as the rendering shows them (the escapes
// translated in the text style).
std::string shownField(const std::string& translated, int16_t n) {
  return std::string(fieldView(translated.c_str(), n));
}

}  // namespace

std::vector<IngredientRecord> selectedIngredients(Collection& collection,
                                                  const Progress& progress) {
  std::vector<IngredientRecord> records;
  const RecipeIndexState& index = collection.index;
  LineReader& file = collection.file;
  for (int16_t r = 0; r < index.recipeCount; ++r) {
    if (r % 10 == 0) progress.count(r + 1);
    if (!isSelected(index, r)) continue;
    file.seek(recipeOffset(index, r));
    const size_t first = records.size();
    std::string title, keyword;
    bool titled = false, keyed = false;
    // The lines of the recipe, from its .RH line to the next one, as the
    // layout reads them (cells in a UTF-8 collection).
    for (bool header = true;; header = false) {
      const LineView line = file.nextLine();
      if (line.length == 0) break;
      std::string text = lineText(line);
      const int16_t code = classifyText(text.data(), text.size());
      if (code == Macro::RH && !header) break;
      if (code == Macro::KY && !keyed) {
        // Keywords are taken as written, as the keyword table takes them.
        keyword = shownField(text, 1);
        keyed = true;
      }
      if (code != Macro::RZ && code != Macro::IG) continue;
      translateEscapes(text, OutputStyle::Text);
      if (code == Macro::RZ && !titled) {
        title = shownField(text, 1);
        titled = true;
      } else if (code == Macro::IG) {
        records.push_back(IngredientRecord{givenAmount(shownField(text, 1)),
                                           shownField(text, 2),
                                           givenAmount(shownField(text, 3)),
                                           {},
                                           {}});
      }
    }
    for (size_t i = first; i < records.size(); ++i) {
      records[i].recipeTitle = title;
      records[i].keyword = keyword;
    }
  }
  return records;
}

std::string shoppingBanner(const ShoppingOptions& options,
                           const std::string& madeAs) {
  std::string banner = VersionText;
  banner += "     SHOPPING LIST (";
  banner += options.system == MeasureSystem::Metric ? "metric" : "imperial";
  banner += options.grouping == ShoppingGrouping::ByKeyword ? ", by keyword"
                                                            : ", one list";
  if (!madeAs.empty()) banner += ", " + madeAs;
  return banner + ")";
}

std::vector<std::string> shoppingListLines(
    const std::vector<IngredientRecord>& records,
    const ShoppingOptions& options) {
  const std::vector<ShoppingEntry> list = buildShoppingList(records, options);
  const bool grouped = options.grouping == ShoppingGrouping::ByKeyword;
  std::vector<std::string> lines;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == 0 || (grouped && list[i].group != list[i - 1].group)) {
      lines.emplace_back();
      if (grouped)
        lines.push_back("KEYWORD: " + (list[i].group.empty()
                                           ? std::string("(none)")
                                           : list[i].group));
    }
    lines.push_back(shoppingLine(list[i]));
  }
  return lines;
}

bool writeShoppingList(OutputJob& job) {
  Collection& c = job.collection;
  OutputStream& stream = job.stream;
  ShoppingOptions options;
  options.system =
      job.options.metric ? MeasureSystem::Metric : MeasureSystem::Imperial;
  options.grouping = job.options.index.groupBy == 1
                         ? ShoppingGrouping::ByKeyword
                         : ShoppingGrouping::OneList;
  options.spelling = Spelling::Cp437;
  job.progress.activity(ActivityTag::Wait);
  const std::vector<IngredientRecord> records =
      selectedIngredients(c, job.progress);
  std::string out = shoppingBanner(options, c.made ? c.made->kind : "");
  out += "\r\n     Input: ";
  out += collectionNameAsWritten(stream, c.name);
  out += "\r\n";
  for (const std::string& line : shoppingListLines(records, options))
    out += line + "\r\n";
  outputWrite(stream, out);
  return true;
}
