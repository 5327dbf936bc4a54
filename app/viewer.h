// The recipe viewer: the current recipe on rows 1-23, its commands, and the
// main loop.
#pragma once

#include <cstdint>
#include <string>

struct ViewerState {
  // The display line on row 1; 32 bits, as a recipe may have more display
  // lines than a 16-bit count holds.
  int32_t firstShownLine = 0;
  bool exitRequested = false;
  std::string renderedRow;  // reused for every row drawn
};
extern ViewerState Viewer;

inline constexpr int16_t ViewportRows = 23;

void showCurrentRecipe();
void drawViewport();

void pageBack();
void pageForward();
void lineBack();
void lineForward();
void firstRecipe();
void lastRecipe();
void nextRecipe();
void previousRecipe();
void skipForward();
void skipBack();
void deselectCurrent();
void selectAll();

// The out-of-range recipe number that makes FirstRecipe always redraw.
inline constexpr int16_t NoCurrentRecipe = 9999;

// The command of a key of the viewer, of a left or right click at driver x
// on row 24; false when the key or place has none.
bool runViewerKey(int16_t key);
bool runViewerClick(int16_t x, int16_t button);

// Runs until ExitProgram.
void runMainLoop();
void resetViewer();
