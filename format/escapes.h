// The troff escapes in two views that agree on widths: measuring (layout,
// search normalisation) and output (rendering).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/attributes.h"

inline constexpr char SkipMarker = 0x01;
inline constexpr char RomanMarker = 0x02;
inline constexpr char BoldMarker = 0x03;
inline constexpr char ItalicMarker = 0x04;

// True when no escape rule applies to the first length bytes of text (no
// backslash, tab, marker byte, or pair of blanks, apostrophes or grave
// accents): both views then leave them as they are.  text[length] must be
// readable (the terminator).
bool isPlainText(const char* text, size_t length);

void markForMeasure(char* text);
// Measures the line in place: leaves its measured form there (escapes
// reduced to their visible width, markers dropped), follows the font
// escapes of its first count visible characters in fontFlags, and returns
// the raw byte count holding those characters (the whole length when there
// are fewer).
int16_t measureLine(char* line, int16_t count, uint8_t& fontFlags);
// measureLine for a line whose length is known; measured is set to the
// length of the measured line.
int16_t measureLineOfLength(char* line, size_t length, int16_t count,
                            uint8_t& fontFlags, size_t& measured);
// Deletes every byte 0x01-0x04 of text, closing the gaps.
void dropMarkers(char* text);
void normaliseForSearch(char* text);
// Rewrites text into its output form for the style; it may grow (printer
// sequences), never past what std::string holds.
void translateEscapes(std::string& text, OutputStyle style);
