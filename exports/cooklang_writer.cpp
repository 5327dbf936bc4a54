// A .cook file is made from the views of the recipe: the steps as plain
// text, the ingredients, the notes.  Ingredients are placed first (each at
// the first free place where a step names it), then every step is written
// with its text escaped and the ingredients at their places.
#include "exports/cooklang_writer.h"

#include <algorithm>

#include "exports/export_text.h"
#include "recipe/source_text.h"

namespace {

// Turns recipes into Cooklang text and writes one file for each recipe that forEachSelected hands
// over. cooklangRecipe builds the text in order: metadata block, introduction, ingredients that no
// step names, steps by section, closing notes. Ingredient positions are byte offsets into the step
// texts, found in a first pass and used in a second, so those texts must not change in between.
// Characters that would read as markup are swapped for look-alikes, not dropped. cooklangFileName
// keeps names apart through a set that lives for the whole export.
bool isAsciiWordCharacter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c >= 0x80;
}

// Besides the ASCII blanks this takes in the no-break, thin and ideographic spaces.
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == 0xA0 || c == 0x2009 ||
         c == 0x3000;
}

// Writes text so that a Cooklang reader reads it back as text: see the
// header.  A line feed ends the line with a backslash (a line break inside
// the step).
void appendText(std::string& out, std::string_view text, bool& lineStart) {
  // lineStart carries the state between calls, because a step is written in pieces around its
  // ingredients. A piece that opens a line behaves as if a line feed came before it.
  char32_t last = lineStart ? '\n' : 0;
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    // Looks one character ahead through its own index, so at stays put; next is 0 at the end of
    // the text.
    size_t peek = at;
    const char32_t next = at < text.size() ? nextCharacter(text, peek) : 0;
    char32_t write = c;
    if (c == '\n') {
      out += "\\\n";
      last = '\n';
      lineStart = true;
      continue;
    }
    if (c < 0x20) {
      // Controls become their visible Unicode pictures: a tab, 0x09, turns into U+2409.
      write = 0x2400 + c;
    } else if (c == 0x7F) {
      write = 0x2421;
    } else if ((c == '@' || c == '#' || c == '~') && next != 0 &&
               !isSpace(next)) {
      // The full-width forms lie in ASCII order from U+FF01, so '@' (0x40) becomes U+FF20. A sign
      // followed by a space stays as it is.
      write = 0xFF00 + (c - 0x20);
    } else if (c == '-' && (last == '-' || last == '[')) {
      // Breaks up "--" and "[-", which open comments. As last holds what was written, only the
      // second of three hyphens is replaced.
      write = 0x2010;
    } else if ((c == '>' || c == '=') && last == '\n') {
      // At the start of a line these signs would open a note or a section.
      write = 0xFF00 + (c - 0x20);
    } else if (c == '\\' && (next == '\n' || next == 0)) {
      // A backslash ending the line would be read as a line break.
      write = 0xFF3C;
    }
    // Unchanged characters are copied as their source bytes; U+FFFD is always encoded afresh,
    // whatever bytes it was read from.
    if (write == c && c != 0xFFFD) {
      out.append(text.substr(from, at - from));
    } else {
      out += utf8Of(write);
    }
    last = write;
    lineStart = false;
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  bool lineStart = true;
  appendText(out, text, lineStart);
  return out;
}

// What may stand between the braces or the parentheses of an ingredient:
// the characters that would end them written full-width.
std::string inside(std::string_view text, std::string_view closing) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    // A control becomes a space, so a line feed cannot split the markup over two lines.
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else if (c < 0x80 && closing.find(char(c)) != std::string_view::npos) {
      // With closing "{}%", a '%' (0x25) becomes U+FF05. The test for c < 0x80 keeps the cast to
      // char from cutting a larger code point down to a false match.
      out += utf8Of(0xFF00 + (c - 0x20));
    } else if (c == 0xFFFD) {
      out += utf8Of(c);
    } else {
      out.append(text.substr(from, at - from));
    }
  }
  return out;
}

// Whether a name can stand inline: nothing in it that would end the name
// early or start other markup.
bool inlinable(const std::string& name) {
  // Names refused here are not looked for in the steps and go to the list before them. The empty
  // name has to be refused, since a search for it matches everywhere.
  if (name.empty() || name.front() == ' ') return false;
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("{}@#~%()[]\\").find(char(c)) !=
                        std::string_view::npos)
      return false;
  return name.find("--") == std::string::npos;
}

std::string ingredientMarkup(const IngredientEntry& entry, Units units,
                             bool textFollowsWithParenthesis) {
  const std::string amount =
      units == Units::Metric ? entry.metric : entry.imperial;
  const SplitAmount split = splitAmount(amount);
  std::string out = "@";
  out += inside(entry.name, "{}");
  // The braces are written even when there is no amount, because they mark where a name of several
  // words ends.
  out += '{';
  if (!split.figure.empty()) {
    // A figure of 200 with the rest g gives {200%g}; the '%' parts quantity and unit, so one
    // inside either half is written full-width.
    out += inside(split.figure, "{}%");
    if (!split.rest.empty()) {
      out += '%';
      out += inside(split.rest, "{}%");
    }
  } else {
    // Without a figure the whole amount stands as the quantity, and an empty amount gives "{}".
    out += inside(oneLine(amount), "{}%");
  }
  out += '}';
  // A note in parentheses already keeps them as its own.
  std::string note = entry.note;
  // Strips the outer pair only when it is the sole one: "(chopped)" becomes "chopped", while "(a)
  // or (b)" stays whole, as its first inner parenthesis is not the last character.
  if (note.size() > 2 && note.front() == '(' && note.back() == ')' &&
      note.find_first_of("()", 1) == note.size() - 1)
    note = note.substr(1, note.size() - 2);
  if (!note.empty()) {
    out += '(';
    out += inside(note, "()");
    out += ')';
  } else if (textFollowsWithParenthesis) {
    // Nothing may be read as its note.
    out += "()";
  }
  return out;
}

// at and length are bytes in the text of one step; ingredient is an index into the ingredient
// list.
struct Placement {
  size_t at = 0;
  size_t length = 0;
  size_t ingredient = 0;
};

// The first place at or after `from` where text holds name as whole words.
size_t findWords(const std::string& text, const std::string& name,
                 size_t from) {
  // Steps on by one byte after a rejected match: "rice" inside "licorice" fails because a letter
  // precedes it. The comparison is case-sensitive, and bytes from 0x80 up count as letters, so a
  // match cannot end inside an accented word. The name must not be empty.
  for (size_t at = text.find(name, from); at != std::string::npos;
       at = text.find(name, at + 1)) {
    const bool before =
        at == 0 ||
        !isAsciiWordCharacter(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + name.size();
    const bool after =
        end == text.size() ||
        !isAsciiWordCharacter(static_cast<unsigned char>(text[end]));
    if (before && after) return at;
  }
  return std::string::npos;
}

bool overlaps(const std::vector<Placement>& placed, size_t at, size_t length) {
  // The ranges are half-open, so two ingredients that merely touch do not overlap.
  for (const Placement& p : placed)
    if (at < p.at + p.length && p.at < at + length) return true;
  return false;
}

void metadataText(std::string& out, const char* key, const std::string& value) {
  // An empty value leaves the key out altogether.
  if (value.empty()) return;
  out += key;
  out += ": ";
  appendJsonString(out, value);
  out += '\n';
}

void metadataList(std::string& out, const char* key,
                  const std::vector<std::string>& values) {
  if (values.empty()) return;
  out += key;
  out += ":\n";
  for (const std::string& value : values) {
    out += "  - ";
    appendJsonString(out, value);
    out += '\n';
  }
}

void noteLines(std::string& out, const std::string& text) {
  size_t from = 0;
  // Blank lines are dropped. The last line sets from past the end of the text, which ends the
  // loop.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = oneLine(text.substr(from, end - from));
    // Each line is escaped as the start of a line, so a leading '>' or '=' in the text is not
    // taken for markup.
    if (!line.empty()) out += "> " + escaped(line) + "\n";
    from = end + 1;
  }
}

}  // namespace

std::string cooklangRecipe(const Recipe& recipe, const ExportOptions& options) {
  const Units units = options.units;
  std::string out = "---\n";
  const std::string name = oneLine(recipe.header.name.plain());
  const std::string heading = title(recipe);
  metadataText(out, "title", heading.empty() ? name : heading);
  metadataText(out, "description", subtitle(recipe));
  const Yield y = yield(recipe);
  metadataText(out, "servings", units == Units::Metric ? y.metric : y.imperial);
  metadataList(out, "tags", keywords(recipe));
  metadataList(out, "course", recipeCategories(options, recipe));
  metadataText(out, "source", oneLine(recipe.header.source.plain()));
  const std::string contributor = contributorText(recipe);
  // Only the first line serves as the author; the full text follows in the closing notes. Without
  // a line feed, find gives npos and substr keeps everything.
  metadataText(out, "author", contributor.substr(0, contributor.find('\n')));
  const std::string date = oneLine(recipe.header.date.plain());
  const std::string iso = isoDate(date);
  // A date that isoDate gives no result for is written as it stands in the recipe.
  metadataText(out, "date", iso.empty() ? date : iso);
  out += "---\n";

  const std::string introduction = introductionText(recipe, units);
  if (!introduction.empty()) {
    out += '\n';
    noteLines(out, introduction);
  }

  // Where each ingredient goes: into a step that names it, else the list.
  const std::vector<IngredientEntry> ingredients = ingredientList(recipe);
  // Sections are flattened into one list so that a single index serves both steps and placed; each
  // step still carries its section's name.
  std::vector<StepEntry> steps;
  for (StepSection& section : procedureSections(recipe, units))
    for (StepEntry& step : section.steps) steps.push_back(std::move(step));
  std::vector<std::vector<Placement>> placed(steps.size());
  std::vector<size_t> listed;
  for (size_t i = 0; i < ingredients.size(); ++i) {
    const std::string& ingredientName = ingredients[i].name;
    bool found = false;
    if (inlinable(ingredientName)) {
      for (size_t s = 0; s < steps.size() && !found; ++s) {
        for (size_t at = findWords(steps[s].text, ingredientName, 0);
             at != std::string::npos;
             at = findWords(steps[s].text, ingredientName, at + 1)) {
          // Ingredients claim places in list order. If "pepper" comes first and takes bytes 10..15
          // of "add black pepper", then "black pepper" at 4 overlaps it and must find a later
          // place or go to the list.
          if (overlaps(placed[s], at, ingredientName.size())) continue;
          placed[s].push_back(Placement{at, ingredientName.size(), i});
          found = true;
          break;
        }
      }
    }
    if (!found) listed.push_back(i);
  }
  if (!listed.empty()) {
    out += '\n';
    for (size_t i : listed)
      out += ingredientMarkup(ingredients[i], units, false) + "\n";
  }

  std::string section;
  for (size_t s = 0; s < steps.size(); ++s) {
    const StepEntry& step = steps[s];
    // A heading is written only when the name changes. Going to a step with no section name resets
    // the name without a heading.
    if (step.section != section) {
      section = step.section;
      if (!section.empty())
        out += "\n== " + inside(oneLine(section), "=") + " ==\n";
    }
    std::vector<Placement>& marks = placed[s];
    // Placements were added in ingredient order, but the text is written from left to right.
    // Sorted and free of overlaps, they keep mark.at at or beyond from, so the unsigned difference
    // cannot wrap.
    std::sort(
        marks.begin(), marks.end(),
        [](const Placement& a, const Placement& b) { return a.at < b.at; });
    out += '\n';
    bool lineStart = true;
    size_t from = 0;
    for (const Placement& mark : marks) {
      appendText(out, std::string_view(step.text).substr(from, mark.at - from),
                 lineStart);
      const size_t end = mark.at + mark.length;
      // A parenthesis directly after the name would be read as the ingredient's note, so
      // ingredientMarkup is told to close with an empty one when it has no note.
      const bool parenthesis = end < step.text.size() && step.text[end] == '(';
      out += ingredientMarkup(ingredients[mark.ingredient], units, parenthesis);
      lineStart = false;
      // Skips the name in the step text, as the markup has already written it.
      from = end;
    }
    appendText(out, std::string_view(step.text).substr(from), lineStart);
    out += '\n';
  }

  const std::string notes = notesText(recipe, units);
  // Notes, ratings and contributor are joined with line feeds, put in only when something comes
  // before.
  std::string rest = notes;
  for (const RatingEntry& entry : ratingList(recipe))
    rest +=
        (rest.empty() ? "" : "\n") + oneLine(entry.label + " " + entry.text);
  if (!contributor.empty()) rest += (rest.empty() ? "" : "\n") + contributor;
  if (!rest.empty()) {
    out += '\n';
    noteLines(out, rest);
  }
  return out;
}

std::string cooklangFileName(const Recipe& recipe,
                             std::unordered_set<std::string>& usedFolded) {
  std::string base = oneLine(title(recipe));
  if (base.empty()) base = oneLine(recipe.header.name.plain());
  std::string name;
  for (size_t at = 0; at < base.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(base, at);
    // Controls and the characters that paths or common file systems reserve become '-', so a title
    // such as "Salt/Pepper" cannot name a folder.
    if (c < 0x20 || c == 0x7F ||
        (c < 0x80 && std::string_view("/\\:*?\"<>|").find(char(c)) !=
                         std::string_view::npos)) {
      name += '-';
    } else if (c == 0xFFFD) {
      name += utf8Of(c);
    } else {
      name.append(base.substr(from, at - from));
    }
  }
  // No hidden file, no name of dots; at most 100 bytes, whole characters.
  while (!name.empty() && (name.front() == '.' || name.front() == ' '))
    name.erase(0, 1);
  if (name.size() > 100) {
    size_t cut = 100;
    // Moves back to the first byte of a character: if bytes 99..101 form one character, the cut
    // goes from 100 to 99.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
      --cut;
    name.resize(cut);
  }
  // Runs after the cut, which may leave a dot or blank at the end.
  while (!name.empty() && (name.back() == '.' || name.back() == ' '))
    name.pop_back();
  if (name.empty()) name = "recipe";
  // Names that differ only in ASCII case count as the same, because some file systems do not tell
  // them apart.
  auto folded = [](const std::string& text) {
    std::string out = text;
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
  };
  std::string candidate = name + ".cook";
  // insert both tests and reserves the name. After "Soup.cook", a recipe named "soup" gets "soup
  // (2).cook". The suffix comes on top of the 100 bytes.
  for (int n = 2; !usedFolded.insert(folded(candidate)).second; ++n)
    candidate = name + " (" + std::to_string(n) + ").cook";
  return candidate;
}

bool writeCooklang(Collection& collection, const ExportOptions& options,
                   const Progress& progress, ExportFolder& folder) {
  // Declared outside the lambda so that all files of one export share it.
  std::unordered_set<std::string> used;
  return forEachSelected(
      collection, progress, [&](const Recipe& recipe, size_t) {
        return folder.writeFile(cooklangFileName(recipe, used),
                                cooklangRecipe(recipe, options));
      });
}
