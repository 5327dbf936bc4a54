// The Options menu and the loading of a collection file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Collection;
struct Progress;
struct ScreenContext;

// What the user chose in the Options menu that the viewer acts on when the
// menu has closed.
struct OptionsChoice {
  // "Output recipe": the Output Options menu follows at once.
  bool outputRecipes = false;
  // Another collection was loaded (its first recipe is laid out).
  bool collectionLoaded = false;
};

// Runs the Options menu until "Exit from menu" or "Output recipe"; the
// caller then gives the mouse back to the viewer and redraws the recipe.
OptionsChoice showOptionsMenu(ScreenContext& ui);
// The load dialog.  reload 0 (start-up): opens and names the file only;
// 1: replaces the loaded collection, scans the new one and lays out its
// first recipe, and rewrites the file-name row of the Options menu box at
// (x1, y1).  Returns whether a file was opened.
bool loadRecipeFile(ScreenContext& ui, int16_t x1, int16_t y1, int16_t reload);
// The name field of the file-name row of the Options menu box at (x1, y1):
// a fresh run of 36 underscores from column x1 + 20 and the collection's
// name ending at column x1 + 55; a longer name shows its last 36
// characters, so the label before the field stays whole.
void showLoadFileRow(const Collection& collection, int16_t x1, int16_t y1);
// Indexes the open collection (scanCollection) and says in the press-key
// box when it held more recipes or keywords than the index can count, and
// on the status row (Cp437Notice) when a file read as code page 437 looks
// like Latin-1 text.
void indexCollection(Collection& collection, const Progress& progress);
// The notice of a collection that looks like Latin-1 text.
inline constexpr char Cp437Notice[] = " Read as code page 437";
// Says in the press-key box what of a file of another format could not be
// read whole, naming the place of the first problem (nothing when there
// was none).
void reportPassedOver(const std::vector<std::string>& warnings);
// Says in the press-key box when the last scan left part of the file out
// (past 2 GiB, or more recipes or keywords than the index counts).
void reportIndexLimits(const Collection& collection);
