// The viewer's side of following the collection file.  The collection
// layer indexes the file again and moves the current recipe to the same
// recipe (or the one that took its place); here the viewer decides what is
// shown: the display line, a selected recipe, the counters and a notice.
#include "app/follow.h"

#include <algorithm>
#include <chrono>

#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/display_lines.h"
#include "collection/recipe_index.h"
#include "menus/options_menu.h"
#include "screen/recipe_header.h"
#include "screen/status_line.h"

ViewerFollowState ViewerFollow;

namespace {

constexpr int32_t ChangedIntervalMs = 200;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
      .count();
}

// The current recipe moved to a selected one (the nearest after it, else
// before it), its place among the selected ones counted.  Some recipe is
// selected.
void keepCurrentSelected() {
  RecipeIndexState& r = RecipeIndex;
  if (!isSelected(r.currentRecipe)) {
    int16_t at = r.currentRecipe;
    while (at < r.recipeCount && !isSelected(at)) ++at;
    if (at == r.recipeCount) {
      at = r.currentRecipe;
      while (at > 0 && !isSelected(at)) --at;
    }
    r.currentRecipe = at;
  }
  int16_t ordinal = 0;
  for (int16_t i = 0; i <= r.currentRecipe; ++i)
    if (isSelected(i)) ++ordinal;
  r.currentOrdinal = ordinal;
}

}  // namespace

void followWhileIdle() {
  if (followIdleWaitMs() == 0) followNow();
}

int32_t followIdleWaitMs() {
  // A read that found the file changed asks for a look at once, but a file
  // that keeps changing is not indexed over and over.
  int32_t interval = CollectionFile.changed
                         ? std::min(ViewerFollow.intervalMs, ChangedIntervalMs)
                         : ViewerFollow.intervalMs;
  int64_t left = ViewerFollow.lastLookMs + interval - nowMs();
  return static_cast<int32_t>(std::clamp<int64_t>(left, 0, interval));
}

void followBeforeCommand() {
  clearStatusNotice();
  followNow();
}

void followNow() {
  ViewerFollow.lastLookMs = nowMs();
  followCollection();
  showFollowedCollection();
}

void showFollowedCollection() {
  if (!ViewerFollow.pending) return;
  bool keepLine = ViewerFollow.keepLine;
  ViewerFollow.pending = false;
  ViewerFollow.keepLine = true;
  RecipeIndexState& r = RecipeIndex;
  // A collection without recipes has a screen of its own.
  if (r.recipeCount == 0) {
    showCurrentRecipe();
    return;
  }
  // No recipe shown before, or none selected now: as after the list.
  if (r.currentRecipe < 0 || r.currentRecipe >= r.recipeCount ||
      r.selectedCount == 0) {
    r.currentRecipe = NoCurrentRecipe;
    firstRecipe();
    return;
  }
  int16_t before = r.currentRecipe;
  keepCurrentSelected();
  if (r.currentRecipe != before) keepLine = false;

  int32_t line = keepLine ? Viewer.firstShownLine : 0;
  setActivityTag(ActivityTag::Wait);
  layoutRecipeOnScreen(r.currentRecipe);
  showFreeMemory();
  int32_t lines = DisplayLineTable.displayLineCount;
  if (line >= lines) line = std::max<int32_t>(0, lines - ViewportRows);
  Viewer.firstShownLine = line;
  drawViewport();
}

void showReindexStarting() { setActivityTag(ActivityTag::Wait); }

void showCollectionFollowed(const FollowReport& report) {
  if (report.reindexed) {
    ViewerFollow.pending = true;
    ViewerFollow.keepLine = ViewerFollow.keepLine && report.currentKept;
    showCounters();
  }
  if (report.problem == FollowProblem::Gone)
    showStatusNotice(GoneNotice);
  else if (report.problem == FollowProblem::Unreadable)
    showStatusNotice(UnreadableNotice);
  else if (report.reindexed)
    showStatusNotice(ReadAgainNotice);
  if (report.reindexed) reportIndexLimits();
}

void resetViewerFollow() { ViewerFollow = ViewerFollowState(); }
