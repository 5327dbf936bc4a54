// The terminal back end over ncursesw.
//
// Output: page 0 of the active video segment is drawn at the top left of the
// terminal, one cell per screen cell, each byte as its code page 437 glyph
// and each attribute byte mapped to the terminal's colours (or to the
// monochrome adapter's renditions in mode 7).  The page is as tall as the
// terminal (console_set_page_rows, applied while the program waits for
// input); the columns right of the page's 80, and rows below a page that
// is not yet as tall, are blank in the normal attribute.  Only cells that
// differ from what was drawn last are drawn again.  The mouse pointer is an
// overlay and never touches video memory.
//
// Input: keys become DOS keyboard bytes (a character, or 0 and a PC scan
// code); SGR mouse reports (switched on by ms_reset only) become mouse-driver
// reports in cells of the page.
//
// Input is read here, not by ncurses: one read takes all that the terminal
// has sent, and the decoder (console/input_decoder.h) takes it apart with
// the key sequences of the terminfo entry and those terminals are known to
// send.  A sequence cut short waits the escape delay for its rest.
//
// Waiting blocks in poll on standard input and on a pipe that the signal
// handlers write to, so an idle program sleeps in the kernel until input, a
// signal or the end of the wait's time.  The signals that end the program,
// the suspend signal and the window-size signal set flags and wake the
// wait; the flags are acted on by the input wait and before drawing.
// Drawing also reads the input that has come without waiting for more, so
// that Ctrl+C and Ctrl+Z act at once while the program works (it draws at
// least every 50 ms then); other keys and mouse reports wait in the
// keyboard queue and the mouse model.  The terminal is taken over at the
// first drawing and given back by release(), on every way out; the signals
// that end the program from their handler (an abort, a crash, a timer;
// console/fatal_signals.h) have it given back from there.
#define NCURSES_WIDECHAR 1
#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/environment.h"
#include "console/fatal_signals.h"
#include "console/input_decoder.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/video.h"
#include "console/visible_text.h"

// Last: <term.h> names every terminal capability as a macro.
#include <curses.h>
#include <term.h>
#undef bell

namespace {

// ---------------------------------------------------------------------------
// Code page 437

// Outside a UTF-8 locale: the glyph itself where the locale's character set
// has it (ISO-8859-1 has the accented letters, the fractions and the degree
// sign), else the line-drawing character (its ACS letter) where there is
// one, else the nearest ASCII character: accented letters without their
// accents, the Greek letters and signs by their look, one half and one
// quarter as "/" (no one-cell ASCII form tells them apart; "%" would read as
// per cent), the shades and blocks as blanks or "_", "|", "-".
constexpr char AcsFallback[257] =
    "    `  ~                -.+,                                    "
    "                                                                "
    "                            }                   aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnvvwwmmllnnjl0       {             gzy    f~~   0 ";
constexpr char AsciiFallback[257] =
    " oo* ** ooo*****><|!PS_|    L-^v !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEeEooouuyOUc YPfaiounNao?--//!<>                "
    "                            _||-asG SsutFOOd8fen=   ()/~   vn2  ";

// ---------------------------------------------------------------------------
// Keys

struct KeySequence {
  const char* sequence;
  KeyCode key;
};

// Sequences that terminals send for the keys of the PC keyboard, besides
// those of the terminfo entry.
constexpr KeySequence KnownSequences[] = {
    {"\033OP", Key::F1},           {"\033OQ", Key::F2},
    {"\033OR", Key::F3},           {"\033OS", Key::F4},
    {"\033[11~", Key::F1},         {"\033[12~", Key::F2},
    {"\033[13~", Key::F3},         {"\033[14~", Key::F4},
    {"\033[[A", Key::F1},          {"\033[[B", Key::F2},
    {"\033[[C", Key::F3},          {"\033[[D", Key::F4},
    {"\033[[E", Key::F5},          {"\033[15~", Key::F5},
    {"\033[17~", Key::F6},         {"\033[18~", Key::F7},
    {"\033[19~", Key::F8},         {"\033[20~", Key::F9},
    {"\033[21~", Key::F10},        {"\033[1;5P", Key::CtrlF1},
    {"\033[1;5Q", Key::CtrlF2},    {"\033[1;5R", Key::CtrlF3},
    {"\033[1;5S", Key::CtrlF4},    {"\033[15;5~", Key::CtrlF5},
    {"\033[17;5~", Key::CtrlF6},   {"\033[18;5~", Key::CtrlF7},
    {"\033[19;5~", Key::CtrlF8},   {"\033[20;5~", Key::CtrlF9},
    {"\033[21;5~", Key::CtrlF10},  {"\033[1;2P", Key::ShiftF1},
    {"\033[1;2Q", Key::ShiftF2},   {"\033[1;2R", Key::ShiftF3},
    {"\033[1;2S", Key::ShiftF4},   {"\033[15;2~", Key::ShiftF5},
    {"\033[17;2~", Key::ShiftF6},  {"\033[18;2~", Key::ShiftF7},
    {"\033[19;2~", Key::ShiftF8},  {"\033[20;2~", Key::ShiftF9},
    {"\033[21;2~", Key::ShiftF10}, {"\033OH", Key::Home},
    {"\033[H", Key::Home},         {"\033[1~", Key::Home},
    {"\033[7~", Key::Home},        {"\033OF", Key::End},
    {"\033[F", Key::End},          {"\033[4~", Key::End},
    {"\033[8~", Key::End},         {"\033[2~", Key::Ins},
    {"\033[3~", Key::Del},         {"\033[5~", Key::PgUp},
    {"\033[6~", Key::PgDn},        {"\033OA", Key::Up},
    {"\033OB", Key::Down},         {"\033OC", Key::Right},
    {"\033OD", Key::Left},         {"\033[A", Key::Up},
    {"\033[B", Key::Down},         {"\033[C", Key::Right},
    {"\033[D", Key::Left},         {"\033[1;5D", Key::CtrlLeft},
    {"\033[1;5C", Key::CtrlRight}, {"\033Od", Key::CtrlLeft},
    {"\033Oc", Key::CtrlRight},    {"\033[1;5H", Key::CtrlHome},
    {"\033[1;5F", Key::CtrlEnd},   {"\033[5;5~", Key::CtrlPgUp},
    {"\033[6;5~", Key::CtrlPgDn},  {"\033OM", Key::Enter},
};

// The terminfo capabilities of the keys the program uses; the function
// keys kf1-kf34 are added by number.  Every other key capability of the
// entry is a key to read and drop.
constexpr struct {
  const char* name;
  KeyCode key;
} TerminfoKeys[] = {
    {"khome", Key::Home},     {"kcuu1", Key::Up},
    {"kpp", Key::PgUp},       {"kcub1", Key::Left},
    {"kcuf1", Key::Right},    {"kend", Key::End},
    {"kcud1", Key::Down},     {"knp", Key::PgDn},
    {"kich1", Key::Ins},      {"kdch1", Key::Del},
    {"ka1", Key::Home},       {"ka3", Key::PgUp},
    {"kc1", Key::End},        {"kc3", Key::PgDn},
    {"kcbt", Key::ShiftTab},  {"kent", Key::Enter},
    {"kLFT5", Key::CtrlLeft}, {"kRIT5", Key::CtrlRight},
    {"kEND5", Key::CtrlEnd},  {"kNXT5", Key::CtrlPgDn},
    {"kHOM5", Key::CtrlHome}, {"kPRV5", Key::CtrlPgUp},
};

// The key of function key capability kfN, 0 for those the PC has not.
KeyCode functionKey(int n) {
  if (n >= 1 && n <= 10) return KeyCode(Key::F1 - (n - 1));
  if (n == 11) return Key::F11;
  if (n == 12) return Key::F12;
  if (n >= 13 && n <= 22) return KeyCode(Key::ShiftF1 - (n - 13));
  if (n >= 25 && n <= 34) return KeyCode(Key::CtrlF1 - (n - 25));
  return 0;
}

// How long the rest of a key sequence or of a mouse report may take.
constexpr int EscapeDelayMs = 25;

// ---------------------------------------------------------------------------
// Signals

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handlers share with the back end: the flags they set,
// the pipe that wakes the input wait, and what gives the terminal back
// without ncurses.  Process-wide, as signal handlers are.
struct TerminalSignalState {
  // The ending signal that came (0: none), and the suspend and window-size
  // signals, each until it is acted on.
  volatile sig_atomic_t ending = 0;
  volatile sig_atomic_t suspend = 0;
  volatile sig_atomic_t resize = 0;
  // The handlers write a byte into this pipe, whose other end the input
  // wait polls: a signal that comes after the wait has looked at the flags
  // still ends it.  Both ends are non-blocking and closed on exec.
  int wake[2] = {-1, -1};
  // Written by a handler that ends the process (a second ending signal
  // while the program is busy, a crash): enough to give the terminal back
  // without ncurses, set while the terminal is taken.
  char restoreText[256] = {};
  size_t restoreLength = 0;
  struct termios mode {};
  volatile sig_atomic_t restoreValid = 0;
};
TerminalSignalState Signals;

// The wakes that have come are seen: the flags tell what they were for.
void emptySignalWake() {
  char wakes[64];
  while (Signals.wake[0] >= 0 &&
         read(Signals.wake[0], wakes, sizeof wakes) > 0) {
  }
}

void wakeTheWait() {
  if (Signals.wake[1] < 0) return;
  int saved = errno;
  // A full pipe: a wake is due anyway.
  ssize_t ignored = write(Signals.wake[1], "", 1);
  (void)ignored;
  errno = saved;
}

// A signal that ends the program from its handler (a second ending signal,
// a crash, an abort, a timer; console/fatal_signals.h) gives the terminal
// back from here, without ncurses.
void restoreFromSignal() {
  if (!Signals.restoreValid) return;
  ssize_t ignored =
      write(STDOUT_FILENO, Signals.restoreText, Signals.restoreLength);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &Signals.mode);
  Signals.restoreValid = 0;
}

void onEndingSignal(int sig) {
  if (Signals.ending != 0 && Signals.restoreValid) {
    restoreFromSignal();
    if (FatalSignals.hooks.removeTemporary)
      FatalSignals.hooks.removeTemporary();
    _exit(128 + sig);
  }
  Signals.ending = sig;
  wakeTheWait();
}

void onSuspendSignal(int) {
  Signals.suspend = 1;
  wakeTheWait();
}
void onResizeSignal(int) {
  Signals.resize = 1;
  wakeTheWait();
}

void setHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns with EINTR
  sigaction(sig, &action, nullptr);
}

constexpr const char* MouseOn = "\033[?1000h\033[?1003h\033[?1006h";
constexpr const char* MouseOff = "\033[?1006l\033[?1003l\033[?1000l";

void sendRaw(const char* text) {
  if (!text) return;
  std::fflush(stdout);
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

bool validString(const char* s) {
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// A terminfo string as it is sent without tputs: its delays ("$<50>") are
// for tputs alone.
std::string withoutPadding(const char* capability) {
  std::string text;
  for (const char* p = capability; p != nullptr && *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------
// The back end

enum class Palette { Sixteen, Eight, Monochrome };

class TerminalBackend : public ConsoleBackend {
 public:
  TerminalBackend(uint8_t mode, bool mouse, bool noColour, std::string term)
      : adapterMode_(mode),
        mouseAvailable_(mouse),
        noColour_(noColour),
        term_(std::move(term)) {}

  uint8_t adapterMode() override { return adapterMode_; }
  bool mouseAvailable() override { return mouseAvailable_; }
  int16_t pageRows() override;
  void enableMouse() override;
  void present() override;
  void waitInput(int timeoutMs) override;
  void bell() override;
  ForegroundRun runForeground(const ForegroundProgram& program) override;
  void release() override;

 private:
  void takeOver();
  void drawPage();
  void learnLocaleGlyphs();
  void learnKeySequences();
  void actOnSignals();
  void suspend();
  void resize();
  void enterModes();
  void leaveModes();
  void invalidate();
  bool drainInput();
  ssize_t readTerminal();
  bool inputWithin(int ms);
  bool deliverInput();
  void decodeCharacter(wint_t wc);
  void drawNotice();
  bool applyPageRows();
  void drawMargins(int pageRows);
  void drawCell(int row, int col, uint8_t ch, uint8_t attr);
  short pairFor(int fg, int bg);
  void placeCursor();

  uint8_t adapterMode_;
  bool mouseAvailable_;
  bool noColour_;
  std::string term_;  // TERM, for messages
  bool taken_ = false;
  bool released_ = false;
  bool draining_ = false;  // deliverInput is running
  // present() has read input that no wait has returned for yet.
  bool inputDelivered_ = false;
  bool mouseWanted_ = false;
  bool utf8_ = true;
  bool alternateScreen_ = true;
  // Outside a UTF-8 locale, the byte of the locale's character set that
  // shows each glyph from 0x80 up, 0 where it has none.
  unsigned char localeGlyph_[256] = {};
  Palette palette_ = Palette::Monochrome;
  bool pairReady_[256] = {};
  TerminalInputDecoder input_;
  // What the terminal shows: cell value (attribute * 256 + character) per
  // cell of the page, -1 where unknown; whether the cells beside and below
  // the page are blank, and the rows of the page drawn.
  int shown_[MaxScreenRows][ScreenColumns];
  bool marginsShown_ = false;
  int shownRows_ = -1;
  int shownCursor_ = -1;  // row, column and shape of the cursor shown
  int shownMode_ = -1;
  int shownBlink_ = -1;
  bool noticeShown_ = false;
  int cursorVisible_ = -1;  // as last given to curs_set
  int cursorShape_ = -1;    // DECSCUSR value last sent
  const char* setShape_ = nullptr;
  const char* resetShape_ = nullptr;
  struct sigaction previous_[4] = {};
  struct sigaction previousSuspend_ = {};
  struct sigaction previousResize_ = {};
};

// The back end of the process, made by createTerminalBackend (there is one
// terminal to a process); the exit handler gives it back.
std::optional<TerminalBackend> TheTerminal;

void releaseAtExit() {
  if (TheTerminal) TheTerminal->release();
}

void TerminalBackend::takeOver() {
  if (taken_ || released_) return;
  // Only the character type follows the environment: numbers and collation
  // of the rest of the program stay in the C locale.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!utf8_) learnLocaleGlyphs();

  tcgetattr(STDIN_FILENO, &Signals.mode);
  // Installed before ncurses starts, so that it keeps its own handlers out.
  for (int i = 0; i < 4; ++i) {
    sigaction(EndingSignals[i], nullptr, &previous_[i]);
    setHandler(EndingSignals[i], onEndingSignal);
  }
  sigaction(SIGTSTP, nullptr, &previousSuspend_);
  sigaction(SIGWINCH, nullptr, &previousResize_);
  if (Signals.wake[0] < 0 && pipe2(Signals.wake, O_NONBLOCK | O_CLOEXEC) != 0)
    Signals.wake[0] = Signals.wake[1] = -1;  // the wait ends on EINTR alone
  setHandler(SIGTSTP, onSuspendSignal);
  setHandler(SIGWINCH, onResizeSignal);

  if (!newterm(nullptr, stdout, stdin)) {
    std::fprintf(stderr, "cuisinor: TERM=%s: cannot start the terminal\n",
                 shownValue(term_).c_str());
    released_ = true;
    endProcess(1);
  }
  taken_ = true;
  // Once: the terminal is taken over once in the life of the process.
  std::atexit(releaseAtExit);

  raw();
  noecho();
  nonl();

  // Keypad mode makes the keys send what the terminfo entry says (it is
  // sent again whenever the terminal is taken back); ncurses never reads
  // the input, and does not look at it while it draws either.
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  leaveok(stdscr, FALSE);

  palette_ = Palette::Monochrome;
  if (!noColour_ && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
      palette_ = Palette::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      palette_ = Palette::Eight;
  }

  const char* ss = tigetstr(const_cast<char*>("Ss"));
  const char* se = tigetstr(const_cast<char*>("Se"));
  setShape_ = validString(ss) ? ss : nullptr;
  resetShape_ = validString(se) ? se : nullptr;

  // A terminal without an alternate screen (vt100, vt220, ansi) keeps the
  // program's screen when it is given back: it is cleared then.
  const char* smcup = tigetstr(const_cast<char*>("smcup"));
  const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  alternateScreen_ = validString(smcup) && validString(rmcup);

  // What to write if the program cannot give the terminal back itself.
  std::string restore = MouseOff;
  if (alternateScreen_) {
    restore += withoutPadding(rmcup);
  } else {
    const char* clear = tigetstr(const_cast<char*>("clear"));
    const char* move = tigetstr(const_cast<char*>("cup"));
    if (validString(clear)) restore += withoutPadding(clear);
    if (validString(move))
      restore += withoutPadding(tiparm(move, LINES - 1, 0));
  }
  // The keypad back in its normal mode, the cursor's shape back to the
  // terminal's, the cursor shown.
  const char* rmkx = tigetstr(const_cast<char*>("rmkx"));
  if (validString(rmkx)) restore += withoutPadding(rmkx);
  if (resetShape_) restore += withoutPadding(resetShape_);
  restore += "\033[?25h\r\n";
  if (restore.size() < sizeof Signals.restoreText) {
    std::memcpy(Signals.restoreText, restore.data(), restore.size());
    Signals.restoreLength = restore.size();
    Signals.restoreValid = 1;
    FatalSignals.hooks.restoreTerminal = restoreFromSignal;
  }

  learnKeySequences();
  erase();
  invalidate();
  if (mouseWanted_) sendRaw(MouseOn);
  // ncurses writes what it has buffered at every cursor movement until the
  // screen has once been given back and taken again (it takes the screen
  // for a low-level terminfo program until then); after that a drawing
  // goes out in one write, or in a few when it fills ncurses' buffer.
  endwin();
  refresh();
  keypad(stdscr, TRUE);
}

void TerminalBackend::learnLocaleGlyphs() {
  char bytes[MB_LEN_MAX];
  for (int ch = 0x80; ch < 0x100; ++ch) {
    std::mbstate_t state{};
    size_t n = std::wcrtomb(bytes, Cp437Glyphs[ch], &state);
    // One byte of the upper half: the glyph itself (C1 controls and the
    // C locale's stand-ins are not).
    if (n == 1 && static_cast<unsigned char>(bytes[0]) >= 0xA0)
      localeGlyph_[ch] = static_cast<unsigned char>(bytes[0]);
  }
}

void TerminalBackend::learnKeySequences() {
  auto capability = [](const char* name) -> const char* {
    const char* s = tigetstr(const_cast<char*>(name));
    return validString(s) ? s : nullptr;
  };
  // The entry's keys first, then the known sequences, then the entry's
  // other keys, to be dropped: a sequence keeps its first key.
  for (int n = 1; n <= 34; ++n) {
    std::string name = "kf" + std::to_string(n);
    const char* s = capability(name.c_str());
    if (s && functionKey(n) != 0) input_.defineKey(s, functionKey(n));
  }
  for (const auto& k : TerminfoKeys)
    if (const char* s = capability(k.name)) input_.defineKey(s, k.key);
  for (const KeySequence& k : KnownSequences)
    input_.defineKey(k.sequence, k.key);
  // Every key capability ("k..."), the extended ones (kDC5, kUP3 ..)
  // included, but the mouse's: its reports are read as such.
  auto dropKey = [&](const char* name) {
    if (name[0] != 'k' || std::strcmp(name, "kmous") == 0) return;
    if (const char* s = capability(name)) input_.defineKey(s, 0);
  };
  for (int i = 0; strnames[i] != nullptr; ++i) dropKey(strnames[i]);
  const TERMTYPE& type = cur_term->type;
  for (int i = 0; i < type.ext_Strings; ++i)
    dropKey(type.ext_Names[type.ext_Booleans + type.ext_Numbers + i]);
}

// After the terminal was given back: ncurses takes its own modes again but
// the keypad mode, which it leaves to the next read that it never makes.
void TerminalBackend::enterModes() {
  keypad(stdscr, TRUE);
  if (mouseWanted_) sendRaw(MouseOn);
  cursorShape_ = -1;
  cursorVisible_ = -1;
}

void TerminalBackend::leaveModes() {
  if (mouseWanted_) sendRaw(MouseOff);
  if (cursorShape_ >= 0) {
    if (resetShape_)
      sendRaw(resetShape_);
    else if (setShape_)
      sendRaw(tiparm(setShape_, 0));
  }
  curs_set(1);
}

void TerminalBackend::enableMouse() {
  if (mouseWanted_) return;
  mouseWanted_ = true;
  if (taken_) sendRaw(MouseOn);
}

void TerminalBackend::invalidate() {
  for (auto& row : shown_)
    for (int& cell : row) cell = -1;
  shownCursor_ = -1;
  marginsShown_ = false;
}

// The page's rows for a terminal of height by width cells: its height,
// within 25..MaxScreenRows; a terminal too small for the page keeps the page
// as it is (it shows a notice until it is resized).
int16_t pageRowsFor(int height, int width) {
  if (height < ScreenRows || width < ScreenColumns) return scr_rows();
  return static_cast<int16_t>(std::min<int>(height, MaxScreenRows));
}

int16_t TerminalBackend::pageRows() {
  if (taken_) return pageRowsFor(LINES, COLS);
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return scr_rows();
  return pageRowsFor(size.ws_row, size.ws_col);
}

// The page made as tall as the terminal, if it is not; whether it changed.
// Called where the program waits for input: the screens draw themselves
// again in the new size when the wait returns.
bool TerminalBackend::applyPageRows() {
  if (!taken_) return false;
  int16_t rows = pageRowsFor(LINES, COLS);
  if (rows == scr_rows()) return false;
  console_set_page_rows(rows);
  return true;
}

void TerminalBackend::release() {
  if (!taken_) {
    released_ = true;
    return;
  }
  // Without an alternate screen the program's screen would stay: it goes,
  // and endwin leaves the cursor at the bottom left.
  if (!alternateScreen_) {
    erase();
    refresh();
  }
  leaveModes();
  endwin();
  for (int i = 0; i < 4; ++i)
    sigaction(EndingSignals[i], &previous_[i], nullptr);
  sigaction(SIGTSTP, &previousSuspend_, nullptr);
  sigaction(SIGWINCH, &previousResize_, nullptr);
  for (int& end : Signals.wake) {
    if (end >= 0) close(end);
    end = -1;
  }
  Signals.restoreValid = 0;
  FatalSignals.hooks.restoreTerminal = nullptr;
  taken_ = false;
  released_ = true;
}

void TerminalBackend::bell() {
  if (taken_) beep();
}

// The flags set by the signal handlers: end, suspend, or follow the window.
void TerminalBackend::actOnSignals() {
  if (Signals.ending != 0) {
    int sig = Signals.ending;
    release();
    endProcess(128 + sig);
  }
  if (Signals.suspend) {
    Signals.suspend = 0;
    suspend();
  }
  if (Signals.resize) {
    Signals.resize = 0;
    resize();
  }
}

void TerminalBackend::suspend() {
  if (!taken_) return;
  leaveModes();
  endwin();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Continued.
  setHandler(SIGTSTP, onSuspendSignal);
  refresh();
  clearok(curscr, TRUE);
  enterModes();
  resize();
}

// As for a suspend, but the terminal goes to the program until it ends.
// Meanwhile the suspend signal has its disposition from before the
// takeover: a Ctrl+Z in the program stops this process with it, and the
// shell's fg continues both.
ForegroundRun TerminalBackend::runForeground(const ForegroundProgram& program) {
  if (!taken_) return runAndWait(program);
  leaveModes();
  endwin();
  sigaction(SIGTSTP, &previousSuspend_, nullptr);
  ForegroundRun run = runAndWait(program);
  setHandler(SIGTSTP, onSuspendSignal);
  refresh();
  clearok(curscr, TRUE);
  enterModes();
  resize();
  return run;
}

void TerminalBackend::resize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  erase();
  clearok(curscr, TRUE);
  invalidate();
  noticeShown_ = false;
  present();
}

void TerminalBackend::drawNotice() {
  erase();
  static const char notice[] =
      "Please make the window at least 80 columns by 25 rows.";
  mvaddnstr(0, 0, notice, COLS);
  curs_set(0);
  cursorVisible_ = 0;
  refresh();
  noticeShown_ = true;
  invalidate();
}

short TerminalBackend::pairFor(int fg, int bg) {
  static constexpr short AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int index = palette_ == Palette::Sixteen ? bg * 16 + fg : bg * 8 + fg;
  if (index <= 0 || index >= 256 || index >= COLOR_PAIRS) return 0;
  if (!pairReady_[index]) {
    auto colour = [&](int pc) {
      return static_cast<short>(AnsiOfPc[pc & 7] + (pc & 8 ? 8 : 0));
    };
    init_pair(static_cast<short>(index), colour(fg), colour(bg));
    pairReady_[index] = true;
  }
  return static_cast<short>(index);
}

void TerminalBackend::drawCell(int row, int col, uint8_t ch, uint8_t attr) {
  attr_t rendition = A_NORMAL;
  short pair = 0;
  bool blank = ch == 0x00 || ch == 0x20;
  bool blinking = VideoHardware.blink != 0;
  if (VideoHardware.biosMode == 7 || palette_ == Palette::Monochrome) {
    // The monochrome adapter: 0x07 normal, 0x0F bright, 0x70 and every
    // light background reversed (light grey, white, and with blinking off
    // the bright colours; a blue, red or other dark background is not),
    // foreground 1 underlined, black on black invisible.
    int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    bool brightBackground = (attr & 0x80) && !blinking;
    bool light = bg == 7 || (brightBackground && bg != 0);
    if (fg == 0 && bg == 0) {
      blank = true;
    } else if (light) {
      rendition |= A_REVERSE;
    } else if (fg == 1) {
      rendition |= A_UNDERLINE;
    }
    if (attr & 0x08) rendition |= A_BOLD;
    if ((attr & 0x80) && blinking) rendition |= A_BLINK;
  } else {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (attr & 0x80) {
      if (blinking)
        rendition |= A_BLINK;
      else
        bg |= 0x08;
    }
    if (palette_ == Palette::Eight) {
      if (fg & 0x08) rendition |= A_BOLD;
      fg &= 0x07;
      bg &= 0x07;
    }
    if (fg == 0 && bg == 0) {
      // Pair 0 is the terminal's default: black on black is a blank.
      blank = true;
      fg = 7;
    }
    pair = pairFor(fg, bg);
  }
  if (utf8_) {
    wchar_t text[2] = {blank ? L' ' : Cp437Glyphs[ch], L'\0'};
    cchar_t cell;
    setcchar(&cell, text, rendition, pair, nullptr);
    mvadd_wch(row, col, &cell);
  } else {
    chtype c = blank                   ? ' '
               : localeGlyph_[ch] != 0 ? chtype(localeGlyph_[ch])
               : AcsFallback[ch] != ' '
                   ? NCURSES_ACS(AcsFallback[ch])
                   : static_cast<chtype>(
                         static_cast<unsigned char>(AsciiFallback[ch]));
    mvaddch(row, col, c | rendition | COLOR_PAIR(pair));
  }
}

void TerminalBackend::placeCursor() {
  uint8_t start = VideoHardware.cursorStart, end = VideoHardware.cursorEnd;
  bool visible = (start & 0x30) == 0 && start <= end;
  if (cursorVisible_ != (visible ? 1 : 0)) {
    curs_set(visible ? 1 : 0);
    cursorVisible_ = visible ? 1 : 0;
  }
  if (visible && setShape_) {
    // More than half the cell high is a block, else an underline.
    int shape = (end - start + 1) * 2 > end + 1 ? 2 : 4;
    if (shape != cursorShape_) {
      sendRaw(tiparm(setShape_, shape));
      cursorShape_ = shape;
    }
  }
  move(VideoHardware.cursorRow[0], VideoHardware.cursorCol[0]);
}

void TerminalBackend::present() {
  actOnSignals();
  if (released_) return;
  if (!taken_) takeOver();
  drawPage();
  // What the user typed while the program works: Ctrl+C and Ctrl+Z act now
  // (decodeCharacter), the rest is queued for when the program next asks.
  if (drainInput()) inputDelivered_ = true;
}

void TerminalBackend::drawPage() {
  if (LINES < ScreenRows || COLS < ScreenColumns) {
    if (!noticeShown_) drawNotice();
    return;
  }
  const int pageRows = std::min<int>(scr_rows(), LINES);
  if (shownRows_ != scr_rows()) {
    invalidate();
    shownRows_ = scr_rows();
  }
  if (noticeShown_) {
    erase();
    noticeShown_ = false;
  }
  if (shownMode_ != VideoHardware.biosMode ||
      shownBlink_ != VideoHardware.blink) {
    invalidate();
    shownMode_ = VideoHardware.biosMode;
    shownBlink_ = VideoHardware.blink;
  }
  const uint8_t* page = activeSegment();
  bool changed = false;
  int pointerRow = -1, pointerCol = -1;
  if (ms_pointer_visible()) {
    pointerCol = std::clamp(MouseDriver.x / 8, 0, ScreenColumns - 1);
    pointerRow = std::clamp(MouseDriver.y / 8, 0, scr_rows() - 1);
  }
  if (!marginsShown_) {
    drawMargins(pageRows);
    changed = true;
  }
  for (int row = 0; row < pageRows; ++row) {
    for (int col = 0; col < ScreenColumns; ++col) {
      const uint8_t* cell = page + row * RowBytes + col * 2;
      int value = cell[1] << 8 | cell[0];
      if (row == pointerRow && col == pointerCol)
        value = (value & MouseDriver.screenMask) ^ MouseDriver.cursorMask;
      if (shown_[row][col] == value) continue;
      drawCell(row, col, static_cast<uint8_t>(value & 0xFF),
               static_cast<uint8_t>(value >> 8));
      shown_[row][col] = value;
      changed = true;
    }
  }
  // An unchanged screen costs no call into ncurses: a wake-up that changes
  // nothing on it draws nothing.
  int cursor = VideoHardware.cursorRow[0] << 24 |
               VideoHardware.cursorCol[0] << 16 |
               VideoHardware.cursorStart << 8 | VideoHardware.cursorEnd;
  if (!changed && cursor == shownCursor_) return;
  shownCursor_ = cursor;
  placeCursor();
  refresh();
}

// The cells beside the page and below it blank in the normal attribute, as
// the page's own blank cells are.
void TerminalBackend::drawMargins(int pageRows) {
  for (int row = 0; row < LINES; ++row)
    for (int col = row < pageRows ? ScreenColumns : 0; col < COLS; ++col)
      drawCell(row, col, ' ', 0x07);
  marginsShown_ = true;
}

void TerminalBackend::decodeCharacter(wint_t wc) {
  switch (decodeTypedCharacter(wc)) {
    case TypedAction::Interrupt:
      release();
      endProcess(130);
    case TypedAction::Suspend:
      suspend();
      return;
    case TypedAction::Queued:
      return;
  }
}

// One read of what the terminal has sent, into the decoder: the result of
// read() (0 or less: nothing came, the terminal may have gone).
ssize_t TerminalBackend::readTerminal() {
  char bytes[4096];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) input_.append(bytes, static_cast<size_t>(n));
  return n;
}

// Whether input comes within ms (0: has come), read if so.
bool TerminalBackend::inputWithin(int ms) {
  struct pollfd terminal = {STDIN_FILENO, POLLIN, 0};
  return poll(&terminal, 1, ms) > 0 && (terminal.revents & POLLIN) &&
         readTerminal() > 0;
}

// Hands on what the decoder holds: keys to the keyboard queue, reports to
// the mouse driver, Ctrl+C and Ctrl+Z acted on; whether anything was
// taken.  Not again while it runs: a suspend or a resize that it meets
// draws the screen, and the drawing reads no input then.
bool TerminalBackend::deliverInput() {
  if (draining_) return false;
  draining_ = true;
  bool any = false;
  bool noMoreComing = false;
  while (!input_.empty()) {
    DecodedInput in = input_.next(noMoreComing);
    if (in.kind == InputKind::Incomplete) {
      noMoreComing = !inputWithin(EscapeDelayMs);
      continue;
    }
    noMoreComing = false;
    any = true;
    if (in.kind == InputKind::Key)
      kbd_push_key(in.key);
    else if (in.kind == InputKind::Character)
      decodeCharacter(in.character);
    else if (in.kind == InputKind::Mouse)
      in.report.deliver();
  }
  draining_ = false;
  return any;
}

// Reads and hands on everything the terminal has sent, without waiting for
// more; whether anything came.
bool TerminalBackend::drainInput() {
  if (draining_) return false;
  inputWithin(0);
  return deliverInput();
}

void TerminalBackend::waitInput(int timeoutMs) {
  if (released_) return;
  if (!taken_) present();
  int64_t deadline = nowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
  int unreadable = 0;
  for (;;) {
    // Input that a drawing has read (before this wait, or on a resize met
    // here) counts as arrived.
    if (inputDelivered_) {
      inputDelivered_ = false;
      applyPageRows();
      return;
    }
    actOnSignals();
    // A new height is taken while nothing is being drawn; the screen that
    // waits then draws itself anew.
    if (applyPageRows()) return;
    if (inputDelivered_) continue;
    int64_t left = timeoutMs < 0 ? -1 : deadline - nowMs();
    if (timeoutMs >= 0 && left <= 0) return;
    struct pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0},
                                {Signals.wake[0], POLLIN, 0}};
    int ready = poll(watched, Signals.wake[0] >= 0 ? 2 : 1,
                     static_cast<int>(std::min<int64_t>(left, INT_MAX)));
    if (ready == 0) return;  // the time is up
    if (ready < 0 || watched[1].revents != 0) emptySignalWake();
    if (ready < 0 || watched[0].revents == 0) continue;
    if (readTerminal() > 0) {
      if (deliverInput()) {
        applyPageRows();
        return;
      }
      continue;
    }
    // Input that is ready but cannot be read, again and again, means the
    // terminal has gone: end as after a hangup rather than spin.
    if (++unreadable >= 10) Signals.ending = SIGHUP;
  }
}

}  // namespace

ConsoleBackend* createTerminalBackend(const Environment& environment) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "cuisinor: the viewer needs a terminal: standard input and "
                 "output must be one\n");
    return nullptr;
  }
  int error = 0;
  const std::string shownTerm = shownValue(environment.terminalType);
  const char* term = shownTerm.c_str();
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    std::fprintf(stderr,
                 "cuisinor: TERM=%s: unknown terminal type (no terminfo "
                 "entry); the viewer needs a terminal that can address the "
                 "cursor\n",
                 term);
    return nullptr;
  }
  // A terminal that cannot move the cursor (TERM=dumb) cannot show the
  // screen.
  if (!validString(tigetstr(const_cast<char*>("cup")))) {
    del_curterm(cur_term);
    std::fprintf(stderr,
                 "cuisinor: TERM=%s: the terminal cannot address the cursor, "
                 "which the viewer needs\n",
                 term);
    return nullptr;
  }
  const bool noColour = environment.noColour;
  int colours = tigetnum(const_cast<char*>("colors"));
  int pairs = tigetnum(const_cast<char*>("pairs"));
  bool monochrome = noColour || colours < 8 || pairs < 64;
  bool mouse = validString(tigetstr(const_cast<char*>("kmous")));
  del_curterm(cur_term);
  if (!TheTerminal)
    TheTerminal.emplace(monochrome ? 7 : 3, mouse, noColour,
                        environment.terminalType);
  return &*TheTerminal;
}
