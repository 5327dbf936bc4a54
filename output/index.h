// The index of the selected recipes and its options.
#pragma once

#include <cstdint>
#include <string>

struct IndexOptionsState {
  uint8_t groupBy = 0;  // 0 none, 1 keyword, 2 recipe code
  uint8_t orderBy = 0;  // 0 file order, 1 title, 2 UNIX name
};
extern IndexOptionsState IndexOptions;

struct OutputStream;

void indexOptionsMenu();
void showIndexValues(int16_t column, int16_t row);
void writeIndex(OutputStream& stream);
void appendColumn(std::string& out, const char* piece, int width, bool blank);
int compareRecipes(int16_t a, int16_t b);
void sortKey(int16_t recipe, std::string& key);
void resetIndexOptions();
