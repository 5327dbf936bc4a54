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
#include "collection/collection.h"
#include "collection/collection_file.h"
#include "collection/display_lines.h"
#include "collection/progress.h"
#include "collection/recipe_names.h"
#include "collection/utf8_cells.h"

namespace {

// Keyword text to row number, for the rows of the scan in progress.  The
// views point at the rows' own text blocks, which never move.
using KeywordLookup = std::unordered_map<std::string_view, int16_t>;

int16_t findRowLinear(const KeywordTableState& table, std::string_view text) {
  for (int16_t row = 0; row < table.keywordCount; ++row) {
    const char* rowText = table.keywords[row].text;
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
bool addKeywordTo(RecipeIndexState& index, KeywordTableState& table,
                  KeywordLookup* lookup, std::string_view text,
                  int16_t recipe) {
  if (recipe < 0 || recipe >= index.recipeCount) return false;
  int16_t row;
  if (lookup) {
    auto found = lookup->find(text);
    row = found == lookup->end() ? int16_t(-1) : found->second;
  } else {
    row = findRowLinear(table, text);
  }
  if (row >= 0) {
    KeywordEntry& entry = table.keywords[row];
    // Recipes arrive in ascending order, so a repeat can only be the last.
    bool present = lookup
                       ? entry.recipes[entry.count - 1] == recipe
                       : std::find(entry.recipes, entry.recipes + entry.count,
                                   recipe) != entry.recipes + entry.count;
    if (!present) {
      if (entry.count == INT16_MAX) {
        index.incomplete = true;
        return false;
      }
      appendRecipe(entry, recipe);
    }
    return true;
  }
  if (table.keywordCount == MaxKeywords) {
    index.incomplete = true;
    if (index.lastRecipeMissingKeywords != recipe) {
      index.lastRecipeMissingKeywords = recipe;
      ++index.recipesMissingKeywords;
    }
    return false;
  }
  table.keywords = static_cast<KeywordEntry*>(checkedRealloc(
      table.keywords, sizeof(KeywordEntry) * size_t(table.keywordCount + 1),
      AllocationSite::KeywordRows));
  // The row is counted before its blocks exist, so that a fatal error in
  // between leaves nothing that a release would miss.
  KeywordEntry& entry = table.keywords[table.keywordCount++];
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
                    int16_t(table.keywordCount - 1));
  return true;
}

bool isKeywordBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Adds the tokens of a ".KY" line (text up to its first NUL, `length` bytes
// at most) to the recipe; true when at least one was taken.
bool addKeywordLine(RecipeIndexState& index, KeywordTableState& table,
                    KeywordLookup& lookup, char* line, size_t length,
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
        addKeywordTo(index, table, &lookup,
                     std::string_view(line + first, i - first), recipe))
      taken = true;
  }
  return taken;
}

void freeStartMarks(RecipeIndexState& index) {
  checkedFree(index.start);
  index.start = nullptr;
}

void freeKeywordRows(KeywordTableState& table) {
  for (int16_t row = 0; row < table.keywordCount; ++row) {
    checkedFree(table.keywords[row].text);
    checkedFree(table.keywords[row].recipes);
  }
  checkedFree(table.keywords);
  table.keywords = nullptr;
  table.keywordCount = 0;
}

bool startsWith(const char* line, char a, char b, char c) {
  return line[0] == a && line[1] == b && line[2] == c;
}

// The recipe just read and those after it, counted to the end of the file
// as left out.
void countRecipesLeft(RecipeIndexState& index, LineReader& file, char* line) {
  index.recipesLeftOut = 1;
  while (file.readLineStartingWith(line, LineBufferSize, ".RH", ".RH") > 0)
    ++index.recipesLeftOut;
}

// One pass of the scan over the file from its present position, with the
// reader reading the collection's lines as it is set to (bytes, or the
// cells of a UTF-8 collection).
void scanPass(Collection& c, const Progress& progress) {
  RecipeIndexState& index = c.index;
  KeywordTableState& table = c.keywords;
  LineReader& file = c.file;
  // Tables left from an earlier scan are not lost.
  if (index.start) freeStartMarks(index);
  if (table.keywords) freeKeywordRows(table);
  releaseRecipeNames(c.nameKeys);
  // What is read from here on belongs to the file as it is now.
  file.guard();
  index.recipeCount = 0;
  index.incomplete = false;
  index.tooLarge = false;
  index.recipesLeftOut = 0;
  index.recipesMissingKeywords = 0;
  index.lastRecipeMissingKeywords = -1;
  index.selected.clear();
  index.start = static_cast<int32_t*>(
      checkedAlloc(sizeof(int32_t), AllocationSite::FirstTables));
  table.keywordCount = 0;
  table.keywords = static_cast<KeywordEntry*>(
      checkedAlloc(sizeof(KeywordEntry), AllocationSite::FirstTables));
  // Only line ends matter here: no bytes are marked.
  file.marks = nullptr;
  bool withoutKeyword = false;
  KeywordLookup lookup;
  std::string_view none(NoneKeyword);
  char line[LineBufferSize];

  for (;;) {
    // Only recipe and keyword lines matter here; the others are passed over
    // inside the reader's window without being copied.
    size_t length =
        file.readLineStartingWith(line, LineBufferSize, ".RH", ".KY");
    if (length == 0) break;
    int64_t lineStart = file.lastLineStart;
    if (startsWith(line, '.', 'R', 'H')) {
      // A recipe the counts or the marks cannot hold ends the scan.
      if (index.recipeCount == MaxRecipes || lineStart + 1 > INT32_MAX) {
        index.incomplete = true;
        index.tooLarge = lineStart + 1 > INT32_MAX;
        countRecipesLeft(index, file, line);
        break;
      }
      if (withoutKeyword)
        addKeywordTo(index, table, &lookup, none,
                     int16_t(index.recipeCount - 1));
      withoutKeyword = true;
      index.start = static_cast<int32_t*>(checkedRealloc(
          index.start, sizeof(int32_t) * size_t(index.recipeCount + 1),
          AllocationSite::StartMarks));
      index.start[index.recipeCount++] = int32_t(lineStart);
      recordRecipeName(c.nameKeys, line, length);
      index.selected.push_back(true);
      if (index.recipeCount % 10 == 0) {
        progress.count(index.recipeCount);
        progress.freeMemory();
      }
    }
    // Keyword lines before the first recipe belong to none and are skipped.
    if (startsWith(line, '.', 'K', 'Y') && index.recipeCount > 0 &&
        addKeywordLine(index, table, lookup, line, length,
                       int16_t(index.recipeCount - 1)))
      withoutKeyword = false;
  }
  if (withoutKeyword)
    addKeywordTo(index, table, &lookup, none, int16_t(index.recipeCount - 1));
  progress.count(index.recipeCount);
  index.selectedCount = index.recipeCount;
  index.currentOrdinal = 1;
  createDisplayLineTable(c.rows);
  std::sort(table.keywords, table.keywords + table.keywordCount,
            [](const KeywordEntry& a, const KeywordEntry& b) {
              return compareKeywordEntries(a, b) < 0;
            });
}

}  // namespace

void scanCollection(Collection& c, const Progress& progress) {
  // The scan reads every byte of the file, so it also tells its kind: a
  // file that is valid UTF-8 throughout and holds at least one character
  // beyond ASCII (a byte-order mark counts) is a UTF-8 collection.  Its
  // lines are then cells, which may cut long lines into other pieces and
  // give keywords other bytes: it is scanned again, reading cells.  A file
  // that is not, read as code page 437, may look like Latin-1 text.  An
  // encoding the user chose for collection files is read as it is, in one
  // pass, also in the scaled text of one; the text made from files of
  // other formats is this program's, and found.
  LineReader& file = c.file;
  const int64_t from = file.offset();
  const CollectionEncoding encoding = c.made && !c.made->collectionBytes
                                          ? CollectionEncoding::Detect
                                          : c.encoding;
  file.utf8 = encoding == CollectionEncoding::Utf8;
  file.latin1 = encoding == CollectionEncoding::Latin1;
  if (encoding != CollectionEncoding::Detect) {
    scanPass(c, progress);
    c.index.looksLatin1 = false;
    return;
  }
  Utf8Check check;
  file.checking = &check;
  file.checkedUpTo = from;
  scanPass(c, progress);
  file.checking = nullptr;
  check.finish();
  if (check.valid && check.multiByte) {
    file.utf8 = true;
    file.seek(int32_t(from));
    scanPass(c, progress);
  }
  c.index.looksLatin1 = !file.utf8 && check.look.likely();
}

void addKeyword(RecipeIndexState& index, KeywordTableState& keywords,
                const char* text, RecipeNumber recipe) {
  addKeywordTo(index, keywords, nullptr, std::string_view(text), recipe);
}

int compareKeywordEntries(const KeywordEntry& a, const KeywordEntry& b) {
  // strcmp compares the bytes as unsigned char.
  int order = std::strcmp(a.text, b.text);
  return (order > 0) - (order < 0);
}

RecipeNumber selectedOrdinal(const RecipeIndexState& index,
                             RecipeNumber recipe) {
  RecipeNumber ordinal = 0;
  for (RecipeNumber i = 0; i <= recipe && i < index.recipeCount; ++i)
    if (isSelected(index, i)) ++ordinal;
  return ordinal;
}

void setAllSelected(RecipeIndexState& index, bool on) {
  index.selected.assign(size_t(index.recipeCount), on);
}

void countSelected(RecipeIndexState& index) {
  RecipeNumber selected = 0;
  for (RecipeNumber i = 0; i < index.recipeCount; ++i)
    if (isSelected(index, i)) ++selected;
  index.selectedCount = selected;
}

void releaseKeywordTable(KeywordTableState& keywords) {
  freeKeywordRows(keywords);
}

void releaseRecipeIndex(RecipeIndexState& index) {
  freeStartMarks(index);
  index = RecipeIndexState();
}

void releaseCollection(Collection& c) {
  releaseRecipeIndex(c.index);
  releaseRecipeNames(c.nameKeys);
  releaseDisplayLineTable(c.rows);
  releaseKeywordTable(c.keywords);
  c.file.close();
}

Collection::~Collection() {
  releaseRecipeIndex(index);
  releaseRecipeNames(nameKeys);
  releaseDisplayLineTable(rows);
  releaseKeywordTable(keywords);
  if (file.isOpen()) file.close();
}
