// What the collection layer tells the screens above it.  The program
// installs the handlers at start-up; without them nothing is shown, and a
// fatal allocation error is reported on standard error.
#pragma once

#include <cstdint>

struct FollowReport;

struct CollectionEventsState {
  // Every ten recipes while the collection is scanned (finished false), and
  // once with the total at the end (finished true).
  void (*scanProgress)(int32_t recipes, bool finished) = nullptr;
  // The tables grew or shrank: the free-memory figure is due.
  void (*freeMemoryChanged)() = nullptr;
  // An allocation of the given site failed.  The handler shows it and ends
  // the process; if it returns, the process ends with status 1.
  void (*fatalAllocation)(int16_t site) = nullptr;
  // The collection file changed and is about to be indexed again.
  void (*reindexStarting)() = nullptr;
  // Following the file found something to tell (collection_follow.h).
  void (*collectionFollowed)(const FollowReport& report) = nullptr;
};
extern CollectionEventsState CollectionEvents;

void resetCollectionEvents();

// The installed handler, if any.
void reportScanProgress(int32_t recipes, bool finished);
void reportFreeMemoryChanged();
void reportReindexStarting();
void reportCollectionFollowed(const FollowReport& report);
