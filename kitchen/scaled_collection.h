// A collection shown with its amounts scaled and converted: a made
// collection (collection/made_collection.h) whose text is the collection's
// own text, or the text another kind of file was made into, through
// scaleCollectionText.  Following it makes the text again when the source
// changes; its places are the source's lines (the made text keeps them).
// Setting the scale back to an inactive one reopens what was there before:
// the collection file itself, or the other made collection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "kitchen/kitchen_scale.h"
#include "kitchen/scaled_text.h"

struct Progress;

// What the caller keeps of a collection's scale between changes.
struct ScaledCollectionState {
  KitchenScale scale;    // what the collection shows now
  bool applied = false;  // collection.made is the scaled text
  // What the scaled text was made from, when it was another made
  // collection; none for the collection file itself.
  std::optional<MadeFrom> unscaled;
  // The recipes of the scaled text now read (each making sets it).
  std::shared_ptr<std::vector<ScaledRecipe>> recipes =
      std::make_shared<std::vector<ScaledRecipe>>();
};

// Shows the collection with `scale`: makes and reads the scaled text, or
// goes back to the unscaled collection for an inactive scale, then indexes
// it again with the selection, the current recipe and the recipe put
// aside kept.  Nothing happens when the scale is the one shown.  False,
// with problem set and the collection as it was, when the source cannot
// be read or the text cannot be held.
bool applyScale(Collection& collection, ScaledCollectionState& state,
                const KitchenScale& scale,
                const std::string& temporaryDirectory, const Progress& progress,
                std::string& problem);
// Forgets a scale whose collection was replaced (another file loaded): the
// state then describes the new collection, unscaled.
void forgetScale(ScaledCollectionState& state);
// Whether recipe r of the text shown was left as it is for want of a
// yield (servings asked).
bool leftWithoutYield(const ScaledCollectionState& state, int16_t r);
