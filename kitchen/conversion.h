// Converting amounts between the imperial and the metric system by the
// reference figures of the unit table (quantity.h): masses, volumes,
// lengths and temperatures.  A converted amount is rounded as any written
// amount (amounts.h), in the unit settleUnit chooses, and temperatures to
// 5 degrees (°C = (°F - 32) x 5/9).  Counts and unknown words have no
// other system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kitchen/amounts.h"
#include "kitchen/quantity.h"

// The quantity in the other system; nullopt when it is in neither system
// or already in `to`.
std::optional<Quantity> convertQuantity(const Quantity& q, MeasureSystem to);

// An ingredient's two amount texts, one of them computed from the other
// where the ingredient gives its amount in one system only.
struct CompletedAmounts {
  std::string imperial;
  std::string metric;
  bool imperialComputed = false;
  bool metricComputed = false;
};
// Fills in the missing one of the two texts (empty or only blanks) when
// the other reads as a mass, volume, length or temperature in its own
// system; both texts as they were otherwise.
CompletedAmounts completeAmounts(std::string_view imperial,
                                 std::string_view metric, Spelling spelling);
