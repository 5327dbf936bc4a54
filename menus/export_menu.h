// The Export menu: the functions of the output-function table that the
// table offers in its own menu (the shopping list, a web page, JSON-LD,
// Cooklang, MealMaster),
// one item each, and the run of one of them.
#pragma once

#include "menus/output_menu.h"

struct ScreenContext;

// Box (24,3)-(54,exit row + 1): the items at column 28 from row 4 in the
// order of their kinds, "Exit from menu" under them.  Choosing an item asks for
// a file name (a folder name for a function that writes a file per recipe) and
// runs the export.
void exportMenu(ScreenContext& ui, OutputMenuState& state);
// One export run to the name the state holds for its kind, reported on
// the screen; an empty name does nothing.
void startExport(ScreenContext& ui, OutputMenuState& state,
                 OutputFunctionKind function);
