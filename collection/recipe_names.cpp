// Recipe names as keys.  The key is the 64-bit FNV-1a hash of the name's
// bytes: names of one collection that differ give different keys but for a
// chance of about one in 10^10 for the largest collection the counts allow.
#include "collection/recipe_names.h"

#include <cstring>

RecipeNamesState RecipeNames;

namespace {

bool isLineEndByte(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

uint64_t hashBytes(const char* bytes, size_t length) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

uint64_t recipeNameKey(const char* line, size_t length) {
  const void* nul = std::memchr(line, 0, length);
  size_t end = nul ? size_t(static_cast<const char*>(nul) - line) : length;
  while (end > 0 && isLineEndByte(line[end - 1])) --end;
  // Fields 0 and 1 are passed over: each ends at its delimiter (a blank, or
  // the closing quote of a quoted field), and the blanks after it are
  // skipped.
  size_t p = 0;
  for (int field = 0; field < 2; ++field) {
    char delimiter = ' ';
    if (p < end && line[p] == '"') {
      ++p;
      delimiter = '"';
    }
    while (p < end && line[p] != delimiter) ++p;
    if (p >= end) return hashBytes(line, 0);
    ++p;
    while (p < end && line[p] == ' ') ++p;
  }
  char delimiter = ' ';
  if (p < end && line[p] == '"') {
    ++p;
    delimiter = '"';
  }
  size_t q = p;
  while (q < end && line[q] != delimiter) ++q;
  return hashBytes(line + p, q - p);
}

void recordRecipeName(const char* line, size_t length) {
  RecipeNames.keys.push_back(recipeNameKey(line, length));
}

void releaseRecipeNames() {
  RecipeNames.keys.clear();
  RecipeNames.keys.shrink_to_fit();
}
