// A collection's text with its amounts scaled and converted: the amounts
// of every ingredient line (.IG fields 1, imperial, and 3, metric) and the
// yields of every ingredients heading (.IH fields 1 and 2) rewritten where
// they lie, every other byte of the file as it was and one line for each
// line, so that the made text's line numbers are the source's.
//
// The marks, at the start of an amount, where the layout never cuts them
// off:
//  - "~" an amount computed from the ingredient's amount in the other
//    system ("~475 ml"); only with conversion;
//  - "*" an amount the kitchen cannot read, kept as written and not scaled
//    ("*a pinch"); only with a factor other than 1.
// A scaled amount is written in the collection's own spelling: escapes
// (1\(12 cups) in a code page 437 collection, characters (1½ cups) in a
// UTF-8 one, and always as a quoted field.  A line whose fields could not
// be written back so that the rendering splits them as before (a quote
// pair or an escape that shows blanks inside an unquoted amount), or that
// would no longer fit the reader's line limit, stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kitchen/amounts.h"
#include "kitchen/kitchen_scale.h"

inline constexpr char ComputedMark = '~';
inline constexpr char NotScaledMark = '*';

// One recipe of the text.
struct ScaledRecipe {
  int64_t line = 0;   // 1-based line of its .RH line
  std::string name;   // field 2 of its .RH line, as written
  double factor = 1;  // by which its amounts were scaled
  // Servings were asked and its yield gives no count of them: it is left
  // as it is (conversion still applies).
  bool noYield = false;
};

// What the amounts of the text came to.
struct ScaleCounts {
  int32_t scaled = 0;     // amounts written anew, scaled
  int32_t notScaled = 0;  // amounts kept and marked
  int32_t computed = 0;   // amounts computed from the other system
  int32_t linesKept = 0;  // lines with something to change, left as they were
};

struct ScaledText {
  std::string text;
  std::vector<ScaledRecipe> recipes;
  ScaleCounts counts;
};

// The text with the scale applied; the text itself for an inactive scale.
ScaledText scaleCollectionText(std::string_view text,
                               const KitchenScale& scale);

// The two amount texts of one ingredient as the made text gives them
// (marks included), and what happened to each.
struct ScaledIngredient {
  std::string imperial;
  std::string metric;
  bool imperialChanged = false;
  bool metricChanged = false;
  ScaleCounts counts;
};
// Scales both texts by factor (scaleAmount: unreadable ones kept and
// marked; punctuation alone is left as it is) and, with convert, computes the
// one that is blank from the other (from its scaled quantity, so that the
// rounding happens once).  A metric amount written in the imperial field (or an
// imperial one in the metric field) with the other blank moves to its own
// field, the computed one taking its place.
ScaledIngredient scaleIngredient(std::string_view imperial,
                                 std::string_view metric, double factor,
                                 bool convert, Spelling spelling);
// The spelling of amounts written into text: Utf8 for a text that is valid
// UTF-8 and holds a character beyond ASCII, else the collection's escapes.
Spelling spellingOfText(std::string_view text);
