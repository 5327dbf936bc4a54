// The Search Options menu and the search text dialog.
#pragma once

#include <cstdint>

#include "lists/list_context.h"

void showSearchOptions(ListContext& lists);
void showSearchMethod(const TextSearchState& search, int16_t column,
                      int16_t row);
// The search pass with the remembered method and search text, shown on
// the status row.
void runTextSearch(ListContext& lists);
