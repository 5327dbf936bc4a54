// What tells one state of a file from another: which file it is (device
// and inode), its size, its modification time and its change time, each to
// the nanosecond, and its link count.  The modification time can be set
// back (touch -d), the change time cannot: a file rewritten in place with
// its old size and its old modification time still has a new change time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  nlink_t links = 0;

  bool operator==(const FileStamp&) const = default;
  bool sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  // Whether `now` differs from this state only as a link made or removed
  // changes a file (its link count, and so its change time): the bytes are
  // those of this state.
  bool onlyLinksChanged(const FileStamp& now) const {
    return sameFile(now) && size == now.size && modifiedNs == now.modifiedNs &&
           links != now.links;
  }
};

inline int64_t nanosecondsOf(const struct timespec& time) {
  return int64_t(time.tv_sec) * 1000000000 + int64_t(time.tv_nsec);
}

inline FileStamp stampOf(const struct stat& info) {
  return FileStamp{info.st_dev,
                   info.st_ino,
                   info.st_size,
                   nanosecondsOf(info.st_mtim),
                   nanosecondsOf(info.st_ctim),
                   info.st_nlink};
}
