// The troff escapes in two views that agree on widths: measuring (layout,
// search normalisation) and output (rendering).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/collection_file.h"
#include "format/attributes.h"

// Whether the formatting takes its fast paths: lines used where the reader
// holds them, work skipped where no escape rule applies, the masks of the
// bytes the rules look at, rows of a batch output rendered from the lines
// the layout read.  Without them every line goes the general way, every
// rule applied step by step, which the tests compare the fast paths with.
struct FormatPathsState {
  bool fast = true;
};
extern FormatPathsState FormatPaths;
void resetFormatPaths();

inline constexpr char SkipMarker = 0x01;
inline constexpr char RomanMarker = 0x02;
inline constexpr char BoldMarker = 0x03;
inline constexpr char ItalicMarker = 0x04;

// True when no escape rule applies to the first length bytes of text (no
// backslash, tab, marker byte, or pair of blanks, apostrophes or grave
// accents): both views then leave them as they are.  text[length] must be
// readable (the terminator).
bool isPlainText(const char* text, size_t length);

// What the escape rules do to a line, decided once when it is read and kept
// with it.
enum class LineKind : uint8_t {
  Plain,    // nothing: the raw, measured and output forms are the same
  Blanks,   // only tabs and runs of blanks: each becomes one blank in both
            // views, and no font changes
  Escapes,  // anything else (a backslash, a byte 0x00-0x04, a doubled
            // apostrophe or grave accent): the general rules
};
// The kind of the first length bytes of text, as if a NUL followed them (a
// pair needs both of its bytes inside).  Reads up to 16 bytes past the end
// (a LineView's slack).  A NUL inside makes the kind Escapes.
LineKind lineKind(const char* text, size_t length);
// The bytes the reader marks for the formatting: those that make a line's
// kind anything but Plain.  A line without a marked byte is Plain.
inline constexpr ByteMarks EscapeBytes{5, {'\\', '\t'}, {' ', '\'', '`'}};
// The kind of a line as read, the first length bytes of its text.
inline LineKind lineKind(const LineView& line, size_t length) {
  return line.marked ? lineKind(line.text, length) : LineKind::Plain;
}

// Where the visible characters of a measured line lie in the raw line: for
// visible character v, end[v] is the raw byte index just after it and
// flags[v] the font state in force at it.  What a count of v + 1 would
// give measureLine, without measuring again.
struct MeasuredColumns {
  uint8_t end[LineBufferSize];
  uint8_t flags[LineBufferSize];
};

void markForMeasure(char* text);
// Measures the line in place: leaves its measured form there (escapes
// reduced to their visible width, markers dropped), follows the font
// escapes of its first count visible characters in fontFlags, and returns
// the raw byte count holding those characters (the whole length when there
// are fewer).
int16_t measureLine(char* line, int16_t count, uint8_t& fontFlags);
// measureLine for a line whose length is known; measured is set to the
// length of the measured line.  With columns, the count is the whole line
// and every visible character's place is recorded.
int16_t measureLineOfLength(char* line, size_t length, int16_t count,
                            uint8_t& fontFlags, size_t& measured,
                            MeasuredColumns* columns = nullptr);
// Both views of a Blanks line (or of a Plain one): every tab a blank and
// every run of blanks one blank, written to out (length bytes of room, not
// terminated; it may be text itself); returns the length written.  With
// columns, records each visible character's place, all in font state
// flags.  Reads up to 16 bytes past the text (a LineView's slack).
size_t collapseBlanks(const char* text, size_t length, char* out,
                      MeasuredColumns* columns = nullptr, uint8_t flags = 0);
// Deletes every byte 0x01-0x04 of text, closing the gaps.
void dropMarkers(char* text);
void normaliseForSearch(char* text);
// Rewrites text into its output form for the style; it may grow (printer
// sequences), never past what std::string holds.
// The printer's sequences stand for the font escapes in the printer style.
void translateEscapes(std::string& text, OutputStyle style,
                      const PrinterSequences* printer = nullptr);
// Appends the output form of the first length bytes of text (no NUL among
// them; up to 16 bytes after them are read) to out.
void translateEscapesInto(const char* text, size_t length, OutputStyle style,
                          std::string& out,
                          const PrinterSequences* printer = nullptr);
