// A readable dump of a recipe model, one item or flow line a line, for
// test failures and for expectations written as text.
#pragma once

#include <string>

#include "recipe/recipe.h"

// Runs as [font:text] pieces (R, B, I, BI), text as UTF-8.
std::string dump(const RichText& text);
std::string dump(const FlowLine& line);
std::string dump(const Recipe& recipe);
