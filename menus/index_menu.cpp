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

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "console/video.h"
#include "format/macros.h"
#include "menus/menu_box.h"
#include "output/output_stream.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "select/recipe_codes.h"

IndexOptionsState IndexOptions;

namespace {
constexpr int16_t LabelColumn = 28;
constexpr int16_t ValueColumn = 40;
constexpr int16_t GroupRow = 12;
constexpr int16_t OrderRow = 13;
constexpr int16_t ExitRow = 14;

constexpr MenuLabel IndexLabels[] = {
    {LabelColumn, GroupRow, "Group By_____"},
    {LabelColumn, OrderRow, "Order by_____"},
    {LabelColumn, ExitRow, "Exit from menu"},
};

constexpr MenuBox IndexBox = {.x1 = 24,
                              .y1 = 11,
                              .x2 = 54,
                              .y2 = 15,
                              .title = "\xB5 Index Options \xC6",
                              .labels = IndexLabels,
                              .firstRow = GroupRow,
                              .lastRow = ExitRow,
                              .pointerColumn = 26,
                              .preset = 7,
                              .clearViewport = false,
                              .hideMouse = false};

constexpr const char* GroupTexts[] = {"NO GROUPING", "____KEYWORD",
                                      "_______CODE"};
constexpr const char* OrderTexts[] = {"NO ORDERING", "______TITLE",
                                      "__UNIX NAME"};

constexpr uint8_t NoGrouping = 0, ByKeyword = 1, ByCode = 2;
constexpr uint8_t FileOrder = 0, ByTitle = 1;

// A recipe's .RH line and the line after it, trimmed, read on first use.
struct RecipeLines {
  std::string rhLine;
  std::string nextLine;
  std::string key;
  bool read = false;
};

std::string field(const std::string& line, int16_t n) {
  std::string out(line.size() + 1, '\0');
  getField(line.c_str(), n, out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string keyOf(const std::string& rhLine, const std::string& nextLine) {
  return IndexOptions.orderBy == ByTitle ? field(nextLine, 1)
                                         : field(rhLine, 2);
}

// Reads the recipe's first line and, when asked, the next one, trimmed.
void readRecipeLines(int16_t recipe, std::string& rhLine, std::string* next) {
  char line[LineBufferSize];
  CollectionFile.seek(recipeOffset(recipe));
  if (readCollectionLine(line) == 0) line[0] = '\0';
  trimLineEnd(line);
  rhLine = line;
  if (next == nullptr) return;
  if (readCollectionLine(line) == 0) line[0] = '\0';
  trimLineEnd(line);
  *next = line;
}

const RecipeLines& linesOf(std::vector<RecipeLines>& cache, int16_t recipe) {
  RecipeLines& lines = cache[size_t(recipe)];
  if (!lines.read) {
    readRecipeLines(recipe, lines.rhLine, &lines.nextLine);
    lines.key = keyOf(lines.rhLine, lines.nextLine);
    lines.read = true;
  }
  return lines;
}

int compareBytes(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // unsigned bytes
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string collectionBaseName() {
  const std::string written = collectionNameAsWritten();
  size_t cut = written.find_last_of("/\\");
  std::string name =
      cut == std::string::npos ? written : written.substr(cut + 1);
  name.resize(std::strlen(name.c_str()));
  return name;
}

void writeHeader(OutputStream& stream) {
  std::string header = VersionText;
  header += "     INDEX (";
  if (IndexOptions.groupBy == ByKeyword) header += "group by KEYWORD, ";
  if (IndexOptions.groupBy == ByCode) header += "group by RECIPE CODE, ";
  static constexpr const char* Orders[] = {"no ordering)", "order by TITLE)",
                                           "order by UNIX NAME)"};
  header += Orders[IndexOptions.orderBy % 3];
  outputWrite(stream, header);
}

int groupCount() {
  switch (IndexOptions.groupBy) {
    case ByKeyword:
      return KeywordTable.keywordCount;
    case ByCode:
      return RecipeCodeCount;
    default:
      return 1;
  }
}

void fillGroup(int g, std::vector<int16_t>& list,
               std::vector<RecipeLines>& cache) {
  list.clear();
  if (IndexOptions.groupBy == ByKeyword) {
    const KeywordEntry& entry = KeywordTable.keywords[g];
    for (int16_t i = 0; i < entry.count; ++i) {
      int16_t r = entry.recipes[i];
      if (r >= 0 && r < RecipeIndex.recipeCount && isSelected(r)) {
        list.push_back(r);
      }
    }
    return;
  }
  for (int16_t r = 0; r < RecipeIndex.recipeCount; ++r) {
    if (!isSelected(r)) continue;
    if (IndexOptions.groupBy == ByCode) {
      std::string codes = field(linesOf(cache, r).rhLine, 3);
      if (!recipeHasCode(codes.c_str(), g)) continue;
    }
    list.push_back(r);
  }
}

void writeGroupHeading(OutputStream& stream, int g) {
  outputWrite(stream, "\r\n\r\n\r\n", 6);
  std::string heading;
  if (IndexOptions.groupBy == ByKeyword) {
    heading = "KEYWORD: ";
    heading += KeywordTable.keywords[g].text;
    heading += "\r\n";
  } else if (IndexOptions.groupBy == ByCode) {
    heading = "RECIPE CODE: ";
    heading += RecipeCodeTable.line[g] + 1;
    heading += "\r\n";
  }
  outputWrite(stream, heading);
}
}  // namespace

void showIndexValues(int16_t column, int16_t row) {
  scr_put_string(column, row, GroupTexts[IndexOptions.groupBy % 3],
                 &menuAttribute, 0);
  scr_put_string(column, int16_t(row + 1), OrderTexts[IndexOptions.orderBy % 3],
                 &menuAttribute, 0);
}

void indexOptionsMenu() {
  openMenuBox(IndexBox);
  showIndexValues(ValueColumn, GroupRow);
  int16_t selection = startMenuPointer(IndexBox);
  for (;;) {
    switch (chooseMenuRow(IndexBox, selection)) {
      case GroupRow:
        IndexOptions.groupBy = uint8_t((IndexOptions.groupBy + 1) % 3);
        showIndexValues(ValueColumn, GroupRow);
        break;
      case OrderRow:
        IndexOptions.orderBy = uint8_t((IndexOptions.orderBy + 1) % 3);
        showIndexValues(ValueColumn, GroupRow);
        break;
      case ExitRow:
        if (Settings.mouse) ms_show(0);
        scr_scroll_window(IndexBox.x1, IndexBox.y1, IndexBox.x2, IndexBox.y2,
                          normalAttribute, 0);
        return;
      default:
        break;
    }
  }
}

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

std::string indexLine(int16_t recipe, const char* rhLine,
                      const char* nextLine) {
  std::string rh = rhLine, next = nextLine;
  std::string title = field(next, 1);
  std::string out;
  if (IndexOptions.groupBy != NoGrouping) out = "   ";
  if (IndexOptions.orderBy == ByTitle)
    appendColumn(out, title.c_str(), 38, true);
  appendColumn(out, field(rh, 2).c_str(), 14, true);
  appendColumn(out, collectionBaseName().c_str(), 12, true);
  // Four digits and a blank; a larger number keeps all its digits.
  char number[16];
  std::snprintf(number, sizeof number, "%4.4d ", int(recipe) + 1);
  out += number;
  appendColumn(out, field(rh, 3).c_str(), 5, false);
  if (IndexOptions.orderBy != ByTitle)
    appendColumn(out, title.c_str(), 38, true);
  out += " -";
  out += field(next, 2);
  return out;
}

void sortKey(int16_t recipe, std::string& key) {
  std::string rhLine, nextLine;
  readRecipeLines(recipe, rhLine,
                  IndexOptions.orderBy == ByTitle ? &nextLine : nullptr);
  key = keyOf(rhLine, nextLine);
}

int compareRecipes(int16_t a, int16_t b) {
  std::string keyA, keyB;
  sortKey(a, keyA);
  sortKey(b, keyB);
  return compareBytes(keyA, keyB);
}

bool writeIndex(OutputStream& stream, const OutputProgress& progress) {
  std::vector<int16_t> list;
  std::vector<RecipeLines> cache;
  try {
    list.reserve(size_t(RecipeIndex.recipeCount));
    cache.resize(size_t(RecipeIndex.recipeCount));
  } catch (const std::bad_alloc&) {
    reportMessage(progress, "ERROR ALLOCATING MEMORY");
    return false;
  }

  writeHeader(stream);
  const bool grouped = IndexOptions.groupBy != NoGrouping;
  const int groups = groupCount();
  try {
    for (int g = 0; g < groups && !outputFailed(stream); ++g) {
      reportActivity(progress, ActivityTag::Indexing);
      if (grouped) reportCount(progress, g + 1);
      fillGroup(g, list, cache);

      reportActivity(progress, ActivityTag::Sorting);
      if (IndexOptions.orderBy != FileOrder) {
        for (int16_t r : list) linesOf(cache, r);
        std::sort(list.begin(), list.end(), [&](int16_t a, int16_t b) {
          return compareBytes(cache[size_t(a)].key, cache[size_t(b)].key) < 0;
        });
      }

      reportActivity(progress, ActivityTag::Printing);
      writeGroupHeading(stream, g);
      for (size_t k = 0; k < list.size(); ++k) {
        if (!grouped) reportCount(progress, int32_t(k + 1));
        const RecipeLines& lines = linesOf(cache, list[k]);
        std::string line = "\r\n";
        line +=
            indexLine(list[k], lines.rhLine.c_str(), lines.nextLine.c_str());
        if (!outputWrite(stream, line)) break;
      }
    }
  } catch (const std::bad_alloc&) {
    reportMessage(progress, "ERROR ALLOCATING MEMORY");
    return false;
  }
  return true;
}

void resetIndexOptions() { IndexOptions = IndexOptionsState(); }
