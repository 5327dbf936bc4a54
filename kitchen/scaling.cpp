// Scaling amounts and yields.
#include "kitchen/scaling.h"

#include <array>
#include <cmath>

#include "kitchen/amount_tokens.h"

// Scales amounts and yield texts by a factor, and works out that factor from a yield and a number
// of servings. scaleAmount takes a text as one amount, while readYield searches a text for an
// amount and returns its place, so that scaleYield can replace that piece and leave the rest. Both
// scale through scaleQuantity and spell the result with writeQuantity. servingsFactor turns what
// readYield found into a factor for the scaling functions. Nothing is kept between calls.
std::optional<double> parseFactor(std::string_view text) {
  const std::vector<Token> tokens = tokenizeAmount(text);
  size_t i = 0;
  const auto value = readValue(tokens, i);
  // Tokens left over after the value refuse the whole text, so a number followed by something else
  // is not read in part.
  if (!value || i != tokens.size()) return std::nullopt;
  if (!isScaleFactor(*value)) return std::nullopt;
  return value;
}

Quantity scaleQuantity(const Quantity& q, double factor) {
  if (kindOf(q) == QuantityKind::Temperature || !isScaleFactor(factor)) {
    return q;
  }
  Quantity scaled = q;
  scaled.low *= factor;
  scaled.high *= factor;
  // The unit is settled only after both ends are multiplied, so one unit is chosen for the scaled
  // range as a whole.
  return settleUnit(std::move(scaled));
}

ScaledAmount scaleAmount(std::string_view text, double factor,
                         Spelling spelling) {
  // This comes before any reading, so at factor 1 even an unreadable text is Unchanged and not
  // NotScaled.
  if (factor == 1 || !isScaleFactor(factor)) {
    return {std::string(text), ScaleOutcome::Unchanged};
  }
  const auto q = readAmount(text);
  if (!q) {
    // An empty text stays blank here, as the loop never runs; an empty field is thus not reported
    // as an amount that could not be scaled.
    bool blank = true;
    for (const char c : text) blank = blank && (c == ' ' || c == '\t');
    return {std::string(text),
            blank ? ScaleOutcome::Unchanged : ScaleOutcome::NotScaled};
  }
  if (kindOf(*q) == QuantityKind::Temperature) {
    return {std::string(text), ScaleOutcome::Unchanged};
  }
  return {writeQuantity(scaleQuantity(*q, factor), spelling),
          ScaleOutcome::Scaled};
}

namespace {

struct NumberWord {
  std::string_view word;
  double value;
};
constexpr std::array<NumberWord, 20> NumberWords = {{
    {"one", 1},      {"two", 2},      {"three", 3},     {"four", 4},
    {"five", 5},     {"six", 6},      {"seven", 7},     {"eight", 8},
    {"nine", 9},     {"ten", 10},     {"eleven", 11},   {"twelve", 12},
    {"fifteen", 15}, {"sixteen", 16}, {"eighteen", 18}, {"twenty", 20},
    {"thirty", 30},  {"forty", 40},   {"fifty", 50},    {"hundred", 100},
}};

std::optional<double> numberWord(const Token& t) {
  if (t.type != TokenType::Word) return std::nullopt;
  std::string w;
  for (const char c : t.text)
    w += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  for (const NumberWord& n : NumberWords) {
    if (n.word == w) return n.value;
  }
  return std::nullopt;
}

// A value or a number word at tokens[i]; i moves past it.
std::optional<double> yieldValue(const std::vector<Token>& tokens, size_t& i) {
  if (i >= tokens.size()) return std::nullopt;
  if (const auto v = numberWord(tokens[i])) {
    ++i;
    return v;
  }
  return readValue(tokens, i);
}

}  // namespace

std::optional<YieldAmount> readYield(std::string_view text) {
  const std::vector<Token> tokens = tokenizeAmount(text);
  // Each token is tried as the start until one gives a usable amount. In "Serves 4 to 6" the first
  // word gives no value; the next start reads 4, then the range word and 6, and the span runs from
  // the 4 to the end of the 6.
  for (size_t start = 0; start < tokens.size(); ++start) {
    // Crust #1 names a crust; it yields no count.
    if (start > 0 && tokens[start - 1].type == TokenType::Other &&
        tokens[start - 1].text == "#") {
      continue;
    }
    size_t i = start;
    const auto low = yieldValue(tokens, i);
    if (!low) continue;
    Quantity q{*low, *low, Unit::None, {}};
    if (i + 1 < tokens.size() &&
        (tokens[i].type == TokenType::Dash || isRangeWord(tokens[i]))) {
      // The range is read with its own index, so that i stays just after the first value when no
      // second value follows or it is smaller: 6-4 is taken as 6 alone.
      size_t j = i + 1;
      if (const auto high = yieldValue(tokens, j); high && *high >= *low) {
        q.high = *high;
        i = j;
      }
    }
    // Only units and dozens: "4 dozen cookies", "2 cups sauce"; any other
    // word after the count is what is counted (servings, loaves).
    size_t j = i;
    if (const auto unit = readUnit(tokens, j, false)) {
      const QuantityKind kind = unitInfo(unit->unit).kind;
      if (kind == QuantityKind::Mass || kind == QuantityKind::Volume ||
          unit->word == "dozen") {
        q.unit = unit->unit;
        q.word = unit->word;
        i = j;
      }
    }
    // The negated test also turns away NaN; a zero or too large amount does not end the search,
    // which goes on at the next token.
    if (!(q.high > 0 && q.high <= MaxAmount)) continue;
    return YieldAmount{q, tokens[start].begin, tokens[i - 1].end};
  }
  return std::nullopt;
}

std::optional<YieldAmount> readYield(std::string_view imperial,
                                     std::string_view metric) {
  if (auto y = readYield(imperial)) return y;
  return readYield(metric);
}

std::optional<double> servingsFactor(const YieldAmount& yield,
                                     double servings) {
  const Quantity& q = yield.amount;
  // A dozen is counted out in pieces: 2 dozen is 24, so 36 servings give 36 / 24 = 1.5.
  double dozen = 1;
  if (q.unit == Unit::CountWord && q.word == "dozen") {
    dozen = 12;
  } else if (q.unit != Unit::None) {
    return std::nullopt;
  }
  const double low = q.low * dozen, high = q.high * dozen;
  if (!(servings > 0)) return std::nullopt;
  // For a yield of 4 to 6, 2 servings give 2 / 4 = 0.5, 5 give 1, and 9 give 9 / 6 = 1.5. A low
  // end of 0 is never divided by, since servings is above 0 here.
  const double factor = servings < low    ? servings / low
                        : servings > high ? servings / high
                                          : 1.0;
  if (!isScaleFactor(factor)) return std::nullopt;
  return factor;
}

std::string scaleYield(std::string_view text, double factor,
                       Spelling spelling) {
  if (factor == 1 || !isScaleFactor(factor)) return std::string(text);
  const auto yield = readYield(text);
  if (!yield) return std::string(text);
  // begin and end are offsets into this same text, end being one past the amount, so the words on
  // both sides are copied unchanged.
  std::string out(text.substr(0, yield->begin));
  out += writeQuantity(scaleQuantity(yield->amount, factor), spelling);
  out += text.substr(yield->end);
  return out;
}
