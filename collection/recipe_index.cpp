// The recipe index and the keyword table.  scanCollection reads the
// collection file once, line by line as the reader cuts them (at most 199
// bytes): each ".RH" line adds a start mark, each ".KY" line adds its tokens
// to the keyword table under the recipe last opened.  Only those two kinds
// of line are copied out of the reader.  Every table grows by reallocation to
// its exact new size through the checked allocator.
//
// Keyword rows are looked up through a hash table while the scan runs; rows
// are still appended in the order first met and sorted once at the end, so
// the finished table is the one a linear lookup would build.
#include "collection/recipe_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/display_lines.h"
#include "collection/events.h"
#include "collection/recipe_names.h"
#include "collection/utf8_cells.h"

RecipeIndexState RecipeIndex;
KeywordTableState KeywordTable;

namespace {

// Keyword text to row number, for the rows of the scan in progress.  The
// views point at the rows' own text blocks, which never move.
using KeywordLookup = std::unordered_map<std::string_view, int16_t>;

int16_t findRowLinear(std::string_view text) {
  for (int16_t row = 0; row < KeywordTable.keywordCount; ++row) {
    const char* rowText = KeywordTable.keywords[row].text;
    if (std::strlen(rowText) == text.size() &&
        std::memcmp(rowText, text.data(), text.size()) == 0)
      return row;
  }
  return -1;
}

void appendRecipe(KeywordEntry& entry, int16_t recipe) {
  entry.recipes = static_cast<int16_t*>(
      checkedRealloc(entry.recipes, sizeof(int16_t) * size_t(entry.count + 1),
                     AllocationSite::KeywordRecipes));
  entry.recipes[entry.count++] = recipe;
}

// Adds the pair; false when the keyword needs a row that the table cannot
// have, in which case the token counts as not there.
bool addKeywordTo(KeywordLookup* lookup, std::string_view text,
                  int16_t recipe) {
  if (recipe < 0 || recipe >= RecipeIndex.recipeCount) return false;
  int16_t row;
  if (lookup) {
    auto found = lookup->find(text);
    row = found == lookup->end() ? int16_t(-1) : found->second;
  } else {
    row = findRowLinear(text);
  }
  if (row >= 0) {
    KeywordEntry& entry = KeywordTable.keywords[row];
    // Recipes arrive in ascending order, so a repeat can only be the last.
    bool present = lookup
                       ? entry.recipes[entry.count - 1] == recipe
                       : std::find(entry.recipes, entry.recipes + entry.count,
                                   recipe) != entry.recipes + entry.count;
    if (!present) {
      if (entry.count == INT16_MAX) {
        RecipeIndex.incomplete = true;
        return false;
      }
      appendRecipe(entry, recipe);
    }
    return true;
  }
  if (KeywordTable.keywordCount == MaxKeywords) {
    RecipeIndex.incomplete = true;
    return false;
  }
  KeywordTable.keywords = static_cast<KeywordEntry*>(checkedRealloc(
      KeywordTable.keywords,
      sizeof(KeywordEntry) * size_t(KeywordTable.keywordCount + 1),
      AllocationSite::KeywordRows));
  // The row is counted before its blocks exist, so that a fatal error in
  // between leaves nothing that a release would miss.
  KeywordEntry& entry = KeywordTable.keywords[KeywordTable.keywordCount++];
  entry = KeywordEntry{nullptr, 0, nullptr};
  entry.text = static_cast<char*>(
      checkedAlloc(text.size() + 1, AllocationSite::KeywordText));
  std::memcpy(entry.text, text.data(), text.size());
  entry.text[text.size()] = 0;
  entry.recipes = static_cast<int16_t*>(
      checkedAlloc(sizeof(int16_t), AllocationSite::KeywordFirstRecipe));
  entry.recipes[0] = recipe;
  entry.count = 1;
  if (lookup)
    lookup->emplace(std::string_view(entry.text, text.size()),
                    int16_t(KeywordTable.keywordCount - 1));
  return true;
}

bool isKeywordBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Adds the tokens of a ".KY" line (text up to its first NUL, `length` bytes
// at most) to the recipe; true when at least one was taken.
bool addKeywordLine(KeywordLookup& lookup, char* line, size_t length,
                    int16_t recipe) {
  const void* nul = std::memchr(line, 0, length);
  size_t end = nul ? size_t(static_cast<const char*>(nul) - line) : length;
  while (end > 3 && isKeywordBlank(static_cast<unsigned char>(line[end - 1])))
    --end;
  line[end] = 0;
  bool taken = false;
  size_t i = 3;
  while (i < end) {
    // After the line end is trimmed, tabs are blanks: both separate tokens.
    while (i < end && (line[i] == ' ' || line[i] == '\t')) line[i++] = ' ';
    size_t first = i;
    while (i < end && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > first &&
        addKeywordTo(&lookup, std::string_view(line + first, i - first),
                     recipe))
      taken = true;
  }
  return taken;
}

void freeStartMarks() {
  checkedFree(RecipeIndex.start);
  RecipeIndex.start = nullptr;
}

void freeKeywordRows() {
  for (int16_t row = 0; row < KeywordTable.keywordCount; ++row) {
    checkedFree(KeywordTable.keywords[row].text);
    checkedFree(KeywordTable.keywords[row].recipes);
  }
  checkedFree(KeywordTable.keywords);
  KeywordTable.keywords = nullptr;
  KeywordTable.keywordCount = 0;
}

bool startsWith(const char* line, char a, char b, char c) {
  return line[0] == a && line[1] == b && line[2] == c;
}

}  // namespace

namespace {

// One pass of the scan over the file from its present position, with the
// reader reading the collection's lines as it is set to (bytes, or the
// cells of a UTF-8 collection).
void scanPass() {
  // Tables left from an earlier scan are not lost.
  if (RecipeIndex.start) freeStartMarks();
  if (KeywordTable.keywords) freeKeywordRows();
  releaseRecipeNames();
  // What is read from here on belongs to the file as it is now.
  CollectionFile.guard();
  RecipeIndex.recipeCount = 0;
  RecipeIndex.incomplete = false;
  RecipeIndex.tooLarge = false;
  RecipeIndex.start = static_cast<int32_t*>(
      checkedAlloc(sizeof(int32_t), AllocationSite::FirstTables));
  KeywordTable.keywordCount = 0;
  KeywordTable.keywords = static_cast<KeywordEntry*>(
      checkedAlloc(sizeof(KeywordEntry), AllocationSite::FirstTables));
  // Only line ends matter here: no bytes are marked.
  CollectionFile.marks = nullptr;
  bool withoutKeyword = false;
  KeywordLookup lookup;
  std::string_view none(NoneKeyword);
  char line[LineBufferSize];

  for (;;) {
    // Only recipe and keyword lines matter here; the others are passed over
    // inside the reader's window without being copied.
    size_t length =
        CollectionFile.readLineStartingWith(line, LineBufferSize, ".RH", ".KY");
    if (length == 0) break;
    int64_t lineStart = CollectionFile.lastLineStart;
    if (startsWith(line, '.', 'R', 'H')) {
      // A recipe the counts or the marks cannot hold ends the scan.
      if (RecipeIndex.recipeCount == MaxRecipes || lineStart + 1 > INT32_MAX) {
        RecipeIndex.incomplete = true;
        RecipeIndex.tooLarge = lineStart + 1 > INT32_MAX;
        break;
      }
      if (withoutKeyword)
        addKeywordTo(&lookup, none, int16_t(RecipeIndex.recipeCount - 1));
      withoutKeyword = true;
      RecipeIndex.start = static_cast<int32_t*>(
          checkedRealloc(RecipeIndex.start,
                         sizeof(int32_t) * size_t(RecipeIndex.recipeCount + 1),
                         AllocationSite::StartMarks));
      RecipeIndex.start[RecipeIndex.recipeCount++] = int32_t(lineStart + 1);
      recordRecipeName(line, length);
      if (RecipeIndex.recipeCount % 10 == 0)
        reportScanProgress(RecipeIndex.recipeCount, false);
    }
    // Keyword lines before the first recipe belong to none and are skipped.
    if (startsWith(line, '.', 'K', 'Y') && RecipeIndex.recipeCount > 0 &&
        addKeywordLine(lookup, line, length,
                       int16_t(RecipeIndex.recipeCount - 1)))
      withoutKeyword = false;
  }
  if (withoutKeyword)
    addKeywordTo(&lookup, none, int16_t(RecipeIndex.recipeCount - 1));
  reportScanProgress(RecipeIndex.recipeCount, true);
  RecipeIndex.selectedCount = RecipeIndex.recipeCount;
  RecipeIndex.currentOrdinal = 1;
  createDisplayLineTable(DisplayLineTable);
  std::sort(KeywordTable.keywords,
            KeywordTable.keywords + KeywordTable.keywordCount,
            [](const KeywordEntry& a, const KeywordEntry& b) {
              return compareKeywordEntries(a, b) < 0;
            });
}

}  // namespace

void scanCollection() {
  // The scan reads every byte of the file, so it also tells its kind: a
  // file that is valid UTF-8 throughout and holds at least one character
  // beyond ASCII (a byte-order mark counts) is a UTF-8 collection.  Its
  // lines are then cells, which may cut long lines into other pieces and
  // give keywords other bytes: it is scanned again, reading cells.
  const int64_t from = CollectionFile.offset();
  Utf8Check check;
  CollectionFile.utf8 = false;
  CollectionFile.checking = &check;
  CollectionFile.checkedUpTo = from;
  scanPass();
  CollectionFile.checking = nullptr;
  check.finish();
  if (check.valid && check.multiByte) {
    CollectionFile.utf8 = true;
    CollectionFile.seek(int32_t(from));
    scanPass();
  }
}

void addKeyword(const char* text, int16_t recipe) {
  addKeywordTo(nullptr, std::string_view(text), recipe);
}

int compareKeywordEntries(const KeywordEntry& a, const KeywordEntry& b) {
  // strcmp compares the bytes as unsigned char.
  int order = std::strcmp(a.text, b.text);
  return (order > 0) - (order < 0);
}

void setAllSelected(int sign) {
  for (int16_t i = 0; i < RecipeIndex.recipeCount; ++i)
    if (int64_t(sign) * RecipeIndex.start[i] < 0)
      RecipeIndex.start[i] = -RecipeIndex.start[i];
}

void countSelected() {
  int16_t selected = 0;
  for (int16_t i = 0; i < RecipeIndex.recipeCount; ++i)
    if (RecipeIndex.start[i] > 0) ++selected;
  RecipeIndex.selectedCount = selected;
}

void releaseKeywordTable() {
  freeKeywordRows();
  reportFreeMemoryChanged();
}

void releaseCollection() {
  freeStartMarks();
  releaseRecipeNames();
  releaseDisplayLineTable(DisplayLineTable);
  releaseKeywordTable();
  CollectionFile.close();
  reportFreeMemoryChanged();
}

void resetRecipeIndex() {
  freeStartMarks();
  releaseRecipeNames();
  freeKeywordRows();
  releaseDisplayLineTable(DisplayLineTable);
  RecipeIndex = RecipeIndexState();
  KeywordTable = KeywordTableState();
}
