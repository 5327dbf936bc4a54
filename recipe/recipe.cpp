// The small promises of the model's types.
#include "recipe/recipe.h"

#include <cstdlib>

RichText::RichText(std::string text, Font font) {
  if (!text.empty()) runs.push_back(TextRun{font, std::move(text)});
}

std::string RichText::plain() const {
  std::string out;
  for (const TextRun& run : runs) out += run.text;
  return out;
}

bool RichText::empty() const {
  for (const TextRun& run : runs)
    if (!run.text.empty()) return false;
  return true;
}

bool SectionHeading::isRating() const {
  return text.plain().starts_with("RATING");
}

int32_t Space::rows() const {
  // As C's atoi: leading blanks, an optional sign, digits; a value beyond
  // an int is the largest int.
  const std::string s = count.plain();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > INT32_MAX) return negative ? 0 : INT32_MAX;
  }
  return negative ? 0 : int32_t(value);
}
