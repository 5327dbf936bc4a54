// A recipe is made from its views (ingredients, steps, notes) and turned
// into code page 437 line by line: a character that code page 437 has is
// its byte, any other its transliteration, a control character a blank.
#include "exports/mealmaster_writer.h"

#include <algorithm>

#include "collection/utf8_cells.h"
#include "console/version.h"
#include "exports/export_text.h"

namespace {

// Widths count bytes. Text is cut only after its conversion to code page 437, where one byte is
// one column, so a cut can't split a character.
constexpr size_t LineWidth = 79;
constexpr size_t IngredientTextWidth = 28;
constexpr size_t TitleWidth = 60;
constexpr size_t MaxCategories = 5;
constexpr size_t SectionLineWidth = 77;

// Code page 437 bytes of UTF-8 text.
std::string cp437Text(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = nextCharacter(text, at);
    // Line breaks fall under this too, so the result is one line. A caller that wants to keep line
    // breaks must split the text before converting it.
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      continue;
    }
    const int byte = cp437CellOf(c);
    if (byte > 0) {
      out += char(byte);
    } else {
      // A transliteration can be several cells. The cast is needed where char is signed: bytes
      // from 0x80 up would otherwise be negative, pass the test and turn into blanks.
      for (char cell : cellsOfCharacter(c))
        out += static_cast<unsigned char>(cell) < 0x20 ? ' ' : cell;
    }
  }
  return oneLine(out);
}

// Text cut into lines of at most width bytes at blanks (a longer word is
// cut where it must be).
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(from, end - from);
    from = end + 1;
    // The line begun so far is closed first to keep the order. At width 28 a word of 60 bytes
    // gives two full lines, and its last 4 bytes go on as an ordinary word that later words may
    // join.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    // Two blanks in a row, or one at the start, give an empty word; skipping it means that lines
    // never begin with a blank.
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line += " " + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A name must be in the form singular returns, or no lookup finds it. A code may have at most two
// characters, because ingredientLines pads it to two by subtraction.
struct UnitName {
  const char* name;
  const char* code;
};

// Units as recipes write them (lower case, singular, no final period),
// and their codes.  "T" and "t" are told apart before this table.
constexpr UnitName UnitCodes[] = {
    {"cup", "c"},         {"c", "c"},         {"tablespoon", "tb"},
    {"tbsp", "tb"},       {"tbs", "tb"},      {"tbl", "tb"},
    {"tb", "tb"},         {"teaspoon", "ts"}, {"tsp", "ts"},
    {"ts", "ts"},         {"ounce", "oz"},    {"oz", "oz"},
    {"pound", "lb"},      {"lb", "lb"},       {"pint", "pt"},
    {"pt", "pt"},         {"quart", "qt"},    {"qt", "qt"},
    {"gallon", "ga"},     {"gal", "ga"},      {"gram", "g"},
    {"g", "g"},           {"gr", "g"},        {"gm", "g"},
    {"kilogram", "kg"},   {"kg", "kg"},       {"kilo", "kg"},
    {"milligram", "mg"},  {"mg", "mg"},       {"milliliter", "ml"},
    {"millilitre", "ml"}, {"ml", "ml"},       {"liter", "l"},
    {"litre", "l"},       {"l", "l"},         {"deciliter", "dl"},
    {"decilitre", "dl"},  {"dl", "dl"},       {"centiliter", "cl"},
    {"centilitre", "cl"}, {"cl", "cl"},       {"pinch", "pn"},
    {"dash", "ds"},       {"drop", "dr"},     {"can", "cn"},
    {"package", "pk"},    {"pkg", "pk"},      {"packet", "pk"},
    {"small", "sm"},      {"medium", "md"},   {"large", "lg"},
    {"slice", "sl"},      {"bunch", "bn"},    {"each", "ea"},
    {"carton", "ct"},     {"fl oz", "fl"},    {"fluid ounce", "fl"},
    {"fl. oz", "fl"},
};

std::string singular(std::string word) {
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  while (!word.empty() && word.back() == '.') word.pop_back();
  // "bunches" loses two letters and becomes "bunch", while "cups" loses one. "tbs" and "ts" are
  // kept because they are table entries themselves, and "lbs" is turned into "lb" below.
  if (word.size() > 3 && word.ends_with("ches"))
    word.resize(word.size() - 2);
  else if (word.size() > 2 && word.back() == 's' && word != "tbs" &&
           word != "lbs" && word != "ts")
    word.pop_back();
  if (word == "lbs") word = "lb";
  return word;
}

struct SplitUnit {
  std::string code;
  std::string rest;  // what follows the unit
};

// The unit at the start of text, if it has a code.
SplitUnit leadingUnit(const std::string& text) {
  const size_t first = text.find(' ');
  const std::string one = text.substr(0, first);
  auto after = [&](size_t words) {
    size_t at = 0;
    for (size_t k = 0; k < words && at != std::string::npos; ++k) {
      at = text.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  // Case has to be tested here, since singular lowers it: "T" is a tablespoon, "t" a teaspoon.
  if (one == "T" || one == "T.") return {"tb", after(1)};
  if (one == "t" || one == "t.") return {"ts", after(1)};
  // Two words are tried as one unit, each made singular by itself: "fl. oz. cream" is looked up as
  // "fl oz" and leaves "cream".
  if (first != std::string::npos) {
    const size_t second = text.find(' ', first + 1);
    const std::string two =
        singular(one) + " " +
        singular(text.substr(first + 1, second == std::string::npos
                                            ? std::string::npos
                                            : second - first - 1));
    const std::string_view code = mealMasterUnitCode(two);
    if (!code.empty()) return {std::string(code), after(2)};
  }
  const std::string_view code = mealMasterUnitCode(one);
  if (!code.empty()) return {std::string(code), after(1)};
  return {"", text};
}

// The text without the blanks at its end.
std::string oneLineEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

void sectionLine(std::string& out, const std::string& name) {
  std::string text = cp437Text(name).substr(0, TitleWidth);
  // What remains of the width after the "MMMMM". A name has at most 60 bytes and inner is 72, so
  // the subtractions can't wrap around. For "NOTES" there are 33 hyphens on the left and 34 on the
  // right, 77 bytes in all.
  const size_t inner = SectionLineWidth - 5;
  const size_t left = (inner - text.size()) / 2;
  line(out, "MMMMM" + std::string(left, '-') + text +
                std::string(inner - text.size() - left, '-'));
}

void ingredientLines(std::string& out, const IngredientEntry& entry,
                     Units units) {
  const std::string& amount =
      units == Units::Metric ? entry.metric : entry.imperial;
  SplitAmount split = splitAmount(amount);
  split.rest = cp437Text(split.rest);
  // The figure has a column of 7. A longer one is not cut: the whole amount moves into the text,
  // and with no figure left no unit is looked for either.
  if (split.figure.size() > 7) {
    split.figure.clear();
    split.rest = cp437Text(amount);
  }
  SplitUnit unit{"", split.rest};
  if (!split.figure.empty()) unit = leadingUnit(split.rest);
  std::string words = unit.rest;
  const std::string name = cp437Text(entry.name);
  if (!name.empty()) words += (words.empty() ? "" : " ") + name;
  const std::string note = cp437Text(entry.note);
  if (!note.empty()) words += (words.empty() ? "" : "; ") + note;
  // An ingredient line without text is none for a reader (the ingredients
  // would end there): an amount without a name is written as the text, an
  // ingredient with nothing to show gets no line.
  if (oneLine(words).empty()) {
    words = cp437Text(amount);
    split.figure.clear();
    unit.code.clear();
    if (words.empty()) return;
  }
  // The head is 11 bytes: the figure set right in 7, a blank, the code set left in 2, a blank. "1
  // 1/2" with "c" gets two blanks before it and two after. Figures over 7 bytes were cleared
  // above, so the count can't wrap around.
  std::string head(7 - split.figure.size(), ' ');
  head += split.figure + " " + unit.code +
          std::string(2 - unit.code.size(), ' ') + " ";
  std::vector<std::string> pieces = wrap(words, IngredientTextWidth);
  if (pieces.empty()) pieces.push_back("");
  std::string first = pieces[0];
  // Continuation lines hold "-" and the rest, so one less.
  std::string rest;
  for (size_t i = 1; i < pieces.size(); ++i)
    rest += (rest.empty() ? "" : " ") + pieces[i];
  line(out, oneLineEnd(head + first));
  for (const std::string& piece : wrap(rest, IngredientTextWidth - 1))
    line(out, std::string(11, ' ') + "-" + piece);
}

// A paragraph of the directions.  A line that would read as the end of
// the recipe or a section line gets a blank before it.
void paragraph(std::string& out, const std::string& text) {
  // Wrapped one short of LineWidth, so a line that gets the extra blank still fits in 79. Empty
  // text gives no line at all.
  for (const std::string& piece : wrap(cp437Text(text), LineWidth - 1)) {
    const bool looksLikeMarker =
        piece.starts_with("MMMMM") || piece.starts_with("-----");
    line(out, looksLikeMarker ? " " + piece : piece);
  }
}

std::string headerLine() {
  std::string text =
      std::string("MMMMM-----Meal-Master recipe exported by ") + VersionText;
  // The sizes are unsigned, so the test is needed: with a long version text the difference would
  // wrap around to a huge count.
  text.append(
      SectionLineWidth > text.size() ? SectionLineWidth - text.size() : 0, '-');
  return text;
}

}  // namespace

// The view returned points at a string literal of the table and stays valid. It is empty for an
// unknown unit, and also for "T" and "t", which leadingUnit handles before calling this.
std::string_view mealMasterUnitCode(std::string_view unit) {
  const std::string word = singular(std::string(unit));
  for (const UnitName& u : UnitCodes)
    if (word == u.name) return u.code;
  return {};
}

std::string mealMasterRecipe(const Recipe& recipe,
                             const ExportOptions& options) {
  const Units units = options.units;
  std::string out;
  line(out, headerLine());
  line(out, "");
  std::string heading = title(recipe);
  if (heading.empty()) heading = recipe.header.name.plain();
  line(out, "      Title: " + cp437Text(heading).substr(0, TitleWidth));
  // The categories come before the keywords, so when the line or the count of five is full it is
  // the keywords that are lost first.
  std::vector<std::string> categories = recipeCategories(options, recipe);
  for (const std::string& keyword : keywords(recipe))
    categories.push_back(keyword);
  std::string categoryText;
  size_t count = 0;
  for (const std::string& category : categories) {
    std::string text = cp437Text(category);
    // A comma separates the categories on this line, so one inside a name would split it in two.
    std::replace(text.begin(), text.end(), ',', ' ');
    text = oneLine(text);
    if (text.empty() || count == MaxCategories) continue;
    // 13 is the length of the label, 2 that of the separator, which is counted for the first
    // category too. The first text that doesn't fit ends the list, even if a later one is shorter.
    if (13 + categoryText.size() + 2 + text.size() > LineWidth) break;
    categoryText += (categoryText.empty() ? "" : ", ") + text;
    ++count;
  }
  line(out, " Categories: " + categoryText);
  const Yield y = yield(recipe);
  const std::string yieldText =
      cp437Text(units == Units::Metric ? y.metric : y.imperial);
  if (!yieldText.empty())
    line(out, "      Yield: " + yieldText.substr(0, LineWidth - 13));
  line(out, "");

  // Holds the section written last and is carried on into the directions. If the directions begin
  // with the section the ingredients ended with, its line is not repeated.
  std::string section;
  for (const IngredientEntry& entry : ingredientList(recipe)) {
    if (entry.section != section) {
      section = entry.section;
      if (!section.empty()) sectionLine(out, section);
    }
    ingredientLines(out, entry, units);
  }
  line(out, "");
  bool firstStep = true;
  for (const StepSection& steps : procedureSections(recipe, units)) {
    if (!steps.name.empty() && steps.name != section)
      sectionLine(out, steps.name);
    section = steps.name;
    for (const StepEntry& step : steps.steps) {
      // Skipped before the blank line between steps is written, so an empty step doesn't leave two
      // blank lines.
      if (cp437Text(step.text).empty()) continue;  // nothing to show
      if (!firstStep) line(out, "");
      firstStep = false;
      // A line break inside a step: its lines stay lines.
      size_t from = 0;
      // The test is <= because from is one past the size once the last line is done. After a line
      // break at the very end there is one more round with empty text, which writes nothing.
      while (from <= step.text.size()) {
        size_t end = step.text.find('\n', from);
        if (end == std::string::npos) end = step.text.size();
        paragraph(out, step.text.substr(from, end - from));
        from = end + 1;
      }
    }
  }
  const std::string notes = notesText(recipe, units);
  if (!notes.empty()) {
    line(out, "");
    sectionLine(out, "NOTES");
    size_t from = 0;
    while (from <= notes.size()) {
      // Only an empty line parts the notes into paragraphs. A single line break becomes a blank in
      // cp437Text, so those lines are wrapped together, unlike the lines of a step.
      size_t end = notes.find("\n\n", from);
      if (end == std::string::npos) end = notes.size();
      paragraph(out, notes.substr(from, end - from));
      if (end < notes.size()) line(out, "");
      from = end + 2;
    }
  }
  line(out, "");
  line(out, "MMMMM");
  line(out, "");
  return out;
}

bool writeMealMaster(Collection& collection, const ExportOptions& options,
                     const Progress& progress, ExportSink& sink) {
  const bool complete =
      forEachSelected(collection, progress, [&](const Recipe& recipe, size_t) {
        sink.pending() += mealMasterRecipe(recipe, options);
        return sink.commit();
      });
  // The last commit is made whether or not the run was complete; either failure makes the result
  // false.
  return sink.commit() && complete;
}
