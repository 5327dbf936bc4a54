// Recipe names as keys.  The key is the standard library's 64-bit hash of
// the name's bytes: names of one collection that differ give different keys
// but for a chance of about one in 10^10 for the largest collection the
// counts allow.  The scan makes a key for every recipe, so the fields are
// passed over with memchr.
#include "collection/recipe_names.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

bool isLineEndByte(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Where the field from `p` ends: its delimiter, or `end`.
const char* fieldEnd(const char* p, const char* end, char delimiter) {
  const void* at = std::memchr(p, delimiter, size_t(end - p));
  return at ? static_cast<const char*>(at) : end;
}

uint64_t keyOf(const char* bytes, size_t length) {
  return uint64_t(
      std::hash<std::string_view>{}(std::string_view(bytes, length)));
}

}  // namespace

uint64_t recipeNameKey(const char* line, size_t length) {
  const void* nul = std::memchr(line, 0, length);
  const char* end = nul ? static_cast<const char*>(nul) : line + length;
  while (end > line && isLineEndByte(end[-1])) --end;
  // Fields 0 and 1 are passed over: each ends at its delimiter (a blank, or
  // the closing quote of a quoted field), and the blanks after it are
  // skipped.
  const char* p = line;
  for (int field = 0; field < 2; ++field) {
    char delimiter = ' ';
    if (p < end && *p == '"') {
      ++p;
      delimiter = '"';
    }
    p = fieldEnd(p, end, delimiter);
    if (p >= end) return keyOf(line, 0);
    ++p;
    while (p < end && *p == ' ') ++p;
  }
  char delimiter = ' ';
  if (p < end && *p == '"') {
    ++p;
    delimiter = '"';
  }
  return keyOf(p, size_t(fieldEnd(p, end, delimiter) - p));
}

void recordRecipeName(std::vector<uint64_t>& keys, const char* line,
                      size_t length) {
  keys.push_back(recipeNameKey(line, length));
}

void releaseRecipeNames(std::vector<uint64_t>& keys) {
  keys.clear();
  keys.shrink_to_fit();
}
