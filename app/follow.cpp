// The viewer's side of following the collection file.  The collection
// layer indexes the file again and moves the current recipe to the same
// recipe (or the one that took its place); here the viewer decides what is
// shown: the display line, a selected recipe, the counters and a notice.
#include "app/follow.h"

#include <algorithm>
#include <chrono>

#include "app/startup.h"
#include "app/viewer.h"
#include "collection/collection_follow.h"
#include "menus/options_menu.h"
#include "screen/recipe_header.h"
#include "screen/status_line.h"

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
void keepCurrentSelected(RecipeIndexState& r) {
  if (!isSelected(r, r.currentRecipe)) {
    int16_t at = r.currentRecipe;
    while (at < r.recipeCount && !isSelected(r, at)) ++at;
    if (at == r.recipeCount) {
      at = r.currentRecipe;
      while (at > 0 && !isSelected(r, at)) --at;
    }
    r.currentRecipe = at;
  }
  r.currentOrdinal = selectedOrdinal(r, r.currentRecipe);
}

}  // namespace

void followWhileIdle(Program& program) {
  if (followIdleWaitMs(program) == 0) followNow(program);
}

int32_t followIdleWaitMs(const Program& program) {
  const ViewerFollowState& follow = program.viewer.follow;
  // A read that found the file changed asks for a look at once, but a file
  // that keeps changing is not indexed over and over.
  int32_t interval = program.collection.file.changed
                         ? std::min(follow.intervalMs, ChangedIntervalMs)
                         : follow.intervalMs;
  int64_t left = follow.lastLookMs + interval - nowMs();
  return static_cast<int32_t>(std::clamp<int64_t>(left, 0, interval));
}

void followBeforeCommand(Program& program) {
  clearStatusNotice();
  followNow(program);
}

void followNow(Program& program) {
  program.viewer.follow.lastLookMs = nowMs();
  {
    const ExitKeysWatch watch;
    followCollection(program.collection, program.progress);
  }
  showFollowedCollection(program);
}

void showFollowedCollection(Program& program) {
  ViewerFollowState& follow = program.viewer.follow;
  if (!follow.pending) return;
  bool keepLine = follow.keepLine;
  follow.pending = false;
  follow.keepLine = true;
  RecipeIndexState& r = program.collection.index;
  // A collection without recipes has a screen of its own.
  if (r.recipeCount == 0) {
    showCurrentRecipe(program);
    return;
  }
  // No recipe shown before, or none selected now: as after the list.
  if (r.currentRecipe < 0 || r.currentRecipe >= r.recipeCount ||
      r.selectedCount == 0) {
    r.currentRecipe = NoCurrentRecipe;
    firstRecipe(program);
    return;
  }
  int16_t before = r.currentRecipe;
  keepCurrentSelected(r);
  if (r.currentRecipe != before) keepLine = false;

  int32_t line = keepLine ? program.viewer.firstShownLine : 0;
  setActivityTag(ActivityTag::Wait);
  layoutRecipeOnScreen(program.collection, r.currentRecipe);
  showFreeMemory();
  int32_t lines = program.collection.rows.displayLineCount;
  if (line >= lines) line = std::max<int32_t>(0, lines - viewportRows());
  program.viewer.firstShownLine = line;
  drawViewport(program);
}

void ViewerProgress::followed(const FollowReport& report) const {
  if (report.reindexed) {
    follow.pending = true;
    follow.keepLine = follow.keepLine && report.currentKept;
    showCounters(collection.index);
  }
  if (report.problem == FollowProblem::Gone)
    showStatusNotice(GoneNotice);
  else if (report.problem == FollowProblem::Unreadable)
    showStatusNotice(UnreadableNotice);
  else if (report.reindexed)
    showStatusNotice(ReadAgainNotice);
  if (report.reindexed) reportIndexLimits(collection);
}
