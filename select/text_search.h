// Selection by text search.
#pragma once

#include <cstdint>

enum class SearchMethodKind : uint8_t { Header = 0, Ingredients = 1, Full = 2 };

struct TextSearchState {
  SearchMethodKind method = SearchMethodKind::Header;
  char searchText[34] = {};
};
extern TextSearchState TextSearch;

void showSearchOptions();
void showSearchMethod(int16_t column, int16_t row);
void runTextSearch();
void resetTextSearch();
