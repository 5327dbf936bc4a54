// The conversion of output bytes to Unix text.  Bytes below 0x80 are ASCII
// and stay; each byte from 0x80 up is replaced by its glyph's UTF-8 form
// (two or three bytes, utf8OfCp437).
#include "output/unix_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "collection/utf8_cells.h"
#include "console/cp437.h"
#include "console/visible_text.h"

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

// Whether the byte must not reach a terminal as it is (see
// UnixTextState::neutralise); a byte from 0x80 up that stays is looked at
// as a character of its own (bytesAreUtf8) or alone.
bool controlOnTerminal(const UnixTextState& state, unsigned char b) {
  if (b == '\t' || b == '\n' || b == '\r' || b == '\f') return false;
  if (b < 0x20 || b == 0x7F) return true;
  if (b < 0x80 || state.convertBytes) return false;
  return state.bytesAreUtf8 || b <= 0x9F;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// How many bytes the UTF-8 character that begins with b has (0: b begins
// none).
size_t utf8LengthOf(unsigned char b) {
  return b >= 0xC2 && b <= 0xDF   ? 2
         : b >= 0xE0 && b <= 0xEF ? 3
         : b >= 0xF0 && b <= 0xF4 ? 4
                                  : 0;
}

// The neutralised form of the control at bytes[i] (controlOnTerminal); the
// bytes it takes.  A UTF-8 character cut at the end of the piece is held
// back in the state (0 is then returned with nothing appended).
size_t appendNeutralised(UnixTextState& state, const char* bytes, size_t length,
                         size_t i, std::string& out) {
  const unsigned char b = static_cast<unsigned char>(bytes[i]);
  if (b < 0x80) {
    if (state.convertBytes)
      appendUtf8(out, Cp437Glyphs[b]);
    else
      out += caretForm(b);
    return 1;
  }
  if (!state.bytesAreUtf8) {
    out += caretForm(b);
    return 1;
  }
  const size_t wanted = utf8LengthOf(b);
  if (wanted > 0 && length - i < wanted) {
    bool continued = true;
    for (size_t k = i + 1; k < length; ++k)
      continued = continued && (bytes[k] & 0xC0) == 0x80;
    if (continued) {
      state.cutCharacter.assign(bytes + i, length - i);
      return 0;
    }
  }
  char32_t c;
  const size_t n = decodeUtf8(reinterpret_cast<const unsigned char*>(bytes) + i,
                              length - i, c);
  if (n == 0) {
    // A byte that is no character: shown when it would be a control.
    if (b <= 0x9F)
      out += caretForm(b);
    else
      out += char(b);
    return 1;
  }
  if (c <= 0x9F)
    out += caretForm(static_cast<unsigned char>(c));
  else
    out.append(bytes + i, n);
  return n;
}

// Converts one piece as the state says, blanks included.
void convertPiece(UnixTextState& state, const char* bytes, size_t length,
                  std::string& out) {
  if (state.pendingReturn) {
    state.pendingReturn = false;
    if (bytes[0] != '\n') out += '\r';
  }
  const bool passing = !state.passThrough.empty();
  const bool neutralising = state.neutralise;
  size_t i = 0;
  while (i < length) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (neutralising && controlOnTerminal(state, b)) {
      const size_t n = appendNeutralised(state, bytes, length, i, out);
      if (n == 0) return;  // a character cut at the end, held back
      i += n;
      continue;
    }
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
      while (
          end < length &&
          (static_cast<unsigned char>(bytes[end]) < 0x80 ||
           !state.convertBytes) &&
          !(bytes[end] == '\r' && state.convertLineEnds) &&
          !(passing &&
            state.beginsPassThrough[static_cast<unsigned char>(bytes[end])]) &&
          !(neutralising &&
            controlOnTerminal(state, static_cast<unsigned char>(bytes[end]))))
        ++end;
      out.append(bytes + i, end - i);
      i = end;
      continue;
    }
    if (state.bytesAreLatin1) {
      const char32_t c = latin1Character(b);
      // A byte that Windows-1252 leaves undefined is a C1 control.
      if (neutralising && c <= 0x9F)
        out += caretForm(b);
      else
        appendUtf8(out, c);
    } else {
      out += utf8OfCp437(b);
    }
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
  if (!state.cutCharacter.empty()) {
    // The character cut at the end of the last piece, put together.
    std::string joined = std::move(state.cutCharacter);
    state.cutCharacter.clear();
    joined.append(bytes, length);
    convertPiece(state, joined.data(), joined.size(), out);
  } else {
    convertPiece(state, bytes, length, out);
  }
  if (state.dropTrailingBlanks) dropBlanksAtLineEnds(state, out, start);
  if (out.size() > start) state.lastByte = out.back();
}

void finishUnixText(UnixTextState& state, std::string& out) {
  // A character cut at the very end is no character: its bytes alone.
  if (!state.cutCharacter.empty()) {
    std::string cut = std::move(state.cutCharacter);
    state.cutCharacter.clear();
    std::string shown;
    for (char c : cut) {
      const unsigned char b = static_cast<unsigned char>(c);
      shown += b <= 0x9F ? caretForm(b) : std::string(1, c);
    }
    const size_t start = out.size();
    out += shown;
    if (state.dropTrailingBlanks) dropBlanksAtLineEnds(state, out, start);
    if (!out.empty()) state.lastByte = out.back();
  }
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
