// The index of the selected recipes and its options: one line per recipe,
// grouped by keyword or recipe code and ordered by title or UNIX name.
#pragma once

#include <cstdint>
#include <string>

#include "output/output_progress.h"

struct IndexOptionsState {
  uint8_t groupBy = 0;  // 0 none, 1 keyword, 2 recipe code
  uint8_t orderBy = 0;  // 0 file order, 1 title, 2 UNIX name
};
extern IndexOptionsState IndexOptions;

struct OutputStream;

void indexOptionsMenu();
void showIndexValues(int16_t column, int16_t row);
// Writes the whole index, telling progress what it does; false when it was
// abandoned for want of memory before anything was written (progress hears
// "ERROR ALLOCATING MEMORY").
bool writeIndex(OutputStream& stream,
                const OutputProgress& progress = ScreenOutputProgress);
// Appends piece cut or padded with blanks to width, then a blank if asked.
void appendColumn(std::string& out, const char* piece, int width, bool blank);
// Unsigned byte comparison of the two recipes' sort keys.
int compareRecipes(int16_t a, int16_t b);
// The key of a recipe for the current OrderBy: its title (field 1 of the
// line after its .RH line) or its UNIX name (field 2 of the .RH line).
void sortKey(int16_t recipe, std::string& key);
// The index line of a recipe from its .RH line and the line after it, both
// with their line ends trimmed.
std::string indexLine(int16_t recipe, const char* rhLine, const char* nextLine);
void resetIndexOptions();
