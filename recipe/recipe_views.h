// Read-only views of a recipe for the code that exports, scales or lists
// recipes: plain strings, the ingredients with the section each falls under,
// the steps with their text, the yield.  Nothing here knows the dialect's
// spelling; everything is computed from the model on each call.
#pragma once

#include <string>
#include <vector>

#include "recipe/recipe.h"

// Which of the figures the file gives side by side a view shows.
enum class Units : uint8_t { Imperial, Metric };

// A flow line as the rendering shows its characters: a text line as it is,
// .B/.I/.SM their field 1, .AB the imperial or metric amount then field 3,
// .TE the figure, "°F" or "°C", then field 3.
std::string plainText(const FlowLine& line, Units units = Units::Imperial);
// Lines joined as the layout joins them: with one blank when filled (empty
// lines add nothing); unfilled, each text line on a line of its own (the
// in-line macros still join the line before); blanks at the ends dropped
// and runs of blanks made one.
std::string plainText(const std::vector<FlowLine>& lines,
                      Units units = Units::Imperial, bool filled = true);

// The first .RZ line, or nullptr.
const TitleLine* titleLine(const Recipe& recipe);
// The title and the subtitle of the first .RZ line ("" without one).
std::string title(const Recipe& recipe);
std::string subtitle(const Recipe& recipe);
// Every keyword of every .KY line, in order, each once.
std::vector<std::string> keywords(const Recipe& recipe);

// The yield of the first .IH line: imperial, and metric as the rendering
// shows it (the imperial one when the metric field is empty).
struct Yield {
  std::string imperial;
  std::string metric;
  bool operator==(const Yield&) const = default;
};
Yield yield(const Recipe& recipe);

// An ingredient with what it falls under.
struct IngredientEntry {
  const Ingredient* ingredient = nullptr;  // into the recipe viewed
  std::string imperial;                    // the amounts as text
  std::string metric;  // as the rendering shows it (imperial when empty)
  std::string name;
  std::string note;     // the note lines, filled (see plainText)
  std::string section;  // the latest .SH heading before it, "" for none
  // The ingredient as one line: amount, name and note with one blank
  // between those that are there.
  std::string text(Units units = Units::Imperial) const;
};
std::vector<IngredientEntry> ingredientList(const Recipe& recipe);

// A step: its number and its text.  The text is the step's lines and every
// text block and label after it up to the next step, heading, ingredient or
// title; a .PP or .br there, or a label, starts a new line of the text.
// Text under a procedure heading before its first .SK is a step with an
// empty number.  To change a step or an ingredient, change the recipe's
// items; these are copies.
struct StepEntry {
  std::string number;
  std::string text;  // filled lines joined by blanks, unfilled by line feeds
  // The latest .SH heading or procedure heading text before it ("" none).
  std::string section;
};
std::vector<StepEntry> stepList(const Recipe& recipe,
                                Units units = Units::Imperial);

// The steps grouped by their section, sections in the order they begin.
struct StepSection {
  std::string name;
  std::vector<StepEntry> steps;
};
std::vector<StepSection> stepSections(const Recipe& recipe,
                                      Units units = Units::Imperial);

// The text of the notes: the text blocks after each .NX up to the next
// heading, each .NX's own text first; paragraphs joined by blank lines.
std::string notesText(const Recipe& recipe, Units units = Units::Imperial);

// The lines after .WR up to the next heading, one per line.
std::string contributorText(const Recipe& recipe);

// The rating section: each .I label with the text that follows it.
struct RatingEntry {
  std::string label;  // "Difficulty:"
  std::string text;   // "easy."
};
std::vector<RatingEntry> ratingList(const Recipe& recipe);

// Per item of the body, whether the layout fills its text lines: .nf and
// .WR stop filling up to the next break macro, .fi starts it again.
std::vector<bool> filledItems(const Recipe& recipe);
