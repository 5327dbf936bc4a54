// The Options menu and the loading of a collection file.
#pragma once

#include <cstdint>

void showOptionsMenu();
// reload 0: open and name the file only (start-up); 1: replace the loaded
// collection and scan the new one.
void loadRecipeFile(int16_t x1, int16_t y1, int16_t reload);
// Draws the Options menu's file-name row (row y1 + 3 of the box whose top
// left is x1, y1): the label and its underscores, then CollectionFileName
// ending at column x1 + 55, cut to its last 52 characters so that it never
// reaches the pointer column or the frame.
void showLoadFileRow(int16_t x1, int16_t y1);
