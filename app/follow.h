// The viewer follows the collection file: it looks at the file while it
// waits for input (at most once an interval) and before each command, and
// shows a collection that was indexed again (here or in a dialog) with its
// recipe kept at the display line it was on, where the recipe still has it.
#pragma once

#include "app/program.h"

// While the viewer waits: looks at the file when the interval has passed
// since the last look, or after a fifth of a second when a read found it
// changed.
void followWhileIdle(Program& program);
// How long the viewer may wait for input before followWhileIdle has a look
// to take (0: one is due now).
int32_t followIdleWaitMs(const Program& program);
// Before a command: the notice of the status row goes, and the file is
// looked at now.
void followBeforeCommand(Program& program);
// Looks at the file now and shows what changed.
void followNow(Program& program);
// Shows the current recipe anew when the collection was indexed again
// since it was laid out: the same recipe at the same display line (or the
// last page, when it has fewer lines now), else the recipe that took its
// place, from its first line; a deselected one gives way to the nearest
// selected recipe after it (else before it).
void showFollowedCollection(Program& program);

// The notices on the status row.
inline constexpr const char ReadAgainNotice[] = " File changed, re-read";
inline constexpr const char GoneNotice[] = " File gone: view kept";
inline constexpr const char UnreadableNotice[] = " Unreadable: view kept";
