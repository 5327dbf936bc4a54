// The recipe viewer: the current recipe on rows 1-23, its commands, and the
// main loop.
#pragma once

#include <cstdint>

struct ViewerState {
  int16_t firstShownLine = 0;
  bool exitRequested = false;
};
extern ViewerState Viewer;

inline constexpr int16_t ViewportRows = 23;

void showCurrentRecipe();
void drawViewport();
// Draws a rendered row from (column, row): ESC + byte switches the
// attribute, starting at 0x07; stops at column 80.
void drawDisplayLine(int16_t column, int16_t row, const char* text);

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

// Runs until ExitProgram.
void runMainLoop();
void resetViewer();
