// Text search: the Search Options menu, the search text dialog and the one
// pass over the collection file that selects the recipes whose lines (all,
// the header lines or the ingredient lines) contain the search text.
//
// A line is tested in its normalised form (single blanks, no tabs, one
// apostrophe or grave accent for two, marker bytes dropped) with its ASCII
// letters made capitals.  Normalising every line would cost most of the
// pass, so a line is first screened on its raw bytes: normalising only
// removes bytes (blanks, apostrophes, grave accents, bytes 0x01-0x04) and
// turns tabs into blanks, so a line whose raw bytes cannot hold the search
// text cannot hold it once normalised either.
#include "select/text_search.h"

#include <cstring>

#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/cp437.h"
#include "console/video.h"
#include "format/escapes.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "screen/screen_attributes.h"
#include "screen/status_line.h"
#include "select/recipe_list.h"

TextSearchState TextSearch;

namespace {

constexpr int16_t MethodRow = 4;
constexpr int16_t StartRow = 5;
constexpr int16_t ExitRow = 6;
constexpr int16_t ValueColumn = 44;
constexpr int16_t SearchTextWidth = 32;

constexpr MenuLabel SearchLabels[] = {
    {26, MethodRow, "Search method_____"},
    {26, StartRow, "Start search"},
    {26, ExitRow, "Exit from menu"},
};

constexpr MenuBox SearchOptionsBox = {.x1 = 22,
                                      .y1 = 3,
                                      .x2 = 58,
                                      .y2 = 7,
                                      .title = "\xB5 Search Options \xC6",
                                      .labels = SearchLabels,
                                      .firstRow = MethodRow,
                                      .lastRow = ExitRow,
                                      .pointerColumn = 24,
                                      .preset = 5,
                                      .clearViewport = true};

constexpr const char* MethodTexts[3] = {"_____HEADER", "INGREDIENTS",
                                        "_______FULL"};

bool beginsWith(const char* line, const char* macro) {
  return std::strncmp(line, macro, 3) == 0;
}

// Letters are compared in capitals: a-z and the accented letters code page
// 437 has in both cases.
unsigned char capital(unsigned char b) { return cp437Capital(b); }

// The part of the search text used to screen raw lines: its longest run of
// characters that normalising never removes or merges (anything but the
// blank, the apostrophe and the grave accent).
struct ScreenPiece {
  const unsigned char* text = nullptr;
  size_t length = 0;
  unsigned char first[2] = {0, 0};  // the first character in both cases
};

ScreenPiece screenPieceOf(const char* searchText) {
  ScreenPiece best;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(searchText);
  size_t i = 0;
  while (s[i] != 0) {
    while (s[i] == ' ' || s[i] == '\'' || s[i] == '`') ++i;
    size_t start = i;
    while (s[i] != 0 && s[i] != ' ' && s[i] != '\'' && s[i] != '`') ++i;
    if (i - start > best.length) {
      best.text = s + start;
      best.length = i - start;
    }
  }
  if (best.length > 0) {
    unsigned char c = best.text[0];
    best.first[0] = c;
    best.first[1] = cp437Small(c);
  }
  return best;
}

// Whether the piece occurs at p (at least piece.length bytes readable),
// letters compared without regard to case.
bool pieceAt(const unsigned char* p, const ScreenPiece& piece) {
  for (size_t k = 1; k < piece.length; ++k)
    if (capital(p[k]) != piece.text[k]) return false;
  return true;
}

// False only when the line (length bytes as read) surely does not hold the
// search text once normalised.
bool mayHoldText(const char* line, size_t length, const ScreenPiece& piece) {
  if (piece.length == 0) return true;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line);
  if (length < piece.length) return false;
  const unsigned char* end = bytes + length - piece.length + 1;
  bool firstSeen = false;
  for (int c = 0; c < (piece.first[0] == piece.first[1] ? 1 : 2); ++c) {
    const unsigned char* p = bytes;
    while (p < end) {
      p = static_cast<const unsigned char*>(
          std::memchr(p, piece.first[c], size_t(end - p)));
      if (p == nullptr) break;
      if (pieceAt(p, piece)) return true;
      firstSeen = true;
      ++p;
    }
  }
  // Normalising adds no byte: without the piece's first character the line
  // cannot hold it.
  if (!firstSeen) return false;
  // Dropping marker bytes joins what stood around them; such a line is
  // judged on its normalised form.  (A NUL ends the text: nothing after it
  // counts, so nothing after it is looked at.)
  for (size_t i = 0; i < length && bytes[i] != 0; ++i)
    if (bytes[i] <= 0x04) return true;
  return false;
}

// Whether the line holds the search text: normalised in place,
// capitalised, then a plain substring test.
bool lineHoldsText(char* line, const char* searchText) {
  normaliseForSearch(line);
  for (char* p = line; *p != 0; ++p)
    *p = static_cast<char>(capital(static_cast<unsigned char>(*p)));
  return std::strstr(line, searchText) != nullptr;
}

bool lineIsTested(const char* line, SearchMethodKind method) {
  switch (method) {
    case SearchMethodKind::Header:
      return beginsWith(line, ".RH") || beginsWith(line, ".RZ");
    case SearchMethodKind::Ingredients:
      return beginsWith(line, ".IG");
    case SearchMethodKind::Full:
      return true;
  }
  return false;
}

void putMenuText(int16_t col, int16_t row, const char* text) {
  scr_put_string(col, row, text, &menuAttribute, 0);
}

void askAndSearch() {
  hideMousePointer();
  EntryDialog dialog{22,
                     14,
                     "\xB5 Enter search text \xC6",
                     menuAttribute,
                     entryFieldAttribute,
                     SearchTextWidth,
                     TextSearch.searchText,
                     false};
  entryDialog(dialog);
  if (TextSearch.searchText[0] != 0) runTextSearch();
}

}  // namespace

void showSearchMethod(int16_t column, int16_t row) {
  int method = static_cast<int>(TextSearch.method);
  if (method < 0 || method > 2) method = 0;
  putMenuText(column, row, MethodTexts[method]);
}

void showSearchOptions() {
  openMenuBox(SearchOptionsBox);
  showSearchMethod(ValueColumn, MethodRow);
  int16_t selection = startMenuPointer(SearchOptionsBox);
  for (;;) {
    switch (chooseMenuRow(SearchOptionsBox, selection)) {
      case MethodRow:
        TextSearch.method = static_cast<SearchMethodKind>(
            (static_cast<int>(TextSearch.method) + 1) % 3);
        hideMousePointer();
        showSearchMethod(ValueColumn, MethodRow);
        showMousePointer();
        break;
      case StartRow:
        askAndSearch();
        return;
      case ExitRow:
        hideMousePointer();
        return;
      default:
        break;  // a press on no item
    }
  }
}

void runTextSearch() {
  // The search reads the whole file: it is looked at first.
  followCollection();
  setActivityTag(ActivityTag::Wait);
  searchRecipes(TextSearch.method, TextSearch.searchText, showProgressCount);
  showCounters();
}

void searchRecipes(SearchMethodKind method, const char* searchText,
                   SelectionProgress progress) {
  setAllSelected(-1);
  const int16_t count = RecipeIndex.recipeCount;
  const ScreenPiece piece = screenPieceOf(searchText);
  const bool header = method == SearchMethodKind::Header;

  // Every line is read in turn: the reader need not mark escape bytes.
  CollectionFile.marks = nullptr;
  if (count > 0) CollectionFile.seek(recipeOffset(0));
  int16_t r = -1;
  bool skip = false;
  size_t length;
  char line[LineBufferSize];
  while (count > 0 && (length = readCollectionLine(line)) != 0) {
    bool recipeHeader = beginsWith(line, ".RH");
    if (recipeHeader && ++r == count) break;
    // Lines in front of the first recipe header belong to no recipe.
    if (r >= 0 && lineIsTested(line, method)) {
      bool titleLine = header && beginsWith(line, ".RZ");
      if (mayHoldText(line, length, piece) && lineHoldsText(line, searchText)) {
        if (!isSelected(r)) RecipeIndex.start[r] = -RecipeIndex.start[r];
        skip = true;
      } else if (titleLine) {
        skip = true;
      }
    }
    if (skip) {
      if (r == count - 1) break;
      CollectionFile.seek(recipeOffset(int16_t(r + 1)));
      skip = false;
    }
    if (recipeHeader && r % 10 == 0 && progress) progress(r);
  }
  countSelected();
}

void resetTextSearch() { TextSearch = TextSearchState(); }
