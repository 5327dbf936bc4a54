// What the kitchen is asked to do to a collection's amounts: scale them by
// one factor, or each recipe to a number of servings by its yield, and/or
// compute the amount of the system an ingredient does not give.  One value,
// read from the command line or the viewer's entry field, shown on the
// status row and in the made collection's description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ScaleMode : uint8_t {
  None,      // amounts as written
  Factor,    // every recipe by `factor`
  Servings,  // each recipe by the factor its yield gives for `servings`
};

// The most servings asked for.
inline constexpr int32_t MostServings = 1000;

struct KitchenScale {
  ScaleMode mode = ScaleMode::None;
  double factor = 1;     // with Factor
  int32_t servings = 0;  // with Servings
  bool convert = false;  // compute the missing system

  // Whether anything changes: a factor other than 1, servings, or
  // conversion.  An inactive scale leaves the collection as it is.
  bool active() const {
    return convert || mode == ScaleMode::Servings ||
           (mode == ScaleMode::Factor && factor != 1);
  }
  friend bool operator==(const KitchenScale&, const KitchenScale&) = default;
};

// A whole number of servings from 1 to MostServings; nullopt otherwise.
std::optional<int32_t> parseServings(std::string_view text);

// What the viewer's entry field asks for, in either case: a factor ("2",
// "0.5", "3/2", "1 1/2", "x2") or a number of servings ("serves 6",
// "6 servings", "for 6"); nullopt for anything else.  The conversion is
// not part of it: the result keeps `convert` as given.
std::optional<KitchenScale> readScaleRequest(std::string_view text,
                                             bool convert);
// The request as the entry field shows it again ("2", "3/2", "serves 6");
// empty without a factor or servings.
std::string scaleRequestText(const KitchenScale& scale);

// The factor as a short text: a whole number, a fraction in halves,
// thirds, quarters or eighths ("3/2", "1/3"), else three significant
// digits ("0.15").
std::string factorText(double factor);
// The scale in at most 5 cells for the status row: "x2", "x3/2", "for 6";
// empty without a factor or servings.
std::string scaleLabel(const KitchenScale& scale);
// What the made collection is, for its description: "scaled x2",
// "for 6 servings", "converted", "scaled x1/2, converted".
std::string scaleDescription(const KitchenScale& scale);
