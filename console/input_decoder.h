// The part of terminal input decoding that needs no terminal: the bytes the
// terminal sends into keys, typed characters and SGR mouse reports, typed
// characters into keyboard bytes, and the body of an SGR mouse report into
// a mouse-driver report.  The terminal back end feeds it what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>

#include "console/keyboard.h"

// The CP437 byte of a typed character, or -1.  The glyphs of the control
// bytes are not taken back: they would arrive as control keys.
int cp437ByteOf(wchar_t wc);

enum class TypedAction { Queued, Interrupt, Suspend };

// Queues the keyboard bytes of one typed character (Backspace 127 or 8 as
// 8, Ctrl+@ as an extended key, other characters as their CP437 byte or
// nothing).  Ctrl+C and Ctrl+Z are not queued: the caller acts on them.
TypedAction decodeTypedCharacter(wint_t wc);

// The rest of an SGR report "\033[<b;x;yM" (press or motion) or "...m"
// (release), taken one character at a time after the "\033[<" prefix.
struct SgrReportReader {
  int field[3] = {0, 0, 0};
  int index = 0;
  wint_t final = 0;
  bool failed = false;

  // Takes the next character; true while the report wants more.
  bool take(wint_t wc);
  // Hands a complete report to the mouse driver (left 0, right 1, the
  // wheel's turns; other buttons are ignored), also one of a cell outside
  // the page (80 columns by the page's rows), which the driver clamps as it
  // clamps every position.
  void deliver() const;
};

// The farthest column or row a report is taken at: its driver units (eight
// a cell) fit a 16-bit position.
inline constexpr int FarthestCell = 4095;

// What one step of decoding gave.
enum class InputKind : uint8_t {
  Incomplete,  // the bytes end inside a sequence or a character
  Key,         // a key of the PC keyboard: key
  Character,   // a typed character: character
  Mouse,       // an SGR mouse report: report (cut short or garbled: failed)
  Dropped,     // a key this program has no use for, or a byte that is no
               // character
};

struct DecodedInput {
  InputKind kind = InputKind::Incomplete;
  KeyCode key = 0;
  wint_t character = 0;
  SgrReportReader report;
};

// The bytes a terminal sends, taken apart as a terminal's key table does.
// At an escape byte: an SGR mouse report ("\033[<"), else the shortest key
// sequence defined that the bytes begin with, else any other complete
// control sequence ("\033[" parameters and a final byte, or "\033O" and
// one byte), which is a key the program does not know, else the escape key
// itself (Alt+x arrives as Esc and x).  Other bytes are characters in the
// multibyte encoding of the locale (LC_CTYPE).
class TerminalInputDecoder {
 public:
  // The key an escape sequence stands for; 0: a key to read and drop.  A
  // sequence keeps the key it was defined with first; sequences that do not
  // start with the escape byte are not looked up.
  void defineKey(std::string_view sequence, KeyCode key);
  void append(const char* bytes, size_t count);
  bool empty() const { return at_ == bytes_.size(); }
  size_t pending() const { return bytes_.size() - at_; }  // bytes not taken
  // Takes the next input from the front of the bytes appended.  Nothing is
  // taken (Incomplete) when they end inside something that more bytes could
  // complete, unless `noMoreComing` (the wait for them is over): then what
  // has come is taken as it is.
  DecodedInput next(bool noMoreComing);
  void clear();

 private:
  size_t decodeEscape(std::string_view rest, bool noMoreComing,
                      DecodedInput& input) const;
  std::map<std::string, KeyCode, std::less<>> keys_;
  size_t longest_ = 0;
  std::string bytes_;
  size_t at_ = 0;
};
