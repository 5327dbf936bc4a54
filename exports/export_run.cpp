// The walk over the selected recipes.  Each is read with readRecipe on the
// collection's reader at its start mark; the table of contents reads only
// the lines up to a recipe's first .RZ line and gives them to the same
// reader as text.
#include "exports/export_run.h"

#include <cstring>
#include <variant>

#include "collection/collection.h"
#include "collection/progress.h"
#include "exports/export_text.h"
#include "recipe/recipe_reader.h"

namespace {
// The macro given must be three characters long, such as ".RH" or ".RZ"; the length test comes
// first so that memcmp stays inside a shorter line.
bool startsWith(const LineView& line, const char* macro) {
  return line.length >= 3 && std::memcmp(line.text, macro, 3) == 0;
}
}  // namespace

std::vector<std::string> recipeCategories(const ExportOptions& options,
                                          const Recipe& recipe) {
  const std::string codes = recipe.header.codes.plain();
  if (options.categories) return options.categories(codes);
  std::vector<std::string> letters;
  // Without a naming function each character of the codes but a blank is a category of its own, so
  // "A B" gives "A" and "B".
  for (char c : codes)
    if (c != ' ') letters.emplace_back(1, c);
  return letters;
}

// Walks the body from its start and stops at the first item that is neither title, keywords,
// space, text nor layout control. The body index i also picks the item's flag in `filled`, so
// skipped items must still be counted.
std::string introductionText(const Recipe& recipe, Units units) {
  const std::vector<bool> filled = filledItems(recipe);
  std::string out, paragraph;
  // A paragraph that is blank after oneLine adds nothing, so two paragraph controls in a row do
  // not leave extra blank lines.
  auto endParagraph = [&] {
    const std::string text = oneLine(paragraph);
    if (!text.empty()) out += (out.empty() ? "" : "\n\n") + text;
    paragraph.clear();
  };
  for (size_t i = 0; i < recipe.body.size(); ++i) {
    const RecipeItem& item = recipe.body[i];
    if (std::holds_alternative<TitleLine>(item) ||
        std::holds_alternative<KeywordLine>(item) ||
        std::holds_alternative<Space>(item))
      continue;
    if (const auto* block = std::get_if<TextBlock>(&item)) {
      paragraph += ' ' + plainText(block->lines, units, filled[i]);
    } else if (const auto* control = std::get_if<LayoutControl>(&item)) {
      if (control->kind == ControlKind::Paragraph) endParagraph();
    } else {
      break;
    }
  }
  // The last paragraph has no control after it and would be lost without this call.
  endParagraph();
  return out;
}

std::vector<StepSection> procedureSections(const Recipe& recipe, Units units) {
  // The headings before the first procedure heading and after it.
  std::vector<std::string> before, after;
  bool inProcedure = false;
  for (const RecipeItem& item : recipe.body) {
    if (std::holds_alternative<ProcedureHeading>(item)) inProcedure = true;
    const auto* heading = std::get_if<SectionHeading>(&item);
    // Rating headings are in neither list, so they cannot decide whether a section keeps its name.
    if (heading && !heading->isRating())
      (inProcedure ? after : before).push_back(oneLine(heading->text.plain()));
  }
  std::vector<StepSection> sections;
  for (StepSection& section : stepSections(recipe, units)) {
    const std::string name = oneLine(section.name);
    auto has = [&](const std::vector<std::string>& names) {
      for (const std::string& n : names)
        if (n == name) return true;
      return false;
    };
    // A name is cleared only when it stands before the procedure heading and not again after it:
    // "Sauce" over ingredients alone is dropped, "Sauce" repeated among the steps is kept.
    if (!name.empty() && has(before) && !has(after)) section.name.clear();
    // Clearing a name can leave two unnamed sections side by side; neighbours with equal names
    // become one, their steps in order.
    if (!sections.empty() && sections.back().name == section.name) {
      for (StepEntry& step : section.steps)
        sections.back().steps.push_back(std::move(step));
    } else {
      sections.push_back(std::move(section));
    }
  }
  // Each step carries its section's name too, so the names are set again once clearing and joining
  // are done.
  for (StepSection& section : sections)
    for (StepEntry& step : section.steps) step.section = section.name;
  return sections;
}

bool forEachSelectedRecipe(Collection& collection, const Progress& progress,
                           EachRecipe each, void* context) {
  const RecipeIndexState& index = collection.index;
  size_t ordinal = 0;
  for (RecipeNumber r = 0; r < index.recipeCount; ++r) {
    if (r % 10 == 0) progress.count(r + 1);
    if (!isSelected(index, r)) continue;
    collection.file.seek(recipeOffset(index, r));
    const std::optional<Recipe> recipe = readRecipe(collection.file);
    if (recipe && !each(context, *recipe, ordinal)) return false;
    // A recipe that could not be read still uses up its ordinal. This keeps ordinals in step with
    // selectedTitles, which adds an entry for every selected recipe, and writeHtml looks up its
    // anchors by ordinal.
    ++ordinal;
  }
  return true;
}

std::vector<TitleEntry> selectedTitles(Collection& collection,
                                       const Progress& progress) {
  std::vector<TitleEntry> titles;
  const RecipeIndexState& index = collection.index;
  const TextEncoding encoding =
      collection.file.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  std::string text;
  for (RecipeNumber r = 0; r < index.recipeCount; ++r) {
    if (r % 10 == 0) progress.count(r + 1);
    if (!isSelected(index, r)) continue;
    collection.file.seek(recipeOffset(index, r));
    text.clear();
    // The lines as bytes, line ends and pieces as they lie in the file, so
    // that the reader cuts them again as it cuts the file.
    for (int lines = 0;; ++lines) {
      const LineView line = collection.file.nextByteLine();
      // The first line is exempt from the .RH test, since it may be the recipe's own; a later .RH
      // ends a recipe that has no .RZ line.
      if (line.length == 0 || (lines > 0 && startsWith(line, ".RH"))) break;
      text.append(line.text, line.length);
      if (startsWith(line, ".RZ")) break;
    }
    TitleEntry entry;
    if (const std::optional<Recipe> recipe = readRecipe(text, encoding)) {
      entry.title = title(*recipe);
      entry.subtitle = subtitle(*recipe);
      entry.name = recipe->header.name.plain();
    }
    // Added even when reading failed, with empty strings, so that entry n stays the nth selected
    // recipe.
    titles.push_back(std::move(entry));
  }
  return titles;
}
