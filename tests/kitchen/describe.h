// A reading written out for the tests' tables: "1.5 cup volume",
// "2-3 clove count", "kept".
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "kitchen/quantity.h"

// Flattens an optional reading into one string of amount, unit and kind, so that table tests can
// compare plain text.
inline std::string describe(const std::optional<Quantity>& q) {
  if (!q) return "kept";
  // Indexed by the value of kindOf(), so the order must match QuantityKind's enumerators.
  static constexpr const char* Kinds[] = {"mass",        "volume", "length",
                                          "temperature", "count",  "unknown"};
  // Four significant digits hide rounding noise: 236.588 gives "236.6", 1.50 gives "1.5".
  auto number = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v);
    return std::string(b);
  };
  std::string out = number(q->low);
  if (q->isRange()) {
    out += '-';
    out += number(q->high);
  }
  const std::string unit = q->unit == Unit::CountWord || q->unit == Unit::Other
                               ? q->word
                               : unitInfo(q->unit).singular;
  if (!unit.empty()) {
    out += ' ';
    out += unit;
  }
  return out + " " + Kinds[size_t(kindOf(*q))];
}
