// Reading an amount text into a Quantity, and writing a Quantity as a cook
// writes it.
//
// Imperial amounts and counts are written as whole numbers and fractions:
// an amount that is a whole number of thirds keeps its thirds (1/3 cup,
// 2 2/3 Tbsp); any other is written to the nearest 1/8 (counts to the
// nearest 1/4), and never as 0 when it is more than nothing (1/8 is the
// least).  Metric amounts are written to three significant digits with a
// decimal point, whatever the locale (375 g, 1.2 l, 2.5 ml, 1230 g).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kitchen/quantity.h"

// The largest amount read; more is no amount a recipe gives.
inline constexpr double MaxAmount = 1e7;
// The largest amount written (a sum of many amounts, scaled, may come
// near it): anything larger, or not a number, is written as this.
inline constexpr double LargestWritten = 1e12;

// The forms a written amount can take.
enum class Spelling : uint8_t {
  Plain,  // ASCII: 1 1/2, 3/4, 2-3, 350 F
  Troff,  // the collection's escapes: 1\(12, \(34, 2\-3, 350\(deF
  Utf8,   // characters: 1½, ¾, 2-3, 350°F
  Cp437,  // code page 437 bytes: 1 0xAB, 0xAC, 350 0xF8 F (3/4 as "3/4")
};

// The quantity an amount text gives (whole numbers, decimals, fractions,
// mixed numbers, ranges, a unit or count word after them, nothing else);
// nullopt when the text is empty or cannot be read so.
std::optional<Quantity> readAmount(std::string_view text);

// An amount or count written to the nearest 1/8 (step 8) or 1/4 (step 4),
// thirds kept.
std::string writeFraction(double value, int step, Spelling spelling);
// A metric amount to three significant digits.
std::string writeDecimal(double value);
// The quantity written in its unit, the numbers rounded as a cook rounds
// them for that unit.
std::string writeQuantity(const Quantity& q, Spelling spelling);

// The same quantity in the unit a cook would write it in:
//  - imperial volumes: tsp below 1 Tbsp, Tbsp below 1/4 cup, cups below
//    1 qt (4 cups), qt below 1 gal (4 qt), gal from there on; imperial
//    masses: oz below 1 lb, lb from 16 oz on (fluid ounces and pints are
//    never chosen); but when that unit can give the amount only rounded
//    and the next smaller one gives it exactly, to an eighth or a third,
//    in less than 16 of it, the smaller one (7 Tbsp, not 1/2 cup);
//  - metric amounts keep their unit while it gives from 1 to below 1000
//    of it; otherwise ml or l, g or kg, mm or m (1000 g is 1 kg, 0.5 l is
//    500 ml);
//  - lengths in inches, temperatures and counts keep their unit.
// A range takes the unit its low end calls for.
Quantity settleUnit(Quantity q);
