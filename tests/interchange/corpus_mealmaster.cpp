/*
 * Turns the recipes of a collection into Meal-Master text and tells what an import of that text
 * should give. collectionRecipes cuts the collection at its header lines and reads each piece;
 * mealMasterText then writes one recipe with its categories, ingredients in columns and wrapped
 * steps. mealMasterAmount decides for each ingredient whether its amount goes into the columns or
 * ahead of the name, and a caller that compares an import has to ask it the same question. The
 * functions share just the constant table of unit codes.
 */
#include "tests/interchange/corpus_mealmaster.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "interchange/mealmaster.h"
#include "interchange/text.h"
#include "kitchen/amounts.h"
#include "kitchen/quantity.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "select/recipe_codes.h"

namespace {

struct UnitCode {
  Unit unit;
  const char* word;  // a count word's singular, for Unit::CountWord
  const char* code;
};

// A unit without a row here has no column form, so its amount goes into the name. The row with an
// empty code lets a bare number such as 3 through.
constexpr UnitCode UnitCodes[] = {
    {Unit::Teaspoon, "", "ts"},
    {Unit::Tablespoon, "", "tb"},
    {Unit::FluidOunce, "", "fl"},
    {Unit::Cup, "", "c"},
    {Unit::Pint, "", "pt"},
    {Unit::Quart, "", "qt"},
    {Unit::Gallon, "", "ga"},
    {Unit::Ounce, "", "oz"},
    {Unit::Pound, "", "lb"},
    {Unit::Millilitre, "", "ml"},
    {Unit::Centilitre, "", "cl"},
    {Unit::Decilitre, "", "dl"},
    {Unit::Litre, "", "l"},
    {Unit::Gram, "", "g"},
    {Unit::Kilogram, "", "kg"},
    {Unit::None, "", ""},
    {Unit::CountWord, "can", "cn"},
    {Unit::CountWord, "package", "pk"},
    {Unit::CountWord, "pinch", "pn"},
    {Unit::CountWord, "dash", "ds"},
    {Unit::CountWord, "slice", "sl"},
    {Unit::CountWord, "small", "sm"},
    {Unit::CountWord, "medium", "md"},
    {Unit::CountWord, "large", "lg"},
};

std::string numberText(double value) {
  return writeFraction(value, 8, Spelling::Plain);
}

// Words of a text in lines of at most `width` characters.
std::vector<std::string> wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find(' ', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(from, end - from);
    // The 1 is the blank between the words: 55 characters and a word of 5 make 61, too many for a
    // width of 60. A word longer than the width is not cut and gets a line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!word.empty()) (line.empty() ? line : line += ' ') += word;
    from = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string padLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text
                              : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::optional<MealMasterAmount> mealMasterAmount(std::string_view imperial) {
  auto q = readAmount(imperial);
  if (!q) return std::nullopt;
  for (const UnitCode& u : UnitCodes) {
    if (u.unit != q->unit || (u.unit == Unit::CountWord && q->word != u.word))
      continue;
    MealMasterAmount out;
    out.amount = numberText(q->low);
    if (q->isRange()) out.amount.append("-").append(numberText(q->high));
    out.unit = u.code;
    auto back = readAmount(out.amount);
    // The amount column is 7 characters wide, and writing a number as a fraction may round it. The
    // text is therefore read back and must agree with both ends of the quantity. A range like 1
    // 1/2-2 1/2, with 11 characters, is refused.
    if (out.amount.size() > 7 || !isMealMasterAmount(out.amount) || !back ||
        std::abs(back->low - q->low) > 1e-9 ||
        std::abs(back->high - q->high) > 1e-9)
      return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::vector<std::string> mealMasterCategories(const Recipe& recipe) {
  std::vector<std::string> out;
  std::string codes = recipe.header.codes.plain();
  for (int j = 0; j < RecipeCodeCount; ++j)
    if (recipeHasCode(codes.c_str(), j)) {
      std::string_view line = RecipeCodeTable.line[j];
      out.emplace_back(trimBlanks(line.substr(line.find(" - ") + 3)));
    }
  for (const std::string& k : keywords(recipe)) out.push_back(k);
  return out;
}

std::string mealMasterText(const Recipe& recipe) {
  std::string out = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n";
  out += "      Title: " + normalizeBlanks(title(recipe)) + "\n";
  std::string categories;
  for (const std::string& c : mealMasterCategories(recipe))
    (categories.empty() ? categories : categories += ", ") += c;
  out += " Categories: " + categories + "\n";
  out += "      Yield: " + normalizeBlanks(yield(recipe).imperial) + "\n\n";
  for (const IngredientEntry& e : ingredientList(recipe)) {
    std::string text = normalizeBlanks(e.name);
    if (!e.note.empty()) text += "; " + normalizeBlanks(e.note);
    auto amount = mealMasterAmount(e.imperial);
    if (!amount && !e.imperial.empty())
      text = normalizeBlanks(e.imperial) + " " + text;
    std::vector<std::string> pieces = wrap(text, 60);
    if (pieces.empty()) continue;
    // 7 characters of amount, a blank and 3 of unit put the text at offset 11, which is where a
    // continuation line has its dash. The codes in UnitCodes have at most two letters, so the
    // padding is never negative.
    out += padLeft(amount ? amount->amount : "", 7) + " ";
    std::string unit = amount ? amount->unit : "";
    out += unit + std::string(3 - unit.size(), ' ') + pieces[0] + "\n";
    for (size_t k = 1; k < pieces.size(); ++k)
      out += std::string(11, ' ') + "-" + pieces[k] + "\n";
  }
  out += "\n";
  for (const StepEntry& step : stepList(recipe)) {
    for (const std::string& line : wrap(normalizeBlanks(step.text), 70))
      out += "  " + line + "\n";
    out += "\n";
  }
  out += "MMMMM\n\n";
  return out;
}

std::vector<Recipe> collectionRecipes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<Recipe> out;
  // rfind from 0 tests only whether the text begins with a header. Otherwise the match is on the
  // line feed before one, and at moves past it.
  size_t at = text.rfind(".RH", 0) == 0 ? 0 : text.find("\n.RH");
  if (at != std::string::npos && at > 0) ++at;
  while (at != std::string::npos) {
    // The line feed in front of the current header lies before at, so the search finds the next
    // header; next + 1 leaves the line feed with the recipe it ends.
    size_t next = text.find("\n.RH", at);
    std::string_view one = std::string_view(text).substr(
        at, next == std::string::npos ? std::string::npos : next + 1 - at);
    if (auto recipe = readRecipe(one, TextEncoding::Cp437))
      out.push_back(std::move(*recipe));
    at = next == std::string::npos ? next : next + 1;
  }
  return out;
}
