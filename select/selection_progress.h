// How a selection pass reports how far it has come.
#pragma once

#include <cstdint>

// Called with a running count (a keyword row, a recipe number); the screen
// shows it on the status row.  nullptr reports nothing.
using SelectionProgress = void (*)(int32_t n);
