// The output stream of one run.  Bytes are collected in a large buffer and
// written with write(2).  A regular file is never truncated before the run
// has succeeded: the run writes a temporary file and, at its end, renames
// it over the target when the new file can have everything the old one had
// (its only link, owner, group, mode, extended attributes); otherwise it
// copies the finished temporary file into the target in place, so that the
// target keeps its inode.  A failed run leaves the old file as it was.
// The output path is followed one component at a time from descriptors, so
// that each symbolic link can be judged as the kernel's protected_symlinks
// rule would, and what was checked is what is written.  Pipes, FIFOs and
// devices are written directly.  The print command gets the bytes on its
// standard input; its own output goes to /dev/null.
#include "output/output_stream.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "collection/collection_file.h"
#include "console/backend.h"
#include "console/foreground.h"

extern char** environ;

OutputRunState OutputRun;

void removeActiveTemporary() {
  OutputStream* stream = OutputRun.active;
  if (stream && stream->target == OutputTarget::ReplacedFile &&
      !stream->temporaryName.empty()) {
    ::unlinkat(stream->directory, stream->temporaryName.c_str(), 0);
  }
}

namespace {

void registerActive(OutputStream& stream) {
  if (!OutputRun.exitHandlerInstalled) {
    std::atexit(removeActiveTemporary);
    OutputRun.exitHandlerInstalled = true;
  }
  OutputRun.active = &stream;
}

void ignorePipeSignal(OutputStream& stream) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGPIPE, &ignore, &stream.savedPipeAction) == 0) {
    stream.pipeSignalSaved = true;
  }
}

void restorePipeSignal(OutputStream& stream) {
  if (stream.pipeSignalSaved) {
    sigaction(SIGPIPE, &stream.savedPipeAction, nullptr);
    stream.pipeSignalSaved = false;
  }
}

void startStream(OutputStream& stream, OutputTarget target, int fd) {
  // A pipe or a device is written without blocking (see writeAll).
  if (target == OutputTarget::Direct || target == OutputTarget::Command) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  // A terminal shows the text with its controls neutralised; every other
  // destination gets the bytes as they are.
  stream.terminal = target == OutputTarget::Direct && ::isatty(fd);
  if (stream.terminal) setConversion(stream, false, false, {});
  stream.target = target;
  stream.fd = fd;
  stream.buffer.clear();
  stream.buffer.reserve(OutputBufferSize);
  stream.failed = false;
  stream.error = 0;
  ignorePipeSignal(stream);
  registerActive(stream);
}

void fail(OutputStream& stream, int error) {
  stream.failed = true;
  stream.error = error;
}

// Waits a little for a pipe or device whose reader does not read.  The
// screen is drawn first, which acts on the ending signals and on Ctrl+C and
// Ctrl+Z: a blocking write would leave the program deaf to the keys.
void waitWritable(int fd) {
  console_present();
  struct pollfd out = {fd, POLLOUT, 0};
  ::poll(&out, 1, 50);
}

bool writeAll(OutputStream& stream, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = ::write(stream.fd, bytes, length);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitWritable(stream.fd);
      continue;
    }
    if (written < 0 && errno != EINTR) {
      fail(stream, errno);
      return false;
    }
    if (written < 0 || size_t(written) < length) {
      // Interrupted, or cut short by a signal while a slow reader was not
      // reading: drawing acts on an ending signal, so that the program can
      // still be stopped while its output waits.
      console_present();
      if (written < 0) continue;
    }
    bytes += written;
    length -= size_t(written);
  }
  return true;
}

bool flush(OutputStream& stream) {
  if (stream.failed) {
    stream.buffer.clear();
    return false;
  }
  // A run that writes much and reads little (a recipe of many blank rows)
  // still lets the screen be shown, which acts on the ending signals and on
  // Ctrl+C and Ctrl+Z.
  console_tick();
  const bool written =
      writeAll(stream, stream.buffer.data(), stream.buffer.size());
  stream.buffer.clear();
  return written;
}

// Collects bytes in the buffer, writing it out when it is full.
bool collect(OutputStream& stream, const char* bytes, size_t length) {
  std::string& buffer = stream.buffer;
  if (buffer.size() + length <= OutputBufferSize) {
    buffer.append(bytes, length);
    if (buffer.size() == OutputBufferSize) return flush(stream);
    return true;
  }
  if (!flush(stream)) return false;
  if (length >= OutputBufferSize) return writeAll(stream, bytes, length);
  buffer.append(bytes, length);
  return true;
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Opens a directory to look names up in, without following a final link.
Descriptor openDirectory(int at, const char* name) {
  return Descriptor(
      ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The entry an output path names, reached through its links.
struct OutputEntry {
  Descriptor directory;  // the directory that holds the entry
  std::string name;      // the entry's name in it
  bool exists = false;
  struct stat info = {};  // the entry itself (never a link)
  // An entry behind a link of /proc (/dev/stdout, /dev/fd/N), which names
  // an open file rather than a path: opened for writing by the kernel.
  Descriptor opened;
};

// The kernel follows at most 40 links in one lookup.
constexpr int MaxLinksFollowed = 40;

// The protected_symlinks rule: a link in a sticky, world-writable directory
// is followed only when it belongs to the user or to the directory's owner,
// whoever the user is, so that a link planted in /tmp by another user does
// not send the output onto that user's choice of file.
bool mayFollowLink(const struct stat& directory, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  if ((directory.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) {
    return true;
  }
  return link.st_uid == directory.st_uid;
}

// Puts the components of path in front of those still to be looked up.  A
// trailing "/" becomes a final ".", which asks for a directory.
void pushComponents(std::deque<std::string>& pending, const std::string& path) {
  std::deque<std::string> parts;
  size_t at = 0;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.push_back(".");
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

// False with errno set.
bool failWith(int error) {
  errno = error;
  return false;
}

bool readLink(int directory, const std::string& name, std::string& target) {
  std::vector<char> text(PATH_MAX);
  ssize_t length =
      ::readlinkat(directory, name.c_str(), text.data(), text.size());
  if (length < 0) return false;
  if (length == 0) return failWith(ENOENT);
  if (size_t(length) >= text.size()) return failWith(ENAMETOOLONG);
  target.assign(text.data(), size_t(length));
  return true;
}

bool onProcFileSystem(int directory) {
  struct statfs info;
  return ::fstatfs(directory, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Follows path one component at a time as the kernel would, judging every
// link on the way by mayFollowLink.  False for a path that names a
// directory or that cannot be followed.
bool findOutputEntry(const char* path, OutputEntry& entry) {
  Descriptor directory = openDirectory(AT_FDCWD, path[0] == '/' ? "/" : ".");
  if (!directory) return false;
  std::deque<std::string> pending;
  pushComponents(pending, path);
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    if (part == "." || part == "..") {
      if (last) return failWith(EISDIR);  // a directory
      if (part == "..") {
        directory = openDirectory(directory.get(), "..");
        if (!directory) return false;
      }
      continue;
    }
    struct stat info;
    if (::fstatat(directory.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) !=
        0) {
      if (errno != ENOENT || !last) return false;
      entry.directory = std::move(directory);
      entry.name = part;
      return true;  // a new file
    }
    if (S_ISLNK(info.st_mode)) {
      struct stat holder;
      if (++links > MaxLinksFollowed) return failWith(ELOOP);
      if (::fstat(directory.get(), &holder) != 0) return false;
      // The kernel's own refusal of such a link says EACCES.
      if (!mayFollowLink(holder, info)) return failWith(EACCES);
      if (onProcFileSystem(directory.get())) {
        // Links of /proc name open files, not paths: the kernel follows
        // them.  Such a file is written in place, never replaced.
        if (!last) {
          directory = Descriptor(::openat(directory.get(), part.c_str(),
                                          O_PATH | O_DIRECTORY | O_CLOEXEC));
          if (!directory) return false;
          continue;
        }
        entry.opened =
            Descriptor(::openat(directory.get(), part.c_str(),
                                O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!entry.opened || ::fstat(entry.opened.get(), &entry.info) != 0) {
          return false;
        }
        entry.exists = true;
        return true;
      }
      std::string target;
      if (!readLink(directory.get(), part, target)) return false;
      if (target[0] == '/') {
        directory = openDirectory(AT_FDCWD, "/");
        if (!directory) return false;
      }
      pushComponents(pending, target);
      continue;
    }
    if (last) {
      entry.directory = std::move(directory);
      entry.name = part;
      entry.exists = true;
      entry.info = info;
      return true;
    }
    directory = openDirectory(directory.get(), part.c_str());
    if (!directory) return false;
  }
  return failWith(EISDIR);  // the path named no entry ("/", "a/..")
}

mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Six letters for a temporary name, random where the system gives them.
std::string randomSuffix(int attempt) {
  static const char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = uint64_t(now.tv_nsec) ^ (uint64_t(::getpid()) << 32) ^
                   (uint64_t(attempt) * 0x9E3779B97F4A7C15u);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix += letters[byte % 62];
  return suffix;
}

// The longest part of the target's name that a temporary name repeats, so
// that a temporary file shows whose it is and stays far within NAME_MAX.
constexpr size_t TemporaryNameKept = 32;

// Creates a temporary file in directory, read-write and private, named
// "." + the start of targetName + "." + six random letters.
Descriptor createTemporary(int directory, const std::string& targetName,
                           std::string& name) {
  size_t kept = std::min(targetName.size(), TemporaryNameKept);
  // Not in the middle of a UTF-8 sequence.
  while (kept > 0 && kept < targetName.size() &&
         (static_cast<unsigned char>(targetName[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  std::string start = ".";
  start.append(targetName, 0, kept);
  start += '.';
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = start + randomSuffix(attempt);
    int fd = ::openat(directory, name.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return Descriptor(fd);
    if (errno != EEXIST) break;
  }
  name.clear();
  return Descriptor();
}

// A temporary file without a name in $TMPDIR, else in /tmp, for a target
// whose directory takes no new file: nothing is left behind whatever ends
// the run.
Descriptor createUnnamedTemporary(const std::string& targetName,
                                  const std::string& temporaryDirectory) {
  std::string name;
  const char* places[] = {temporaryDirectory.c_str(), "/tmp"};
  for (const char* where : places) {
    if (where == nullptr || where[0] == '\0') continue;
    Descriptor directory(::open(where, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory) continue;
    Descriptor file = createTemporary(directory.get(), targetName, name);
    if (file) {
      ::unlinkat(directory.get(), name.c_str(), 0);
      return file;
    }
  }
  return Descriptor();
}

// Whether the file carries extended attributes (an access list, a user's
// own attributes) that a new file would not have.  The security label is
// the directory's default and is given to the new file as well.
bool hasExtendedAttributes(int file) {
  ssize_t size = ::flistxattr(file, nullptr, 0);
  if (size <= 0) return false;
  std::vector<char> names(size_t(size) + 1);
  size = ::flistxattr(file, names.data(), names.size() - 1);
  if (size < 0) return true;  // they changed meanwhile; keep them
  for (size_t at = 0; at < size_t(size); at += std::strlen(&names[at]) + 1) {
    if (std::strcmp(&names[at], "security.selinux") != 0) return true;
  }
  return false;
}

// Whether this user may replace the entry of file in directory: a sticky
// directory lets only the file's owner, the directory's owner and root
// remove or replace an entry.
bool mayReplaceEntry(const struct stat& directory, const struct stat& file) {
  if ((directory.st_mode & S_ISVTX) == 0) return true;
  uid_t user = ::geteuid();
  return user == 0 || user == file.st_uid || user == directory.st_uid;
}

// Gives the new file the owner, group and mode of the old one; false when
// any of them cannot be given (another owner, a group the user is not in,
// a set-group-ID bit the system clears).
bool takeOwnerAndMode(int file, const struct stat& old) {
  if (::fchown(file, old.st_uid, old.st_gid) != 0) return false;
  // After the chown, which may clear the set-ID bits.
  if (::fchmod(file, old.st_mode & 07777) != 0) return false;
  struct stat now;
  return ::fstat(file, &now) == 0 && now.st_uid == old.st_uid &&
         now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

bool isProtectedFile(const OutputStream& stream, const struct stat& info) {
  for (const OutputStream::FileIdentity& file : stream.protectedFiles)
    if (info.st_dev == file.device && info.st_ino == file.inode) return true;
  return false;
}

// Writes length bytes at offset, through interruptions; the final copy
// does not stop for signals, which are acted on once it is done.
bool writeAt(int file, const char* bytes, size_t length, off_t offset) {
  while (length > 0) {
    ssize_t written = ::pwrite(file, bytes, length, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= size_t(written);
    offset += written;
  }
  return true;
}

// Makes sure that size bytes of the target can be written before any is:
// within the file-size limit, with the blocks reserved where the file system
// allows, else with the free space compared with what the file would grow
// by.
bool reserveSpace(int target, off_t size) {
  if (size == 0) return true;
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY && uint64_t(size) > limit.rlim_cur) {
    errno = EFBIG;  // the writes past the limit would fail
    return false;
  }
  if (::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return true;
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return false;
  struct stat info;
  struct statvfs space;
  if (::fstat(target, &info) != 0 || ::fstatvfs(target, &space) != 0) {
    return true;  // nothing known; the writes will tell
  }
  uint64_t held = uint64_t(info.st_blocks) * 512;
  uint64_t needed = uint64_t(size) > held ? uint64_t(size) - held : 0;
  uint64_t blocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
  if (needed > uint64_t(blocks) * space.f_frsize) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// Copies the whole of the finished temporary file into the target in place:
// room first, then the bytes from the start, the length, and the disk.
// The target keeps its inode, links, owner, group, mode and attributes.
bool copyIntoTarget(OutputStream& stream, int from) {
  struct stat info;
  if (::fstat(from, &info) != 0) {
    fail(stream, errno);
    return false;
  }
  const off_t size = info.st_size;
  if (!reserveSpace(stream.targetFd, size)) {
    fail(stream, errno);
    return false;
  }
  std::string& buffer = stream.buffer;  // the run's, still there
  buffer.resize(OutputBufferSize);
  for (off_t at = 0; at < size;) {
    ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      fail(stream, got < 0 ? errno : EIO);
      return false;
    }
    if (!writeAt(stream.targetFd, buffer.data(), size_t(got), at)) {
      fail(stream, errno);
      return false;
    }
    at += got;
  }
  if (::ftruncate(stream.targetFd, size) != 0) {
    fail(stream, errno);
    return false;
  }
  if (::fsync(stream.targetFd) != 0 && errno != EINVAL && errno != EROFS) {
    fail(stream, errno);
    return false;
  }
  return true;
}

void closeDescriptor(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Prepares the run over an existing regular file, open for writing as
// `file`: a temporary file beside it, renamed over it at the end, when the
// new file can have all the old one has and its directory lets it be
// replaced; else a temporary file without a name (beside it where the
// directory allows, else in the temporary directory), copied into it.
bool openOverExistingFile(OutputStream& stream, OutputEntry& entry,
                          Descriptor file) {
  struct stat holder;
  bool renameKeeps = entry.directory && entry.info.st_nlink == 1 &&
                     ::fstat(entry.directory.get(), &holder) == 0 &&
                     holder.st_dev == entry.info.st_dev &&  // no mount point
                     mayReplaceEntry(holder, entry.info) &&
                     !hasExtendedAttributes(file.get());
  std::string temporaryName;
  Descriptor temporary;
  if (entry.directory) {
    temporary =
        createTemporary(entry.directory.get(), entry.name, temporaryName);
  }
  if (renameKeeps && temporary &&
      takeOwnerAndMode(temporary.get(), entry.info)) {
    stream.directory = entry.directory.release();
    stream.name = entry.name;
    stream.temporaryName = temporaryName;
    stream.targetFd = file.release();
    startStream(stream, OutputTarget::ReplacedFile, temporary.release());
    return true;
  }
  if (temporary) {
    ::unlinkat(entry.directory.get(), temporaryName.c_str(), 0);
    ::fchmod(temporary.get(), 0600);  // whatever was given to it
  } else {
    temporary = createUnnamedTemporary(entry.name, stream.temporaryDirectory);
    if (!temporary) return false;
  }
  stream.targetFd = file.release();
  startStream(stream, OutputTarget::CopiedFile, temporary.release());
  return true;
}
}  // namespace

OutputStream::~OutputStream() {
  if (target != OutputTarget::Closed) closeOutput(*this, false);
}

namespace {
// The signals that may come at any time held back for the life of the
// object (those of a fault cannot be).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
      sigdelset(&all, fault);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Starts the run onto the entry found for the output path.
bool openOutputEntry(OutputStream& stream, OutputEntry& entry) {
  if (!entry.exists) {
    // A new file appears only when the run has succeeded.
    std::string temporaryName;
    Descriptor temporary =
        createTemporary(entry.directory.get(), entry.name, temporaryName);
    if (!temporary) return false;
    ::fchmod(temporary.get(), creationMode());
    stream.directory = entry.directory.release();
    stream.name = entry.name;
    stream.temporaryName = temporaryName;
    startStream(stream, OutputTarget::ReplacedFile, temporary.release());
    return true;
  }
  const struct stat& info = entry.info;
  if (isProtectedFile(stream, info)) return failWith(OutputIsCollection);
  if (S_ISDIR(info.st_mode)) return failWith(EISDIR);
  // Opening for writing is the test of whether the user may write it.  A
  // FIFO without a reader must not hang the program: opening it without
  // blocking fails at once instead.
  Descriptor file = std::move(entry.opened);
  if (!file) {
    file = Descriptor(
        ::openat(entry.directory.get(), entry.name.c_str(),
                 O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat opened;
    if (!file || ::fstat(file.get(), &opened) != 0) return false;
    if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
      return failWith(EAGAIN);  // not what was looked at: it changed
    }
  }
  int flags = ::fcntl(file.get(), F_GETFL);
  if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (!S_ISREG(info.st_mode)) {
    startStream(stream, OutputTarget::Direct, file.release());
    return true;
  }
  return openOverExistingFile(stream, entry, std::move(file));
}
}  // namespace

namespace {
// A folder the stream must not write into (a folder of recipes the
// collection was made from); errno OutputIsCollection then.
bool inProtectedFolder(const OutputStream& stream, const OutputEntry& entry) {
  struct stat info;
  if (!entry.directory || ::fstat(entry.directory.get(), &info) != 0)
    return false;
  if (!isProtectedFile(stream, info)) return false;
  errno = OutputIsCollection;
  return true;
}
}  // namespace

bool openOutputFile(OutputStream& stream, const char* path) {
  if (path == nullptr || path[0] == '\0') return failWith(ENOENT);
  bool opened;
  int error;
  {
    // A temporary file is known to the handlers of the ending signals only
    // once the stream is the active run: no signal comes in between.
    SignalsHeld held;
    OutputEntry entry;
    opened = findOutputEntry(path, entry) &&
             !inProtectedFolder(stream, entry) &&
             openOutputEntry(stream, entry);
    error = errno;
  }
  if (!opened) return failWith(error);
  stream.path = path;
  return true;
}

bool openStandardOutput(OutputStream& stream) {
  struct stat info;
  if (::fstat(STDOUT_FILENO, &info) != 0) return false;
  if (isProtectedFile(stream, info)) return failWith(OutputIsCollection);
  int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  startStream(stream, OutputTarget::Direct, fd);
  return true;
}

void setUnixText(OutputStream& stream,
                 const std::vector<std::string>& passThrough, bool rows) {
  setConversion(stream, true, true, passThrough, rows);
}

void setConversion(OutputStream& stream, bool convertBytes,
                   bool convertLineEnds,
                   const std::vector<std::string>& passThrough,
                   bool dropTrailingBlanks) {
  stream.converting = convertBytes || convertLineEnds || stream.terminal;
  stream.conversion = UnixTextState();
  stream.conversion.convertBytes = convertBytes;
  stream.conversion.convertLineEnds = convertLineEnds;
  stream.conversion.dropTrailingBlanks = dropTrailingBlanks;
  stream.conversion.endWithLineEnd = convertLineEnds;
  stream.conversion.neutralise = stream.terminal;
  // Not even a printer's sequences reach a terminal as commands.
  if (!stream.terminal) setPassThrough(stream.conversion, passThrough);
}

const char* outputErrorText(int error) {
  if (error == OutputIsCollection) return "Is the collection being read";
  return std::strerror(error);
}

std::string printCommandText(const std::string& userCommand) {
  return userCommand.empty() ? "lp" : userCommand;
}

bool openPrintCommand(OutputStream& stream, const std::string& userCommand) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  // The command starts with SIGPIPE and the rest at their defaults.
  DefaultSignalsAttributes attributes;

  pid_t child = -1;
  int failure;
  const char* command = userCommand.c_str();
  if (command[0] != '\0') {
    // The user's own command line, run by the shell as the user wrote it.
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>(command), nullptr};
    failure = posix_spawn(&child, "/bin/sh", &actions, attributes.get(), argv,
                          environ);
  } else {
    char* argv[] = {const_cast<char*>("lp"), nullptr};
    failure =
        posix_spawnp(&child, "lp", &actions, attributes.get(), argv, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (failure != 0) {
    ::close(fds[1]);
    errno = failure;
    return false;
  }
  stream.child = child;
  startStream(stream, OutputTarget::Command, fds[1]);
  return true;
}

OutputResult closeOutput(OutputStream& stream, bool keep) {
  if (stream.target == OutputTarget::Closed) return OutputResult::Done;
  if (keep && stream.converting) {
    stream.converted.clear();
    finishUnixText(stream.conversion, stream.converted);
    collect(stream, stream.converted.data(), stream.converted.size());
  }
  stream.converting = false;
  bool written = keep ? flush(stream) : false;
  // A copy into the target reads the finished temporary file through a
  // second descriptor, so that the close below still reports what the file
  // system could not write.
  Descriptor finished;
  if (written && stream.targetFd >= 0) {
    finished.reset(::fcntl(stream.fd, F_DUPFD_CLOEXEC, 0));
    if (!finished) {
      fail(stream, errno);
      written = false;
    }
  }
  if (::close(stream.fd) != 0 && written) {
    fail(stream, errno);
    written = false;
  }
  stream.fd = -1;
  if (written && stream.target == OutputTarget::CopiedFile) {
    written = copyIntoTarget(stream, finished.get());
  }

  OutputResult result =
      written ? OutputResult::Done : OutputResult::WriteFailed;
  switch (stream.target) {
    case OutputTarget::ReplacedFile:
      if (written && ::renameat(stream.directory, stream.temporaryName.c_str(),
                                stream.directory, stream.name.c_str()) != 0) {
        // A target that cannot be replaced after all (a file mounted on
        // its name, a sticky directory that refuses) takes the text in
        // place.
        int renameError = errno;
        if (!finished || !copyIntoTarget(stream, finished.get())) {
          if (!stream.failed) fail(stream, renameError);
          result = OutputResult::WriteFailed;
        }
        ::unlinkat(stream.directory, stream.temporaryName.c_str(), 0);
      } else if (result != OutputResult::Done) {
        ::unlinkat(stream.directory, stream.temporaryName.c_str(), 0);
      }
      break;
    case OutputTarget::Command: {
      int status = 0;
      pid_t ended;
      // Looked at every 50 ms, drawing in between, as in writeAll: a
      // command that does not end leaves the keys and signals working.
      for (;;) {
        ended = ::waitpid(stream.child, &status, WNOHANG);
        if (ended > 0 || (ended < 0 && errno != EINTR)) break;
        console_present();
        ::poll(nullptr, 0, 50);
      }
      bool commandOk = ended == stream.child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0;
      // A command that failed explains a closed pipe better than the
      // write error it caused.
      if (!commandOk) result = OutputResult::CommandFailed;
      stream.child = -1;
      break;
    }
    default:
      break;
  }
  if (stream.targetFd >= 0) {
    // The target's own close reports what the file system could not write.
    if (::close(stream.targetFd) != 0 && written &&
        stream.target == OutputTarget::CopiedFile) {
      fail(stream, errno);
      result = OutputResult::WriteFailed;
    }
    stream.targetFd = -1;
  }
  closeDescriptor(stream.directory);
  restorePipeSignal(stream);
  if (OutputRun.active == &stream) OutputRun.active = nullptr;
  stream.target = OutputTarget::Closed;
  stream.name.clear();
  stream.temporaryName.clear();
  stream.buffer.clear();
  stream.buffer.shrink_to_fit();
  return result;
}

bool outputWrite(OutputStream& stream, const char* bytes, size_t length) {
  if (stream.failed || stream.target == OutputTarget::Closed) return false;
  if (stream.converting) {
    stream.converted.clear();
    appendUnixText(stream.conversion, bytes, length, stream.converted);
    return collect(stream, stream.converted.data(), stream.converted.size());
  }
  return collect(stream, bytes, length);
}

std::string& outputPending(OutputStream& stream) {
  // Converted bytes are collected only once they are complete.
  return stream.converting ? stream.pending : stream.buffer;
}

bool outputCommit(OutputStream& stream) {
  if (stream.failed || stream.target == OutputTarget::Closed) {
    stream.buffer.clear();
    stream.pending.clear();
    return false;
  }
  if (stream.converting) {
    bool collected = outputWrite(stream, stream.pending);
    stream.pending.clear();
    return collected;
  }
  if (stream.buffer.size() >= OutputBufferSize) return flush(stream);
  return true;
}

bool outputWrite(OutputStream& stream, const std::string& bytes) {
  return outputWrite(stream, bytes.data(), bytes.size());
}

std::string collectionNameAsWritten(const OutputStream& stream,
                                    const std::string& name) {
  if (!stream.converting || !stream.conversion.convertBytes) return name;
  std::string cells;
  cellsOfUtf8(name, cells);
  return cells;
}

void protectFile(OutputStream& stream, dev_t device, ino_t inode) {
  stream.protectedFiles.push_back({device, inode});
}

bool outputFailed(const OutputStream& stream) { return stream.failed; }
