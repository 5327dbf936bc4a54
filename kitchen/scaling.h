// Scaling amounts by a factor, and the factor that brings a recipe's yield
// to a number of servings.
//
// A scaled amount is written as a cook writes it (amounts.h): imperial
// amounts and counts as whole numbers and fractions, metric ones to three
// significant digits, each in the unit settleUnit chooses for the new
// amount.  Temperatures are never scaled.  At a factor of 1 every text
// comes back exactly as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kitchen/amounts.h"
#include "kitchen/quantity.h"

// The factors a scale may have.
inline constexpr double LeastFactor = 0.001;
inline constexpr double GreatestFactor = 1000;

// A factor written as a number, a decimal, a fraction or a mixed number
// (2, 0.5, 3/2, 1 1/2); nullopt for anything else or a factor outside
// LeastFactor..GreatestFactor.
std::optional<double> parseFactor(std::string_view text);

// Whether a factor lies within LeastFactor..GreatestFactor.
inline bool isScaleFactor(double factor) {
  return factor >= LeastFactor && factor <= GreatestFactor;
}

// The quantity times factor, in the unit settleUnit gives it.
// Temperatures, and any quantity at a factor that is no scale factor, come
// back unchanged.
Quantity scaleQuantity(const Quantity& q, double factor);

enum class ScaleOutcome : uint8_t {
  Unchanged,  // nothing to scale: factor 1, no amount, a temperature
  Scaled,
  NotScaled,  // an amount the reader cannot read, kept as written
};
struct ScaledAmount {
  std::string text;
  ScaleOutcome outcome;
};
// An amount text scaled by factor, written in spelling; unchanged at a
// factor that is no scale factor.
ScaledAmount scaleAmount(std::string_view text, double factor,
                         Spelling spelling);

// What a yield text gives: its amount (a count of servings or pieces,
// dozens as a count word, or a measured amount such as 4 cups) and where
// in the text that amount is written.
struct YieldAmount {
  Quantity amount;
  size_t begin;
  size_t end;
};
// The first amount of a yield text ("Serves 4", "Makes 2 dozen",
// "4 servings", "serves four to six", "1 9-inch pie"); nullopt when it has
// none.
std::optional<YieldAmount> readYield(std::string_view text);
// The yield of an ingredients heading: from its imperial text, else from
// its metric text.
std::optional<YieldAmount> readYield(std::string_view imperial,
                                     std::string_view metric);

// The factor that makes a yield serve `servings`: 1 when the yield's range
// holds that many, else servings over the nearer end of the range (a dozen
// counts 12).  nullopt for a measured yield (makes 4 cups), a yield that
// gives no count, or a factor that would be no scale factor.
std::optional<double> servingsFactor(const YieldAmount& yield, double servings);

// A yield text with its amount scaled by factor, the rest as it was
// (Serves 4 -> Serves 8); unchanged when it has no amount or at factor 1.
std::string scaleYield(std::string_view text, double factor, Spelling spelling);
