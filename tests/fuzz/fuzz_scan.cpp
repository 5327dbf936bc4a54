// The collection scan on arbitrary bytes.  Each input is scanned three
// times: with the reader's usual window and with a window of a few bytes
// (both compared with a plain line-by-line reading of the same bytes), and
// under a small allocation budget, where the scan may end on the fatal
// path and everything must still be released.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "collection/utf8_cells.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

struct ExpectedIndex {
  std::vector<int32_t> marks;
  std::map<std::string, std::vector<int16_t>> keywords;
  bool incomplete = false;
};

void addExpected(ExpectedIndex& e, const std::string& text, int16_t recipe) {
  std::vector<int16_t>& list = e.keywords[text];
  if (list.empty() || list.back() != recipe) list.push_back(recipe);
}

// Whether the bytes are a UTF-8 collection: valid UTF-8 throughout with at
// least one sequence of more than one byte.
bool isUtf8Collection(const uint8_t* data, size_t size) {
  bool multiByte = false;
  for (size_t i = 0; i < size;) {
    char32_t c;
    size_t n = decodeUtf8(data + i, size - i, c);
    if (n == 0) return false;
    multiByte = multiByte || n > 1;
    i += n;
  }
  return multiByte;
}

// The index as the collection describes it: lines cut into pieces of at
// most 199 bytes (in a UTF-8 collection of at most 199 cells, never cutting
// a character's cells, a byte-order mark at the start shown as none),
// recipe lines and keyword lines found by their first three bytes (cells),
// keyword tokens separated by blanks and tabs.
ExpectedIndex expectedIndex(const uint8_t* data, size_t size) {
  ExpectedIndex e;
  const bool utf8 = isUtf8Collection(data, size);
  bool withoutKeyword = false;
  size_t pos = 0;
  while (pos < size) {
    size_t start = pos;
    size_t length = 0;
    std::string cells;
    if (utf8) {
      if (pos == 0 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB &&
          data[2] == 0xBF)
        pos = 3;
      while (pos < size) {
        char32_t c;
        size_t n = data[pos] < 0x80 ? 1 : decodeUtf8(data + pos, size - pos, c);
        std::string_view more =
            data[pos] < 0x80
                ? std::string_view(reinterpret_cast<const char*>(data + pos), 1)
                : cellsOfCharacter(c);
        if (cells.size() + more.size() > LineBufferSize - 1) {
          if (!cells.empty()) break;
          more = more.substr(0, LineBufferSize - 1);
        }
        cells += more;
        pos += n;
        if (data[pos - n] == '\n' || cells.size() == LineBufferSize - 1) break;
      }
    }
    while (!utf8 && pos < size && length < LineBufferSize - 1) {
      ++length;
      if (data[pos++] == '\n') break;
    }
    if (utf8) {
      length = cells.size();
    } else {
      cells.assign(reinterpret_cast<const char*>(data + start), length);
    }
    std::string text = cells.substr(0, cells.find('\0'));
    if (text.compare(0, 3, ".RH") == 0) {
      if (e.marks.size() == size_t(MaxRecipes)) {
        e.incomplete = true;
        break;
      }
      if (withoutKeyword)
        addExpected(e, NoneKeyword, int16_t(e.marks.size() - 1));
      withoutKeyword = true;
      e.marks.push_back(int32_t(start + 1));
    }
    if (text.compare(0, 3, ".KY") == 0 && !e.marks.empty()) {
      size_t end = text.size();
      while (end > 3 && (text[end - 1] == ' ' || text[end - 1] == '\t' ||
                         text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
      size_t i = 3;
      while (i < end) {
        while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t first = i;
        while (i < end && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > first) {
          addExpected(e, text.substr(first, i - first),
                      int16_t(e.marks.size() - 1));
          withoutKeyword = false;
        }
      }
    }
  }
  if (withoutKeyword) addExpected(e, NoneKeyword, int16_t(e.marks.size() - 1));
  return e;
}

void compareWithExpected(const ExpectedIndex& e, size_t window) {
  std::string where = " (window " + std::to_string(window) + ")";
  if (testIndex().recipeCount != int16_t(e.marks.size()))
    fuzzFailure("recipe count " + std::to_string(testIndex().recipeCount) +
                " expected " + std::to_string(e.marks.size()) + where);
  const std::vector<int32_t> marks = signedStartMarks();
  for (size_t i = 0; i < e.marks.size(); ++i)
    if (marks[i] != e.marks[i])
      fuzzFailure("start mark of recipe " + std::to_string(i) + ": " +
                  std::to_string(marks[i]) + " expected " +
                  std::to_string(e.marks[i]) + where);
  if (testIndex().selectedCount != testIndex().recipeCount ||
      testIndex().currentOrdinal != 1)
    fuzzFailure("counters after the scan" + where);
  if (testIndex().incomplete != e.incomplete)
    fuzzFailure("incomplete flag" + where);
  if (testCollection().keywords.keywordCount != int16_t(e.keywords.size()))
    fuzzFailure("keyword count " +
                std::to_string(testCollection().keywords.keywordCount) +
                " expected " + std::to_string(e.keywords.size()) + where);
  size_t row = 0;
  for (const auto& [text, recipes] : e.keywords) {
    const KeywordEntry& entry = testCollection().keywords.keywords[row];
    if (text != entry.text)
      fuzzFailure("keyword row " + std::to_string(row) + " \"" + entry.text +
                  "\" expected \"" + text + "\"" + where);
    if (std::vector<int16_t>(entry.recipes, entry.recipes + entry.count) !=
        recipes)
      fuzzFailure("recipes of keyword row " + std::to_string(row) + where);
    ++row;
  }
}

void checkSelectionOperations() {
  std::vector<int32_t> before(testIndex().start,
                              testIndex().start + testIndex().recipeCount);
  setAllSelected(testIndex(), false);
  countSelected(testIndex());
  if (testIndex().selectedCount != 0) fuzzFailure("deselect all");
  setAllSelected(testIndex(), true);
  countSelected(testIndex());
  if (testIndex().selectedCount != testIndex().recipeCount)
    fuzzFailure("select all");
  if (std::vector<int32_t>(testIndex().start,
                           testIndex().start + testIndex().recipeCount) !=
      before)
    fuzzFailure("marks changed by deselecting and selecting all");
}

constexpr size_t FullBudget = size_t{64} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExpectedIndex expected = expectedIndex(data, size);
  const size_t windows[] = {0, 1 + size % 97};
  for (size_t window : windows) {
    beginInput(FullBudget);
    if (openCollectionBytes(data, size, window)) {
      bool done =
          runGuarded([] { scanCollection(testCollection(), testProgress()); });
      if (!done) fuzzFailure("the scan ended the process");
      compareWithExpected(expected, window);
      checkSelectionOperations();
      runGuarded([] { releaseCollection(testCollection()); });
      if (AllocationBudget.used != 0)
        fuzzFailure("blocks left charged after releaseCollection: " +
                    std::to_string(AllocationBudget.used));
    }
    endInput();
  }

  // A budget too small for the tables: the scan may end on the fatal path.
  beginInput((size * 7) % 2048);
  if (openCollectionBytes(data, size))
    runGuarded([] { scanCollection(testCollection(), testProgress()); });
  endInput();
  return 0;
}
