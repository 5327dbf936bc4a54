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
