// The program as one whole: what it read from its environment, the
// settings of its screen, the collection it shows, what the list screens
// and the output menus keep, the viewer's state, the scale of its amounts,
// and the watcher that shows
// long work and what following the file found.  main holds one; every
// screen and command is given the parts it works on.
#pragma once

#include <cstdint>
#include <string>

#include "collection/collection.h"
#include "console/environment.h"
#include "console/files.h"
#include "kitchen/scaled_collection.h"
#include "lists/list_context.h"
#include "menus/output_menu.h"
#include "menus/screen_progress.h"
#include "screen/screen_context.h"
#include "screen/settings.h"

// The viewer follows the collection file: it looks at the file while it
// waits for input (at most once an interval) and before each command.
struct ViewerFollowState {
  int64_t lastLookMs = 0;  // steady clock
  int32_t intervalMs = 1000;
  // Indexed again since the viewer last showed its recipe...
  bool pending = false;
  // ...and the current recipe stayed the same recipe through it.
  bool keepLine = true;
};

struct ViewerState {
  // The display line on row 1; 32 bits, as a recipe may have more display
  // lines than a 16-bit count holds.
  int32_t firstShownLine = 0;
  bool exitRequested = false;
  std::string renderedRow;  // reused for every row drawn
  std::string findText;     // the text "/" found last, for "n" and "N"
  ViewerFollowState follow;
};

// The screen's watcher, which also shows what following the file found:
// the counters and a notice, and the viewer's recipe anew when it is back.
struct ViewerProgress final : ScreenProgress {
  explicit ViewerProgress(Collection& c, ViewerFollowState& f)
      : collection(c), follow(f) {}
  void followed(const FollowReport& report) const override;
  Collection& collection;
  ViewerFollowState& follow;
};

struct Program {
  Program() : progress(collection, viewer.follow) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Environment environment;
  // Which of the standard descriptors were closed when the process started
  // (held on /dev/null since).
  StandardDescriptors standard;
  SettingsState settings;
  Collection collection;
  ListScreensState lists;
  OutputMenuState output;
  ViewerState viewer;
  ViewerProgress progress;
  // The scale and conversion of the amounts shown (app/kitchen_keys.h).
  ScaledCollectionState kitchen;

  ScreenContext screens() {
    return ScreenContext{collection, settings, environment, progress};
  }
};

// The settings the program starts with in an environment: the data
// directory it names.
void startProgramSettings(Program& program, const Environment& environment);
