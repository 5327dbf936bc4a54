// Selection by text search.
#pragma once

#include <cstdint>

#include "select/selection_progress.h"

enum class SearchMethodKind : uint8_t { Header = 0, Ingredients = 1, Full = 2 };

struct TextSearchState {
  SearchMethodKind method = SearchMethodKind::Header;
  char searchText[34] = {};
};
extern TextSearchState TextSearch;

void showSearchOptions();
void showSearchMethod(int16_t column, int16_t row);
// The search pass with the current SearchMethod and searchText, shown on
// the status row.
void runTextSearch();
// The search pass: the selection becomes the recipes that hold text (as the
// search field holds it: capitals, at most 32 characters) in the lines that
// method tests; every tenth recipe number is reported to progress.
void searchRecipes(SearchMethodKind method, const char* text,
                   SelectionProgress progress);
void resetTextSearch();
