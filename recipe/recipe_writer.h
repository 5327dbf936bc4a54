// Writing a recipe back into the macro dialect, so that reading it again
// gives the same model and the layout shows the same rows.
//
// The rules it keeps:
// - fields are quoted where they must be (empty, a blank or a leading
//   double quote in what the rendering shows of them), and always on the
//   lines the collection quotes (.RZ .IG .IH .PH .NX .AB .SH); a quoted
//   field never holds what the rendering shows as a double quote (it would
//   end the field there): a field that needs both gets no-break spaces
//   (U+00A0, which code page 437 has and the screen shows blank) for its
//   blanks, or apostrophes for its double quotes where that is not enough;
// - keywords are blank-separated tokens, a blank inside one written "-";
// - no line is longer than the reader's limit (199 bytes, or in UTF-8 199
//   cells, its line end counted): a longer text line is wrapped at blanks,
//   which filling joins again, and a line that fits only without its line
//   end (a piece the reader cut from a longer line) is filled with blanks
//   to the limit and left without one, so that it is cut there again;
// - a text line that would read as a macro gets a font escape after its
//   dot, a backslash of the text that would begin an escape one after it,
//   and an apostrophe or grave accent that would pair with the next one
//   one between them, each in the font in force, which changes nothing;
// - fonts are written \fB, \fI and \fR, one before every run.
#pragma once

#include <cstdint>
#include <string>

#include "recipe/recipe.h"
#include "recipe/recipe_reader.h"

enum class LineEnd : uint8_t { CrLf, Lf };

struct WriteOptions {
  // Cp437: characters as code page 437 bytes or the dialect's escapes
  // (\(12, \(em, '' ...); a character that has neither is written as its
  // transliteration ("EUR").  Utf8: every character as itself.
  TextEncoding encoding = TextEncoding::Cp437;
  LineEnd lineEnd = LineEnd::CrLf;
};

// The lines of the recipe, each ended as options say.
std::string writeRecipe(const Recipe& recipe, const WriteOptions& options = {});

// Whether every character of the recipe can be written in code page 437 as
// itself (a byte or an escape); if not, write it in UTF-8.
bool fitsCp437(const Recipe& recipe);
