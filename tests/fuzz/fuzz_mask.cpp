// The screen-mask run decoder on arbitrary bodies and counts, with buffers
// of exactly the given sizes, compared with a byte-at-a-time decoding; and
// the mask loader on the same bytes as a mask file.
//
// Input: two bytes of count (little endian, below 8192), then the body.  The
// whole input is also the mask file for the loader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "screen/screen_mask.h"
#include "screen/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

// Runs as the mask format describes them, byte by byte: a repeat run needs
// its value byte, a literal run gives what the body still holds.
std::vector<uint8_t> expectedRuns(const uint8_t* packed, size_t length,
                                  size_t count) {
  std::vector<uint8_t> out;
  size_t in = 0;
  while (out.size() < count && in < length) {
    uint8_t control = packed[in++];
    if (control < 0x80) {
      if (in >= length) break;
      uint8_t value = packed[in++];
      for (int k = 0; k < control && out.size() < count; ++k)
        out.push_back(value);
    } else {
      for (int k = 0; k < 256 - control && in < length; ++k) {
        uint8_t byte = packed[in++];
        if (out.size() < count) out.push_back(byte);
      }
    }
  }
  return out;
}

void checkDecoder(const uint8_t* data, size_t size) {
  if (size < 2) return;
  size_t count = (data[0] | size_t(data[1]) << 8) % 8192;
  size_t length = size - 2;
  // Exact sizes, so that the sanitizer sees any access outside them.
  std::unique_ptr<uint8_t[]> packed(new uint8_t[length ? length : 1]);
  std::copy(data + 2, data + size, packed.get());
  std::unique_ptr<uint8_t[]> destination(new uint8_t[count ? count : 1]);
  size_t produced = unpackRuns(packed.get(), length, destination.get(), count);
  std::vector<uint8_t> expected = expectedRuns(packed.get(), length, count);
  if (produced != expected.size())
    fuzzFailure("decoder produced " + std::to_string(produced) +
                " bytes, expected " + std::to_string(expected.size()));
  for (size_t i = 0; i < produced; ++i)
    if (destination[i] != expected[i])
      fuzzFailure("decoded byte " + std::to_string(i));
}

void checkLoader(const uint8_t* data, size_t size) {
  std::string path = scratchDirectory() + "/CUISINOR.EGA";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  beginInput(size_t{64} << 20);
  testProgram().settings.dataDirectory = scratchDirectory();
  int result = -1;
  bool done =
      runGuarded([&] { result = loadScreenMask(testProgram().settings); });
  if (!done || result != 0) fuzzFailure("the mask loader failed");
  const size_t header = 10, body = 8000, cells = 2000;
  size_t length = size > header ? std::min(size - header, body) : 0;
  std::vector<uint8_t> image =
      expectedRuns(data + (size > header ? header : size), length, 2 * cells);
  image.resize(2 * cells, 0);
  for (size_t i = 0; i < cells; ++i) {
    int16_t col = int16_t(i % 80), row = int16_t(i / 80);
    if (ScriptedBackend::charAt(col, row) != image[i] ||
        ScriptedBackend::attrAt(col, row) != image[cells + i])
      fuzzFailure("mask cell " + std::to_string(i));
  }
  endInput();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkDecoder(data, size);
  checkLoader(data, size);
  return 0;
}
