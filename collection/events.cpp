/*
 * Passes each report on to the handler held in the one global CollectionEvents, and drops it when
 * that handler is null.
 */
#include "collection/events.h"

CollectionEventsState CollectionEvents;

// Assigning a default state clears every handler, fatalAllocation included.
void resetCollectionEvents() { CollectionEvents = CollectionEventsState(); }

void reportScanProgress(int32_t recipes, bool finished) {
  if (CollectionEvents.scanProgress)
    CollectionEvents.scanProgress(recipes, finished);
}

void reportFreeMemoryChanged() {
  if (CollectionEvents.freeMemoryChanged) CollectionEvents.freeMemoryChanged();
}

void reportReindexStarting() {
  if (CollectionEvents.reindexStarting) CollectionEvents.reindexStarting();
}

void reportCollectionFollowed(const FollowReport& report) {
  if (CollectionEvents.collectionFollowed)
    CollectionEvents.collectionFollowed(report);
}
