// The scripted back end: every wait for input runs the next event of the
// script; an empty script ends the test's run with ScriptExhausted.
#include "console/scripted.h"

#include "console/mouse.h"
#include "console/video.h"

namespace {

bool onScreen(int16_t col, int16_t row) {
  return col >= 0 && col < ScreenColumns && row >= 0 && row < scr_rows();
}

// A cell is two bytes, the character and then its attribute, so column 5 of row 2 starts at 2 *
// RowBytes + 10. Nothing is checked here; callers ask onScreen first.
const uint8_t* cell(int16_t col, int16_t row) {
  return activeSegment() + row * RowBytes + col * 2;
}

char shown(uint8_t ch) { return static_cast<char>(ch == 0 ? ' ' : ch); }

}  // namespace

ScriptedBackend::ScriptedBackend(uint8_t mode, bool mouse, int16_t rows)
    : mode_(mode), mouse_(mouse), rows_(rows) {}

ScriptedBackend& ScriptedBackend::key(KeyCode key) {
  // A negative key queues two bytes in this one event. Key 0 or one beyond 255 either way queues
  // nothing, yet still uses up a wait.
  events_.push_back([key] { kbd_push_key(key); });
  return *this;
}

ScriptedBackend& ScriptedBackend::keys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) key(k);
  return *this;
}

ScriptedBackend& ScriptedBackend::text(const std::string& typed) {
  // Going through unsigned char keeps bytes above 127 positive; a negative value would be queued
  // as an extended key.
  for (unsigned char c : typed) key(static_cast<KeyCode>(c));
  return *this;
}

ScriptedBackend& ScriptedBackend::click(int16_t col, int16_t row,
                                        int16_t button) {
  return clicks(col, row, 1, button);
}

ScriptedBackend& ScriptedBackend::press(int16_t col, int16_t row,
                                        int16_t button) {
  events_.push_back([=] { ms_report(col, row, button, true); });
  return *this;
}

ScriptedBackend& ScriptedBackend::release(int16_t col, int16_t row,
                                          int16_t button) {
  events_.push_back([=] { ms_report(col, row, button, false); });
  return *this;
}

ScriptedBackend& ScriptedBackend::clicks(int16_t col, int16_t row, int n,
                                         int16_t button) {
  // All n clicks happen within one wait, so the press counter can reach n before the program looks
  // at it.
  events_.push_back([=] {
    for (int i = 0; i < n; ++i) {
      ms_report(col, row, button, true);
      ms_report(col, row, button, false);
    }
  });
  return *this;
}

ScriptedBackend& ScriptedBackend::move(int16_t col, int16_t row) {
  // Button -1 is neither left nor right, so ms_report moves the pointer and counts no press.
  events_.push_back([=] { ms_report(col, row, -1, false); });
  return *this;
}

ScriptedBackend& ScriptedBackend::wheel(int16_t notches) {
  events_.push_back([=] { ms_report_wheel(notches); });
  return *this;
}

ScriptedBackend& ScriptedBackend::resize(int16_t rows) {
  // The event holds this object's address, so the back end must stay in place until the event has
  // run.
  events_.push_back([this, rows] {
    rows_ = rows;
    console_set_page_rows(rows);
  });
  return *this;
}

ScriptedBackend& ScriptedBackend::then(std::function<void()> check) {
  events_.push_back(std::move(check));
  return *this;
}

ScriptedBackend& ScriptedBackend::standIn(StandIn run) {
  standIn_ = std::move(run);
  return *this;
}

ForegroundRun ScriptedBackend::runForeground(const ForegroundProgram& program) {
  programsRun_.push_back(program);
  ++givenUp_;
  // If the run throws, takenBack_ stays one behind givenUp_.
  ForegroundRun run = standIn_ ? standIn_(program) : runAndWait(program);
  ++takenBack_;
  return run;
}

void ScriptedBackend::waitInput(int timeoutMs) {
  // Recorded before the check for an empty script, so the wait that ends the run is listed too.
  waitTimeouts_.push_back(timeoutMs);
  if (events_.empty()) throw ScriptExhausted();
  // Taken off the queue before it runs, so an event that throws is not repeated and one that waits
  // itself gets the next.
  std::function<void()> event = std::move(events_.front());
  events_.pop_front();
  event();
}

std::string ScriptedBackend::rowRaw(int16_t r) {
  return cells(0, r, ScreenColumns);
}

std::string ScriptedBackend::row(int16_t r) {
  std::string text = rowRaw(r);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScriptedBackend::cells(int16_t col, int16_t row, int16_t count) {
  std::string text;
  // Stops at the first cell off the page: asking for 10 cells from column 75 of an 80-column row
  // gives 5.
  for (int16_t c = col; c < col + count && onScreen(c, row); ++c)
    text += shown(cell(c, row)[0]);
  return text;
}

uint8_t ScriptedBackend::charAt(int16_t col, int16_t row) {
  return onScreen(col, row) ? cell(col, row)[0] : 0;
}

uint8_t ScriptedBackend::attrAt(int16_t col, int16_t row) {
  return onScreen(col, row) ? cell(col, row)[1] : 0;
}

std::string ScriptedBackend::screenText() {
  std::string text;
  for (int16_t r = 0; r < scr_rows(); ++r) text += row(r) + "\n";
  return text;
}
