// The index of the selected recipes: one line per recipe, grouped by
// keyword or recipe code and ordered by title or UNIX name.
#pragma once

#include <cstdint>
#include <string>

struct OutputJob;

struct IndexOptionsState {
  uint8_t groupBy = 0;  // 0 none, 1 keyword, 2 recipe code
  uint8_t orderBy = 0;  // 0 file order, 1 title, 2 UNIX name
};

// Writes the whole index of the job's collection with the job's index
// options, telling the job's progress what it does; false when it was
// abandoned for want of memory before anything was written (progress hears
// "ERROR ALLOCATING MEMORY").
bool writeIndex(OutputJob& job);
// Appends piece cut or padded with blanks to width, then a blank if asked.
void appendColumn(std::string& out, const char* piece, int width, bool blank);
// The index line of a recipe from its .RH line and the line after it, both
// with their line ends trimmed; baseName is the collection file's name
// without its folders, as the run writes it.
std::string indexLine(const IndexOptionsState& options, int16_t recipe,
                      const char* rhLine, const char* nextLine,
                      const std::string& baseName);
