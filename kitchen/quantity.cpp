// The unit table and the count words.
#include "kitchen/quantity.h"

#include <array>

namespace {
using K = QuantityKind;
using S = MeasureSystem;

// unitInfo uses the enumerator's value as the index, so a new Unit needs its row at the same place
// and a larger array size. The metric column holds rounded reference figures that are not exact
// multiples of each other: two tablespoons make 29.58 ml, one fluid ounce 29.575 ml. Within one
// system use inSystemBase, where both are exactly 6 teaspoons. The zeros of temperatures and
// counts mean that there is no factor, so check the kind before dividing by one.
constexpr std::array<UnitInfo, 25> Units = {{
    {Unit::None, K::Count, S::Neither, 0, 0, "", ""},
    {Unit::Teaspoon, K::Volume, S::Imperial, 1, 4.93, "tsp", "tsp"},
    {Unit::Tablespoon, K::Volume, S::Imperial, 3, 14.79, "Tbsp", "Tbsp"},
    {Unit::FluidOunce, K::Volume, S::Imperial, 6, 236.6 / 8, "fl oz", "fl oz"},
    {Unit::Cup, K::Volume, S::Imperial, 48, 236.6, "cup", "cups"},
    {Unit::Pint, K::Volume, S::Imperial, 96, 2 * 236.6, "pint", "pints"},
    {Unit::Quart, K::Volume, S::Imperial, 192, 4 * 236.6, "qt", "qt"},
    {Unit::Gallon, K::Volume, S::Imperial, 768, 16 * 236.6, "gal", "gal"},
    {Unit::Ounce, K::Mass, S::Imperial, 1, 28.35, "oz", "oz"},
    {Unit::Pound, K::Mass, S::Imperial, 16, 453.6, "lb", "lb"},
    {Unit::Inch, K::Length, S::Imperial, 1, 2.54, "inch", "inches"},
    {Unit::Foot, K::Length, S::Imperial, 12, 30.48, "foot", "feet"},
    {Unit::Fahrenheit, K::Temperature, S::Imperial, 0, 0, "F", "F"},
    {Unit::Millilitre, K::Volume, S::Metric, 1, 1, "ml", "ml"},
    {Unit::Centilitre, K::Volume, S::Metric, 10, 10, "cl", "cl"},
    {Unit::Decilitre, K::Volume, S::Metric, 100, 100, "dl", "dl"},
    {Unit::Litre, K::Volume, S::Metric, 1000, 1000, "l", "l"},
    {Unit::Gram, K::Mass, S::Metric, 1, 1, "g", "g"},
    {Unit::Kilogram, K::Mass, S::Metric, 1000, 1000, "kg", "kg"},
    {Unit::Millimetre, K::Length, S::Metric, 0.1, 0.1, "mm", "mm"},
    {Unit::Centimetre, K::Length, S::Metric, 1, 1, "cm", "cm"},
    {Unit::Metre, K::Length, S::Metric, 100, 100, "m", "m"},
    {Unit::Celsius, K::Temperature, S::Metric, 0, 0, "C", "C"},
    {Unit::CountWord, K::Count, S::Neither, 0, 0, "", ""},
    {Unit::Other, K::Unknown, S::Neither, 0, 0, "", ""},
}};

// Runs at compile time. A row left out at the end is found too: the array fills it with zeros,
// which read as Unit::None and do not match its index.
constexpr bool unitsInOrder() {
  for (size_t i = 0; i < Units.size(); ++i) {
    if (size_t(Units[i].unit) != i) return false;
  }
  return true;
}
// Without this check a misplaced row would still compile, and unitInfo would hand out another
// unit's factors.
static_assert(unitsInOrder(), "the unit table follows the order of Unit");

// Sizes first: they count pieces.
constexpr CountWordInfo CountWords[] = {
    {"large", "large", true},       {"small", "small", true},
    {"medium", "medium", true},     {"whole", "whole", true},
    {"bag", "bags", false},         {"bottle", "bottles", false},
    {"box", "boxes", false},        {"bunch", "bunches", false},
    {"can", "cans", false},         {"carton", "cartons", false},
    {"clove", "cloves", false},     {"container", "containers", false},
    {"cube", "cubes", false},       {"dash", "dashes", false},
    {"dozen", "dozen", false},      {"drop", "drops", false},
    {"ear", "ears", false},         {"envelope", "envelopes", false},
    {"handful", "handfuls", false}, {"head", "heads", false},
    {"jar", "jars", false},         {"jigger", "jiggers", false},
    {"leaf", "leaves", false},      {"loaf", "loaves", false},
    {"package", "packages", false}, {"packet", "packets", false},
    {"pc", "pcs", false},           {"piece", "pieces", false},
    {"pinch", "pinches", false},    {"pkg", "pkgs", false},
    {"pkt", "pkts", false},         {"recipe", "recipes", false},
    {"sheet", "sheets", false},     {"slice", "slices", false},
    {"sprig", "sprigs", false},     {"square", "squares", false},
    {"stalk", "stalks", false},     {"stick", "sticks", false},
    {"strip", "strips", false},     {"wedge", "wedges", false},
};

// Whether text is word in any case of its ASCII letters (word in small
// letters).
bool sameLetters(std::string_view text, const char* word) {
  size_t i = 0;
  for (; word[i] != 0; ++i) {
    // The text ended before the word did: "ca" is not "can". An empty text is refused here at the
    // first letter.
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  // The word has ended, so the text must end here too. "cans" agrees with "can" for three letters
  // but has a fourth, so it matches only the plural.
  return i == text.size();
}
}  // namespace

// The unit must be one of the enumerators, as the index is not checked. The reference points into
// the constant table and stays valid for the whole run.
const UnitInfo& unitInfo(Unit unit) { return Units[size_t(unit)]; }

// Tries the rows in order, both forms of each, and returns the first match; nullptr for an unknown
// word or an empty text. The text must be the bare word, since a blank or a full stop after it
// prevents the match. The pointer leads into the constant table, so the caller may keep it and
// must not free it.
const CountWordInfo* findCountWord(std::string_view text) {
  for (const CountWordInfo& w : CountWords) {
    if (sameLetters(text, w.singular) || sameLetters(text, w.plural)) return &w;
  }
  return nullptr;
}
