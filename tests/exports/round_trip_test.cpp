// Round trips: the JSON-LD, Cooklang and MealMaster of every recipe of the
// corpus and of the generated collection (every macro, every escape) read
// back, by small readers of the formats as the writers document them, give
// the titles, ingredients, steps, keywords and code letters of the recipe
// model's views.  What a format cannot hold is left out of its comparison,
// and each such loss is named where it is left out:
// - JSON-LD: the figures of the other units (one ingredient text each);
// - Cooklang: the other units; the order of the ingredients (those a step
//   names come where it names them); ½ ¼ ¾ as 1/2 1/4 3/4; the markup
//   characters of the text written full-width; a note's own parentheses;
//   a step without text;
// - MealMaster: the other units; the unit as its code ("cups" is "c");
//   the characters code page 437 lacks (transliterated); a line break
//   inside a step; step numbers; more than five categories and keywords;
//   a word longer than a line, cut onto the next; an ingredient with
//   nothing to show (an amount without a name is its text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "collection/utf8_cells.h"
#include "exports/cooklang_writer.h"
#include "exports/export_text.h"
#include "exports/jsonld_writer.h"
#include "exports/mealmaster_writer.h"
#include "output/export_functions.h"
#include "recipe/source_text.h"
#include "select/recipe_codes.h"
#include "tests/exports/json_value.h"
#include "tests/recipe/generated_collection.h"
#include "tests/support/harness.h"

namespace {

// What the comparisons look at.
struct Read {
  std::string title;
  std::vector<std::string> ingredients;  // as each format gives them
  std::vector<std::string> steps;
  std::vector<std::string> keywords;
  std::string codes;
  std::vector<std::string> categories;  // MealMaster's, as read
};

ExportOptions exportOptionsFor() {
  ExportOptions o;
  o.categories = codeCategories;
  return o;
}

// Letters of the codes back from their meanings (a letter that is none
// stays itself).
std::string lettersOf(const std::vector<std::string>& categories) {
  std::string letters;
  for (const std::string& category : categories) {
    std::string found = category;
    for (int j = 0; j < RecipeCodeCount; ++j) {
      const char* line = RecipeCodeTable.line[j] + 1;
      const std::string code(line, std::strcspn(line, " "));
      if (codeCategories(code) == std::vector<std::string>{category})
        found = code;
    }
    letters += found;
  }
  return letters;
}

std::string codesOf(const Recipe& recipe) {
  std::string codes;
  for (char c : recipe.header.codes.plain())
    if (c != ' ') codes += c;
  return codes;
}

std::string titleOf(const Recipe& recipe) {
  const std::string t = title(recipe);
  return t.empty() ? recipe.header.name.plain() : t;
}

std::vector<std::string> stepTexts(const Recipe& recipe) {
  std::vector<std::string> out;
  for (const StepSection& section : procedureSections(recipe, Units::Imperial))
    for (const StepEntry& step : section.steps) out.push_back(step.text);
  return out;
}

// --- JSON-LD --------------------------------------------------------------

Read readJsonLd(const std::string& text) {
  Read r;
  std::string error;
  const std::optional<JsonValue> json = parseJson(text, error);
  if (!json) {
    ADD_FAILURE() << error << "\n" << text;
    return r;
  }
  r.title = json->textOf("name");
  if (const JsonValue* list = json->find("recipeIngredient"))
    for (const JsonValue& item : list->items)
      r.ingredients.push_back(item.text);
  if (const JsonValue* list = json->find("recipeInstructions")) {
    for (const JsonValue& item : list->items) {
      if (item.textOf("@type") == "HowToSection") {
        for (const JsonValue& step : item.find("itemListElement")->items)
          r.steps.push_back(step.textOf("text"));
      } else {
        r.steps.push_back(item.textOf("text"));
      }
    }
  }
  const std::string keywords = json->textOf("keywords");
  for (size_t from = 0; from < keywords.size();) {
    size_t end = keywords.find(", ", from);
    if (end == std::string::npos) end = keywords.size();
    r.keywords.push_back(keywords.substr(from, end - from));
    from = end + 2;
  }
  std::vector<std::string> categories;
  if (const JsonValue* list = json->find("recipeCategory"))
    for (const JsonValue& item : list->items) categories.push_back(item.text);
  r.codes = lettersOf(categories);
  return r;
}

// --- Cooklang -------------------------------------------------------------

// A full-width form (and U+2010 after "-") back to the ASCII character the
// writer replaced: the reader of the format keeps them as they are.
std::string unfolded(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    if (c >= 0xFF01 && c <= 0xFF5E) {
      out += char(c - 0xFF00 + 0x20);
    } else if (c == 0x2010) {
      out += '-';
    } else {
      out.append(text.substr(from, at - from));
    }
  }
  return out;
}

std::string jsonText(const std::string& quoted) {
  std::string error;
  const auto v = parseJson(quoted, error);
  return v ? v->text : "?" + error;
}

// Reads text with its inline ingredients ("@name{q%u}(note)"); the names
// stay in the text.
void cooklangParagraph(const std::string& text, std::string& plain,
                       std::vector<std::string>& ingredients) {
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const size_t brace = text.find('{', at);
    if (c == '@' && brace != std::string::npos) {
      const std::string name = text.substr(at + 1, brace - at - 1);
      const size_t close = text.find('}', brace);
      std::string quantity = text.substr(brace + 1, close - brace - 1);
      const size_t percent = quantity.find('%');
      if (percent != std::string::npos) quantity[percent] = ' ';
      ingredients.push_back(unfolded(name) + "|" + unfolded(quantity));
      plain += name;
      at = close + 1;
      if (at < text.size() && text[at] == '(') at = text.find(')', at) + 1;
      continue;
    }
    if (c == '\\' && at + 1 < text.size() && text[at + 1] == '\n') {
      plain += '\n';
      at += 2;
      continue;
    }
    plain += c == '\n' ? ' ' : c;
    ++at;
  }
}

Read readCooklang(const std::string& text) {
  Read r;
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  size_t i = 1;  // after the first "---"
  std::vector<std::string>* list = nullptr;
  std::vector<std::string> course;
  for (; i < lines.size() && lines[i] != "---"; ++i) {
    const std::string& line = lines[i];
    if (line.rfind("  - ", 0) == 0) {
      if (list) list->push_back(jsonText(line.substr(4)));
      continue;
    }
    const size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    list = key == "tags" ? &r.keywords : key == "course" ? &course : nullptr;
    if (key == "title") r.title = jsonText(line.substr(colon + 2));
  }
  r.codes = lettersOf(course);
  // Paragraphs: the first one made only of ingredients is their list.
  std::string paragraph;
  bool first = true;
  auto end = [&] {
    if (paragraph.empty()) return;
    std::string plain;
    std::vector<std::string> found;
    cooklangParagraph(paragraph, plain, found);
    const bool listed = first && paragraph.front() == '@' && [&] {
      size_t at = 0;
      for (size_t k = 0; k < found.size(); ++k) {
        if (paragraph[at] != '@') return false;
        at = paragraph.find('\n', at);
        if (at == std::string::npos) return k + 1 == found.size();
        ++at;
      }
      return at >= paragraph.size();
    }();
    for (const std::string& f : found) r.ingredients.push_back(f);
    if (!listed) r.steps.push_back(unfolded(plain));
    first = false;
    paragraph.clear();
  };
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) {
      end();
      continue;
    }
    if (line.rfind("> ", 0) == 0) continue;  // notes
    if (line.rfind("== ", 0) == 0) {
      end();
      continue;
    }
    paragraph += (paragraph.empty() ? "" : "\n") + line;
  }
  end();
  return r;
}

// --- MealMaster -----------------------------------------------------------

std::string fromCp437(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += utf8OfCp437(static_cast<unsigned char>(c));
  return out;
}

// Text as code page 437 shows it, in one line.
std::string asCp437(const std::string& text) {
  std::string cells;
  cellsOfUtf8(validUtf8(text), cells);
  std::string out;
  for (char c : cells) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  return oneLine(fromCp437(out));
}

Read readMealMaster(const std::string& bytes) {
  Read r;
  std::vector<std::string> lines;
  for (size_t from = 0; from < bytes.size();) {
    size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(fromCp437(bytes.substr(from, end - from)));
    from = end + 2;
  }
  size_t i = 2;
  std::vector<std::string> categories;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("      Title: ", 0) == 0) r.title = line.substr(13);
    if (line.rfind(" Categories: ", 0) == 0) {
      const std::string list = line.substr(13);
      for (size_t from = 0; from < list.size();) {
        size_t end = list.find(", ", from);
        if (end == std::string::npos) end = list.size();
        categories.push_back(list.substr(from, end - from));
        from = end + 2;
      }
    }
  }
  // Ingredients up to the blank line, then paragraphs up to NOTES.
  for (++i; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("MMMMM", 0) == 0) continue;
    if (line.size() > 11 && line[11] == '-' &&
        line.rfind("           ", 0) == 0) {
      r.ingredients.back() += " " + line.substr(12);
      continue;
    }
    const std::string amount = oneLine(line.substr(0, 7));
    const std::string unit = oneLine(line.substr(8, 2));
    r.ingredients.push_back(amount + "|" + unit + "|" +
                            (line.size() > 11 ? line.substr(11) : ""));
  }
  std::string paragraph;
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "MMMMM" || line.find("---NOTES---") != std::string::npos) break;
    if (line.rfind("MMMMM", 0) == 0) continue;  // a section line
    if (line.empty()) {
      if (!paragraph.empty()) r.steps.push_back(paragraph);
      paragraph.clear();
      continue;
    }
    paragraph += (paragraph.empty() ? "" : " ") +
                 (line[0] == ' ' ? line.substr(1) : line);
  }
  if (!paragraph.empty()) r.steps.push_back(paragraph);
  r.categories = categories;
  return r;
}

// --- The comparisons ------------------------------------------------------

void compareJsonLd(const Recipe& recipe, const std::string& where) {
  const Read r = readJsonLd(jsonLdRecipe(recipe, exportOptionsFor()));
  EXPECT_EQ(r.title, titleOf(recipe)) << where;
  std::vector<std::string> ingredients;
  for (const IngredientEntry& e : ingredientList(recipe))
    ingredients.push_back(e.text(Units::Imperial));
  EXPECT_EQ(r.ingredients, ingredients) << where;
  EXPECT_EQ(r.steps, stepTexts(recipe)) << where;
  EXPECT_EQ(r.keywords, keywords(recipe)) << where;
  EXPECT_EQ(r.codes, codesOf(recipe)) << where;
}

std::string cooklangAmount(const std::string& amount) {
  const SplitAmount split = splitAmount(amount);
  if (split.figure.empty()) return oneLine(amount);
  return split.rest.empty() ? split.figure : split.figure + " " + split.rest;
}

void compareCooklang(const Recipe& recipe, const std::string& where) {
  const Read r = readCooklang(cooklangRecipe(recipe, exportOptionsFor()));
  EXPECT_EQ(r.title, titleOf(recipe)) << where;
  std::vector<std::string> ingredients;
  for (const IngredientEntry& e : ingredientList(recipe))
    ingredients.push_back(e.name + "|" + cooklangAmount(e.imperial));
  std::vector<std::string> got = r.ingredients;
  // Lost: the order (see the top of the file).
  std::sort(ingredients.begin(), ingredients.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, ingredients) << where;
  // Lost: a step without text (a paragraph of nothing).
  std::vector<std::string> steps;
  for (const std::string& s : stepTexts(recipe))
    if (!s.empty()) steps.push_back(unfolded(s));
  EXPECT_EQ(r.steps, steps) << where;
  EXPECT_EQ(r.keywords, keywords(recipe)) << where;
  EXPECT_EQ(r.codes, codesOf(recipe)) << where;
}

void compareMealMaster(const Recipe& recipe, const std::string& where) {
  const Read r = readMealMaster(mealMasterRecipe(recipe, exportOptionsFor()));
  EXPECT_EQ(r.title, asCp437(titleOf(recipe)).substr(0, 60)) << where;
  // Lost: an ingredient with nothing to show has no line.
  std::vector<IngredientEntry> entries;
  for (IngredientEntry& e : ingredientList(recipe))
    if (!asCp437(e.imperial + e.name + e.note).empty())
      entries.push_back(std::move(e));
  ASSERT_EQ(r.ingredients.size(), entries.size()) << where;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& got = r.ingredients[i];
    const SplitAmount split = splitAmount(entries[i].imperial);
    // An amount without a name is written as the text.
    const std::string figure =
        split.figure.size() <= 7 &&
                !asCp437(entries[i].name + entries[i].note).empty()
            ? split.figure
            : "";
    EXPECT_EQ(got.substr(0, got.find('|')), figure) << where << ": " << got;
    EXPECT_NE(oneLine(got).find(asCp437(entries[i].name)), std::string::npos)
        << where << ": " << got << " / " << entries[i].name;
  }
  // Lost: a word longer than a line goes on over the next, so the blanks
  // are left out of the comparison.
  auto letters = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != ' ') out += c;
    return out;
  };
  std::vector<std::string> steps, got;
  for (const std::string& s : stepTexts(recipe))
    if (!asCp437(s).empty()) steps.push_back(letters(asCp437(s)));
  for (const std::string& s : r.steps) got.push_back(letters(s));
  EXPECT_EQ(got, steps) << where;
  // The codes' meanings first among the categories, five at most.
  std::vector<std::string> meanings = codeCategories(codesOf(recipe));
  if (meanings.size() > 5) meanings.resize(5);
  ASSERT_GE(r.categories.size(), meanings.size()) << where;
  EXPECT_EQ(std::vector<std::string>(
                r.categories.begin(),
                r.categories.begin() + std::ptrdiff_t(meanings.size())),
            meanings)
      << where;
}

void compareCollection(const std::string& path) {
  Collection collection;
  ASSERT_TRUE(collection.file.open(path.c_str())) << path;
  scanCollection(collection, NoProgress);
  size_t recipes = 0;
  forEachSelected(collection, NoProgress, [&](const Recipe& recipe, size_t n) {
    const std::string where =
        path + " recipe " + std::to_string(n + 1) + " " + titleOf(recipe);
    compareJsonLd(recipe, where);
    compareCooklang(recipe, where);
    compareMealMaster(recipe, where);
    ++recipes;
    return !::testing::Test::HasFailure();
  });
  EXPECT_EQ(recipes, size_t(collection.index.recipeCount));
}

TEST(RoundTrip, Corpus) {
  const std::string corpus = corpusCollection();
  if (corpus.empty()) GTEST_SKIP() << "corpus not found (../shared/corpus)";
  compareCollection(corpus);
}

TEST(RoundTrip, GeneratedCollection) {
  const std::string dir = temporaryDirectory();
  compareCollection(writeFile(dir, "generated.rcp", generatedCollection()));
}

TEST(RoundTrip, GeneratedUtf8Collection) {
  const std::string dir = temporaryDirectory();
  compareCollection(
      writeFile(dir, "generated-utf8.rcp", generatedUtf8Collection()));
}

}  // namespace
