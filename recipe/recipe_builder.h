// Building a recipe from what an importer knows, without the dialect: plain
// strings in, the model out, in the order the collection's recipes keep.
#pragma once

#include <string>
#include <vector>

#include "recipe/recipe.h"

// A recipe as plain text.  Every string is UTF-8; empty ones are left out.
struct RecipeDraft {
  std::string source;  // where it comes from
  std::string name;    // the UNIX name; from the title when empty
  std::string codes;   // category code letters
  std::string date;
  std::string title;
  std::string subtitle;
  std::vector<std::string> keywords;      // a blank inside one becomes "-"
  std::vector<std::string> introduction;  // paragraphs before the ingredients
  std::string yieldImperial;              // "serves 4"
  std::string yieldMetric;
  struct Item {
    std::string imperial;  // amount: "2 cups"
    std::string name;      // "flour"
    std::string metric;    // "250 g"
    std::string note;      // "sifted"
    std::string section;   // a heading shown above it when it changes
  };
  std::vector<Item> ingredients;
  std::string procedure;  // text after "PROCEDURE"
  struct Instruction {
    std::string text;     // one step; blank lines or line feeds inside it
                          // are kept as paragraphs
    std::string section;  // a heading shown above it when it changes
  };
  std::vector<Instruction> steps;        // numbered from 1
  std::vector<std::string> notes;        // paragraphs after "NOTES"
  std::vector<std::string> contributor;  // lines after "CONTRIBUTOR"
};

// The recipe of a draft: .RH, .RZ, .KY, the introduction (paragraphs apart
// by .PP), .IH and the ingredients (a .SH before each new section), .PH and
// the steps (.SK 1, 2, ...; a .SH before each new section), .NX and the
// notes, .WR and the contributor's lines.  Text is one flow line per
// paragraph line as given; the writer wraps it.
Recipe buildRecipe(const RecipeDraft& draft);

// A UNIX name made from a title: lower case ASCII letters and digits, other
// characters as "-" (never two together nor at the ends), at most 15 long.
std::string unixNameFor(const std::string& title);
