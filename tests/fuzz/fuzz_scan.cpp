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
#include "tests/fuzz/fuzz_support.h"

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

// The index as the collection describes it: lines cut into pieces of at
// most 199 bytes, recipe lines and keyword lines found by their first three
// bytes, keyword tokens separated by blanks and tabs.
ExpectedIndex expectedIndex(const uint8_t* data, size_t size) {
  ExpectedIndex e;
  bool withoutKeyword = false;
  size_t pos = 0;
  while (pos < size) {
    size_t start = pos;
    size_t length = 0;
    while (pos < size && length < LineBufferSize - 1) {
      ++length;
      if (data[pos++] == '\n') break;
    }
    std::string piece(reinterpret_cast<const char*>(data + start), length);
    std::string text = piece.substr(0, piece.find('\0'));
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
  if (RecipeIndex.recipeCount != int16_t(e.marks.size()))
    fuzzFailure("recipe count " + std::to_string(RecipeIndex.recipeCount) +
                " expected " + std::to_string(e.marks.size()) + where);
  for (size_t i = 0; i < e.marks.size(); ++i)
    if (RecipeIndex.start[i] != e.marks[i])
      fuzzFailure("start mark of recipe " + std::to_string(i) + ": " +
                  std::to_string(RecipeIndex.start[i]) + " expected " +
                  std::to_string(e.marks[i]) + where);
  if (RecipeIndex.selectedCount != RecipeIndex.recipeCount ||
      RecipeIndex.currentOrdinal != 1)
    fuzzFailure("counters after the scan" + where);
  if (RecipeIndex.incomplete != e.incomplete)
    fuzzFailure("incomplete flag" + where);
  if (KeywordTable.keywordCount != int16_t(e.keywords.size()))
    fuzzFailure("keyword count " + std::to_string(KeywordTable.keywordCount) +
                " expected " + std::to_string(e.keywords.size()) + where);
  size_t row = 0;
  for (const auto& [text, recipes] : e.keywords) {
    const KeywordEntry& entry = KeywordTable.keywords[row];
    if (text != entry.text)
      fuzzFailure("keyword row " + std::to_string(row) + where);
    if (std::vector<int16_t>(entry.recipes, entry.recipes + entry.count) !=
        recipes)
      fuzzFailure("recipes of keyword row " + std::to_string(row) + where);
    ++row;
  }
}

void checkSelectionOperations() {
  std::vector<int32_t> before(RecipeIndex.start,
                              RecipeIndex.start + RecipeIndex.recipeCount);
  setAllSelected(-1);
  countSelected();
  if (RecipeIndex.selectedCount != 0) fuzzFailure("deselect all");
  setAllSelected(+1);
  countSelected();
  if (RecipeIndex.selectedCount != RecipeIndex.recipeCount)
    fuzzFailure("select all");
  if (std::vector<int32_t>(RecipeIndex.start,
                           RecipeIndex.start + RecipeIndex.recipeCount) !=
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
      bool done = runGuarded([] { scanCollection(); });
      if (!done) fuzzFailure("the scan ended the process");
      compareWithExpected(expected, window);
      checkSelectionOperations();
      runGuarded([] { releaseCollection(); });
      if (AllocationBudget.used != 0)
        fuzzFailure("blocks left charged after releaseCollection: " +
                    std::to_string(AllocationBudget.used));
    }
    endInput();
  }

  // A budget too small for the tables: the scan may end on the fatal path.
  beginInput((size * 7) % 2048);
  if (openCollectionBytes(data, size)) runGuarded([] { scanCollection(); });
  endInput();
  return 0;
}
