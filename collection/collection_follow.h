// Following the collection file while the program runs.  The file is kept
// by a text editor, or changed and replaced by other programs; each time
// the program is about to read it (and while the viewer waits), it looks
// at the open file and at the file its name now leads to, and indexes the
// collection again when either differs from what was indexed.  The
// selection and the recipe numbers the program holds follow the recipes by
// their identity (RecipeNames): a recipe deselected before stays
// deselected, a new recipe is selected.
#pragma once

#include <cstdint>

// What is wrong with the collection's name; the open file, as indexed,
// stays readable in either case.
enum class FollowProblem : uint8_t {
  None,
  Gone,        // no file has the name any more
  Unreadable,  // the file at the name cannot be opened, or is no file
};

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

// Recipe numbers that stay valid through a re-index besides the current
// recipe (the recipe list's saved recipe).
inline constexpr int HeldRecipeLimit = 4;

struct CollectionFollowState {
  FollowProblem problem = FollowProblem::None;  // the name's problem now
  uint32_t reindexCount = 0;
  int16_t* held[HeldRecipeLimit] = {};
};
extern CollectionFollowState CollectionFollow;

// Looks at the collection file and indexes it again when it changed; tells
// the screens through CollectionEvents what is worth telling.  Nothing
// happens for a collection that is not guarded (never scanned, or a pipe).
FollowReport followCollection();

// A recipe number moved along with the recipes at every re-index until it
// is released: to the same recipe, else to the recipe that now stands where
// it stood (after the nearest recipe before it that is still there), else
// to the last recipe; -1 when the collection has none.  Numbers outside the
// index (-1, the viewer's 9999) stay as they are.
void holdRecipeNumber(int16_t* number);
void releaseRecipeNumber(int16_t* number);

// The 1-based number of the line on which the byte at `offset` of the
// collection file stands (line feeds are counted from the start).
int64_t collectionLineAt(int64_t offset);

void resetCollectionFollow();
