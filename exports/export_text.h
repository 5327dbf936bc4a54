// Text as the exports write it: escaped for HTML and for JSON strings,
// amounts split into a figure and a unit, dates of the .RH line as ISO
// dates.  The recipe model's strings are UTF-8 and may hold any character,
// control characters and stray bytes of a broken UTF-8 text included; every
// escaper here writes well-formed UTF-8 whatever it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends text as HTML character data or an attribute value: & < > " '
// as character references, a control character (U+0000-U+001F, U+007F) as
// its Control Pictures symbol (U+2400...), so that it shows as a character,
// a C1 control or a byte that is no UTF-8 as U+FFFD.
void appendHtmlText(std::string& out, std::string_view text);

// Appends text as a JSON string with its quotes, written by the JSON
// library (nlohmann-json): " and \ escaped, control characters as \b \f
// \n \r \t or \u00XX; then "<", DEL, U+2028 and U+2029 as \u escapes, so
// that the string may stand inside an HTML script element; a byte that is
// no UTF-8 as U+FFFD.  The same form is a YAML double-quoted scalar.
void appendJsonString(std::string& out, std::string_view text);

// The text with every byte that is no UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// The character of text at byte `at`, which moves past it: its code point,
// or U+FFFD for a byte that is no UTF-8 (one byte passed).
char32_t nextCharacter(std::string_view text, size_t& at);

// An amount as a figure and what follows it: "1½ cups" is "1 1/2" and
// "cups", "2-3 Tbsp" is "2-3" and "Tbsp", "a pinch" has no figure.  The
// figure is ASCII: ½ ¼ ¾ (and the other vulgar fractions) become 1/2, 1/4,
// 3/4, a whole number before one gets a blank ("1 1/2"); a range keeps its
// "-" (also written as an en dash or a minus sign).
struct SplitAmount {
  std::string figure;
  std::string rest;  // blanks at its ends trimmed
};
SplitAmount splitAmount(std::string_view amount);

// The .RH date ("3 Nov 87", "12 January 1988", "1988") as an ISO 8601 date
// ("1987-11-03", "1988-01-12", "1988"); empty when it is none of these.  A
// two-digit year is of the 1900s from 50 up, else of the 2000s.
std::string isoDate(std::string_view date);

// Blanks at the ends dropped and every run of blanks, tabs or line feeds
// made one blank.
std::string oneLine(std::string_view text);
