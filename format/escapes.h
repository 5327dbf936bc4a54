// The troff escapes in two views that agree on widths: measuring (layout,
// search normalisation) and output (rendering).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
// Works on LineBuffer, updates LayoutState.fontFlags, leaves the measured
// line there; returns the raw byte count holding the first count visible
// characters (the whole length when there are fewer).
int16_t measureLine(int16_t count);
// measureLine for a line in LineBuffer whose length is known; measured is
// set to the length of the measured line.
int16_t measureLineOfLength(size_t length, int16_t count, size_t& measured);
void dropMarkers();
void normaliseForSearch(char* text);
// Rewrites text into its output form for the style; it may grow (printer
// sequences), never past what std::string holds.
void translateEscapes(std::string& text, int style);
