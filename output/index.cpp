// The index: a header text, then per group three line ends, the group's
// heading (when grouped) and one line per recipe, each line preceded by its
// line end.  A recipe's index line and sort key come from its .RH line and
// the line after it.  Each recipe's two lines are read once per index and
// kept while it is written, so sorting compares keys in memory; the output
// is the one that reading the file again for every comparison would give.
#include "output/index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "console/version.h"
#include "format/macros.h"
#include "output/output_functions.h"
#include "output/output_stream.h"
#include "select/recipe_codes.h"

namespace {
constexpr uint8_t NoGrouping = 0, ByKeyword = 1, ByCode = 2;
constexpr uint8_t FileOrder = 0, ByTitle = 1;

// A recipe's .RH line and the line after it, trimmed, read on first use.
struct RecipeLines {
  std::string rhLine;
  std::string nextLine;
  // What std::sort compares; filled together with the two lines, so no key is cut out of a line
  // twice.
  std::string key;
  // Tells a recipe not yet read from one whose lines are both empty.
  bool read = false;
};

// Returns field n of a line as a string. The buffer has room for the whole line and a NUL, and is
// then cut at the NUL that getField leaves.
std::string field(const std::string& line, int16_t n) {
  std::string out(line.size() + 1, '\0');
  getField(line.c_str(), n, out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

// One index run: the job, its options and the recipes' lines read so far.
struct IndexRun {
  OutputJob& job;
  const IndexOptionsState& options;
  // One slot per recipe of the collection, selected or not, indexed by recipe number. writeIndex
  // sizes it once, before any line is read.
  std::vector<RecipeLines> cache;
  std::string baseName;
};

// File order gets the .RH line's field 2 as well, but writeIndex does not sort then. Both linesOf
// and indexSortKey take their keys from here, so they agree.
std::string keyOf(const IndexOptionsState& options, const std::string& rhLine,
                  const std::string& nextLine) {
  return options.orderBy == ByTitle ? field(nextLine, 1) : field(rhLine, 2);
}

// Reads the recipe's first line and the next one, trimmed.
void readRecipeLines(Collection& c, int16_t recipe, std::string& rhLine,
                     std::string& next) {
  char line[LineBufferSize];
  c.file.seek(recipeOffset(c.index, recipe));
  // At the end of the file the line counts as empty. The same buffer serves both reads, so without
  // this the second line could repeat the first.
  if (c.file.readLine(line) == 0) line[0] = '\0';
  trimLineEnd(line);
  rhLine = line;
  if (c.file.readLine(line) == 0) line[0] = '\0';
  trimLineEnd(line);
  next = line;
}

// Reads the file only on the first call for a recipe. The reference stays valid for the whole run
// because the cache is not resized after writeIndex has set its size.
const RecipeLines& linesOf(IndexRun& run, int16_t recipe) {
  RecipeLines& lines = run.cache[size_t(recipe)];
  if (!lines.read) {
    readRecipeLines(run.job.collection, recipe, lines.rhLine, lines.nextLine);
    lines.key = keyOf(run.options, lines.rhLine, lines.nextLine);
    lines.read = true;
  }
  return lines;
}

// When one key begins the other, the shorter comes first: "Pie" before "Pie crust". Case counts,
// so "Zebra" (0x5A) sorts before "apple" (0x61).
int compareBytes(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // unsigned bytes
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// When the stream converts bytes, the name is first turned into cells, as the recipes' lines are,
// so that the conversion on writing gives the name back and columns count cells.
std::string collectionBaseName(const OutputJob& job) {
  return indexFileName(
      collectionNameAsWritten(job.stream, job.collection.name));
}

constexpr const char* Orders[] = {"no ordering)", "order by TITLE)",
                                  "order by UNIX NAME)"};

void writeHeader(OutputStream& stream, const IndexOptionsState& options) {
  std::string header = VersionText;
  header += "     INDEX (";
  if (options.groupBy == ByKeyword) header += "group by KEYWORD, ";
  if (options.groupBy == ByCode) header += "group by RECIPE CODE, ";
  // The remainder keeps the subscript inside the table; an orderBy of 3 would read as "no
  // ordering)".
  header += Orders[options.orderBy % 3];
  outputWrite(stream, header);
}

// Without grouping there is a single group that holds every selected recipe, so writeIndex needs
// no separate path.
int groupCount(const IndexRun& run) {
  switch (run.options.groupBy) {
    case ByKeyword:
      return run.job.collection.keywords.keywordCount;
    case ByCode:
      return RecipeCodeCount;
    default:
      return 1;
  }
}

// Refills the list with the selected recipes of group g. A recipe with several keywords or codes
// appears in several groups, which is why its lines are cached.
void fillGroup(IndexRun& run, int g, std::vector<int16_t>& list) {
  list.clear();
  const Collection& c = run.job.collection;
  if (run.options.groupBy == ByKeyword) {
    const KeywordEntry& entry = c.keywords.keywords[g];
    for (int16_t i = 0; i < entry.count; ++i) {
      int16_t r = entry.recipes[i];
      // The range is tested first, so that isSelected is not asked about a number outside the
      // collection.
      if (r >= 0 && r < c.index.recipeCount && isSelected(c.index, r)) {
        list.push_back(r);
      }
    }
    return;
  }
  for (int16_t r = 0; r < c.index.recipeCount; ++r) {
    if (!isSelected(c.index, r)) continue;
    if (run.options.groupBy == ByCode) {
      std::string codes = field(linesOf(run, r).rhLine, 3);
      if (!recipeHasCode(codes.c_str(), g)) continue;
    }
    list.push_back(r);
  }
}

void writeGroupHeading(IndexRun& run, int g) {
  OutputStream& stream = run.job.stream;
  // Written for an ungrouped index too, where the heading below stays empty.
  outputWrite(stream, "\r\n\r\n\r\n", 6);
  std::string heading;
  if (run.options.groupBy == ByKeyword) {
    heading = "KEYWORD: ";
    heading += run.job.collection.keywords.keywords[g].text;
    heading += "\r\n";
  } else if (run.options.groupBy == ByCode) {
    heading = "RECIPE CODE: ";
    // The heading leaves out the first character of the table's line.
    heading += RecipeCodeTable.line[g] + 1;
    heading += "\r\n";
  }
  outputWrite(stream, heading);
}
}  // namespace

// Widths count bytes. With width 5, "AB" becomes "AB" and three blanks, while "ABCDEFG" becomes
// "ABCDE"; a negative width counts as 0.
void appendColumn(std::string& out, const char* piece, int width, bool blank) {
  size_t length = std::strlen(piece);
  size_t w = width > 0 ? size_t(width) : 0;
  if (length >= w) {
    out.append(piece, w);
  } else {
    out.append(piece, length);
    out.append(w - length, ' ');
  }
  if (blank) out += ' ';
}

std::string indexLine(const IndexOptionsState& options, int16_t recipe,
                      const char* rhLine, const char* nextLine,
                      const std::string& baseName) {
  std::string rh = rhLine, next = nextLine;
  std::string title = field(next, 1);
  std::string out;
  if (options.groupBy != NoGrouping) out = "   ";
  // The title leads the line when it is the sort key; otherwise it follows the codes, further
  // down.
  if (options.orderBy == ByTitle) appendColumn(out, title.c_str(), 38, true);
  appendColumn(out, field(rh, 2).c_str(), 14, true);
  appendColumn(out, baseName.c_str(), 12, true);
  // Four digits and a blank; a larger number keeps all its digits.
  char number[16];
  // Recipe numbers start at 0 inside and at 1 in print: recipe 0 gives "0001". The sum is an int,
  // so 32767 gives 32768.
  std::snprintf(number, sizeof number, "%4.4d ", int(recipe) + 1);
  out += number;
  appendColumn(out, field(rh, 3).c_str(), 5, false);
  if (options.orderBy != ByTitle) appendColumn(out, title.c_str(), 38, true);
  out += " -";
  // The last piece of the line, so it is neither cut nor padded.
  out += field(next, 2);
  return out;
}

// "books/pies.txt" gives "pies.txt"; a name ending in a separator gives an empty string.
std::string indexFileName(const std::string& written) {
  size_t cut = written.find_last_of("/\\");
  std::string name =
      cut == std::string::npos ? written : written.substr(cut + 1);
  name.resize(std::strlen(name.c_str()));
  return name;
}

// Reads the file on every call, without the cache of a run, and leaves the file's position after
// the lines read.
std::string indexSortKey(Collection& collection,
                         const IndexOptionsState& options, int16_t recipe) {
  std::string rhLine, nextLine;
  readRecipeLines(collection, recipe, rhLine, nextLine);
  return keyOf(options, rhLine, nextLine);
}

int compareIndexKeys(const std::string& a, const std::string& b) {
  return compareBytes(a, b);
}

// Returns true even when the stream has failed; that failure stays recorded in the stream, where
// outputFailed finds it.
bool writeIndex(OutputJob& job) {
  const Progress& progress = job.progress;
  OutputStream& stream = job.stream;
  IndexRun run{job, job.options.index, {}, {}};
  const RecipeNumber count = job.collection.index.recipeCount;
  std::vector<int16_t> list;
  try {
    // Both are sized before the header goes out, so a shortage found here leaves the stream
    // untouched.
    list.reserve(size_t(count));
    run.cache.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    progress.message("ERROR ALLOCATING MEMORY");
    return false;
  }

  writeHeader(stream, run.options);
  run.baseName = collectionBaseName(job);
  const bool grouped = run.options.groupBy != NoGrouping;
  const int groups = groupCount(run);
  try {
    for (int g = 0; g < groups && !outputFailed(stream); ++g) {
      progress.activity(ActivityTag::Indexing);
      if (grouped) progress.count(g + 1);
      fillGroup(run, g, list);

      progress.activity(ActivityTag::Sorting);
      if (run.options.orderBy != FileOrder) {
        // The comparison below reads the cached keys directly, without linesOf, so every key must
        // be loaded before sorting starts.
        for (int16_t r : list) linesOf(run, r);
        std::sort(list.begin(), list.end(), [&](int16_t a, int16_t b) {
          return compareBytes(run.cache[size_t(a)].key,
                              run.cache[size_t(b)].key) < 0;
        });
      }

      progress.activity(ActivityTag::Printing);
      writeGroupHeading(run, g);
      for (size_t k = 0; k < list.size(); ++k) {
        // An ungrouped run counts recipes; a grouped one has already reported its group number.
        if (!grouped) progress.count(int32_t(k + 1));
        const RecipeLines& lines = linesOf(run, list[k]);
        std::string line = "\r\n";
        line += indexLine(run.options, list[k], lines.rhLine.c_str(),
                          lines.nextLine.c_str(), run.baseName);
        // Leaves only this group's loop; the outer loop then ends on outputFailed.
        if (!outputWrite(stream, line)) break;
      }
    }
  } catch (const std::bad_alloc&) {
    progress.message("ERROR ALLOCATING MEMORY");
    return false;
  }
  return true;
}
