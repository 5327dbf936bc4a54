// MealMaster text: every selected recipe in one file, code page 437 with
// CR LF line ends, as the format's programs read it.  A recipe is its
// header line, Title (60 characters at most), Categories (the categories
// of the code letters, then the keywords, 5 at most), Yield, the
// ingredients in the format's columns (the figure right-aligned in columns
// 1-7, a two-letter unit code in 9-10, the text from 12, 28 characters a
// line, longer text on continuation lines that start with "-"), a section
// line for each section heading, the steps as paragraphs of at most 79
// characters a line, the notes under a section line "NOTES", and the end
// line "MMMMM".  One amount a line (ExportOptions::units chooses it) and no
// step numbers: the format has no place for the other.
#pragma once

#include <string>
#include <string_view>

#include "exports/export_run.h"

// The lines of one recipe (code page 437, CR LF).
std::string mealMasterRecipe(const Recipe& recipe,
                             const ExportOptions& options);

// The unit code of a unit as recipes write it ("cups", "Tbsp", "g", "fl
// oz", "pinch"), or "" for a unit the format has no code for.
std::string_view mealMasterUnitCode(std::string_view unit);

// The selected recipes, one after another.  False when the sink failed.
bool writeMealMaster(Collection& collection, const ExportOptions& options,
                     const Progress& progress, ExportSink& sink);
