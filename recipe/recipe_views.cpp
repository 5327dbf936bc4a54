// The views walk the body once each, keeping what the layout would keep in
// mind: the section heading in force, whether the procedure has begun,
// whether text is filled.
#include "recipe/recipe_views.h"

#include <algorithm>

namespace {

// The pointer leads into the item itself and is null when the item holds another kind, so one call
// both tests and reads. It stays valid only while the recipe's body is left unchanged.
template <class T>
const T* as(const RecipeItem& item) {
  return std::get_if<T>(&item);
}

// Blanks at the ends dropped, runs of blanks made one (line feeds kept).
std::string tidy(const std::string& text) {
  // Works in one pass by looking at the last character kept: "  a  b \n c " becomes "a b\nc". Line
  // feeds inside the text survive, even several in a row, while those at either end are dropped.
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n'))
      continue;
    // Blanks already written before a line feed are taken back here; those after it are skipped by
    // the test above.
    if (c == '\n')
      while (!out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n'))
    out.pop_back();
  // Leading line feeds can only be cut at the end, since the loop keeps each one it meets.
  size_t start = 0;
  while (start < out.size() && out[start] == '\n') ++start;
  return out.substr(start);
}

// Appends part to text with a separator when both have something.
void join(std::string& text, const std::string& part, const char* separator) {
  // Leaving before the separator is added lets callers pass empty parts freely without doubled
  // blanks or line feeds.
  if (part.empty()) return;
  if (!text.empty()) text += separator;
  text += part;
}

// Ingredients and steps are not counted here, so callers that end a section at them test for them
// as well.
bool isHeading(const RecipeItem& item) {
  return as<IngredientsHeading>(item) || as<ProcedureHeading>(item) ||
         as<NotesHeading>(item) || as<SectionHeading>(item) ||
         as<ContributorHeading>(item) || as<TitleLine>(item);
}

}  // namespace

std::string plainText(const FlowLine& line, Units units) {
  const bool metric = units == Units::Metric;
  if (const auto* text = std::get_if<RichText>(&line)) return text->plain();
  if (const auto* style = std::get_if<InlineStyle>(&line))
    return style->text.plain();
  // Field 3 follows the amount with no blank put between: "2 cups" and "," give "2 cups,".
  if (const auto* amount = std::get_if<InlineAmount>(&line))
    return (metric ? amount->metric : amount->imperial).plain() +
           amount->after.plain();
  // A kind of line not tested above must be a temperature, as std::get throws
  // std::bad_variant_access for another one. A new kind of flow line needs its own test before
  // this.
  const auto& t = std::get<InlineTemperature>(line);
  return (metric ? t.celsius : t.fahrenheit).plain() +
         (metric ? "\u00B0C" : "\u00B0F") + t.after.plain();
}

std::string plainText(const std::vector<FlowLine>& lines, Units units,
                      bool filled) {
  std::string out;
  for (const FlowLine& line : lines) {
    const std::string text = plainText(line, units);
    // Skipped before the separator is chosen, so an empty line leaves no empty row even in
    // unfilled text.
    if (text.empty()) continue;
    // Unfilled, a text line is a row of its own; in-line macros still join.
    const bool ownRow = !filled && std::holds_alternative<RichText>(line);
    // The separator depends on the line being added, not on the one before. Unfilled, a text line
    // "a", a bold "b" and a text line "c" give "a b\nc".
    if (!out.empty()) out += ownRow ? '\n' : ' ';
    out += text;
  }
  return tidy(out);
}

// The result points into the recipe's body, so it must not outlive the recipe or a change to its
// items.
const TitleLine* titleLine(const Recipe& recipe) {
  for (const RecipeItem& item : recipe.body)
    if (const auto* title = as<TitleLine>(item)) return title;
  return nullptr;
}

std::string title(const Recipe& recipe) {
  const TitleLine* line = titleLine(recipe);
  return line ? line->title.plain() : std::string();
}

std::string subtitle(const Recipe& recipe) {
  const TitleLine* line = titleLine(recipe);
  return line ? line->subtitle.plain() : std::string();
}

std::vector<std::string> keywords(const Recipe& recipe) {
  std::vector<std::string> out;
  for (const RecipeItem& item : recipe.body) {
    const auto* line = as<KeywordLine>(item);
    if (!line) continue;
    // The comparison is exact, so spellings that differ in case count as two keywords. The search
    // through the result keeps the order of first appearance.
    for (const std::string& keyword : line->keywords)
      if (std::find(out.begin(), out.end(), keyword) == out.end())
        out.push_back(keyword);
  }
  return out;
}

Yield yield(const Recipe& recipe) {
  for (const RecipeItem& item : recipe.body) {
    if (const auto* h = as<IngredientsHeading>(item)) {
      Yield y{h->imperialYield.plain(), h->metricYield.plain()};
      // With "4 servings" and an empty metric field, both figures read "4 servings".
      if (y.metric.empty()) y.metric = y.imperial;
      return y;
    }
  }
  return Yield{};
}

// No fallback is needed for metric here, because ingredientList has already put the imperial
// amount into an empty metric one.
std::string IngredientEntry::text(Units units) const {
  std::string out = units == Units::Metric ? metric : imperial;
  join(out, name, " ");
  join(out, note, " ");
  return out;
}

std::vector<IngredientEntry> ingredientList(const Recipe& recipe) {
  std::vector<IngredientEntry> out;
  std::string section;
  for (const RecipeItem& item : recipe.body) {
    if (const auto* h = as<SectionHeading>(item)) {
      // A rating heading does not replace the section, so ingredients after it keep the earlier
      // one.
      if (!h->isRating()) section = h->text.plain();
      continue;
    }
    const auto* ingredient = as<Ingredient>(item);
    if (!ingredient) continue;
    IngredientEntry entry;
    // Each entry points at its item in the recipe viewed, so the list must not be used after that
    // recipe is gone or its body has changed.
    entry.ingredient = ingredient;
    entry.imperial = tidy(ingredient->imperial.plain());
    entry.metric = tidy(ingredient->metric.plain());
    if (entry.metric.empty()) entry.metric = entry.imperial;
    entry.name = tidy(ingredient->name.plain());
    entry.note = plainText(ingredient->note);
    entry.section = section;
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<StepEntry> stepList(const Recipe& recipe, Units units) {
  std::vector<StepEntry> out;
  // This runs parallel to the body, which is why the loop below goes by index.
  const std::vector<bool> filled = filledItems(recipe);
  std::string section;
  bool inProcedure = false;
  bool open = false;       // a step takes what follows
  bool paragraph = false;  // what follows starts a new paragraph
  // Needs at least one entry in out, which holds whenever open is true. An empty part leaves the
  // paragraph flag set, so the line feed goes before the next part that has text.
  auto add = [&](const std::string& part) {
    if (part.empty()) return;
    join(out.back().text, part, paragraph ? "\n" : " ");
    paragraph = false;
  };
  for (size_t i = 0; i < recipe.body.size(); ++i) {
    const RecipeItem& item = recipe.body[i];
    // A step opens wherever it stands, with or without a procedure heading before it. Clearing the
    // paragraph flag keeps a .PP ahead of the step from splitting its text.
    if (const auto* step = as<Step>(item)) {
      out.push_back(StepEntry{tidy(step->number.plain()),
                              plainText(step->text, units, filled[i]),
                              section});
      open = true;
      paragraph = false;
      continue;
    }
    if (isHeading(item) || as<Ingredient>(item)) {
      open = false;
      if (const auto* h = as<ProcedureHeading>(item)) {
        inProcedure = true;
        // A procedure heading without text leaves the section as it was.
        if (!h->text.empty()) section = tidy(h->text.plain());
      } else {
        inProcedure = false;
        if (const auto* s = as<SectionHeading>(item))
          if (!s->isRating()) section = tidy(s->text.plain());
      }
      continue;
    }
    if (const auto* block = as<TextBlock>(item)) {
      const std::string text = plainText(block->lines, units, filled[i]);
      // The entry starts empty and receives the text through add below. Later blocks then find
      // open set and join it instead of starting another.
      if (!open && inProcedure && !text.empty()) {
        out.push_back(StepEntry{"", "", section});
        open = true;
      }
      if (open) add(text);
    } else if (const auto* label = as<Label>(item)) {
      if (open) {
        // The label takes a new line and add clears the flag, so what follows stays beside it:
        // "Mix.", the label "Note:" and "Chill." give "Mix.\nNote: Chill."
        paragraph = true;
        add(tidy(label->text.plain()));
      }
    } else if (const auto* control = as<LayoutControl>(item)) {
      if (control->kind == ControlKind::Paragraph ||
          control->kind == ControlKind::Break)
        paragraph = true;
    }
  }
  for (StepEntry& step : out) step.text = tidy(step.text);
  return out;
}

std::vector<StepSection> stepSections(const Recipe& recipe, Units units) {
  std::vector<StepSection> out;
  for (StepEntry& step : stepList(recipe, units)) {
    // Only the latest group is compared, so a name that returns after another begins a new group:
    // steps under A, B, A make three groups.
    if (out.empty() || out.back().name != step.section)
      out.push_back(StepSection{step.section, {}});
    out.back().steps.push_back(std::move(step));
  }
  return out;
}

std::string notesText(const Recipe& recipe, Units units) {
  std::string out;
  bool inNotes = false;
  std::string paragraph;
  // An empty paragraph adds nothing to the result, so calling this twice in a row, or before any
  // notes, is harmless.
  auto endParagraph = [&] {
    join(out, tidy(paragraph), "\n\n");
    paragraph.clear();
  };
  for (const RecipeItem& item : recipe.body) {
    // Tested before isHeading, which accepts this heading too and would end the notes instead of
    // beginning them.
    if (const auto* notes = as<NotesHeading>(item)) {
      endParagraph();
      inNotes = true;
      paragraph = notes->text.plain();
      continue;
    }
    if (isHeading(item) || as<Ingredient>(item) || as<Step>(item)) {
      if (inNotes) endParagraph();
      inNotes = false;
      continue;
    }
    if (!inNotes) continue;
    if (const auto* block = as<TextBlock>(item)) {
      join(paragraph, plainText(block->lines, units), " ");
    } else if (const auto* control = as<LayoutControl>(item)) {
      // Only a paragraph macro ends a paragraph; a .br leaves the text running on.
      if (control->kind == ControlKind::Paragraph) endParagraph();
    }
  }
  // Notes that run to the end of the body have no heading after them to flush the last paragraph.
  if (inNotes) endParagraph();
  return out;
}

std::string contributorText(const Recipe& recipe) {
  std::string out;
  bool inContributor = false;
  for (const RecipeItem& item : recipe.body) {
    // This test has to come before isHeading, which would otherwise switch the section off at its
    // own heading.
    if (as<ContributorHeading>(item)) {
      inContributor = true;
      continue;
    }
    if (isHeading(item) || as<Ingredient>(item) || as<Step>(item)) {
      inContributor = false;
      continue;
    }
    if (!inContributor) continue;
    if (const auto* block = as<TextBlock>(item))
      join(out, plainText(block->lines, Units::Imperial, false), "\n");
  }
  return out;
}

std::vector<RatingEntry> ratingList(const Recipe& recipe) {
  std::vector<RatingEntry> out;
  bool inRating = false;
  for (const RecipeItem& item : recipe.body) {
    if (const auto* s = as<SectionHeading>(item)) {
      // Any other section heading ends the rating as well, since the flag is set afresh at each
      // one.
      inRating = s->isRating();
      continue;
    }
    if (isHeading(item) || as<Ingredient>(item) || as<Step>(item)) {
      inRating = false;
      continue;
    }
    const auto* block = as<TextBlock>(item);
    if (!inRating || !block) continue;
    for (const FlowLine& line : block->lines) {
      const auto* style = std::get_if<InlineStyle>(&line);
      // An italic line starts an entry and the lines after it fill its text: italic "Difficulty:"
      // and then "easy." make one entry. Other in-line macros count as text.
      if (style && style->kind == InlineStyleKind::Italic) {
        out.push_back(RatingEntry{tidy(style->text.plain()), ""});
        continue;
      }
      const std::string text = plainText(line);
      if (text.empty()) continue;
      // Text that comes before the first label gets an entry with an empty label.
      if (out.empty()) out.push_back(RatingEntry{});
      join(out.back().text, text, " ");
    }
  }
  // A single line's plainText does not trim blanks, so the joined text is tidied here.
  for (RatingEntry& entry : out) entry.text = tidy(entry.text);
  return out;
}

std::vector<bool> filledItems(const Recipe& recipe) {
  // As the layout keeps them: a macro that opens a row puts back the fill
  // mode saved, .WR saves it and stops filling, .nf stops and .fi starts
  // filling; text and keyword lines open no row.
  bool fill = true, saved = true;
  std::vector<bool> out;
  out.reserve(recipe.body.size());
  for (const RecipeItem& item : recipe.body) {
    // Restoring comes first so that the item's own effect, below, wins. For .nf, a text block, a
    // step and a text block the result is false, false, true, true: the step ends the unfilled
    // stretch.
    if (!as<TextBlock>(item) && !as<KeywordLine>(item)) fill = saved;
    if (as<ContributorHeading>(item)) {
      saved = fill;
      fill = false;
    } else if (const auto* control = as<LayoutControl>(item)) {
      if (control->kind == ControlKind::FillOff) fill = false;
      if (control->kind == ControlKind::FillOn) fill = true;
    }
    // Recorded after the item has taken effect, so a .nf or .WR is itself marked unfilled.
    out.push_back(fill);
  }
  return out;
}
