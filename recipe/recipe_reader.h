// Reading one recipe of a collection into the model: its lines from the .RH
// line up to the next .RH line, cut as the collection reader cuts them (at
// most 199 bytes, or in a UTF-8 collection 199 code page 437 cells, a
// longer line arriving in pieces), classified and split into fields by the
// dialect's rules (format/macros.h) and translated by its escape rules
// (format/escapes.h).  Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "recipe/recipe.h"

struct LineReader;

// How the bytes of a collection stand for characters: each byte a code
// page 437 glyph, or UTF-8 (collection/utf8_cells.h), where a character
// that code page 437 lacks is laid out as its transliteration but arrives
// in the model as itself.
enum class TextEncoding : uint8_t { Cp437, Utf8 };

// The recipe whose .RH line is the first line of text that begins with
// ".RH" (lines before it are not part of it), up to the next such line or
// the end of text; nothing when there is no .RH line.  A text in UTF-8 that
// is not valid UTF-8 has its stray bytes read as code page 437.
std::optional<Recipe> readRecipe(std::string_view text, TextEncoding encoding);

// The recipe that begins at the reader's position (the offset of its .RH
// line, a start mark - 1), in the reader's encoding (LineReader::utf8).
// The reader is left at the start of the next recipe's .RH line, or at the
// end of the file.  Nothing when the line there is not a .RH line or the
// file ends.
std::optional<Recipe> readRecipe(LineReader& reader);
