#include "console/input_decoder.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"

int cp437ByteOf(wchar_t wc) {
  if (wc >= 0x20 && wc < 0x7F) return static_cast<int>(wc);
  for (int b = 0x80; b < 0x100; ++b)
    if (Cp437Glyphs[b] == wc) return b;
  return -1;
}

TypedAction decodeTypedCharacter(wint_t wc) {
  switch (wc) {
    case 3:  // Ctrl+C ends the program as Ctrl+Break does
      return TypedAction::Interrupt;
    case 26:  // Ctrl+Z
      return TypedAction::Suspend;
    case 0:  // Ctrl+@ is an extended key on the PC
      kbd_push_key(Key::CtrlAt);
      return TypedAction::Queued;
    case 127:
    case 8:
      kbd_push_byte(8);
      return TypedAction::Queued;
    default:
      break;
  }
  if (wc < 0x80) {
    kbd_push_byte(static_cast<uint8_t>(wc));
    return TypedAction::Queued;
  }
  int b = cp437ByteOf(static_cast<wchar_t>(wc));
  if (b > 0) kbd_push_byte(static_cast<uint8_t>(b));
  return TypedAction::Queued;
}

bool SgrReportReader::take(wint_t wc) {
  if (failed || final != 0) return false;
  if (wc >= '0' && wc <= '9') {
    if (field[index] < 10000)
      field[index] = field[index] * 10 + static_cast<int>(wc - '0');
    return true;
  }
  if (wc == ';' && index < 2) {
    ++index;
    return true;
  }
  if ((wc == 'M' || wc == 'm') && index == 2) {
    final = wc;
    return false;
  }
  failed = true;
  return false;
}

void SgrReportReader::deliver() const {
  if (failed || final == 0) return;
  int b = field[0];
  if (b & 64) {
    // The wheel: 64 away from the user, 65 towards; only its turns count.
    if (final == 'M' && (b & 3) <= 1)
      ms_report_wheel(static_cast<int16_t>((b & 3) == 0 ? -1 : 1));
    return;
  }
  // Cells beyond the page (a window wider than 80 columns, or taller than
  // the page) are reported as they are: the driver clamps the position to
  // its limits, and the click rule decides whether a press counts.  The
  // far cells are held where their driver units still fit.
  int col = std::clamp(field[1] - 1, 0, FarthestCell);
  int row = std::clamp(field[2] - 1, 0, FarthestCell);
  if (b & 32) {
    ms_report(static_cast<int16_t>(col), static_cast<int16_t>(row), -1, false);
    return;
  }
  int button = (b & 3) == 0 ? 0 : (b & 3) == 2 ? 1 : -1;
  if (button >= 0)
    ms_report(static_cast<int16_t>(col), static_cast<int16_t>(row),
              static_cast<int16_t>(button), final == 'M');
}

namespace {

constexpr unsigned char Escape = 0x1B;
constexpr std::string_view MousePrefix = "\033[<";
// Longer than any key sequence or mouse report: bytes that still wait for
// more after this many are taken as they are.
constexpr size_t LongestPending = 32;
constexpr size_t CutShort = static_cast<size_t>(-1);

// The length of the control sequence the bytes begin with (after the
// escape byte: "[", parameter bytes, intermediate bytes, a final byte; or
// "O" and a final byte); 0 when they begin with none; CutShort when they
// end inside one.
size_t controlSequenceLength(std::string_view s) {
  if (s.size() < 2) return CutShort;
  auto in = [&](size_t i, unsigned char low, unsigned char high) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    return c >= low && c <= high;
  };
  size_t i = 2;
  if (s[1] == 'O') {
    if (s.size() < 3) return CutShort;
  } else if (s[1] == '[') {
    while (i < s.size() && in(i, 0x30, 0x3F)) ++i;
    while (i < s.size() && in(i, 0x20, 0x2F)) ++i;
    if (i == s.size()) return CutShort;
  } else {
    return 0;
  }
  return in(i, 0x40, 0x7E) ? i + 1 : 0;
}

}  // namespace

void TerminalInputDecoder::defineKey(std::string_view sequence, KeyCode key) {
  if (sequence.size() < 2 || static_cast<unsigned char>(sequence[0]) != Escape)
    return;
  if (keys_.emplace(std::string(sequence), key).second)
    longest_ = std::max(longest_, sequence.size());
}

void TerminalInputDecoder::append(const char* bytes, size_t count) {
  if (at_ == bytes_.size()) {
    bytes_.clear();
    at_ = 0;
  }
  bytes_.append(bytes, count);
}

void TerminalInputDecoder::clear() {
  bytes_.clear();
  at_ = 0;
}

DecodedInput TerminalInputDecoder::next(bool noMoreComing) {
  DecodedInput input;
  std::string_view rest(bytes_);
  rest.remove_prefix(at_);
  if (rest.empty()) return input;
  if (rest.size() >= LongestPending) noMoreComing = true;
  unsigned char first = static_cast<unsigned char>(rest[0]);
  size_t used = 1;
  if (first == Escape) {
    used = decodeEscape(rest, noMoreComing, input);
  } else if (first < 0x80) {
    input.kind = InputKind::Character;
    input.character = first;
  } else {
    std::mbstate_t state{};
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, rest.data(), rest.size(), &state);
    if (n == static_cast<size_t>(-2) && !noMoreComing) {
      used = 0;
    } else if (n == 0 || n > rest.size()) {
      input.kind = InputKind::Dropped;  // invalid, or cut short for good
    } else {
      input.kind = InputKind::Character;
      input.character = static_cast<wint_t>(wc);
      used = n;
    }
  }
  at_ += used;
  return input;
}

size_t TerminalInputDecoder::decodeEscape(std::string_view rest,
                                          bool noMoreComing,
                                          DecodedInput& input) const {
  if (rest.substr(0, MousePrefix.size()) == MousePrefix) {
    size_t i = MousePrefix.size();
    bool wantsMore = true;
    while (wantsMore && i < rest.size())
      wantsMore = input.report.take(static_cast<unsigned char>(rest[i++]));
    if (wantsMore && !noMoreComing) return 0;
    input.kind = InputKind::Mouse;
    return i;
  }
  for (size_t n = 2; n <= rest.size() && n <= longest_; ++n) {
    auto found = keys_.find(rest.substr(0, n));
    if (found == keys_.end()) continue;
    input.kind = found->second != 0 ? InputKind::Key : InputKind::Dropped;
    input.key = found->second;
    return n;
  }
  // More bytes could still make a key sequence or the mouse prefix.
  auto after = keys_.lower_bound(rest);
  bool mayGrow = (after != keys_.end() &&
                  after->first.compare(0, rest.size(), rest) == 0) ||
                 MousePrefix.substr(0, rest.size()) == rest;
  if (mayGrow && !noMoreComing) return 0;
  size_t sequence = controlSequenceLength(rest);
  if (sequence == CutShort && !noMoreComing) return 0;
  if (sequence != CutShort && sequence != 0) {
    input.kind = InputKind::Dropped;
    return sequence;
  }
  input.kind = InputKind::Character;
  input.character = Escape;
  return 1;
}
