// What an output run reports while it works.  The menus' runs show it on
// the screen (the activity tag and running count of the status row, each
// recipe's header on row 0, the free memory, the press-key box); a run from
// the command line shows nothing.
#pragma once

#include <cstdint>

#include "format/layout.h"
#include "screen/status_line.h"

// A member left null reports nothing.
struct OutputProgress {
  void (*activity)(ActivityTag tag) = nullptr;
  // A running count: the recipe written, the recipe or group reached.
  void (*count)(int32_t n) = nullptr;
  // A recipe was laid out for writing, its header line met.
  void (*recipeHeader)(const HeaderLineText& header) = nullptr;
  // The display-line table changed size.
  void (*freeMemory)() = nullptr;
  // A problem that abandons the run or changes its output.
  void (*message)(const char* text) = nullptr;
};

// The screen's: status row, row 0 and the press-key box at row 18.
extern const OutputProgress ScreenOutputProgress;

inline void reportActivity(const OutputProgress& p, ActivityTag tag) {
  if (p.activity) p.activity(tag);
}
inline void reportCount(const OutputProgress& p, int32_t n) {
  if (p.count) p.count(n);
}
inline void reportRecipeHeader(const OutputProgress& p,
                               const HeaderLineText& header) {
  if (p.recipeHeader) p.recipeHeader(header);
}
inline void reportFreeMemory(const OutputProgress& p) {
  if (p.freeMemory) p.freeMemory();
}
inline void reportMessage(const OutputProgress& p, const char* text) {
  if (p.message) p.message(text);
}
