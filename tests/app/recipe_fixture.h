// Small collections for the viewer and start-up tests: recipes whose rows
// are the lines "<recipe>.<row>", one display line each (fill mode off).
#pragma once

#include <string>
#include <vector>

// The troff source of recipes with the given numbers of body rows.
inline std::string recipeSource(const std::vector<int>& rows) {
  std::string text;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string n = std::to_string(r);
    text += ".RH \"Recipe " + n + "\" recipe" + n + " ABC \"01 Jan 24\"\n.nf\n";
    for (int i = 0; i < rows[r]; ++i)
      text += "line " + n + "." + std::to_string(i) + "\n";
  }
  return text;
}
