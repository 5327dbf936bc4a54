// What the list screens (the recipe list, the keyword and code pickers,
// the Select and Search Options menus) keep from one opening to the next,
// and what they are given.
#pragma once

#include <cstdint>
#include <string>

#include "select/recipe_codes.h"
#include "select/text_search.h"

struct ScreenContext;

struct RecipeListState {
  int16_t pageTop = -1;
  int16_t cursorRow = 23;
};

struct KeywordPickerState {
  // KeywordMarks: -1 not marked, +1 marked, one per keyword row; alive
  // while the picker is open (checked allocation, site 11).
  int8_t* marks = nullptr;
  int16_t pageTop = -1;
  int16_t cursorRow = 23;
};

struct CodePickerState {
  int16_t cursorRow = 23;
  bool marked[RecipeCodeCount] = {};
};

struct TextSearchState {
  SearchMethodKind method = SearchMethodKind::Header;
  char searchText[34] = {};
};

struct ListScreensState {
  ListScreensState() = default;
  ListScreensState(const ListScreensState&) = delete;
  ListScreensState& operator=(const ListScreensState&) = delete;
  // Frees the keyword marks of a picker that was cut short.
  ~ListScreensState();

  RecipeListState list;
  KeywordPickerState keywords;
  CodePickerState codes;
  TextSearchState search;
  // The text the list screens found last ("/", "n", "N").
  std::string findText;
};

struct ListContext {
  ScreenContext& ui;
  ListScreensState& state;
};
