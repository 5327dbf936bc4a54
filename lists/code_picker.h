// The recipe code picker: the thirteen codes on rows 2-14, each with its
// mark, and the selection rebuilt from the codes of every recipe.
#pragma once

#include <cstdint>

#include "lists/list_context.h"

void selectByCodes(ListContext& lists);
void toggleCodeAtRow(ListContext& lists, int16_t row);
void markAllOrNoCodes(ListContext& lists);
// The ending pass: the selection becomes the recipes that carry a marked
// code (WAIT tag, progress, recount, counters); with nothing marked it
// stays as it was.
void selectByMarkedCodes(ListContext& lists);
