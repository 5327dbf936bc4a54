// The collection file and the program's one line buffer.  The file is read
// through an own buffered reader: fgets-like lines of at most 199 bytes (a
// longer line arrives in pieces; line ends are kept), exact byte offsets, and
// seeks inside the buffered window served without reading again.  Read errors
// and a file truncated while open end like end of file, and so does a file
// that changed since it was indexed (see guard()).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/file_stamp.h"

// A line buffer: at most 199 bytes of a line and the terminator.
inline constexpr size_t LineBufferSize = 200;
// Bytes read from the file at a time.
inline constexpr size_t DefaultWindowCapacity = size_t{64} << 10;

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

  // Read-only, and only a regular file; false (nothing changed, errno set:
  // NotARegularFile of console/files.h for another kind of file) when it
  // cannot be opened.
  bool open(const char* path);
  bool isOpen() const { return fd >= 0; }
  void close();  // back to a default, closed reader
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
  int32_t tell() const;    // the byte offset; INT32_MAX beyond it
  int64_t offset() const;  // the byte offset, unclamped
  void seek(int32_t offset);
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
};

// The open collection and its name as given (shown by the list and printed
// in output headers).  Empty name: no collection chosen.
extern LineReader CollectionFile;
extern std::string CollectionFileName;

// Reads the next line of the CollectionFile into line (LineBufferSize
// bytes); the byte count, 0 at end of file.
size_t readCollectionLine(char* line);
// Closes the collection file and forgets its name.
void resetCollectionFile();
