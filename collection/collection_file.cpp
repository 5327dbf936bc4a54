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
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "collection/utf8_cells.h"
#include "console/backend.h"
#include "console/files.h"

// The decoded lines of a UTF-8 collection.  Cells are kept in chunks that
// never move, until the reader reads the file again, so that a decoded line
// stays valid as long as a line of the window would.
struct DecodedLines {
  static constexpr size_t ChunkSize = size_t{64} << 10;
  std::vector<std::unique_ptr<char[]>> chunks;
  size_t chunk = 0;         // the chunk being filled
  size_t used = 0;          // its bytes in use
  size_t reads = SIZE_MAX;  // the reader's fileReads they belong to
  // The line handed out last, when it was decoded: where it began, and for
  // each of its cells (and the end) its offset in it, NoCut inside the
  // cells of one character.
  int64_t lastStart = -1;
  std::vector<uint16_t> cellOffsets;
  // A line decoded the quick way keeps no offsets: its bytes (still in the
  // window) are walked again when a cell's offset is asked for.
  const unsigned char* lastBytes = nullptr;
  size_t lastLength = 0;
  size_t lastSkip = 0;
  // Work space of one line: its bytes and cells.
  std::string bytes;
  std::string cells;

  static constexpr uint16_t NoCut = 0xFFFF;

  // Room for a line of n cells and the slack after it, in a chunk.
  char* take(size_t n) {
    const size_t need = n + LineViewSlack;
    if (chunks.empty() || used + need > ChunkSize) {
      if (!chunks.empty()) ++chunk;
      if (chunk == chunks.size())
        chunks.push_back(std::make_unique<char[]>(ChunkSize));
      used = 0;
    }
    char* at = chunks[chunk].get() + used;
    used += need;
    return at;
  }
  void forget() {
    chunk = 0;
    used = 0;
  }
};

namespace {
// Seeks outside the window start reading at a multiple of this.
constexpr int64_t SeekAlignment = 4096;

bool hasPrefix(const unsigned char* line, const char* prefix) {
  return line[0] == static_cast<unsigned char>(prefix[0]) &&
         line[1] == static_cast<unsigned char>(prefix[1]) &&
         line[2] == static_cast<unsigned char>(prefix[2]);
}

// Candidates for line starts are examined 64 at a time.  For the block at
// p: whether a line starts in it (one of p[-1] to p[62] is a line feed),
// and bit k of `maybe` set where p[k - 1] is a line feed and p[k], p[k + 1]
// are the first two bytes of prefix a or b (the caller tests the whole
// prefix).  Reads p[-1] to p[64].
constexpr size_t Block = 64;

#if defined(__SSE2__)
void blockStarts(const unsigned char* p, const char* a, const char* b,
                 bool& anyStart, uint64_t& maybe) {
  auto load = [](const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  };
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i firstA = _mm_set1_epi8(a[0]), firstB = _mm_set1_epi8(b[0]);
  __m128i starts[4], hits[4];
  const __m128i secondA = _mm_set1_epi8(a[1]), secondB = _mm_set1_epi8(b[1]);
  for (int k = 0; k < 4; ++k) {
    starts[k] = _mm_cmpeq_epi8(load(p + 16 * k - 1), lineFeed);
    const __m128i x = load(p + 16 * k), y = load(p + 16 * k + 1);
    const __m128i isA =
        _mm_and_si128(_mm_cmpeq_epi8(x, firstA), _mm_cmpeq_epi8(y, secondA));
    const __m128i isB =
        _mm_and_si128(_mm_cmpeq_epi8(x, firstB), _mm_cmpeq_epi8(y, secondB));
    hits[k] = _mm_and_si128(starts[k], _mm_or_si128(isA, isB));
  }
  const __m128i anyHit = _mm_or_si128(_mm_or_si128(hits[0], hits[1]),
                                      _mm_or_si128(hits[2], hits[3]));
  const __m128i anyLineFeed = _mm_or_si128(_mm_or_si128(starts[0], starts[1]),
                                           _mm_or_si128(starts[2], starts[3]));
  anyStart = _mm_movemask_epi8(anyLineFeed) != 0;
  maybe = 0;
  if (_mm_movemask_epi8(anyHit) == 0) return;
  for (int k = 0; k < 4; ++k)
    maybe |= uint64_t(unsigned(_mm_movemask_epi8(hits[k]))) << (16 * k);
}
#else
void blockStarts(const unsigned char* p, const char* a, const char* b,
                 bool& anyStart, uint64_t& maybe) {
  anyStart = false;
  maybe = 0;
  for (size_t k = 0; k < Block; ++k) {
    if (p[int(k) - 1] != '\n') continue;
    anyStart = true;
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    if ((p[k] == byte(a[0]) && p[k + 1] == byte(a[1])) ||
        (p[k] == byte(b[0]) && p[k + 1] == byte(b[1])))
      maybe |= uint64_t{1} << k;
  }
}
#endif

// Blocks looked at together: the masks of the blocks after the one a line
// needs are found in the same pass.
constexpr size_t BlocksAtOnce = 16;

// For `blocks` blocks of 64 bytes from p: bit k of lineFeeds[b] set where
// p[64 * b + k] is a line feed, and, with marks, bit k of marked[b] where it
// is a marked byte (for a doubled byte this looks at the byte after it, up
// to p[64 * blocks]).
#if defined(__SSE2__)
void blockMasks(const unsigned char* p, size_t blocks, const ByteMarks* marks,
                uint64_t* lineFeeds, uint64_t* marked) {
  auto load = [](const unsigned char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  };
  const __m128i lineFeed = _mm_set1_epi8('\n');
  if (marks == nullptr) {
    for (size_t b = 0; b < blocks; ++b, p += 64) {
      uint64_t feeds = 0;
      for (int k = 0; k < 4; ++k) {
        const __m128i x = load(p + 16 * k);
        feeds |=
            uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lineFeed))))
            << (16 * k);
      }
      lineFeeds[b] = feeds;
      marked[b] = 0;
    }
    return;
  }
  const __m128i top = _mm_set1_epi8(char(marks->below - 1));
  const __m128i single0 = _mm_set1_epi8(marks->single[0]);
  const __m128i single1 = _mm_set1_epi8(marks->single[1]);
  const __m128i doubled0 = _mm_set1_epi8(marks->doubled[0]);
  const __m128i doubled1 = _mm_set1_epi8(marks->doubled[1]);
  const __m128i doubled2 = _mm_set1_epi8(marks->doubled[2]);
  for (size_t b = 0; b < blocks; ++b, p += 64) {
    uint64_t feeds = 0, hits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = load(p + 16 * k);
      const __m128i next = load(p + 16 * k + 1);
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, top), x);
      const __m128i single =
          _mm_or_si128(_mm_cmpeq_epi8(x, single0), _mm_cmpeq_epi8(x, single1));
      const __m128i pairable =
          _mm_or_si128(_mm_cmpeq_epi8(x, doubled0),
                       _mm_or_si128(_mm_cmpeq_epi8(x, doubled1),
                                    _mm_cmpeq_epi8(x, doubled2)));
      const __m128i hit =
          _mm_or_si128(_mm_or_si128(low, single),
                       _mm_and_si128(pairable, _mm_cmpeq_epi8(x, next)));
      feeds |=
          uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lineFeed))))
          << (16 * k);
      hits |= uint64_t(unsigned(_mm_movemask_epi8(hit))) << (16 * k);
    }
    lineFeeds[b] = feeds;
    marked[b] = hits;
  }
}
#else
void blockMasks(const unsigned char* p, size_t blocks, const ByteMarks* marks,
                uint64_t* lineFeeds, uint64_t* marked) {
  for (size_t b = 0; b < blocks; ++b, p += 64) {
    lineFeeds[b] = marked[b] = 0;
    for (int k = 0; k < 64; ++k) {
      const uint64_t bit = uint64_t{1} << k;
      if (p[k] == '\n') lineFeeds[b] |= bit;
      if (marks == nullptr) continue;
      const char c = char(p[k]);
      bool hit =
          p[k] < marks->below || c == marks->single[0] || c == marks->single[1];
      for (char d : marks->doubled) hit = hit || (c == d && p[k + 1] == p[k]);
      if (hit) marked[b] |= bit;
    }
  }
}
#endif

}  // namespace

bool LineReader::open(const char* path) {
  // Only a regular file: a FIFO, a terminal or a device would block the
  // program or feed it without end.  errno tells why on failure.
  int handle = openRegularFile(path);
  if (handle < 0) return false;
  struct stat info;
  if (::fstat(handle, &info) != 0) {
    int error = errno;
    ::close(handle);
    errno = error;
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
  delete[] lineFeeds;
  delete[] blockMarks;
  delete decoded;
  *this = LineReader();
}

// Reads of the file are where the long passes over it (the scan, a search,
// an output run) spend their time, whatever the file holds: each read first
// lets the screen be shown, which acts on the ending signals and on Ctrl+C
// and Ctrl+Z typed meanwhile.  A read cut short by a signal does the same
// before it is tried again, so an ending signal never waits for it.
bool LineReader::fill(int64_t from) {
  windowStart = from;
  windowLength = 0;
  position = 0;
  if (fd < 0) return false;
  if (fillHook) fillHook(*this);
  console_tick();
  ssize_t got;
  for (;;) {
    got = ::pread(fd, window, windowCapacity, from);
    if (got >= 0 || errno != EINTR) break;
    console_present();
  }
  // A pipe cannot be read at an offset, but it can be read on in order.
  if (got < 0 && errno == ESPIPE && from == sequentialOffset) {
    for (;;) {
      got = ::read(fd, window, windowCapacity);
      if (got >= 0 || errno != EINTR) break;
      console_present();
    }
    if (got > 0) sequentialOffset += got;
  }
  ++fileReads;
  // Looked at after the read: bytes read before or during a change are
  // dropped as well.
  if (got > 0 && guarded && !unchanged()) got = 0;
  if (checking && got > 0) {
    // What has not been looked at yet; a gap leaves the file's kind
    // unknown, which counts as not UTF-8.
    if (from > checkedUpTo) {
      checking->valid = false;
    } else if (from + got > checkedUpTo) {
      const size_t seen = size_t(checkedUpTo - from);
      checking->take(window + seen, size_t(got) - seen);
      checkedUpTo = from + got;
    }
  }
  if (got <= 0) {
    atEnd = true;
    return false;
  }
  windowLength = size_t(got);
  atEnd = false;
  return true;
}

void LineReader::lookAtBlock(size_t at) {
  if (lineFeeds == nullptr) {
    const size_t blocks = windowCapacity / 64 + 2;
    lineFeeds = new uint64_t[blocks];
    blockMarks = new uint64_t[blocks];
  }
  // Blocks are found from where reading goes on; a jump over blocks not
  // looked at starts afresh there (the scan, the index and the lists read
  // a line here and there) with that block alone, and reading on takes
  // more blocks at a time the longer it goes on.
  if (blocksRead != fileReads || blocksMarked != marks || at < blocksFirst ||
      at > blocksReady) {
    blocksFirst = blocksReady = at;
    blocksRead = fileReads;
    blocksMarked = marks;
  }
  const size_t known = blocksReady - blocksFirst;
  size_t last = at + 1 + (known < BlocksAtOnce ? known : BlocksAtOnce);
  const size_t held = (windowLength + 63) / 64;
  if (last > held) last = held > at ? held : at + 1;
  blockMasks(window + 64 * blocksReady, last - blocksReady, marks,
             lineFeeds + blocksReady, blockMarks + blocksReady);
  blocksReady = last;
}

size_t LineReader::findLineFeed(size_t from, size_t end, bool& marked) {
  while (from < end) {
    const size_t at = from / 64;
    if (at >= blocksReady || at < blocksFirst || blocksRead != fileReads ||
        blocksMarked != marks)
      lookAtBlock(at);
    const size_t skip = from % 64;
    const uint64_t ahead = lineFeeds[at] >> skip;
    const size_t last =
        ahead != 0 ? from + size_t(std::countr_zero(ahead)) : 64 * at + 63;
    const size_t stop = last < end ? last : end - 1;
    const uint64_t within = (uint64_t{2} << (stop - from)) - 1;
    if ((blockMarks[at] >> skip) & within) marked = true;
    if (ahead != 0 && last < end) return last;
    from = 64 * at + 64;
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
  bool marked = marks == nullptr;
  size_t at = findLineFeed(from, end, marked);
  if (at < end || end - from == limit) {
    position = at < end ? at + 1 : end;
    return {reinterpret_cast<const char*>(window) + from, position - from,
            marked, position - from};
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
    at = findLineFeed(0, end, marked);
  }
  // A doubled byte across the window's end is not seen: such a line counts
  // as marked.
  return {reinterpret_cast<const char*>(carry), n, true, n};
}

size_t LineReader::readLine(char* dest, size_t capacity) {
  if (capacity == 0) return 0;
  const size_t room = capacity - 1;
  size_t n = 0;
  // A destination larger than a line buffer takes several views.
  while (n < room) {
    const size_t piece =
        room - n < LineBufferSize ? room - n : LineBufferSize - 1;
    const LineView line = nextLine(piece);
    if (line.length == 0) break;
    std::memcpy(dest + n, line.text, line.length);
    n += line.length;
    if (line.text[line.length - 1] == '\n') break;
    // A piece cut short ends there: a UTF-8 collection's cells of one
    // character did not fit (bytes always fill a piece but at the end).
    if (line.length < piece) break;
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
  const int longLine = int(piece / Block) - 1;
  int blocksWithoutStart = 0;
  // Blocks of candidates from first + 1 on, while a whole block and the
  // bytes around it lie inside the window.
  size_t i = first + 1;
  for (; i + Block + 2 <= end && blocksWithoutStart < longLine; i += Block) {
    bool anyStart;
    uint64_t maybe;
    blockStarts(w + i, a, b, anyStart, maybe);
    for (; maybe; maybe &= maybe - 1) {
      size_t at = i + size_t(std::countr_zero(maybe));
      if (hasPrefix(w + at, a) || hasPrefix(w + at, b)) {
        position = at;
        return true;
      }
    }
    blocksWithoutStart = anyStart ? 0 : blocksWithoutStart + 1;
  }
  // Back to the last line start passed, none of them wanted.
  size_t lineStart = i - 1;
  while (lineStart > first && w[lineStart - 1] != '\n') --lineStart;
  position = lineStart;
  return false;
}

size_t LineReader::readLineStartingWith(char* dest, size_t capacity,
                                        const char* a, const char* b) {
  if (capacity < 2) {
    lastLineStart = offset();
    return readLine(dest, capacity);
  }
  for (;;) {
    // The pieces of a UTF-8 or Latin-1 collection are its cells': every
    // line is read.
    if (!utf8 && !latin1 && skipInWindow(capacity - 1, a, b)) {
      lastLineStart = offset();
      return readLine(dest, capacity);
    }
    lastLineStart = offset();
    size_t n = readLine(dest, capacity);
    if (n == 0) return 0;
    const auto* line = reinterpret_cast<const unsigned char*>(dest);
    // A NUL ends dest early; the prefixes hold none, so no test reads past it.
    if (hasPrefix(line, a) || hasPrefix(line, b)) return n;
  }
}

namespace {
// The first byte from 0x80 up in [at, end), or end.
const unsigned char* firstHighByte(const unsigned char* at,
                                   const unsigned char* end) {
#if defined(__SSE2__)
  while (end - at >= 16) {
    const int high = _mm_movemask_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (high != 0) return at + std::countr_zero(unsigned(high));
    at += 16;
  }
#endif
  while (at < end && *at < 0x80) ++at;
  return at;
}

// The cells of one character at p (n bytes left), and its byte count: a
// Latin-1 byte, or a UTF-8 sequence, or the byte itself where it is no
// UTF-8 (the file changed since it was told to be UTF-8).
std::string_view charCells(const unsigned char* p, size_t n, size_t& length,
                           bool latin1) {
  if (latin1) {
    length = 1;
    return cellsOfCharacter(latin1Character(p[0]));
  }
  char32_t c;
  length = decodeUtf8(p, n, c);
  if (length == 0) {
    length = 1;
    return std::string_view(reinterpret_cast<const char*>(p), 1);
  }
  return cellsOfCharacter(c);
}

// Decodes bytes[skip..n) into out, ASCII in runs: false when more than
// limit cells would come.
bool decodeInto(const unsigned char* bytes, size_t n, size_t skip, size_t limit,
                char* out, size_t& cells, bool latin1) {
  size_t i = skip, o = 0;
  while (i < n) {
    const unsigned char* high = firstHighByte(bytes + i, bytes + n);
    const size_t run = size_t(high - (bytes + i));
    if (o + run > limit) return false;
    std::memcpy(out + o, bytes + i, run);
    o += run;
    i += run;
    if (i == n) break;
    size_t length;
    const std::string_view more = charCells(bytes + i, n - i, length, latin1);
    if (o + more.size() > limit) return false;
    std::memcpy(out + o, more.data(), more.size());
    o += more.size();
    i += length;
  }
  cells = o;
  return true;
}

// The offset in bytes of cell `cell` of the line decodeInto decoded, or -1
// inside the cells of one character.
int64_t offsetOfCellIn(const unsigned char* bytes, size_t n, size_t skip,
                       size_t cell, bool latin1) {
  size_t i = skip, o = 0;
  while (i < n && o < cell) {
    if (bytes[i] < 0x80) {
      ++i;
      ++o;
      continue;
    }
    size_t length;
    const size_t count = charCells(bytes + i, n - i, length, latin1).size();
    if (o + count > cell) return -1;
    o += count;
    i += length;
  }
  return int64_t(i);
}
}  // namespace

LineView LineReader::decodeLine(const LineView& line, int64_t start,
                                size_t limit) {
  if (limit > LineBufferSize - 1) limit = LineBufferSize - 1;
  if (decoded == nullptr) decoded = new DecodedLines;
  DecodedLines& d = *decoded;
  d.lastStart = -1;
  if (line.length == 0) return line;
  // A line of ASCII only is its own cells, cut where the bytes are.
  const bool byteOrderMark = utf8 && start == 0 && line.length >= 3 &&
                             std::memcmp(line.text, "\xEF\xBB\xBF", 3) == 0;
  const auto* raw = reinterpret_cast<const unsigned char*>(line.text);
  if (!byteOrderMark &&
      firstHighByte(raw, raw + line.length) == raw + line.length)
    return line;

  // The usual line: it ends in the piece and its cells fit.  They are
  // written straight where they stay, and its offsets are found again only
  // if a cut asks for one.
  if (line.text[line.length - 1] == '\n') {
    if (d.reads != fileReads) {
      d.forget();
      d.reads = fileReads;
    }
    const size_t chunk = d.chunk, used = d.used;
    char* text = d.take(limit);
    size_t cells = 0;
    const size_t skip = byteOrderMark ? 3 : 0;
    if (decodeInto(raw, line.length, skip, limit, text, cells, latin1)) {
      d.used -= limit - cells;
      std::memset(text + cells, 0, LineViewSlack);
      d.lastStart = start;
      d.lastBytes = raw;
      d.lastLength = line.length;
      d.lastSkip = skip;
      d.cellOffsets.clear();
      return {text, cells, true, line.length};
    }
    d.chunk = chunk;
    d.used = used;
  }

  // The bytes of the line as far as its cells may reach: pieces are read
  // on while the cells have room and no line feed has come.
  d.bytes.assign(line.text, line.length);
  bool ended = line.text[line.length - 1] == '\n';
  d.cells.clear();
  d.cellOffsets.clear();
  size_t i = byteOrderMark ? 3 : 0;  // the mark itself is not shown
  for (;;) {
    if (i == d.bytes.size() ||
        (!ended && d.bytes.size() - i < 4 &&
         static_cast<unsigned char>(d.bytes[i]) >= 0x80)) {
      if (!ended) {
        const LineView more = nextByteLine(LineBufferSize - 1);
        if (more.length > 0) {
          d.bytes.append(more.text, more.length);
          ended = more.text[more.length - 1] == '\n';
          continue;
        }
        ended = true;
      }
      if (i == d.bytes.size()) break;
    }
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(d.bytes.data()) + i;
    char32_t c = latin1Character(p[0]);
    size_t n = p[0] < 0x80 || latin1 ? 1 : decodeUtf8(p, d.bytes.size() - i, c);
    std::string_view cells;
    if (p[0] < 0x80) {
      // ASCII, control bytes included, is its own cells.
      cells = std::string_view(d.bytes.data() + i, 1);
    } else if (n == 0) {
      // Not UTF-8 after all (the file changed): the byte stands for itself.
      n = 1;
      cells = std::string_view(d.bytes.data() + i, 1);
    } else {
      cells = cellsOfCharacter(c);
    }
    if (d.cells.size() + cells.size() > limit) {
      if (!d.cells.empty()) break;
      cells = cells.substr(0, limit);
    }
    d.cellOffsets.push_back(uint16_t(i));
    for (size_t k = 1; k < cells.size(); ++k)
      d.cellOffsets.push_back(DecodedLines::NoCut);
    d.cells += cells;
    i += n;
    if (p[0] == '\n') break;
    if (d.cells.size() == limit) break;
  }
  d.cellOffsets.push_back(uint16_t(i));
  // The bytes read past the line's last character go back; a window read
  // meanwhile drops the cells of the lines before.
  seek(int32_t(start + int64_t(i)));
  if (d.reads != fileReads) {
    d.forget();
    d.reads = fileReads;
  }
  char* text = d.take(d.cells.size());
  std::memcpy(text, d.cells.data(), d.cells.size());
  std::memset(text + d.cells.size(), 0, LineViewSlack);
  d.lastStart = start;
  d.lastBytes = nullptr;
  return {text, d.cells.size(), true, i};
}

int64_t LineReader::offsetOfCell(int64_t lineStart, size_t cell) const {
  if (decoded == nullptr || decoded->lastStart != lineStart || lineStart < 0)
    return lineStart + int64_t(cell);
  if (decoded->lastBytes != nullptr) {
    const int64_t at = offsetOfCellIn(decoded->lastBytes, decoded->lastLength,
                                      decoded->lastSkip, cell, latin1);
    return at < 0 ? -1 : lineStart + at;
  }
  const std::vector<uint16_t>& offsets = decoded->cellOffsets;
  if (cell >= offsets.size()) return lineStart + int64_t(cell);
  if (offsets[cell] == DecodedLines::NoCut) return -1;
  return lineStart + offsets[cell];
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

void LineReader::guard() {
  struct stat info;
  guarded = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  indexed = guarded ? stampOf(info) : FileStamp{};
  changed = false;
  // A pipe's window cannot be read again, and a pipe is not guarded.
  if (!guarded) return;
  int64_t at = offset();
  windowStart = at;
  windowLength = 0;
  position = 0;
  atEnd = false;
}

bool LineReader::unchanged() {
  if (!guarded) return true;
  struct stat info;
  if (::fstat(fd, &info) == 0) {
    const FileStamp now = stampOf(info);
    if (now == indexed) return true;
    // The name removed or another link made: the same bytes, a state to
    // compare with from now on.
    if (indexed.onlyLinksChanged(now)) {
      indexed = now;
      return true;
    }
  }
  changed = true;
  return false;
}
