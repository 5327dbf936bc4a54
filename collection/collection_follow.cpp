// Following the collection file.  The open file's state at its last scan
// is the reader's `indexed` (the reader's guard); the name is looked up
// with stat(2) each time, so that a file replaced by a rename, removed or
// put back is noticed as well as one changed in place.  A file changed in
// place is scanned again through the descriptor already open; another file
// at the name is opened first, and the collection goes on with the old one
// when it cannot be.
#include "collection/collection_follow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "collection/collection_file.h"
#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "collection/recipe_names.h"

namespace {

// A file that keeps changing while it is scanned is scanned at most this
// often in one go; the next look finds it changed again.
constexpr int ScanAttempts = 3;

// What the name leads to: the open file, another regular file (opened as
// the collection now), or a problem.
FollowProblem lookAtName(Collection& c, bool& reopened) {
  reopened = false;
  struct stat info;
  if (::stat(c.name.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FollowProblem::Gone
                                               : FollowProblem::Unreadable;
  if (!S_ISREG(info.st_mode)) return FollowProblem::Unreadable;
  if (stampOf(info).sameFile(c.file.indexed)) return FollowProblem::None;
  // open() leaves the reader as it was when it fails.
  if (!c.file.open(c.name.c_str())) return FollowProblem::Unreadable;
  reopened = true;
  return FollowProblem::None;
}

struct OldIndex {
  std::vector<uint64_t> keys;
  std::vector<bool> selected;
};

// Old recipe number to new recipe number (-1: not there any more), by name
// and place among equal names.
std::vector<int16_t> matchRecipes(const Collection& c, const OldIndex& old) {
  std::unordered_map<uint64_t, std::vector<int16_t>> oldByKey;
  for (size_t i = 0; i < old.keys.size(); ++i)
    oldByKey[old.keys[i]].push_back(int16_t(i));
  std::vector<int16_t> newOf(old.keys.size(), -1);
  std::unordered_map<uint64_t, size_t> seen;
  for (int16_t k = 0; k < c.index.recipeCount; ++k) {
    uint64_t key = c.nameKeys[size_t(k)];
    size_t nth = seen[key]++;
    auto found = oldByKey.find(key);
    if (found == oldByKey.end() || nth >= found->second.size()) continue;
    newOf[size_t(found->second[nth])] = k;
  }
  return newOf;
}

// A recipe number moved along with the recipes: to the same recipe, else to
// the recipe that now stands where it stood (after the nearest recipe
// before it that is still there), else to the last recipe; -1 when the
// collection has none.  Numbers outside the old index (-1, the viewer's
// 9999) stay as they are.
int16_t followedNumber(const RecipeIndexState& index,
                       const std::vector<int16_t>& newOf, int16_t old,
                       bool& kept) {
  kept = false;
  if (old < 0 || size_t(old) >= newOf.size()) return old;
  if (index.recipeCount == 0) return -1;
  if (newOf[size_t(old)] >= 0) {
    kept = true;
    return newOf[size_t(old)];
  }
  for (int16_t before = int16_t(old - 1); before >= 0; --before) {
    if (newOf[size_t(before)] >= 0)
      return std::min<int16_t>(int16_t(newOf[size_t(before)] + 1),
                               int16_t(index.recipeCount - 1));
  }
  return 0;
}

void reindex(Collection& c, const Progress& progress, FollowReport& report) {
  progress.reindexStarting();
  RecipeIndexState& r = c.index;
  OldIndex old;
  old.keys = std::move(c.nameKeys);
  old.selected.resize(old.keys.size());
  for (size_t i = 0; i < old.keys.size(); ++i)
    old.selected[i] = i < size_t(r.recipeCount) && isSelected(r, int16_t(i));
  const int16_t current = r.currentRecipe;
  const int16_t saved = r.savedRecipe;
  // The scan counts from the first recipe; a place outside the index (the
  // recipe list shows none as current) stays as it was.
  const int16_t oldOrdinal = r.currentOrdinal;

  for (int attempt = 0; attempt < ScanAttempts; ++attempt) {
    c.file.seek(0);
    scanCollection(c, progress);
    if (!c.file.changed) break;
  }

  std::vector<int16_t> newOf = matchRecipes(c, old);
  for (size_t i = 0; i < newOf.size(); ++i) {
    int16_t k = newOf[i];
    if (k >= 0 && !old.selected[i]) r.selected[size_t(k)] = false;
  }
  countSelected(r);

  r.currentRecipe = followedNumber(r, newOf, current, report.currentKept);
  bool kept;
  r.savedRecipe = followedNumber(r, newOf, saved, kept);
  if (r.currentRecipe >= 0 && r.currentRecipe < r.recipeCount)
    r.currentOrdinal = selectedOrdinal(r, r.currentRecipe);
  else
    r.currentOrdinal = oldOrdinal;
  ++c.follow.reindexCount;
  report.reindexed = true;
  progress.freeMemory();
}

}  // namespace

// A made collection: its sources are looked at, and the text is made again
// when they changed.  A source that cannot be made any more leaves the
// collection as it was, told once.
FollowReport followMade(Collection& c, const Progress& progress) {
  FollowReport report;
  MadeFrom& made = *c.made;
  if (!c.file.isOpen() || !made.stamp || !made.make) return report;
  const uint64_t now = made.stamp();
  if (now == made.madeStamp) {
    if (c.follow.problem != FollowProblem::None) {
      c.follow.problem = FollowProblem::None;
      report.problem = FollowProblem::None;
    }
    return report;
  }
  MadeText text = made.make();
  FollowProblem problem = FollowProblem::None;
  if (!text.problem.empty()) {
    struct stat info;
    problem = ::stat(made.sourcePath.c_str(), &info) != 0
                  ? FollowProblem::Gone
                  : FollowProblem::Unreadable;
  } else if (!openMadeText(c.file, text.text, made.temporaryDirectory)) {
    problem = FollowProblem::Unreadable;
  }
  if (problem != FollowProblem::None) {
    if (problem != c.follow.problem) {
      c.follow.problem = problem;
      report.problem = problem;
      progress.followed(report);
    }
    return report;
  }
  c.follow.problem = FollowProblem::None;
  made.madeStamp = now;
  made.places = std::move(text.places);
  reindex(c, progress, report);
  progress.followed(report);
  return report;
}

FollowReport followCollection(Collection& c, const Progress& progress) {
  if (c.made) return followMade(c, progress);
  FollowReport report;
  if (!c.file.isOpen() || !c.file.guarded || c.name.empty()) return report;
  bool reopened;
  FollowProblem problem = lookAtName(c, reopened);
  if (problem != c.follow.problem) {
    c.follow.problem = problem;
    report.problem = problem;
  }
  if (reopened || !c.file.unchanged()) reindex(c, progress, report);
  if (report.reindexed || report.problem != FollowProblem::None)
    progress.followed(report);
  return report;
}

int64_t collectionLineAt(const LineReader& file, int64_t offset) {
  int64_t line = 1;
  if (!file.isOpen()) return line;
  std::vector<char> block(size_t{64} << 10);
  for (int64_t at = 0; at < offset;) {
    size_t want = size_t(std::min<int64_t>(int64_t(block.size()), offset - at));
    ssize_t got;
    do {
      got = ::pread(file.fd, block.data(), want, at);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) break;
    line += std::count(block.data(), block.data() + got, '\n');
    at += got;
  }
  return line;
}
