// Text search: the one pass over the collection file that selects the
// recipes whose lines (all, the header lines or the ingredient lines)
// contain the search text.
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

#include "collection/collection.h"
#include "collection/progress.h"
#include "console/cp437.h"
#include "format/escapes.h"

namespace {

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

}  // namespace

void searchRecipes(Collection& c, SearchMethodKind method,
                   const char* searchText, const Progress& progress) {
  RecipeIndexState& index = c.index;
  LineReader& file = c.file;
  setAllSelected(index, false);
  const int16_t count = index.recipeCount;
  const ScreenPiece piece = screenPieceOf(searchText);
  const bool header = method == SearchMethodKind::Header;

  // Every line is read in turn: the reader need not mark escape bytes.
  file.marks = nullptr;
  if (count > 0) file.seek(recipeOffset(index, 0));
  int16_t r = -1;
  bool skip = false;
  size_t length;
  char line[LineBufferSize];
  while (count > 0 && (length = file.readLine(line)) != 0) {
    bool recipeHeader = beginsWith(line, ".RH");
    if (recipeHeader && ++r == count) break;
    // Lines in front of the first recipe header belong to no recipe.
    if (r >= 0 && lineIsTested(line, method)) {
      bool titleLine = header && beginsWith(line, ".RZ");
      if (mayHoldText(line, length, piece) && lineHoldsText(line, searchText)) {
        index.selected[size_t(r)] = true;
        skip = true;
      } else if (titleLine) {
        skip = true;
      }
    }
    if (skip) {
      if (r == count - 1) break;
      file.seek(recipeOffset(index, int16_t(r + 1)));
      skip = false;
    }
    if (recipeHeader && r % 10 == 0) progress.count(r);
  }
  countSelected(index);
}
