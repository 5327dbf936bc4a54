// The keyword picker: the keyword table twenty rows a page, one mark per
// keyword, and the selection rebuilt from the marked keywords' recipes.
#pragma once

#include <cstdint>

#include "lists/list_context.h"

void selectByKeywords(ListContext& lists);
void showKeywordPage(ListContext& lists, int16_t top);
void toggleKeywordAtRow(ListContext& lists, int16_t row);
void markAllOrNoKeywords(ListContext& lists, int16_t cursorRow);
