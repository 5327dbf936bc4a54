// Writing the selected recipes: laid out (PRINTER, TEXT) or as source (TROFF).
#pragma once

struct OutputStream;
void printRecipes(OutputStream& stream);
