// Round trips through the program's own importers: the corpus and the
// generated collection exported as JSON-LD, Cooklang and MealMaster, read
// back by interchange/ (convertToCollection) into a collection, give for
// every recipe the same title, ingredients (amount and name), steps,
// keywords and code letters.  The comparison leaves out what a format or
// the import's mapping cannot keep, each named where it is left out:
// - JSON-LD: where an ingredient's amount, name and note part (one text,
//   a ";" before the note dropped); an ingredient with no text; a metric
//   amount in the imperial column (it comes back as metric, with an
//   imperial figure computed);
// - every format: the figures of the other units (the export keeps the
//   imperial ones here); blanks and the spelling of fractions in amounts
//   (½ and 1/2 are one amount); the case of keywords (categories come
//   back in lower case); of the codes S, SL and SP only the first; a
//   letter that is no code (it comes back as a keyword); a range written
//   with a minus sign (read as text); a blank before ¾ in a UTF-8 reading;
// - Cooklang: the order of the ingredients; an ingredient without a name;
//   a metric amount in the imperial column (as for JSON-LD); the list of the
//   ingredients that no step names (it comes back as a first step); a step
//   without text; the order of the recipes (a folder is read in name order, so
//   recipes are matched by their file);
// - MealMaster: the unit as its code; the characters of code page 437;
//   an amount that is no figure (written before the name); an ingredient
//   with neither amount nor name; step numbers;
//   the keywords beyond five categories; the notes (they
//   come back as steps after the steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "collection/utf8_cells.h"
#include "exports/cooklang_writer.h"
#include "exports/export_text.h"
#include "exports/jsonld_writer.h"
#include "exports/mealmaster_writer.h"
#include "interchange/convert.h"
#include "output/export_functions.h"
#include "recipe/recipe_reader.h"
#include "tests/recipe/generated_collection.h"
#include "tests/support/harness.h"

namespace {

struct Shown {
  std::string title;
  std::vector<std::string> ingredients;  // "amount|name"
  // Amount, name and note as one text, without blanks and commas.
  std::vector<std::string> ingredientTexts;
  std::vector<std::string> metricTexts;  // the same with the metric amount
  std::vector<std::string> names;        // name and note, as key() has them
  std::vector<std::string> metricIngredients;  // "metric amount|name"
  std::vector<std::string> steps;
  std::set<std::string> keywords;
  std::set<std::string> codes;
};

// Text without blanks, commas and semicolons, dashes as "-": the collection the
// import writes is UTF-8, whose reading gives ¾ (which code page 437 lacks) the
// blank before it; the import reads a range only with "-".
std::string key(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    if (c == ' ' || c == 0xA0 || c == ',' || c == ';') continue;
    if (c == 0x2212 || c == 0x2013) {
      out += '-';
      continue;
    }
    out.append(text.substr(from, at - from));
  }
  return out;
}

// An amount without its blanks, fractions in one spelling.
std::string amountKey(const std::string& amount) {
  const SplitAmount split = splitAmount(amount);
  std::string text = split.figure + split.rest;
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::set<std::string> codeSet(const std::string& codes) {
  std::set<std::string> out;
  for (size_t i = 0; i < codes.size(); ++i) {
    // A letter that is no code comes back as a keyword.
    if (std::string_view("ABCDLMOSVlo").find(codes[i]) ==
        std::string_view::npos)
      continue;
    // S, SL and SP come back as S: the import can tell only one of them.
    if (codes[i] == 'S' && i + 1 < codes.size() &&
        (codes[i + 1] == 'L' || codes[i + 1] == 'P'))
      ++i;
    out.insert(std::string(1, codes[i]));
  }
  return out;
}

// Text as code page 437 shows it: what it lacks transliterated.
std::string cp437Form(const std::string& text) {
  std::string cells;
  cellsOfUtf8(text, cells);
  return utf8OfCells(cells);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

Shown shownOf(const Recipe& recipe) {
  Shown s;
  s.title = title(recipe);
  if (s.title.empty()) s.title = recipe.header.name.plain();
  for (const IngredientEntry& e : ingredientList(recipe)) {
    s.ingredients.push_back(amountKey(e.imperial) + "|" + e.name);
    s.ingredientTexts.push_back(key(amountKey(e.imperial) + e.name + e.note));
    s.metricTexts.push_back(key(amountKey(e.metric) + e.name + e.note));
    s.names.push_back(key(e.name + e.note));
    s.metricIngredients.push_back(amountKey(e.metric) + "|" + e.name);
  }
  for (const StepSection& section : procedureSections(recipe, Units::Imperial))
    for (const StepEntry& step : section.steps)
      if (!oneLine(step.text).empty()) s.steps.push_back(oneLine(step.text));
  for (const std::string& k : keywords(recipe)) s.keywords.insert(lower(k));
  s.codes = codeSet(recipe.header.codes.plain());
  return s;
}

// The recipes of a collection's text, read as the program reads a file
// (its lines cut as the reader cuts them).
std::vector<Recipe> recipesOf(const std::string& text) {
  std::vector<Recipe> out;
  Collection collection;
  const std::string path = writeFile(temporaryDirectory(), "back.rcp", text);
  if (!collection.file.open(path.c_str())) return out;
  scanCollection(collection, NoProgress);
  forEachSelected(collection, NoProgress, [&](const Recipe& recipe, size_t) {
    out.push_back(recipe);
    return true;
  });
  return out;
}

ExportOptions exportOptionsFor() {
  ExportOptions o;
  o.categories = codeCategories;
  return o;
}

struct Folder final : ExportFolder {
  std::string dir;
  std::vector<std::string> names;
  bool writeFile(const std::string& name, std::string_view bytes) override {
    names.push_back(name);
    std::ofstream(dir + "/" + name, std::ios::binary) << std::string(bytes);
    return true;
  }
};

// What is compared of one recipe, as the format keeps it.
void compare(const Shown& want, const Shown& got, const std::string& format,
             const std::string& where) {
  const std::string at = format + ", " + where;
  // Lost in MealMaster: what code page 437 lacks, transliterated.
  const std::string wantTitle =
      format == "MealMaster" ? cp437Form(want.title) : want.title;
  EXPECT_EQ(key(got.title), key(wantTitle)) << at;
  std::vector<std::string> a = want.ingredients, b = got.ingredients;
  if (format == "Cooklang") {
    // Lost: an ingredient without a name; a metric amount in the imperial
    // column comes back as metric.
    a.clear();
    for (const std::string& i : want.ingredients)
      if (!i.ends_with("|")) a.push_back(i);
    b.clear();
    for (size_t i = 0; i < got.ingredients.size(); ++i)
      b.push_back(std::find(a.begin(), a.end(), got.metricIngredients[i]) !=
                          a.end()
                      ? got.metricIngredients[i]
                      : got.ingredients[i]);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
  }
  if (format == "JSON-LD") {
    // Lost: an ingredient is one text, which the import divides again
    // (an amount that is no number goes with the name, a note after a
    // comma is a note): compared is the whole text.
    a.clear();
    for (const std::string& text : want.ingredientTexts)
      if (!text.empty()) a.push_back(text);  // lost: an empty ingredient
    // Lost: a metric amount in the imperial column comes back in the
    // metric one, with an imperial figure computed beside it.
    b.clear();
    for (size_t i = 0; i < got.ingredientTexts.size(); ++i)
      b.push_back(i < a.size() && got.metricTexts[i] == a[i]
                      ? got.metricTexts[i]
                      : got.ingredientTexts[i]);
  }
  if (format == "MealMaster") {
    // Lost: the unit's spelling; compared are the names and the counts.
    // An amount that is no figure is text before the name (and an amount
    // without a name is the text); an ingredient without either is gone.
    std::vector<std::string> names;
    for (size_t i = 0; i < want.names.size(); ++i)
      if (!want.ingredientTexts[i].empty())
        names.push_back(key(cp437Form(want.names[i])));
    ASSERT_EQ(names.size(), got.names.size()) << at;
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_TRUE(got.names[i].ends_with(names[i]))
          << at << ": " << got.names[i] << " / " << names[i];
  } else {
    EXPECT_EQ(b, a) << at;
  }
  if (format == "MealMaster") {
    // Lost: the notes come back as steps after the steps; what code page
    // 437 lacks is transliterated.
    std::vector<std::string> wanted;
    for (const std::string& step : want.steps)
      wanted.push_back(oneLine(cp437Form(step)));
    ASSERT_GE(got.steps.size(), want.steps.size()) << at;
    EXPECT_EQ(std::vector<std::string>(
                  got.steps.begin(),
                  got.steps.begin() + std::ptrdiff_t(want.steps.size())),
              wanted)
        << at;
  } else if (format == "Cooklang" &&
             got.steps.size() == want.steps.size() + 1) {
    // Lost: the ingredients that no step names, listed first, come back as
    // a first step made of their names.
    EXPECT_EQ(std::vector<std::string>(got.steps.begin() + 1, got.steps.end()),
              want.steps)
        << at;
  } else {
    EXPECT_EQ(got.steps, want.steps) << at;
  }
  EXPECT_EQ(got.codes, want.codes) << at;
  if (format == "MealMaster") return;  // five categories at most
  for (const std::string& keyword : want.keywords)
    EXPECT_TRUE(got.keywords.count(keyword)) << at << ": " << keyword;
}

void roundTrips(const std::string& path) {
  Collection collection;
  ASSERT_TRUE(collection.file.open(path.c_str())) << path;
  scanCollection(collection, NoProgress);
  std::vector<Shown> originals;
  std::string json = "[", mealMaster;
  const std::string dir = temporaryDirectory();
  Folder cook;
  cook.dir = dir + "/cook";
  std::filesystem::create_directory(cook.dir);
  forEachSelected(collection, NoProgress, [&](const Recipe& recipe, size_t) {
    originals.push_back(shownOf(recipe));
    json += (json.size() > 1 ? ",\n" : "\n") +
            jsonLdRecipe(recipe, exportOptionsFor());
    mealMaster += mealMasterRecipe(recipe, exportOptionsFor());
    return true;
  });
  json += "\n]\n";
  std::unordered_set<std::string> used;
  forEachSelected(collection, NoProgress, [&](const Recipe& recipe, size_t) {
    return cook.writeFile(cooklangFileName(recipe, used),
                          cooklangRecipe(recipe, exportOptionsFor()));
  });
  const std::string jsonPath = writeFile(dir, "recipes.json", json);
  const std::string mmPath = writeFile(dir, "recipes.mmf", mealMaster);

  for (const auto& [format, source] :
       std::vector<std::pair<std::string, std::string>>{
           {"JSON-LD", jsonPath}, {"MealMaster", mmPath}}) {
    const ConvertedCollection converted = convertToCollection(source);
    const std::vector<Recipe> back = recipesOf(converted.text);
    ASSERT_EQ(back.size(), originals.size())
        << format << ": " << converted.result.error << " "
        << converted.result.recipes;
    for (size_t i = 0; i < back.size(); ++i) {
      compare(originals[i], shownOf(back[i]), format,
              path + " recipe " + std::to_string(i + 1));
      if (::testing::Test::HasFailure()) return;
    }
  }
  // A folder is read in name order: each file's recipe against its own.
  for (size_t i = 0; i < cook.names.size(); ++i) {
    const ConvertedCollection converted =
        convertToCollection(cook.dir + "/" + cook.names[i]);
    const std::vector<Recipe> back = recipesOf(converted.text);
    ASSERT_EQ(back.size(), 1u) << cook.names[i] << converted.result.error;
    compare(originals[i], shownOf(back[0]), "Cooklang", cook.names[i]);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ImportRoundTrip, Corpus) {
  const std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "corpus not found (../shared/corpus)";
  roundTrips(corpus);
}

TEST(ImportRoundTrip, GeneratedCollection) {
  roundTrips(
      writeFile(temporaryDirectory(), "generated.rcp", generatedCollection()));
}

}  // namespace
