// The Index Options menu: grouping and ordering of the index.
#pragma once

#include <cstdint>
#include <string>

#include "output/index.h"

// Runs the menu over the Output Options menu until "Exit from menu".
void indexOptionsMenu(IndexOptionsState& options,
                      const std::string& dataDirectory);
void showIndexValues(const IndexOptionsState& options, int16_t column,
                     int16_t row);
