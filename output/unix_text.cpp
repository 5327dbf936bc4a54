// The conversion of output bytes to Unix text.  Bytes below 0x80 are ASCII
// and stay; each byte from 0x80 up is replaced by its glyph's UTF-8 form
// (two or three bytes, utf8OfCp437).
#include "output/unix_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "collection/utf8_cells.h"
#include "console/cp437.h"

namespace {

bool holdsHighByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80;
  });
}

// The length of the pass-through sequence at bytes[i], 0 when none is.
size_t passThroughAt(const UnixTextState& state, const char* bytes,
                     size_t length, size_t i) {
  for (const std::string& sequence : state.passThrough) {
    if (sequence.size() <= length - i &&
        sequence.compare(0, sequence.size(), bytes + i, sequence.size()) == 0)
      return sequence.size();
  }
  return 0;
}

// Drops the blanks before each line feed of out from `start` on; those at
// its end are held back in the state, and blanks held back before go in
// front of the first byte that is not a line feed.
void dropBlanksAtLineEnds(UnixTextState& state, std::string& out,
                          size_t start) {
  if (state.heldBlanks > 0) {
    const size_t first = out.find_first_not_of(' ', start);
    if (first == std::string::npos) {
      state.heldBlanks += out.size() - start;
      out.resize(start);
      return;
    }
    if (out[first] != '\n') out.insert(start, state.heldBlanks, ' ');
    state.heldBlanks = 0;
  }
  size_t write = start;
  for (size_t read = start; read < out.size();) {
    const size_t lineFeed = out.find('\n', read);
    const size_t end = lineFeed == std::string::npos ? out.size() : lineFeed;
    size_t kept = end;
    while (kept > read && out[kept - 1] == ' ') --kept;
    if (kept > read && write != read)
      std::memmove(out.data() + write, out.data() + read, kept - read);
    write += kept - read;
    if (lineFeed == std::string::npos) {
      state.heldBlanks = end - kept;
      break;
    }
    out[write++] = '\n';
    read = lineFeed + 1;
  }
  out.resize(write);
}

// Converts one piece as the state says, blanks included.
void convertPiece(UnixTextState& state, const char* bytes, size_t length,
                  std::string& out) {
  if (state.pendingReturn) {
    state.pendingReturn = false;
    if (bytes[0] != '\n') out += '\r';
  }
  const bool passing = !state.passThrough.empty();
  size_t i = 0;
  while (i < length) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (passing && state.beginsPassThrough[b]) {
      size_t n = passThroughAt(state, bytes, length, i);
      if (n > 0) {
        out.append(bytes + i, n);
        i += n;
        continue;
      }
    }
    if (b == '\r' && state.convertLineEnds) {
      if (i + 1 == length) {
        state.pendingReturn = true;
      } else if (bytes[i + 1] != '\n') {
        out += '\r';
      }
      ++i;
      continue;
    }
    if (b < 0x80 || !state.convertBytes) {
      // A run of bytes that stay, at once.
      size_t end = i + 1;
      while (end < length &&
             (static_cast<unsigned char>(bytes[end]) < 0x80 ||
              !state.convertBytes) &&
             !(bytes[end] == '\r' && state.convertLineEnds) &&
             !(passing &&
               state.beginsPassThrough[static_cast<unsigned char>(bytes[end])]))
        ++end;
      out.append(bytes + i, end - i);
      i = end;
      continue;
    }
    out += utf8OfCp437(b);
    ++i;
  }
}

}  // namespace

void setPassThrough(UnixTextState& state,
                    const std::vector<std::string>& sequences) {
  state.passThrough.clear();
  std::fill(std::begin(state.beginsPassThrough),
            std::end(state.beginsPassThrough), false);
  for (const std::string& sequence : sequences) {
    if (sequence.empty() || !holdsHighByte(sequence)) continue;
    state.passThrough.push_back(sequence);
    state.beginsPassThrough[static_cast<unsigned char>(sequence[0])] = true;
  }
  // The longest first, so that a sequence that begins another does not cut
  // it short.
  std::stable_sort(state.passThrough.begin(), state.passThrough.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.size() > b.size();
                   });
}

void appendUnixText(UnixTextState& state, const char* bytes, size_t length,
                    std::string& out) {
  if (length == 0) return;
  const size_t start = out.size();
  convertPiece(state, bytes, length, out);
  if (state.dropTrailingBlanks) dropBlanksAtLineEnds(state, out, start);
  if (out.size() > start) state.lastByte = out.back();
}

void finishUnixText(UnixTextState& state, std::string& out) {
  const bool finalReturn = state.pendingReturn;
  state.pendingReturn = false;
  if (state.endWithLineEnd) {
    // The last line ends in a line feed (a final CR becomes one); blanks
    // held back before it go.
    if (finalReturn || (state.lastByte != 0 && state.lastByte != '\n')) {
      out += '\n';
      state.lastByte = '\n';
    }
  } else {
    out.append(state.heldBlanks, ' ');
    if (finalReturn) out += '\r';
  }
  state.heldBlanks = 0;
}
