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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

LineReader CollectionFile;
std::string CollectionFileName;

namespace {
// Seeks outside the window start reading at a multiple of this.
constexpr int64_t SeekAlignment = 4096;

bool hasPrefix(const unsigned char* line, const char* prefix) {
  return line[0] == static_cast<unsigned char>(prefix[0]) &&
         line[1] == static_cast<unsigned char>(prefix[1]) &&
         line[2] == static_cast<unsigned char>(prefix[2]);
}

// Candidates for line starts are examined sixteen at a time.  For the
// block at p, bit k of `starts` says that p[k - 1] is a line feed (so p + k
// starts a line), and bit k of `maybe` that such a line may begin with
// prefix a or b (it has their second and third byte; the caller tests the
// whole prefix).  Reads p[-1] to p[17].
constexpr size_t Block = 16;

#if defined(__SSE2__)
void blockMasks(const unsigned char* p, const char* a, const char* b,
                unsigned& starts, unsigned& maybe) {
  auto load = [](const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  };
  auto same = [](__m128i x, char c) {
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(c));
  };
  __m128i lineFeed = same(load(p - 1), '\n');
  __m128i second = load(p + 1), third = load(p + 2);
  __m128i pairs =
      _mm_or_si128(_mm_and_si128(same(second, a[1]), same(third, a[2])),
                   _mm_and_si128(same(second, b[1]), same(third, b[2])));
  starts = unsigned(_mm_movemask_epi8(lineFeed));
  maybe = unsigned(_mm_movemask_epi8(_mm_and_si128(lineFeed, pairs)));
}
#else
void blockMasks(const unsigned char* p, const char* a, const char* b,
                unsigned& starts, unsigned& maybe) {
  starts = maybe = 0;
  for (size_t k = 0; k < Block; ++k) {
    if (p[int(k) - 1] != '\n') continue;
    starts |= 1u << k;
    if (hasPrefix(p + k, a) || hasPrefix(p + k, b)) maybe |= 1u << k;
  }
}
#endif

// Bit k set where p[k] is a line feed, for the 64 bytes from p.
#if defined(__SSE2__)
uint64_t lineFeedMask(const unsigned char* p) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    mask |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lineFeed))))
            << (16 * k);
  }
  return mask;
}
#else
uint64_t lineFeedMask(const unsigned char* p) {
  uint64_t mask = 0;
  for (int k = 0; k < 64; ++k)
    if (p[k] == '\n') mask |= uint64_t{1} << k;
  return mask;
}
#endif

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
  window = new unsigned char[windowCapacity + LineViewSlack]();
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

size_t LineReader::findLineFeed(size_t from, size_t end) {
  while (from < end) {
    const size_t block = from & ~size_t{63};
    if (block != lineFeedBlock || lineFeedReads != fileReads) {
      lineFeeds = lineFeedMask(window + block);
      lineFeedBlock = block;
      lineFeedReads = fileReads;
    }
    const uint64_t ahead = lineFeeds >> (from - block);
    if (ahead != 0) {
      const size_t at = from + size_t(std::countr_zero(ahead));
      return at < end ? at : end;
    }
    from = block + 64;
  }
  return end;
}

LineView LineReader::nextLineAnyhow(size_t limit) {
  if (limit == 0) return {};
  if (limit > LineBufferSize - 1) limit = LineBufferSize - 1;
  if (position >= windowLength && !fill(windowStart + int64_t(windowLength)))
    return {};
  // Most lines lie inside the window and are handed out where they are.
  const size_t from = position;
  size_t end = windowLength - from > limit ? from + limit : windowLength;
  size_t at = findLineFeed(from, end);
  if (at < end || end - from == limit) {
    position = at < end ? at + 1 : end;
    return {reinterpret_cast<const char*>(window) + from, position - from};
  }
  // The line goes on past the window's end: put it together in carry.
  size_t n = 0;
  for (;;) {
    const size_t take = at < end ? at + 1 - position : end - position;
    std::memcpy(carry + n, window + position, take);
    n += take;
    position += take;
    if (at < end || n == limit) break;
    if (!fill(windowStart + int64_t(windowLength))) break;
    end = windowLength > limit - n ? limit - n : windowLength;
    at = findLineFeed(0, end);
  }
  return {reinterpret_cast<const char*>(carry), n};
}

size_t LineReader::readLine(char* dest, size_t capacity) {
  if (capacity == 0) return 0;
  const size_t room = capacity - 1;
  size_t n = 0;
  // A destination larger than a line buffer takes several views.
  while (n < room) {
    const size_t piece = room - n < LineBufferSize ? room - n : LineBufferSize - 1;
    const LineView line = nextLine(piece);
    if (line.length == 0) break;
    std::memcpy(dest + n, line.text, line.length);
    n += line.length;
    if (line.text[line.length - 1] == '\n') break;
  }
  dest[n] = 0;
  return n;
}

bool LineReader::skipInWindow(size_t piece, const char* a, const char* b) {
  const unsigned char* w = window;
  const size_t end = windowLength;
  const size_t first = position;  // a line start
  if (end < first + 3) return false;
  if (hasPrefix(w + first, a) || hasPrefix(w + first, b)) return true;
  // A line may reach `piece` bytes, and be cut, only after this many blocks
  // in a row without a line start; the pieces are then left to readLine.
  const int longLine = int(piece / Block) - 2;
  int blocksWithoutStart = 0;
  // Blocks of candidates from first + 1 on, while a whole block and the
  // bytes around it lie inside the window.
  size_t i = first + 1;
  for (; i + Block + 2 <= end && blocksWithoutStart < longLine; i += Block) {
    unsigned starts, maybe;
    blockMasks(w + i, a, b, starts, maybe);
    for (; maybe; maybe &= maybe - 1) {
      size_t at = i + size_t(std::countr_zero(maybe));
      if (hasPrefix(w + at, a) || hasPrefix(w + at, b)) {
        position = at;
        return true;
      }
    }
    blocksWithoutStart = starts ? 0 : blocksWithoutStart + 1;
  }
  // Back to the last line start passed, none of them wanted.
  size_t lineStart = i - 1;
  while (lineStart > first && w[lineStart - 1] != '\n') --lineStart;
  position = lineStart;
  return false;
}

size_t LineReader::readLineStartingWith(char* dest, size_t capacity,
                                        const char* a, const char* b) {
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

void LineReader::seekOutside(int32_t target) {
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

size_t readCollectionLine(char* line) {
  return CollectionFile.readLine(line, LineBufferSize);
}

void resetCollectionFile() {
  if (CollectionFile.isOpen()) CollectionFile.close();
  CollectionFile = LineReader();
  CollectionFileName.clear();
}
