// The viewer's keys of the kitchen: S asks for a factor or a number of
// servings, C turns the conversion of amounts on and off.  The collection
// shown becomes the scaled one (collection/made_collection.h) with the
// selection and the current recipe kept, the recipe is laid out again, and
// the status row shows the scale (screen/status_line.h).
#pragma once

#include <string>

#include "kitchen/kitchen_scale.h"

struct Program;

inline constexpr char ScaleTitle[] = "\xB5 Scale: 2, 1/2, 3/2 or serves 6 \xC6";
inline constexpr char BadScaleMessage[] =
    "Not a factor (2, 0.5, 3/2) or a number of servings (serves 6)";
// The status notice over a recipe that servings cannot be asked of.
inline constexpr char NoServingsNotice[] = " No servings: as is";

// S: the entry dialog; Esc or an empty field changes nothing, a factor of
// 1 goes back to the amounts as written.
void askScale(Program& program);
// C: conversion on or off.
void toggleConversion(Program& program);
// Shows the collection with scale (the recipe laid out again, the status
// row's fields); a scale that cannot be made is told in a box and the
// collection stays as it was.
void setViewerScale(Program& program, const KitchenScale& scale);
// The scale's fields of the status row, and the notice over a recipe left
// as it is for want of servings in its yield.
void showScaleStatus(Program& program);
