// A source line as the layout read it.  The layout keeps the lines of the
// row it is gathering, so that a batch output can render the row as soon as
// it is complete, from where the lines lie in the reader's memory, without
// reading them again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/escapes.h"

struct SourceLine {
  int32_t start = 0;  // file offset of the line
  int32_t end = 0;    // file offset after it, as read
  // The line as read (a LineView): valid while CollectionFile.fileReads is
  // still `reads`.
  const char* text = nullptr;
  size_t reads = 0;
  uint16_t length = 0;  // its text: up to a NUL, line end trimmed
  LineKind kind = LineKind::Plain;  // of those length bytes
};
