// Switching a collection between its text and its scaled text.  The made
// text has the source's recipes, in the source's order, so the selection
// and the recipe numbers carry over by the recipes' names (and by place
// among equal names), as following a changed file carries them.
#include "kitchen/scaled_collection.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "console/files.h"

namespace {

// The whole of the regular file at path; false with error set.
bool readWholeFile(const std::string& path, std::string& text, int& error) {
  const int fd = openRegularFile(path.c_str());
  if (fd < 0) {
    error = errno;
    return false;
  }
  text.clear();
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(block, size_t(got));
  }
  ::close(fd);
  return true;
}

// The text the scale makes of the source: the collection file at path, or
// what base makes.  The recipes of the text go into recipes.
MadeText makeScaledTextOrThrow(const std::optional<MadeFrom>& base,
                               const std::string& path,
                               const KitchenScale& scale,
                               std::vector<ScaledRecipe>& recipes) {
  MadeText made;
  std::string source;
  if (base) {
    MadeText unscaled = base->make();
    if (!unscaled.problem.empty()) return unscaled;
    source = std::move(unscaled.text);
    made.places = std::move(unscaled.places);
    made.warnings = std::move(unscaled.warnings);
  } else {
    int error = 0;
    if (!readWholeFile(path, source, error)) {
      made.problem = path + ": " + fileErrorText(error);
      return made;
    }
  }
  ScaledText scaled = scaleCollectionText(source, scale);
  made.text = std::move(scaled.text);
  // The made text keeps the lines of the collection file: its recipes
  // stand where they stand there.
  if (!base)
    for (const ScaledRecipe& r : scaled.recipes)
      made.places.push_back(SourcePlace{path, r.line});
  recipes = std::move(scaled.recipes);
  return made;
}

// makeScaledTextOrThrow, with a source too large to hold twice told as a
// problem.
MadeText makeScaledText(const std::optional<MadeFrom>& base,
                        const std::string& path, const KitchenScale& scale,
                        std::vector<ScaledRecipe>& recipes) {
  try {
    return makeScaledTextOrThrow(base, path, scale, recipes);
  } catch (const std::bad_alloc&) {
    MadeText made;
    made.problem = path + ": not enough memory for the scaled text";
    return made;
  }
}

// What the index held before the collection was read again.
struct KeptIndex {
  std::vector<uint64_t> keys;
  std::vector<bool> selected;
  int16_t current = -1;
  int16_t saved = -1;
};

KeptIndex keepIndex(const Collection& c) {
  const RecipeIndexState& r = c.index;
  KeptIndex kept;
  kept.keys = c.nameKeys;
  kept.selected.resize(kept.keys.size());
  for (size_t i = 0; i < kept.keys.size(); ++i)
    kept.selected[i] = i < size_t(r.recipeCount) && isSelected(r, int16_t(i));
  kept.current = r.currentRecipe;
  kept.saved = r.savedRecipe;
  return kept;
}

// The old numbers in the new index: the same recipe, else the nearest
// place (the new collection may have changed meanwhile).
void restoreIndex(Collection& c, const KeptIndex& kept) {
  RecipeIndexState& r = c.index;
  std::unordered_map<uint64_t, std::vector<int16_t>> oldByKey;
  for (size_t i = 0; i < kept.keys.size(); ++i)
    oldByKey[kept.keys[i]].push_back(int16_t(i));
  std::vector<int16_t> newOf(kept.keys.size(), -1);
  std::unordered_map<uint64_t, size_t> seen;
  for (int16_t k = 0; k < r.recipeCount && size_t(k) < c.nameKeys.size(); ++k) {
    const uint64_t key = c.nameKeys[size_t(k)];
    const size_t nth = seen[key]++;
    const auto found = oldByKey.find(key);
    if (found == oldByKey.end() || nth >= found->second.size()) continue;
    newOf[size_t(found->second[nth])] = k;
  }
  for (size_t i = 0; i < newOf.size(); ++i)
    if (newOf[i] >= 0 && !kept.selected[i])
      r.selected[size_t(newOf[i])] = false;
  countSelected(r);
  auto moved = [&](int16_t old) -> int16_t {
    if (old < 0 || size_t(old) >= newOf.size()) return old;
    if (r.recipeCount == 0) return -1;
    if (newOf[size_t(old)] >= 0) return newOf[size_t(old)];
    return std::min<int16_t>(old, int16_t(r.recipeCount - 1));
  };
  r.currentRecipe = moved(kept.current);
  r.savedRecipe = moved(kept.saved);
  if (r.currentRecipe >= 0 && r.currentRecipe < r.recipeCount)
    r.currentOrdinal = selectedOrdinal(r, r.currentRecipe);
}

// Reads the collection's file (just opened) into the index again.
void reindexKeeping(Collection& c, const KeptIndex& kept,
                    const Progress& progress) {
  scanCollection(c, progress);
  restoreIndex(c, kept);
  ++c.follow.reindexCount;
  c.follow.problem = FollowProblem::None;
  progress.freeMemory();
}

std::string openProblem(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Back to the collection the scaled text was made from.
bool openUnscaled(Collection& c, ScaledCollectionState& state,
                  const std::string& temporaryDirectory, std::string& problem) {
  if (!state.unscaled) {
    LineReader file;
    file.windowCapacity = c.file.windowCapacity;
    file.fillHook = c.file.fillHook;
    errno = 0;
    if (!file.open(c.name.c_str())) {
      problem =
          c.name + ": " + fileErrorText(errno != 0 ? errno : NotARegularFile);
      return false;
    }
    if (c.file.isOpen()) c.file.close();
    c.file = file;
    c.made.reset();
    return true;
  }
  MadeFrom base = *state.unscaled;
  const uint64_t stamp = base.stamp ? base.stamp() : 0;
  MadeText text = base.make ? base.make() : MadeText{};
  if (!text.problem.empty()) {
    problem = text.problem;
    return false;
  }
  if (!openMadeText(c.file, text.text, temporaryDirectory)) {
    problem = openProblem("the collection's text");
    return false;
  }
  base.madeStamp = stamp;
  base.places = std::move(text.places);
  c.made = std::move(base);
  return true;
}

bool openScaled(Collection& c, ScaledCollectionState& state,
                const KitchenScale& scale,
                const std::string& temporaryDirectory, std::string& problem) {
  const std::optional<MadeFrom> base = state.applied ? state.unscaled : c.made;
  MadeFrom made;
  const std::string path = base ? base->sourcePath : c.name;
  made.sourcePath = path;
  made.kind = scaleDescription(scale);
  if (base && !base->kind.empty()) made.kind = base->kind + ", " + made.kind;
  if (base) {
    made.stamp = base->stamp;
    made.sources = base->sources;
  } else {
    made.stamp = [path] { return stampOfPaths({path}); };
    made.sources = identitiesOf({path});
  }
  made.temporaryDirectory = temporaryDirectory;
  made.collectionBytes = base ? base->collectionBytes : true;
  auto recipes = std::make_shared<std::vector<ScaledRecipe>>();
  made.make = [base, path, scale, recipes] {
    return makeScaledText(base, path, scale, *recipes);
  };
  made.madeStamp = made.stamp ? made.stamp() : 0;
  MadeText text = made.make();
  if (!text.problem.empty()) {
    problem = text.problem;
    return false;
  }
  if (!openMadeText(c.file, text.text, temporaryDirectory)) {
    problem = openProblem("the scaled text");
    return false;
  }
  made.places = std::move(text.places);
  c.made = std::move(made);
  state.unscaled = base;
  state.recipes = recipes;
  return true;
}

}  // namespace

bool applyScale(Collection& c, ScaledCollectionState& state,
                const KitchenScale& scale,
                const std::string& temporaryDirectory, const Progress& progress,
                std::string& problem) {
  if (scale == state.scale && state.applied == scale.active()) return true;
  if (!c.file.isOpen() || c.name.empty() ||
      (!scale.active() && !state.applied)) {
    state.scale = scale;
    return true;
  }
  const KeptIndex kept = keepIndex(c);
  if (scale.active()) {
    if (!openScaled(c, state, scale, temporaryDirectory, problem)) return false;
    state.applied = true;
  } else if (state.applied) {
    if (!openUnscaled(c, state, temporaryDirectory, problem)) return false;
    state.applied = false;
    state.unscaled.reset();
    state.recipes->clear();
  }
  state.scale = scale;
  reindexKeeping(c, kept, progress);
  return true;
}

void forgetScale(ScaledCollectionState& state) {
  state.applied = false;
  state.unscaled.reset();
  state.recipes = std::make_shared<std::vector<ScaledRecipe>>();
}

bool leftWithoutYield(const ScaledCollectionState& state, int16_t r) {
  if (!state.applied || state.scale.mode != ScaleMode::Servings || r < 0)
    return false;
  const std::vector<ScaledRecipe>& recipes = *state.recipes;
  return size_t(r) < recipes.size() && recipes[size_t(r)].noYield;
}
