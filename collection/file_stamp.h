// What tells one state of a file from another: which file it is (device
// and inode), its size, and its modification time to the nanosecond.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;

  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
};

inline FileStamp stampOf(const struct stat& info) {
  return FileStamp{info.st_dev, info.st_ino, info.st_size,
                   int64_t(info.st_mtim.tv_sec) * 1000000000 +
                       int64_t(info.st_mtim.tv_nsec)};
}
