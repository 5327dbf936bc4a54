/*
 * Gives the fuzz targets a fresh program state per input, a collection held in memory and a way to
 * outlive the program's own exits. beginInput has to come before openCollectionBytes, because it
 * resets the state in which the collection is opened; endInput undoes both. Backend and MemoryFile
 * are shared by these calls, so inputs run one at a time.
 */
#include "tests/fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "console/backend.h"
#include "console/scripted.h"
#include "tests/support/harness.h"

namespace {
std::unique_ptr<ScriptedBackend> Backend;
// The writable descriptor of the in-memory file opened last, or -1.
int MemoryFile = -1;

void closeMemoryFile() {
  if (MemoryFile >= 0) ::close(MemoryFile);
  MemoryFile = -1;
}
}  // namespace

void beginInput(size_t budget) {
  // Detached first, because the assignment to Backend below destroys a previous backend the
  // console may still point to.
  console_set_backend(nullptr);
  resetTestState();
  resetAllocationBudget(budget);
  Backend = std::make_unique<ScriptedBackend>();
  Backend->keys({Key::Enter, Key::Enter, Key::Enter});
  console_set_backend(Backend.get());
}

void endInput() {
  console_set_backend(nullptr);
  resetTestState();
  Backend.reset();
  closeMemoryFile();
}

bool openCollectionBytes(const uint8_t* data, size_t size, size_t window) {
  closeMemoryFile();
  int fd = memfd_create("collection", MFD_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += size_t(n);
  }
  // Opening through /proc gives the reader its own offset, starting at 0; that of fd stands after
  // the last byte written.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  testCollection().file.windowCapacity = window;
  bool opened = testCollection().file.open(path);
  // The reader holds its own descriptor of the same file; this one stays
  // for truncateCollection.
  MemoryFile = fd;
  return opened;
}

void truncateCollection(size_t size) {
  if (MemoryFile >= 0 && ::ftruncate(MemoryFile, off_t(size)) != 0)
    fuzzFailure("cannot truncate the in-memory file");
}

// Exceptions other than these two pass through to the caller.
bool runGuarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProcessEnded&) {
    return false;
  } catch (const ScriptExhausted&) {
    return false;
  }
  return true;
}

const std::string& scratchDirectory() {
  static const std::string dir = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("cuisinor-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    // Cleans up at normal exit; std::abort in fuzzFailure skips static destructors, so a failed
    // run leaves its directory behind.
    static struct Remover {
      std::filesystem::path path;
      ~Remover() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    } remover{p};
    return p.string();
  }();
  return dir;
}

void fuzzFailure(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}
