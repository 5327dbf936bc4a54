// The screens' watcher of long work: the activity tag and the running count
// of the status row, each recipe's header on row 0, the free memory, and a
// message in the press-key box.  What following the file found is the
// viewer's to show; it derives its own watcher from this one.
#pragma once

#include "collection/progress.h"

struct ScreenProgress : Progress {
  void activity(ActivityTag tag) const override;
  void count(int32_t n) const override;
  void freeMemory() const override;
  void recipeHeader(const char* header) const override;
  void message(const char* text) const override;
  void reindexStarting() const override;
};
