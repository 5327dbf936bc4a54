// Following the collection file while the program runs.  The file is kept
// by a text editor, or changed and replaced by other programs; each time
// the program is about to read it (and while the viewer waits), it looks
// at the open file and at the file its name now leads to, and indexes the
// collection again when either differs from what was indexed.  The
// selection and the recipe numbers the index holds (the current recipe and
// the one the recipe list put aside) follow the recipes by their identity
// (collection/recipe_names.h): a recipe deselected before stays
// deselected, a new recipe is selected.
#pragma once

#include <cstdint>
#include <vector>

#include "collection/collection.h"

struct FollowReport {
  // The file changed, or another file took the name, and the collection
  // was indexed again.
  bool reindexed = false;
  // ...and the current recipe is the recipe that was current before.
  bool currentKept = false;
  // A problem with the name met now for the first time since the name last
  // led to a readable file (so it is told once).
  FollowProblem problem = FollowProblem::None;
};

// Looks at the collection file and indexes it again when it changed; tells
// progress what is worth telling (the start of a scan, its counts, the
// report).  Nothing happens for a collection that is not guarded (never
// scanned, or a pipe).
FollowReport followCollection(Collection& collection, const Progress& progress);
// The 1-based number of the line on which the byte at `offset` of the
// file stands (line feeds are counted from the start).
int64_t collectionLineAt(const LineReader& file, int64_t offset);
