// The back end for tests: no terminal.  A test queues keys, clicks and
// checkpoints; each wait for input delivers the next queued event.  When the
// script is used up and the program waits for input again, the wait throws
// ScriptExhausted, so a test never hangs.  Video memory is read back as text.
// A program run in the foreground is really run (without a terminal), or
// replaced by a stand-in that the test gives; the back end counts how often
// the terminal was given up and taken back.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/keyboard.h"

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted input exhausted") {}
};

class ScriptedBackend : public ConsoleBackend {
 public:
  // rows: the height of the terminal it stands for (the page's rows).
  explicit ScriptedBackend(uint8_t mode = 3, bool mouse = true,
                           int16_t rows = 25);

  // Script: each call appends one event.
  ScriptedBackend& key(KeyCode key);
  ScriptedBackend& keys(std::initializer_list<KeyCode> keys);
  ScriptedBackend& text(const std::string& typed);  // one key per byte
  // A press (and its release) of button 0 (left) or 1 (right) at a cell.
  ScriptedBackend& click(int16_t col, int16_t row, int16_t button = 0);
  // A press alone, and a release alone, each in a wait of its own: a
  // terminal often delivers the release of a click after its press has
  // been acted on.
  ScriptedBackend& press(int16_t col, int16_t row, int16_t button = 0);
  ScriptedBackend& release(int16_t col, int16_t row, int16_t button = 0);
  // Several presses delivered in one wait, as between two polls.
  ScriptedBackend& clicks(int16_t col, int16_t row, int n, int16_t button = 0);
  ScriptedBackend& move(int16_t col, int16_t row);
  // Wheel notches (positive towards the user) in one wait.
  ScriptedBackend& wheel(int16_t notches);
  // The terminal resized to rows rows, as a wait of the terminal back end
  // delivers it: the page takes the new height, and the wait returns.
  ScriptedBackend& resize(int16_t rows);
  // Runs a function at this point of the script (to look at the screen).
  ScriptedBackend& then(std::function<void()> check);

  // Video memory of page 0 of the active segment as text: characters as
  // CP437 bytes (0x00 shown as a blank), one row without its trailing blanks;
  // the screen's rows are the page's rows now.
  static std::string row(int16_t r);
  static std::string rowRaw(int16_t r);  // all 80 bytes
  static std::string cells(int16_t col, int16_t row, int16_t count);
  static uint8_t charAt(int16_t col, int16_t row);
  static uint8_t attrAt(int16_t col, int16_t row);
  static std::string screenText();  // every row, '\n' after each

  // Runs in place of every program run in the foreground (nullptr: run
  // the program itself).  While it runs, terminalGivenUp() is true.
  using StandIn = std::function<ForegroundRun(const ForegroundProgram&)>;
  ScriptedBackend& standIn(StandIn run);

  int bells() const { return bellCount_; }
  // The time each wait for input was given, in order (-1: no end).
  const std::vector<int>& waitTimeouts() const { return waitTimeouts_; }
  int presents() const { return presentCount_; }
  bool released() const { return released_; }
  bool mouseEnabled() const { return mouseEnabled_; }
  size_t pending() const { return events_.size(); }
  // How often the terminal was given up for a program and taken back, and
  // whether it is given up now; the programs run, in order.
  int terminalGivenUpCount() const { return givenUp_; }
  int terminalTakenBackCount() const { return takenBack_; }
  bool terminalGivenUp() const { return givenUp_ > takenBack_; }
  const std::vector<ForegroundProgram>& programsRun() const {
    return programsRun_;
  }

  uint8_t adapterMode() override { return mode_; }
  bool mouseAvailable() override { return mouse_; }
  int16_t pageRows() override { return rows_; }
  void enableMouse() override { mouseEnabled_ = true; }
  void present() override { ++presentCount_; }
  void waitInput(int timeoutMs) override;
  void bell() override { ++bellCount_; }
  ForegroundRun runForeground(const ForegroundProgram& program) override;
  void release() override { released_ = true; }

 private:
  std::deque<std::function<void()>> events_;
  uint8_t mode_;
  bool mouse_;
  int16_t rows_;
  bool mouseEnabled_ = false;
  bool released_ = false;
  int bellCount_ = 0;
  int presentCount_ = 0;
  int givenUp_ = 0;
  int takenBack_ = 0;
  StandIn standIn_;
  std::vector<ForegroundProgram> programsRun_;
  std::vector<int> waitTimeouts_;
};
