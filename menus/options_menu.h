// The Options menu and the loading of a collection file.
#pragma once

#include <cstdint>

void showOptionsMenu();
// reload 0: open and name the file only (start-up); 1: replace the loaded
// collection and scan the new one.
void loadRecipeFile(int16_t x1, int16_t y1, int16_t reload);
