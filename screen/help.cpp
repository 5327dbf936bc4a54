// The help overlay.  Help files are plain text, one screen row a line; the
// first 23 lines are shown, each cut at column 80.
#include "screen/help.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"

namespace {
constexpr int16_t HelpRows = 23;
constexpr size_t HelpColumns = 80;

// A press of the left button, else of the right one.
bool takePress() {
  int16_t x, y, status, count;
  ms_press_info(0, &x, &y, &status, &count);
  if (count == 0) ms_press_info(1, &x, &y, &status, &count);
  return count != 0;
}
}  // namespace

void showHelpFile(const char* suffix) {
  std::string path = dataFilePath((std::string("CUISINOR.H") + suffix).c_str());
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return;
  if (Settings.mouse) ms_show(0);
  std::unique_ptr<uint8_t[]> saved(new (std::nothrow)
                                       uint8_t[ScreenImageBytes]);
  if (saved) {
    scr_save_page(0, saved.get());
    scr_scroll_window(0, 1, 79, 23, normalAttribute, 0);
    // Whole lines are read so that a long line stays one screen row; each is
    // cut at column 80, and lines beyond the 23rd are not shown.
    std::string line;
    int16_t row = 1;
    int c = 0;
    while (row <= HelpRows && c != EOF) {
      line.clear();
      while ((c = std::fgetc(file)) != EOF && c != '\n') line += char(c);
      if (c == EOF && line.empty()) break;
      line = line.substr(0, std::min(line.find('\0'), HelpColumns));
      size_t end = line.find_last_not_of(" \t\r\n");
      line.resize(end == std::string::npos ? 0 : end + 1);
      scr_put_string(0, row, line.c_str(), &normalAttribute, 0);
      ++row;
    }
  }
  std::fclose(file);
  if (saved) {
    waitKeyOrClick();
    scr_restore_page(0, saved.get());
  }
  if (Settings.mouse) ms_show(1);
}

void waitKeyOrClick() {
  for (;;) {
    if (Settings.mouse && takePress()) return;
    if (kbd_ready()) {
      kbd_read();
      return;
    }
  }
}
