// The link between the console library and its back end.
#include "console/backend.h"

#include <chrono>

#include "console/mouse.h"
#include "console/video.h"

ConsoleLinkState ConsoleLink;

namespace {

constexpr int64_t TickIntervalMs = 50;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void console_set_backend(ConsoleBackend* backend) {
  // The back end is stored without taking ownership: a caller that destroys it must install
  // another or nullptr first, since later calls go through this pointer.
  ConsoleLink.backend = backend;
  ConsoleLink.lastPresentMs = 0;
  if (!backend) return;
  // Any answer but 7 counts as colour. The equipment bits 0x0030 are compared first, so that a
  // matching adapter keeps the contents of video memory.
  uint8_t mode = backend->adapterMode() == 7 ? 7 : 3;
  uint16_t equipment = mode == 7 ? 0x0030 : 0x0020;
  if ((VideoHardware.equipment & 0x0030) != equipment) resetVideo(mode);
  console_set_page_rows(backend->pageRows());
}

void console_set_page_rows(int16_t rows) {
  int16_t before = scr_rows();
  scr_set_rows(rows);
  // The count in force is compared, not the one asked for: with 25 rows, a terminal of 20 leaves
  // 25 and the presets stay put.
  if (scr_rows() != before) ms_follow_page(before);
}

ConsoleBackend* console_backend() { return ConsoleLink.backend; }

void console_tick() {
  if (!ConsoleLink.backend) return;
  if (nowMs() - ConsoleLink.lastPresentMs >= TickIntervalMs) console_present();
}

void console_present() {
  if (!ConsoleLink.backend) return;
  ConsoleLink.backend->present();
  // Stamped after drawing and before the hook, so that the 50 ms exclude the drawing time and a
  // console_tick inside the hook seldom draws again.
  ConsoleLink.lastPresentMs = nowMs();
  if (ConsoleLink.whileBusy) ConsoleLink.whileBusy();
}

void console_release() {
  if (ConsoleLink.backend) ConsoleLink.backend->release();
}
