// The collection file and the program's one line buffer.  The file is read
// through an own buffered reader: fgets-like lines of at most 199 bytes (a
// longer line arrives in pieces; line ends are kept), exact byte offsets, and
// seeks inside the buffered window served without reading again.  Lines are
// handed out as views into the window, copied only where one crosses the
// window's end.  Read errors and a file truncated while open end like end of
// file, and so does a file that changed since it was indexed (see guard()).
#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/file_stamp.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A line buffer: at most 199 bytes of a line and the terminator.
inline constexpr size_t LineBufferSize = 200;
// Bytes read from the file at a time.
inline constexpr size_t DefaultWindowCapacity = size_t{64} << 10;
// Bytes after the end of a LineView that may be read: vector code looks at
// whole blocks and drops what lies past the line.
inline constexpr size_t LineViewSlack = 64;

// A line as the reader cut it, where it lies in the reader's memory: valid
// until the reader next reads the file (fileReads changes), at the latest
// until the next line is taken that crosses the window's end.  length counts
// every byte of the line as read, its line feed and any NUL bytes included;
// 0 at end of file.  Not NUL-terminated; LineViewSlack bytes after it can be
// read.  marked is false only when the reader marks bytes (LineReader::marks)
// and none of the line's bytes is marked.
//
// In a UTF-8 collection (LineReader::utf8) a line is handed out as code
// page 437 cells (collection/utf8_cells.h), at most 199 of them, never
// cutting a character or its transliteration; bytes is then the number of
// the file's bytes it stands for (length everywhere else).
struct LineView {
  const char* text = nullptr;
  size_t length = 0;
  bool marked = true;
  size_t bytes = 0;
};

// The cells of the lines of a UTF-8 collection that hold other characters
// than ASCII, kept while the reader holds its window, and where the cells
// of the last one begin in the file.
struct DecodedLines;
struct Utf8Check;

// Bytes a reader can mark while it looks for line ends, so that every line
// it hands out tells whether it holds any: each byte below `below`, the two
// bytes of `single`, and a byte of `doubled` followed by the same byte.
struct ByteMarks {
  unsigned char below;
  char single[2];
  char doubled[3];
};

// How a collection's bytes are read: as the scan finds (UTF-8 when the
// file is valid UTF-8 with a character beyond ASCII, else code page 437),
// or as the user says.
enum class CollectionEncoding : uint8_t { Detect, Cp437, Utf8, Latin1 };

// Plain data without a destructor: assigning one reader to another hands
// the open file over, and the one assigned from is then dropped, not closed.
struct LineReader {
  int fd = -1;
  dev_t device = 0;  // identity of the open file, to refuse it as output
  ino_t inode = 0;
  unsigned char* window = nullptr;  // buffered bytes of the file
  size_t windowCapacity = 0;  // 0: DefaultWindowCapacity; set before open()
  int64_t windowStart = 0;    // file offset of window[0]
  size_t windowLength = 0;
  size_t position = 0;  // read position inside the window
  bool atEnd = false;
  size_t fileReads = 0;          // reads of the file so far (tests count them)
  int64_t sequentialOffset = 0;  // how far a pipe has been read
  // Called at each read of the file, before it (tests look at the screen as
  // it stands when a given part of the file has been used).
  void (*fillHook)(const LineReader& reader) = nullptr;
  // The state of the file when it was indexed.  While guarded, a read that
  // finds the file in another state gives end of file and sets `changed`:
  // nothing is ever read at offsets that belong to another version.
  FileStamp indexed{};
  bool guarded = false;
  bool changed = false;
  // The bytes to mark, or none.
  const ByteMarks* marks = nullptr;
  // The line feeds and the marked bytes of the window's 64-byte blocks,
  // found block by block as lines are taken from them: bit k of block b
  // stands for window[64 * b + k].  Blocks blocksFirst to blocksReady - 1
  // are known, while fileReads is blocksRead and marks is blocksMarked.
  uint64_t* lineFeeds = nullptr;  // windowCapacity / 64 + 1 blocks each
  uint64_t* blockMarks = nullptr;
  size_t blocksFirst = 0;
  size_t blocksReady = 0;
  size_t blocksRead = SIZE_MAX;
  const ByteMarks* blocksMarked = nullptr;
  // A line that crosses the window's end, put together.
  unsigned char carry[LineBufferSize + LineViewSlack] = {};
  // The collection is UTF-8: lines are handed out as cells.
  bool utf8 = false;
  // The collection is Latin-1 (latin1Character): lines are handed out as
  // cells, each byte from 0x80 up the cells of its character.
  bool latin1 = false;
  DecodedLines* decoded = nullptr;
  // While set, every window read is fed to it, as long as the reads follow
  // each other through the file (the scan tells the kind of the file).
  Utf8Check* checking = nullptr;
  int64_t checkedUpTo = 0;
  // Where the line readLineStartingWith found began.
  int64_t lastLineStart = 0;

  // Read-only, and only a regular file; false (nothing changed, errno set:
  // NotARegularFile of console/files.h for another kind of file) when it
  // cannot be opened.
  bool open(const char* path);
  bool isOpen() const { return fd >= 0; }
  void close();  // back to a default, closed reader
  // The next line, up to and including its line feed, at most `limit` bytes
  // (1 to LineBufferSize - 1), as a view; length 0 at end of file.
  LineView nextLine(size_t limit = LineBufferSize - 1) {
    if (!utf8 && !latin1) return nextByteLine(limit);
    // In a UTF-8 or Latin-1 collection a line of ASCII only is its own
    // cells (the start of a UTF-8 file may hold a byte-order mark).
    const int64_t start = offset();
    const LineView line = nextByteLine(limit);
    if (line.length == 0 || ((start != 0 || latin1) && !holdsHighByte(line)))
      return line;
    return decodeLine(line, start, limit);
  }
  // Whether a line holds a byte from 0x80 up (the slack after it is read
  // too, and not counted).
  static bool holdsHighByte(const LineView& line) {
#if defined(__SSE2__)
    for (size_t i = 0; i < line.length; i += 16) {
      unsigned high = unsigned(_mm_movemask_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + i))));
      if (line.length - i < 16) high &= (1u << (line.length - i)) - 1;
      if (high != 0) return true;
    }
    return false;
#else
    for (size_t i = 0; i < line.length; ++i)
      if (static_cast<unsigned char>(line.text[i]) >= 0x80) return true;
    return false;
#endif
  }
  // The next line as bytes, whatever the collection's kind.
  LineView nextByteLine(size_t limit = LineBufferSize - 1) {
    // The usual line: inside the window, in blocks already looked at.
    if (blocksRead == fileReads && blocksMarked == marks &&
        limit < LineBufferSize) {
      const size_t from = position;
      const size_t stop =
          windowLength - from > limit ? from + limit : windowLength;
      size_t at = from / 64;
      size_t skip = from % 64;
      uint64_t marked = 0;
      while (at < blocksReady && at >= blocksFirst && 64 * at < stop) {
        const uint64_t ahead = lineFeeds[at] >> skip;
        const uint64_t hits = blockMarks[at] >> skip;
        if (ahead != 0) {
          const size_t last = size_t(std::countr_zero(ahead));
          const size_t end = 64 * at + skip + last;
          if (end >= stop) break;
          marked |= hits & ((uint64_t{2} << last) - 1);
          position = end + 1;
          return {reinterpret_cast<const char*>(window) + from, end + 1 - from,
                  marks == nullptr || marked != 0, end + 1 - from};
        }
        marked |= hits;
        ++at;
        skip = 0;
      }
    }
    return nextLineAnyhow(limit);
  }
  LineView nextLineAnyhow(size_t limit);
  // nextLine in a UTF-8 or Latin-1 collection, for the line just taken as
  // bytes from file offset start: its cells.
  LineView decodeLine(const LineView& bytes, int64_t start, size_t limit);
  // For the line handed out last, which began at file offset lineStart:
  // the file offset of its cell `cell` (lineStart + cell unless it was
  // decoded), or -1 where the cells of one character go on (no line may be
  // cut there).
  int64_t offsetOfCell(int64_t lineStart, size_t cell) const;
  // Reads the next line into dest (capacity bytes, at least 2): up to and
  // including its line feed, at most capacity - 1 bytes, NUL-terminated.
  // Returns the number of bytes read (which may count NUL bytes inside the
  // line), 0 at end of file.
  size_t readLine(char* dest, size_t capacity = LineBufferSize);
  // Reads on to the next line, cut as readLine cuts them, that begins with
  // the three bytes of a or of b, and reads it into dest as readLine does;
  // the lines before it are passed over without being copied.  0 at end of
  // file.
  size_t readLineStartingWith(char* dest, size_t capacity, const char* a,
                              const char* b);
  // The byte offset; INT32_MAX beyond it.
  int32_t tell() const {
    const int64_t at = offset();
    return at > INT32_MAX ? INT32_MAX : int32_t(at);
  }
  // The byte offset, unclamped.
  int64_t offset() const { return windowStart + int64_t(position); }
  void seek(int32_t target) {
    // Inside the window only the position moves.
    if (target >= windowStart &&
        target <= windowStart + int64_t(windowLength)) {
      position = size_t(target - windowStart);
      return;
    }
    seekOutside(target);
  }
  void seekOutside(int32_t target);
  // Reads the window anew from file offset `from`; false at end of file or
  // on a read error.
  bool fill(int64_t from);
  // Moves the position over lines (of at most `piece` bytes) inside the
  // window to the first that begins with a or b: true when found, false
  // near the end of the window, with the position at a line start.
  bool skipInWindow(size_t piece, const char* a, const char* b);
  // The file as it is now becomes the guarded state (a regular file only;
  // other files are not guarded).  The window of a regular file is
  // dropped, so that nothing read before counts; the position stays.
  void guard();
  // Whether the file is still in its guarded state (always, unguarded);
  // sets `changed` when it is not.
  bool unchanged();
  // The window index of the first line feed in [from, end), or end; marked
  // is set when a byte from `from` up to it (or to end) is marked.
  size_t findLineFeed(size_t from, size_t end, bool& marked);
  // Makes block `at` of the window known.
  void lookAtBlock(size_t at);
};
