#pragma once

#include "lists/list_context.h"

// The Select Options menu: keywords, recipe codes or text search.
void showSelectOptions(ListContext& lists);
