// A source line as the layout read it.  The layout keeps the lines of the
// row it is gathering, so that a batch output can render the row as soon as
// it is complete, from where the lines lie in the reader's memory, without
// reading them again.  They are used only while the reader has not read
// the file since (CollectionFile.fileReads is what it was).
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/escapes.h"

struct SourceLine {
  // The line as read (a LineView), valid while the reader holds what it
  // held when the line was read.
  const char* text = nullptr;
  int32_t start = 0;                // file offset of the line
  uint8_t rawLength = 0;            // bytes as read (a line is at most 199)
  uint8_t length = 0;               // its text: up to a NUL, line end trimmed
  LineKind kind = LineKind::Plain;  // of those length bytes
  int8_t code = 0;                  // their MacroCode
  // The file's bytes the line stands for: rawLength, but in a UTF-8
  // collection the bytes of its characters.
  uint16_t fileBytes = 0;
  int32_t end() const { return start + fileBytes; }
};
