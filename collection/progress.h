// How long work tells whoever watches it how far it has come.  The scan,
// following the file, the selection passes and the output runs each take a
// Progress; the screens pass one that shows it on the status row, a run
// without a screen one that shows nothing.
#pragma once

#include <cstdint>

struct FollowReport;

// What the status row shows at columns 61-79 while work runs.
enum class ActivityTag : uint8_t {
  None = 0,
  Wait = 1,
  Indexing = 2,
  Sorting = 3,
  Printing = 4
};

// Every member reports nothing unless a watcher overrides it.
struct Progress {
  // The work in hand changed.
  virtual void activity(ActivityTag) const {}
  // A running count: the recipes scanned, the keyword row or recipe
  // reached, the recipe written.
  virtual void count(int32_t) const {}
  // The collection's tables grew or shrank: the free-memory figure is due.
  virtual void freeMemory() const {}
  // An output run laid out a recipe; header holds its 78-character header
  // line.
  virtual void recipeHeader(const char* /*header*/) const {}
  // A problem that abandons the work or changes its result.
  virtual void message(const char* /*text*/) const {}
  // The collection file changed and is about to be indexed again.
  virtual void reindexStarting() const {}
  // Following the file found something to tell.
  virtual void followed(const FollowReport&) const {}

 protected:
  // Watchers are passed by reference, never deleted through this base.
  ~Progress() = default;
};

// A watcher that shows nothing.
struct SilentProgress final : Progress {};
inline constexpr SilentProgress NoProgress{};
