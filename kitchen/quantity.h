// A quantity as a cook writes it on an ingredient line: an amount or a
// range of amounts, a unit, and from the unit the kind of quantity.  The
// unit table holds each unit once, with the factors that relate it to the
// others of its kind and to the other measuring system.
//
// Within one system the factors are exact: imperial volumes in teaspoons
// (3 to the tablespoon, 48 to the cup), imperial masses in ounces, lengths
// in inches; metric volumes in millilitres, masses in grams, lengths in
// centimetres.  Between the systems the factors are the kitchen's reference
// figures: 1 cup = 236.6 ml, 1 tbsp = 14.79 ml, 1 tsp = 4.93 ml,
// 1 oz = 28.35 g, 1 lb = 453.6 g, 1 inch = 2.54 cm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class QuantityKind : uint8_t {
  Mass,
  Volume,
  Length,
  Temperature,
  Count,    // pieces, or things named by a count word (clove, can, large)
  Unknown,  // a number with a word the table does not know
};

enum class MeasureSystem : uint8_t { Neither, Imperial, Metric };

enum class Unit : uint8_t {
  None,  // a bare number: so many pieces
  Teaspoon,
  Tablespoon,
  FluidOunce,
  Cup,
  Pint,
  Quart,
  Gallon,
  Ounce,
  Pound,
  Inch,
  Foot,
  Fahrenheit,
  Millilitre,
  Centilitre,
  Decilitre,
  Litre,
  Gram,
  Kilogram,
  Millimetre,
  Centimetre,
  Metre,
  Celsius,
  CountWord,  // a count of what Quantity::word names
  Other,      // a word the table does not know, in Quantity::word
};

struct UnitInfo {
  Unit unit;
  QuantityKind kind;
  MeasureSystem system;
  // The unit in its system's base unit (teaspoons, ounces, inches; ml, g,
  // cm); 0 for the units that have none.
  double inSystemBase;
  // The unit in the metric base unit (ml, g, cm): a metric unit's own size,
  // an imperial unit's by the reference figures; 0 where there is none.
  double inMetricBase;
  const char* singular;
  const char* plural;
};

// The table row of a unit.
const UnitInfo& unitInfo(Unit unit);

// An amount or a range; low == high when it is one amount.
struct Quantity {
  double low = 0;
  double high = 0;
  Unit unit = Unit::None;
  // For CountWord the word's singular as the count-word table spells it,
  // for Other the word as written.
  std::string word;

  bool isRange() const { return high != low; }
  friend bool operator==(const Quantity&, const Quantity&) = default;
};

// The kind of a quantity, from its unit.
inline QuantityKind kindOf(const Quantity& q) { return unitInfo(q.unit).kind; }
// The measuring system of a quantity (Neither for counts, unknown words).
inline MeasureSystem systemOf(const Quantity& q) {
  return unitInfo(q.unit).system;
}

// A count word: its singular and plural, and whether it only tells a size
// (large, small), so that it counts pieces like a bare number.
struct CountWordInfo {
  const char* singular;
  const char* plural;
  bool size;
};
// The count word that text spells (either form, any case), if any.
const CountWordInfo* findCountWord(std::string_view text);
