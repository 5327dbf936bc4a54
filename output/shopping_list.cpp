// The shopping list output: the selected recipes read into the recipe
// model, their ingredient lines handed to the kitchen's list builder.
#include "output/shopping_list.h"

#include <string_view>

#include "collection/collection.h"
#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "collection/utf8_cells.h"
#include "console/version.h"
#include "kitchen/scaled_text.h"
#include "output/output_functions.h"
#include "output/output_stream.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"

namespace {

// The model's UTF-8 as the code page 437 cells the output writes (the
// stream makes them UTF-8 again for a UTF-8 collection and with --unix).
std::string cells(std::string_view text) {
  std::string out;
  cellsOfUtf8(text, out);
  return out;
}

// An amount the scale computed is left out: the list takes the amount it
// was computed from, converted once.
std::string givenAmount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  if (!text.empty() && text.front() == ComputedMark) return {};
  return cells(text);
}

}  // namespace

std::vector<IngredientRecord> selectedIngredients(Collection& collection,
                                                  const Progress& progress) {
  std::vector<IngredientRecord> records;
  const RecipeIndexState& index = collection.index;
  for (int16_t r = 0; r < index.recipeCount; ++r) {
    if (r % 10 == 0) progress.count(r + 1);
    if (!isSelected(index, r)) continue;
    collection.file.seek(recipeOffset(index, r));
    const std::optional<Recipe> recipe = readRecipe(collection.file);
    if (!recipe) continue;
    const std::string recipeTitle = cells(title(*recipe));
    const std::vector<std::string> words = keywords(*recipe);
    const std::string keyword = words.empty() ? std::string() : cells(words[0]);
    for (const IngredientEntry& entry : ingredientList(*recipe)) {
      records.push_back(IngredientRecord{
          givenAmount(entry.ingredient->imperial.plain()), cells(entry.name),
          givenAmount(entry.ingredient->metric.plain()), recipeTitle, keyword});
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
