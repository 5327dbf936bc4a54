// The help overlay.  Help files are plain text, one screen row a line; as
// many lines are shown as the working area has rows (rows 1 to the row
// above the status row: 23 on a 25-row page), each cut at column 80.  Only what
// is shown is kept: the rest of a long line is read past in pieces of a fixed
// size, so a line of any length costs no memory, and the file must be a regular
// file, so that nothing named in its place can make the program wait.
#include "screen/help.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/backend.h"
#include "console/environment.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/screen_attributes.h"

namespace {
constexpr size_t HelpColumns = 80;

// An open help file read in pieces of a fixed size.
class HelpFile {
 public:
  explicit HelpFile(int fd) : fd_(fd) {}
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
  ~HelpFile() { ::close(fd_); }

  // The next line, its first HelpColumns bytes in shown (the rest read past);
  // false at the end of the file.
  bool readLine(std::string& shown) {
    shown.clear();
    bool any = false;
    for (;;) {
      if (start_ == end_ && !refill()) return any;
      any = true;
      const char* from = piece_ + start_;
      size_t length = end_ - start_;
      const void* found = std::memchr(from, '\n', length);
      size_t taken =
          found ? size_t(static_cast<const char*>(found) - from) : length;
      if (shown.size() < HelpColumns)
        shown.append(from, std::min(taken, HelpColumns - shown.size()));
      start_ += found ? taken + 1 : taken;
      if (found) return true;
    }
  }

 private:
  bool refill() {
    // A long line takes many pieces: the screen is shown meanwhile, which
    // acts on the ending signals and on Ctrl+C.
    console_tick();
    ssize_t got;
    for (;;) {
      got = ::read(fd_, piece_, sizeof piece_);
      if (got >= 0 || errno != EINTR) break;
      console_present();
    }
    start_ = 0;
    end_ = got > 0 ? size_t(got) : 0;
    return end_ > 0;
  }

  int fd_;
  char piece_[16384];
  size_t start_ = 0, end_ = 0;
};

// The text of a help line as shown: up to its first NUL, without trailing
// tabs, line ends and blanks.
void trimHelpLine(std::string& line) {
  line.resize(std::min(line.find('\0'), line.size()));
  size_t end = line.find_last_not_of(" \t\r\n");
  line.resize(end == std::string::npos ? 0 : end + 1);
}

// A press of either button anywhere: a wait for any key or button takes it
// wherever it lands.
bool takePress() { return ms_take_any_press(); }
}  // namespace

void showHelpFile(const std::string& dataDirectory, const char* suffix) {
  std::string path =
      dataFilePath(dataDirectory, (std::string("CUISINOR.H") + suffix).c_str());
  int fd = openRegularFile(path.c_str());
  if (fd < 0) return;
  std::unique_ptr<uint8_t[]> saved;
  // The page is put back as it was; a terminal resized meanwhile gets it
  // fitted to its height, and the screen under the help draws itself anew.
  const int16_t savedRows = scr_rows();
  {
    HelpFile file(fd);
    if (ms_in_use()) ms_show(0);
    saved.reset(new (std::nothrow) uint8_t[size_t(scr_image_bytes())]);
    if (saved) {
      scr_save_page(0, saved.get());
      const int16_t lastRow = int16_t(savedRows - 2);
      scr_scroll_window(0, 1, 79, lastRow, normalAttribute, 0);
      // A long line stays one screen row, cut at column 80; lines beyond
      // the working area are not read.
      std::string line;
      for (int16_t row = 1; row <= lastRow && file.readLine(line); ++row) {
        trimHelpLine(line);
        scr_put_string(0, row, line.c_str(), &normalAttribute, 0);
      }
    }
  }
  if (saved) {
    waitKeyOrClick();
    scr_restore_image(0, saved.get(), savedRows);
  }
  if (ms_in_use()) ms_show(1);
}

void waitKeyOrClick() {
  for (;;) {
    if (ms_in_use() && takePress()) return;
    if (kbd_ready()) {
      kbd_read();
      return;
    }
  }
}
