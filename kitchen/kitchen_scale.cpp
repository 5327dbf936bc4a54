// Reading and writing a scale request.
#include "kitchen/kitchen_scale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "kitchen/amounts.h"
#include "kitchen/scaling.h"

namespace {

// Changes only A to Z, so the result does not depend on the locale and the bytes of UTF-8 letters
// pass through as they are.
std::string lowerWord(std::string_view word) {
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Runs of blanks and tabs, also at either end, give no empty words, so readScaleRequest can rely
// on the count: "  serves   6 " is exactly two words.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    // Trailing blanks leave i and j both at the end of the text; without this test they would add
    // an empty word.
    if (j > i) words.push_back(lowerWord(text.substr(i, j - i)));
    i = j;
  }
  return words;
}

// The words that may stand before and after the number of servings.
constexpr std::array<std::string_view, 4> WordsBefore = {"serves", "serve",
                                                         "servings", "for"};
constexpr std::array<std::string_view, 6> WordsAfter = {
    "servings", "serving", "people", "persons", "portions", "portion"};

template <size_t N>
bool isOneOf(const std::string& word,
             const std::array<std::string_view, N>& words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

}  // namespace

std::optional<int32_t> parseServings(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int32_t n = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must fill the whole text: "6x" and "4.5" stop short of the end, and a number too
  // large for int32_t comes back as an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  // from_chars reads a minus sign, so "-3" gets this far as a number and is refused by the lower
  // bound.
  if (text.front() == '+' || n < 1 || n > MostServings) return std::nullopt;
  return n;
}

std::optional<KitchenScale> readScaleRequest(std::string_view text,
                                             bool convert) {
  KitchenScale scale;
  scale.convert = convert;
  const std::vector<std::string> words = wordsOf(text);
  // "1 1/2" is two words as well, but "1" is no word before and "1/2" no word after, so it falls
  // through to the factor below.
  if (words.size() == 2) {
    std::optional<int32_t> servings;
    if (isOneOf(words[0], WordsBefore)) servings = parseServings(words[1]);
    if (!servings && isOneOf(words[1], WordsAfter))
      servings = parseServings(words[0]);
    if (servings) {
      scale.mode = ScaleMode::Servings;
      scale.servings = *servings;
      return scale;
    }
  }
  // Taken from the text itself, not from the words, so that parseFactor sees "1 1/2" with its
  // inner blank. One leading x is dropped: "x2" is read as "2".
  std::string_view factor = text;
  while (!factor.empty() && factor.front() == ' ') factor.remove_prefix(1);
  if (!factor.empty() && (factor.front() == 'x' || factor.front() == 'X'))
    factor.remove_prefix(1);
  if (const auto value = parseFactor(factor)) {
    scale.mode = ScaleMode::Factor;
    scale.factor = *value;
    return scale;
  }
  return std::nullopt;
}

std::string scaleRequestText(const KitchenScale& scale) {
  switch (scale.mode) {
    case ScaleMode::Factor:
      return factorText(scale.factor);
    case ScaleMode::Servings:
      return "serves " + std::to_string(scale.servings);
    case ScaleMode::None:
      break;
  }
  return {};
}

std::string factorText(double factor) {
  // Smallest denominator first, so the fraction comes out in lowest terms: 0.75 fails as 1/1, 2/2
  // and 2/3 and is met at d = 4 as "3/4", before eighths are tried.
  for (const int d : {1, 2, 3, 4, 8}) {
    const double n = std::round(factor * d);
    // The tolerance absorbs the rounding of a factor such as 1/3 held in a double. Without n >= 1
    // a tiny factor like 1e-10 would round to 0, lie within the tolerance and be written "0".
    if (n >= 1 && std::fabs(factor * d - n) <= 1e-9 * std::max(1.0, n)) {
      const auto whole = static_cast<long long>(n);
      if (d == 1) return std::to_string(whole);
      return std::to_string(whole) + "/" + std::to_string(d);
    }
  }
  return writeDecimal(factor);
}

std::string scaleLabel(const KitchenScale& scale) {
  switch (scale.mode) {
    case ScaleMode::Factor: {
      if (scale.factor == 1) return {};
      std::string text = factorText(scale.factor);
      // 0.123 is shown .123: five cells with the x.
      if (text.size() > 4 && text.rfind("0.", 0) == 0) text.erase(0, 1);
      // The min matters for short texts: a plain resize to 4 would pad "2" with NUL bytes.
      text.resize(std::min<size_t>(text.size(), 4));
      return text.insert(0, 1, 'x');
    }
    case ScaleMode::Servings: {
      // "for 6", "for12", "f120": five cells at most.
      std::string text = std::to_string(scale.servings);
      // The lead shrinks as the number grows; even MostServings fits, as "f1000" is five cells.
      const char* lead = text.size() <= 1   ? "for "
                         : text.size() <= 2 ? "for"
                                            : "f";
      return text.insert(0, lead);
    }
    case ScaleMode::None:
      break;
  }
  return {};
}

std::string scaleDescription(const KitchenScale& scale) {
  std::string out;
  if (scale.mode == ScaleMode::Factor && scale.factor != 1)
    out = "scaled x" + factorText(scale.factor);
  if (scale.mode == ScaleMode::Servings)
    out = "for " + std::to_string(scale.servings) + " servings";
  // The comma depends on what was written before: a factor of 1 writes nothing, so with conversion
  // the text is just "converted".
  if (scale.convert) out += out.empty() ? "converted" : ", converted";
  return out;
}
