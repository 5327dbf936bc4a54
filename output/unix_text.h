// Output bytes as Unix text: each code page 437 byte from 0x80 up becomes
// the UTF-8 form of its glyph, CR LF becomes LF, and every other byte below
// 0x80 (form feeds, tabs, ESC, a lone CR) stays as it is, being the same in
// ASCII and UTF-8.  Sequences meant for a device (the printer's) can be named
// to pass through as the bytes they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "collection/utf8_cells.h"

struct UnixTextState {
  // What is converted: the bytes from 0x80 up (cells written as UTF-8), and
  // CR LF into LF.  The output of a UTF-8 collection converts its cells and
  // keeps CR LF; its TROFF output, which is its UTF-8 source already, only
  // has its line ends made Unix ones.
  bool convertBytes = true;
  bool convertLineEnds = true;
  // For Unix tools: the blanks at the end of every line are dropped (the
  // rows of a laid-out output, not a source copied as it is), and the
  // output ends with a line end.
  bool dropTrailingBlanks = false;
  bool endWithLineEnd = false;
  // Output to a terminal: the control bytes a collection may hold (every
  // C0 control but the tab, the line ends and the form feed; DEL; the C1
  // controls) are shown instead of sent, as their glyphs where bytes become
  // UTF-8 (as the viewer shows them), else in caret notation ("^[").  The
  // bytes that stay are code page 437, or UTF-8 (bytesAreUtf8: the source
  // of a UTF-8 collection), whose C1 characters are controls too.
  bool neutralise = false;
  bool bytesAreUtf8 = false;
  // The bytes from 0x80 up are Latin-1 characters (latin1Character), not
  // code page 437 cells: the source of a collection read as Latin-1.
  bool bytesAreLatin1 = false;
  // Blanks at the end of the last piece, held back until the next byte
  // tells whether they end a line; the last byte handed out (0: none yet).
  size_t heldBlanks = 0;
  char lastByte = 0;
  // A UTF-8 character cut at the end of the last piece.
  std::string cutCharacter;
  // The last piece ended in CR: whether it is dropped depends on the next
  // byte.
  bool pendingReturn = false;
  // Sequences copied unchanged, longest first; only those holding a byte
  // from 0x80 up are kept (the others convert to themselves).
  std::vector<std::string> passThrough;
  // Which bytes begin one of them.
  bool beginsPassThrough[256] = {};
};

// Names the sequences to pass through unchanged (empty ones are ignored).
void setPassThrough(UnixTextState& state,
                    const std::vector<std::string>& sequences);
// Appends the conversion of length bytes to out.  A CR LF split between two
// pieces is still one LF; a sequence to pass through must lie in one piece.
void appendUnixText(UnixTextState& state, const char* bytes, size_t length,
                    std::string& out);
// Appends what the last piece left pending (a final CR, blanks held back)
// and the final line end where one is wanted and missing.
void finishUnixText(UnixTextState& state, std::string& out);
