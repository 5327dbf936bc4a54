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
  const int rows = scr_rows();
  int col = field[1] - 1, row = field[2] - 1;
  bool onPage = col >= 0 && col < ScreenColumns && row >= 0 && row < rows;
  col = std::clamp(col, 0, ScreenColumns - 1);
  row = std::clamp(row, 0, rows - 1);
  if (b & 32) {
    if (onPage)
      ms_report(static_cast<int16_t>(col), static_cast<int16_t>(row), -1,
                false);
    return;
  }
  int button = (b & 3) == 0 ? 0 : (b & 3) == 2 ? 1 : -1;
  if (button >= 0 && (onPage || final == 'm'))
    ms_report(static_cast<int16_t>(col), static_cast<int16_t>(row),
              static_cast<int16_t>(button), final == 'M');
}
