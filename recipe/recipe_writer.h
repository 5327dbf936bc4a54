// Writing a recipe back into the macro dialect, so that reading it again
// gives the same model and the layout shows the same rows.
//
// The rules it keeps: fields are quoted only where they must be (blanks,
// empty, a leading quote); a quoted field never holds a double quote (the
// rendering would end it there), and a field that needs both blanks and a
// double quote has its blanks written as no-break spaces (U+00A0, which
// code page 437 has and the screen shows blank); keywords are written as
// blank-separated tokens, a blank inside one as "-"; no line is longer than
// 199 bytes with its line end (a UTF-8 line not longer than 199 cells): a
// longer text line is wrapped at blanks, which filling joins again; a text
// line that would read as a macro gets a font escape after its dot; a
// sequence that would read as an escape is broken by a font escape after
// its backslash; font changes are written as \fB, \fI and \fR.
#pragma once

#include <cstdint>
#include <string>

#include "recipe/recipe.h"
#include "recipe/recipe_reader.h"

enum class LineEnd : uint8_t { CrLf, Lf };

struct WriteOptions {
  // Cp437: characters as code page 437 bytes or the dialect's escapes
  // (\(12, \(em, '' ...); a character that has neither is written as its
  // transliteration ("EUR").  Utf8: every character as itself, ASCII as it
  // is; the escapes only for '' and ``.
  TextEncoding encoding = TextEncoding::Cp437;
  LineEnd lineEnd = LineEnd::CrLf;
};

// The lines of the recipe, each ended as options say.
std::string writeRecipe(const Recipe& recipe, const WriteOptions& options = {});

// Whether every character of the recipe can be written in code page 437 as
// itself (a byte or an escape); if not, write it in UTF-8.
bool fitsCp437(const Recipe& recipe);
