// The collection file reader.  The file is read in windows of
// windowCapacity bytes with pread(2); window[0] holds the byte at file offset
// windowStart and `position` is the read position inside the window, so the
// stream position is windowStart + position at all times.  A seek that lands
// inside the window only moves `position`; any other seek drops the window
// and reads again from a little before the target (aligned down, so that
// the readers' short seeks backwards usually stay inside the new window).
//
// The file is never mapped: a read that fails or returns nothing, for
// instance because another program truncated the file, simply ends the
// stream like end of file.
#include "collection/collection_file.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char LineBuffer[LineBufferSize];
LineReader CollectionFile;
std::string CollectionFileName;

namespace {
// Seeks outside the window start reading at a multiple of this.
constexpr int64_t SeekAlignment = 4096;

constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t LineFeeds = 0x0A0A0A0A0A0A0A0AULL;

// Eight bytes from p, the first of them in the lowest bits.
uint64_t loadWord(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// 0x80 in every byte of x that is zero, 0 in the others (exact: no carry
// crosses from one byte into the next).
uint64_t zeroBytes(uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); }

bool hasPrefix(const unsigned char* line, const char* prefix) {
  return line[0] == static_cast<unsigned char>(prefix[0]) &&
         line[1] == static_cast<unsigned char>(prefix[1]) &&
         line[2] == static_cast<unsigned char>(prefix[2]);
}
}  // namespace

bool LineReader::open(const char* path) {
  int handle = ::open(path, O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  struct stat info;
  if (::fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(handle);
    return false;
  }
  // A file already open is given up only now; the window size and the hook
  // chosen for the next file stay.
  if (isOpen()) {
    size_t capacity = windowCapacity;
    void (*hook)(const LineReader&) = fillHook;
    close();
    windowCapacity = capacity;
    fillHook = hook;
  }
  fd = handle;
  device = info.st_dev;
  inode = info.st_ino;
  if (windowCapacity == 0) windowCapacity = DefaultWindowCapacity;
  window = new unsigned char[windowCapacity];
  windowStart = 0;
  windowLength = 0;
  position = 0;
  atEnd = false;
  sequentialOffset = 0;
  return true;
}

void LineReader::close() {
  if (fd >= 0) ::close(fd);
  delete[] window;
  *this = LineReader();
}

bool LineReader::fill(int64_t from) {
  windowStart = from;
  windowLength = 0;
  position = 0;
  if (fd < 0) return false;
  if (fillHook) fillHook(*this);
  ssize_t got;
  do {
    got = ::pread(fd, window, windowCapacity, from);
  } while (got < 0 && errno == EINTR);
  // A pipe cannot be read at an offset, but it can be read on in order.
  if (got < 0 && errno == ESPIPE && from == sequentialOffset) {
    do {
      got = ::read(fd, window, windowCapacity);
    } while (got < 0 && errno == EINTR);
    if (got > 0) sequentialOffset += got;
  }
  ++fileReads;
  if (got <= 0) {
    atEnd = true;
    return false;
  }
  windowLength = size_t(got);
  atEnd = false;
  return true;
}

size_t LineReader::readLine(char* dest, size_t capacity) {
  if (capacity == 0) return 0;
  size_t room = capacity - 1;
  size_t n = 0;
  while (n < room) {
    if (position >= windowLength &&
        !fill(windowStart + int64_t(windowLength)))
      break;
    const unsigned char* from = window + position;
    size_t take = windowLength - position;
    if (take > room - n) take = room - n;
    const void* lineFeed = std::memchr(from, '\n', take);
    if (lineFeed) take = size_t(static_cast<const unsigned char*>(lineFeed) - from) + 1;
    std::memcpy(dest + n, from, take);
    n += take;
    position += take;
    if (lineFeed) break;
  }
  dest[n] = 0;
  return n;
}

bool LineReader::skipInWindow(size_t piece, const char* a, const char* b) {
  const unsigned char* w = window;
  const size_t end = windowLength;
  // Every place tested below has at least eight bytes and a prefix after it
  // inside the window; near the end of the window the caller takes over.
  constexpr size_t Room = 8 + 3;
  size_t start = position;  // start of the current line
  auto wanted = [&](size_t at) { return hasPrefix(w + at, a) || hasPrefix(w + at, b); };
  if (end < start + Room) return false;
  if (wanted(start)) return true;
  size_t i = start;
  while (end - i >= Room) {
    uint64_t lineFeeds = zeroBytes(loadWord(w + i) ^ LineFeeds);
    bool cut = false;
    while (lineFeeds) {
      size_t next = i + size_t(std::countr_zero(lineFeeds)) / 8 + 1;
      if (next - start > piece) {
        cut = true;  // the line ends in a piece of `piece` bytes first
        break;
      }
      start = next;
      if (wanted(start)) {
        position = start;
        return true;
      }
      lineFeeds &= lineFeeds - 1;
    }
    if (!cut) {
      i += 8;
      cut = i - start >= piece;
    }
    if (cut) {
      start += piece;
      i = start;
      if (wanted(start)) {
        position = start;
        return true;
      }
    }
  }
  position = start;
  return false;
}

size_t LineReader::readLineStartingWith(char* dest, size_t capacity, const char* a, const char* b) {
  if (capacity < 2) return readLine(dest, capacity);
  for (;;) {
    if (skipInWindow(capacity - 1, a, b)) return readLine(dest, capacity);
    size_t n = readLine(dest, capacity);
    if (n == 0) return 0;
    const auto* line = reinterpret_cast<const unsigned char*>(dest);
    // A NUL ends dest early; the prefixes hold none, so no test reads past it.
    if (hasPrefix(line, a) || hasPrefix(line, b)) return n;
  }
}

int64_t LineReader::offset() const { return windowStart + int64_t(position); }

int32_t LineReader::tell() const {
  int64_t at = offset();
  return at > INT32_MAX ? INT32_MAX : int32_t(at);
}

void LineReader::seek(int32_t target) {
  if (target < 0) return;  // as a failed fseek: the position stays
  int64_t at = target;
  if (at >= windowStart && at <= windowStart + int64_t(windowLength)) {
    position = size_t(at - windowStart);
    return;
  }
  int64_t from = at - at % SeekAlignment;
  if (fill(from) && at - from <= int64_t(windowLength)) {
    position = size_t(at - from);
    return;
  }
  // Beyond the end of the file: reads give end of file, tell() the target.
  windowStart = at;
  windowLength = 0;
  position = 0;
}

size_t readCollectionLine() {
  return CollectionFile.readLine(LineBuffer, LineBufferSize);
}
