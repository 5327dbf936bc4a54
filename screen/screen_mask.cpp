// The screen mask.
//
// A mask file is a 10-byte header and a run-length-packed body of at most
// 8000 bytes that decodes to 4000 bytes: 2000 characters of the 80 x 25
// cells in row-major order, then their 2000 attributes.  The loader
// interleaves the two planes into a ScreenImage (character, attribute per
// cell) and copies it to page 0, fitted to the page's rows: on a taller page
// the mask's last row, the status row, is the page's last row, and the rows
// above it beyond the mask's working area are blank.
#include "screen/screen_mask.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "collection/allocator.h"
#include "console/environment.h"
#include "console/files.h"
#include "console/mouse.h"
#include "console/process.h"
#include "console/video.h"
#include "console/visible_text.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"

namespace {

constexpr size_t HeaderBytes = 10;
constexpr size_t PackedBytes = 8000;
constexpr size_t CellCount = 2000;

struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using Buffer = std::unique_ptr<uint8_t[], FreeDeleter>;

// A work buffer of the loader.  It is taken from the same budget as the
// collection tables (without being charged to it, as it lives only during
// the load), so that a starved budget is met here as it is met there.
Buffer workBuffer(size_t size) {
  if (size > freeMemory()) return nullptr;
  return Buffer(static_cast<uint8_t*>(std::malloc(size)));
}

}  // namespace

int loadScreenMask(SettingsState& settings) {
  scr_get_mode();
  if (VideoState.mode == 7) settings.colourScreen = 0;
  bool colour = settings.colourScreen != 0;
  ScreenAttributes.titleAttribute = colour ? 0xE0 : 0x70;
  ScreenAttributes.statusAttribute = colour ? 0x5E : 0x70;
  MouseDriver.viewerPointer.cursorMask = colour ? 0x0E0F : 0x0F0F;
  if (settings.outputStyle != OutputStyle::Text)
    settings.outputStyle =
        colour ? OutputStyle::Colour : OutputStyle::Monochrome;
  scr_set_blink(0);

  const std::string& dataDirectory = settings.dataDirectory;
  std::string path =
      dataFilePath(dataDirectory, colour ? "CUISINOR.EGA" : "CUISINOR.HRC");
  // A regular file only: a FIFO or a device in its place must not hang the
  // start.
  FILE* file = openRegularStream(path.c_str());
  if (!file) {
    int error = errno;
    std::fputs("\nError opening screen mask\n", stdout);
    reportDataFileError(path, error, dataDirectory);
    endProcess(1);
  }
  Buffer packed = workBuffer(PackedBytes);
  if (!packed) {
    std::fclose(file);
    return 1;
  }
  // The body is read over the header, from the start of the buffer.
  readOrDie(packed.get(), HeaderBytes, file, path.c_str(), dataDirectory);
  size_t packedLength =
      readOrDie(packed.get(), PackedBytes, file, path.c_str(), dataDirectory);
  std::fclose(file);

  Buffer decoded = workBuffer(ScreenImageBytes);
  if (!decoded) return 1;
  // Cells that a short body leaves undecoded stay blank.
  std::memset(decoded.get(), 0, ScreenImageBytes);
  unpackRuns(packed.get(), packedLength, decoded.get(), ScreenImageBytes);
  packed.reset();

  Buffer image = workBuffer(ScreenImageBytes);
  if (!image) return 1;
  for (size_t i = 0; i < CellCount; ++i) {
    image[2 * i] = decoded[i];
    image[2 * i + 1] = decoded[CellCount + i];
  }
  scr_restore_image(0, image.get(), ScreenRows);
  return 0;
}

size_t unpackRuns(const uint8_t* packed, size_t packedLength,
                  uint8_t* destination, size_t count) {
  size_t in = 0;
  size_t out = 0;
  while (out < count && in < packedLength) {
    uint8_t control = packed[in++];
    if (control < 0x80) {
      // A repeat run: the next byte, control times.
      if (in >= packedLength) break;
      uint8_t value = packed[in++];
      size_t n = std::min<size_t>(control, count - out);
      std::memset(destination + out, value, n);
      out += n;
    } else {
      // A literal run of 256 - control bytes.
      size_t n = 256 - size_t(control);
      n = std::min(n, packedLength - in);
      n = std::min(n, count - out);
      std::memcpy(destination + out, packed + in, n);
      in += 256 - size_t(control);
      out += n;
    }
  }
  return out;
}

size_t readOrDie(void* buffer, size_t size, FILE* stream, const char* path,
                 const std::string& dataDirectory) {
  errno = 0;
  size_t got = std::fread(buffer, 1, size, stream);
  if (std::ferror(stream)) {
    int error = errno != 0 ? errno : EIO;
    std::fputs("\nError reading data\n", stdout);
    if (path) reportDataFileError(path, error, dataDirectory);
    endProcess(1);
  }
  return got;
}

void reportDataFileError(const std::string& path, int error,
                         const std::string& dataDirectory) {
  std::fflush(stdout);
  std::fprintf(stderr, "cuisinor: %s: %s\n", shownValue(path, 200).c_str(),
               fileErrorText(error));
  std::fprintf(stderr, "cuisinor: data files are looked for in %s\n",
               visibleText(dataFilePlaces(dataDirectory)).c_str());
}
