// The index of the selected recipes: one line per recipe, grouped by
// keyword or recipe code and ordered by title or UNIX name.
#pragma once

#include <cstdint>
#include <string>

struct Collection;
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
// The collection file's name as the index writes it: what follows its last
// "/" or "\", up to a NUL.
std::string indexFileName(const std::string& name);
// The key the index sorts a recipe by in the options' order: its title
// (field 1 of the line after its .RH line) or its UNIX name (field 2 of the
// .RH line).
std::string indexSortKey(Collection& collection,
                         const IndexOptionsState& options, int16_t recipe);
// Unsigned byte comparison of two sort keys: negative, 0 or positive.
int compareIndexKeys(const std::string& a, const std::string& b);
