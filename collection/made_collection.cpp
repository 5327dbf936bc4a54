/*
 * Turns generated text into an open LineReader by way of a nameless file, and sums up the state of
 * source paths. The stamp hashes path names and stat data, not file contents, while identitiesOf
 * pairs device and inode.
 */
#include "collection/made_collection.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "collection/collection_file.h"

namespace {

// A file without a name for the made text: an anonymous memory file, else
// an unlinked file in the temporary directory.
int makeHiddenFile(const std::string& temporaryDirectory) {
  int fd = ::memfd_create("cuisinor-collection", MFD_CLOEXEC);
  if (fd >= 0) return fd;
  for (const std::string& where : {temporaryDirectory, std::string("/tmp")}) {
    if (where.empty()) continue;
    fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  return -1;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void mix(uint64_t& hash, uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
}

void stampOne(const std::filesystem::path& path, uint64_t& hash, int depth) {
  struct stat info;
  mix(hash, std::hash<std::string>{}(path.string()));
  if (::stat(path.c_str(), &info) != 0) {
    // A path that stat cannot reach still counts, so a source that vanishes or comes back alters
    // the stamp.
    mix(hash, 0xDEAD);
    return;
  }
  mix(hash, uint64_t(info.st_mode));
  mix(hash, uint64_t(info.st_ino));
  mix(hash, uint64_t(info.st_size));
  mix(hash, uint64_t(info.st_mtim.tv_sec));
  mix(hash, uint64_t(info.st_mtim.tv_nsec));
  mix(hash, uint64_t(info.st_ctim.tv_sec));
  mix(hash, uint64_t(info.st_ctim.tv_nsec));
  // stat follows links, so a link back to a parent directory could recurse without end; entries at
  // depth 33 are still mixed in but no longer listed.
  if (!S_ISDIR(info.st_mode) || depth > 32) return;
  std::error_code error;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(path, error))
    entries.push_back(entry.path());
  // Directory order is unspecified and mix depends on order, so unsorted entries could change the
  // stamp of an unchanged tree.
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries) stampOne(entry, hash, depth + 1);
}

}  // namespace

bool openMadeText(LineReader& into, const std::string& text,
                  const std::string& temporaryDirectory) {
  int fd = makeHiddenFile(temporaryDirectory);
  if (fd < 0) return false;
  if (!writeAll(fd, text)) {
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  // The reader opens the file by its descriptor's name, as it opens any
  // regular file; this descriptor is not needed after that.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  // A separate reader is opened first, so that on failure into still holds its old file.
  LineReader reader;
  reader.windowCapacity = into.windowCapacity;
  reader.fillHook = into.fillHook;
  // The file has no name, so fd must stay open until the reader holds its own descriptor.
  const bool opened = reader.open(path);
  int error = errno;
  ::close(fd);
  if (!opened) {
    errno = error;
    return false;
  }
  // The assignment below overwrites the old descriptor without closing it.
  if (into.isOpen()) into.close();
  into = reader;
  return true;
}

std::vector<MadeFrom::FileIdentity> identitiesOf(
    const std::vector<std::string>& paths) {
  std::vector<MadeFrom::FileIdentity> identities;
  for (const std::string& path : paths) {
    struct stat info;
    // A path that cannot be examined is left out, so the result may be shorter than paths.
    if (::stat(path.c_str(), &info) == 0)
      identities.push_back({info.st_dev, info.st_ino});
  }
  return identities;
}

uint64_t stampOfPaths(const std::vector<std::string>& paths) {
  uint64_t hash = 0;
  for (const std::string& path : paths) stampOne(path, hash, 0);
  return hash;
}
