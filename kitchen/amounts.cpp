// Reading and writing amounts.  Amounts are doubles: halves, quarters and
// eighths are exact, thirds are told by a tolerance (thirdsOf).
#include "kitchen/amounts.h"

#include <array>
#include <charconv>
#include <cmath>

#include "kitchen/amount_tokens.h"

namespace {

// Two units of one kind and system, both with a size in the system's base.
bool convertible(Unit a, Unit b) {
  const UnitInfo& x = unitInfo(a);
  const UnitInfo& y = unitInfo(b);
  return x.kind == y.kind && x.system == y.system && x.inSystemBase > 0 &&
         y.inSystemBase > 0;
}

}  // namespace

std::optional<Quantity> readAmount(std::string_view text) {
  const std::vector<Token> tokens = tokenizeAmount(text);
  size_t i = 0;
  const auto low = readValue(tokens, i);
  if (!low) return std::nullopt;
  Quantity q{*low, *low, Unit::None, {}};
  // A unit before the range's second end: 300 g - 1 kg.
  std::optional<UnitReading> first, second;
  if (i < tokens.size() && tokens[i].type != TokenType::Dash &&
      !isRangeWord(tokens[i])) {
    first = readUnit(tokens, i, false);
  }
  if (i < tokens.size() &&
      (tokens[i].type == TokenType::Dash || isRangeWord(tokens[i]))) {
    size_t j = i + 1;
    if (const auto high = readValue(tokens, j)) {
      q.high = *high;
      i = j;
    } else if (tokens[i].type == TokenType::Dash && !first &&
               j < tokens.size() && !tokens[j].blankBefore &&
               (second = readUnit(tokens, j, false))) {
      // 2-cm: the dash of a size before its unit.
      i = j;
    } else {
      return std::nullopt;
    }
  }
  if (i < tokens.size() && !second) second = readUnit(tokens, i, true);
  if (i != tokens.size()) return std::nullopt;
  // Two units only at the two ends of a range.
  if (first && second && q.high == q.low) return std::nullopt;
  if (first && second) {
    if (first->unit == second->unit && first->word == second->word) {
      // 2 cups - 3 cups
    } else if (convertible(first->unit, second->unit)) {
      q.low *= unitInfo(first->unit).inSystemBase /
               unitInfo(second->unit).inSystemBase;
    } else {
      return std::nullopt;
    }
  }
  if (const auto& unit = second ? second : first) {
    q.unit = unit->unit;
    q.word = unit->word;
  }
  if (!(q.low >= 0 && q.high >= q.low && q.high > 0 && q.high <= MaxAmount)) {
    return std::nullopt;
  }
  return q;
}

namespace {

// The whole number of thirds that value is, when it is one and is not a
// whole number (so 2 is not taken for six thirds).
std::optional<long long> thirdsOf(double value) {
  if (!(value < LargestWritten)) return std::nullopt;
  const double t = value * 3;
  const double n = std::round(t);
  if (std::fabs(t - n) > 1e-6 * std::max(1.0, t)) return std::nullopt;
  const auto thirds = static_cast<long long>(n);
  if (thirds % 3 == 0) return std::nullopt;
  return thirds;
}

// Whether value is written exactly as a whole number with eighths or
// thirds.
bool writtenExactly(double value) {
  const double e = value * 8;
  return std::fabs(e - std::round(e)) <= 1e-6 * std::max(1.0, e) ||
         thirdsOf(value).has_value();
}

// The spelling of the fraction n/d (reduced) after a whole number, or
// alone; the fractions a spelling has a character for are glued to the
// whole number, as the collection writes 1\(12.
std::string fractionText(long long whole, long long n, long long d,
                         Spelling spelling) {
  std::string glyph;
  if (d == 2 || d == 4) {
    const int which = d == 2 ? 0 : (n == 1 ? 1 : 2);  // 1/2, 1/4, 3/4
    static constexpr std::array<std::array<const char*, 3>, 4> Glyphs = {{
        {nullptr, nullptr, nullptr},
        {"\\(12", "\\(14", "\\(34"},
        {"\xC2\xBD", "\xC2\xBC", "\xC2\xBE"},
        {"\xAB", "\xAC", nullptr},
    }};
    if (const char* g = Glyphs[size_t(spelling)][size_t(which)]) glyph = g;
  }
  std::string out = whole > 0 ? std::to_string(whole) : std::string();
  if (!glyph.empty()) return out + glyph;
  if (!out.empty()) out += ' ';
  return out + std::to_string(n) + "/" + std::to_string(d);
}

}  // namespace

namespace {
// The number of steps (of 1/step) writeFraction writes for a value that is
// no whole number of thirds.
long long stepsOf(double value, int step) {
  if (!(value < LargestWritten)) value = LargestWritten;
  auto steps = static_cast<long long>(std::floor(value * step + 0.5));
  if (steps == 0 && value > 0) steps = 1;
  return steps;
}
}  // namespace

std::string writeFraction(double value, int step, Spelling spelling) {
  if (!(value < LargestWritten)) return writeDecimal(value);
  if (const auto thirds = thirdsOf(value)) {
    return fractionText(*thirds / 3, *thirds % 3, 3, spelling);
  }
  const long long steps = stepsOf(value, step);
  const long long whole = steps / step;
  long long n = steps % step;
  if (n == 0) return std::to_string(whole);
  long long d = step;
  while (n % 2 == 0 && d % 2 == 0) {
    n /= 2;
    d /= 2;
  }
  return fractionText(whole, n, d, spelling);
}

namespace {
// value rounded to three significant digits, and the decimal places that
// shows.
double roundedToDigits(double value, int& places) {
  places = 0;
  if (!(value > 0)) return 0;
  if (!(value < LargestWritten)) return LargestWritten;
  const int digits = int(std::floor(std::log10(value))) + 1;
  if (digits > 3) {
    const double unit = std::pow(10.0, digits - 3);
    return std::round(value / unit) * unit;
  }
  places = 3 - digits;
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}
}  // namespace

std::string writeDecimal(double value) {
  int places;
  const double rounded = roundedToDigits(value, places);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded,
                                    std::chars_format::fixed, places);
  std::string out(buffer, result.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string writeQuantity(const Quantity& q, Spelling spelling) {
  const UnitInfo& info = unitInfo(q.unit);
  const bool count =
      info.kind == QuantityKind::Count || info.kind == QuantityKind::Unknown;
  const int step = count ? 4 : 8;
  auto number = [&](double v) {
    if (info.system == MeasureSystem::Metric) return writeDecimal(v);
    if (info.kind == QuantityKind::Temperature) {
      if (!(std::fabs(v) < LargestWritten)) v = LargestWritten;
      return std::to_string(static_cast<long long>(std::round(v)));
    }
    return writeFraction(v, step, spelling);
  };
  std::string out = number(q.low);
  if (q.isRange()) {
    out += spelling == Spelling::Troff ? "\\-" : "-";
    out += number(q.high);
  }
  // The plural goes with the number as written: 1.05 cups is "1 cup".
  const bool many =
      thirdsOf(q.high) ? q.high > 1 : stepsOf(q.high, step) > step;
  switch (q.unit) {
    case Unit::None:
      return out;
    case Unit::CountWord: {
      const CountWordInfo* w = findCountWord(q.word);
      return out + " " + (w ? (many ? w->plural : w->singular) : q.word);
    }
    case Unit::Other:
      return out + " " + q.word;
    case Unit::Fahrenheit:
    case Unit::Celsius: {
      static constexpr std::array<const char*, 4> Degree = {" ", "\\(de",
                                                            "\xC2\xB0", "\xF8"};
      return out + Degree[size_t(spelling)] + info.singular;
    }
    default:
      return out + " " + (many ? info.plural : info.singular);
  }
}

namespace {

struct Rung {
  Unit unit;
  double least;  // the least amount of it that calls for this unit
};
constexpr Rung VolumeLadder[] = {{Unit::Teaspoon, 0},
                                 {Unit::Tablespoon, 1},
                                 {Unit::Cup, 0.25},
                                 {Unit::Quart, 1},
                                 {Unit::Gallon, 1}};
constexpr Rung MassLadder[] = {{Unit::Ounce, 0}, {Unit::Pound, 1}};

// The amount rounded as writeFraction rounds it.
double roundedToEighths(double value) {
  return std::floor(value * 8 + 0.5) / 8;
}

template <size_t N>
Quantity settleOnLadder(Quantity q, const Rung (&ladder)[N]) {
  const double base = unitInfo(q.unit).inSystemBase;
  const double low = q.low * base, high = q.high * base;
  size_t chosen = 0;
  for (size_t j = 1; j < N; ++j) {
    const double size = unitInfo(ladder[j].unit).inSystemBase;
    if (roundedToEighths(low / size) >= ladder[j].least) chosen = j;
  }
  auto in = [&](size_t j, double v) {
    return v / unitInfo(ladder[j].unit).inSystemBase;
  };
  if (chosen > 0 &&
      !(writtenExactly(in(chosen, low)) && writtenExactly(in(chosen, high)))) {
    const size_t smaller = chosen - 1;
    if (writtenExactly(in(smaller, low)) && writtenExactly(in(smaller, high)) &&
        in(smaller, high) < 16) {
      chosen = smaller;
    }
  }
  q.low = in(chosen, low);
  q.high = in(chosen, high);
  q.unit = ladder[chosen].unit;
  return q;
}

// The metric families: the unit below 1 of any member, and the one from
// 1000 of any member on.
struct Family {
  Unit small, large;
};
std::optional<Family> metricFamily(Unit unit) {
  switch (unitInfo(unit).kind) {
    case QuantityKind::Volume:
      return Family{Unit::Millilitre, Unit::Litre};
    case QuantityKind::Mass:
      return Family{Unit::Gram, Unit::Kilogram};
    case QuantityKind::Length:
      return Family{Unit::Millimetre, Unit::Metre};
    default:
      return std::nullopt;
  }
}

Quantity settleMetric(Quantity q) {
  const auto family = metricFamily(q.unit);
  if (!family) return q;
  int places;
  const double low = roundedToDigits(q.low, places);
  Unit target = q.unit;
  if (low < 1) target = family->small;
  if (low >= 1000) target = family->large;
  if (target == q.unit) return q;
  const double ratio =
      unitInfo(q.unit).inSystemBase / unitInfo(target).inSystemBase;
  q.low *= ratio;
  q.high *= ratio;
  q.unit = target;
  return q;
}

}  // namespace

Quantity settleUnit(Quantity q) {
  const UnitInfo& info = unitInfo(q.unit);
  if (info.system == MeasureSystem::Metric) return settleMetric(std::move(q));
  if (info.system != MeasureSystem::Imperial) return q;
  switch (info.kind) {
    case QuantityKind::Volume:
      return settleOnLadder(std::move(q), VolumeLadder);
    case QuantityKind::Mass:
      return settleOnLadder(std::move(q), MassLadder);
    default:
      return q;
  }
}
