// The output stream of one run.  Bytes are collected in a large buffer and
// written with write(2).  A regular file is never truncated in place: the
// run writes a new file beside it (same directory, created exclusively, with
// the mode of the file it replaces) and renames it over the target only when
// every write has succeeded, so a failed run leaves the old file as it was.
// Pipes, FIFOs and devices are written directly.  The print command gets the
// bytes on its standard input; its own output goes to /dev/null.
#include "output/output_stream.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "collection/collection_file.h"
#include "console/backend.h"

extern char** environ;

OutputRunState OutputRun;

namespace {
// Removes the temporary file of a run cut short by the end of the process.
void removeActiveTemporary() {
  OutputStream* stream = OutputRun.active;
  if (stream && stream->target == OutputTarget::ReplacedFile &&
      !stream->temporaryPath.empty()) {
    ::unlink(stream->temporaryPath.c_str());
  }
}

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
  stream.target = target;
  stream.fd = fd;
  stream.buffer.resize(OutputBufferSize);
  stream.used = 0;
  stream.failed = false;
  stream.error = 0;
  ignorePipeSignal(stream);
  registerActive(stream);
}

bool writeAll(OutputStream& stream, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = ::write(stream.fd, bytes, length);
    if (written < 0 && errno != EINTR) {
      stream.failed = true;
      stream.error = errno;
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
  if (stream.failed) return false;
  size_t used = stream.used;
  stream.used = 0;
  return writeAll(stream, stream.buffer.data(), used);
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Creates the file that the run writes, in the directory of target.
int createTemporary(const std::string& target, std::string& temporary) {
  std::string name =
      directoryOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // O_CREAT | O_EXCL
  if (fd < 0) return -1;
  temporary = pattern.data();
  return fd;
}

bool isCollectionFile(const struct stat& info) {
  return CollectionFile.isOpen() && info.st_dev == CollectionFile.device &&
         info.st_ino == CollectionFile.inode;
}
}  // namespace

OutputStream::~OutputStream() {
  if (target != OutputTarget::Closed) closeOutput(*this, false);
}

bool openOutputFile(OutputStream& stream, const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  struct stat info;
  if (::stat(path, &info) == 0) {
    if (isCollectionFile(info) || S_ISDIR(info.st_mode)) return false;
    if (!S_ISREG(info.st_mode)) {
      // A FIFO without a reader must not hang the program: opening it
      // without blocking fails at once instead.
      int fd = ::open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) return false;
      int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      stream.path = path;
      startStream(stream, OutputTarget::Direct, fd);
      return true;
    }
    // The file is replaced through its real name, so that a symbolic link
    // to it stays a link; a file the user may not write is not replaced.
    char* real = ::realpath(path, nullptr);
    if (real == nullptr) return false;
    std::string target = real;
    std::free(real);
    if (::access(target.c_str(), W_OK) != 0) return false;
    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) return false;
    ::fchmod(fd, info.st_mode & 07777);
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
      // Another owner cannot be given away; the file becomes the user's.
    }
    stream.path = target;
    stream.temporaryPath = temporary;
    startStream(stream, OutputTarget::ReplacedFile, fd);
    return true;
  }
  if (errno != ENOENT) return false;
  struct stat link;
  if (::lstat(path, &link) == 0) {
    // A link to a file that does not exist yet: created through the link.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    stream.path = path;
    startStream(stream, OutputTarget::Direct, fd);
    return true;
  }
  // A new file appears only when the run has succeeded.
  std::string temporary;
  int fd = createTemporary(path, temporary);
  if (fd < 0) return false;
  ::fchmod(fd, creationMode());
  stream.path = path;
  stream.temporaryPath = temporary;
  startStream(stream, OutputTarget::ReplacedFile, fd);
  return true;
}

bool openPrintCommand(OutputStream& stream) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  // The command starts with SIGPIPE at its default and nothing blocked,
  // whatever this program has set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t child = -1;
  int failure;
  const char* command = std::getenv("CSNRPRINTER");
  if (command != nullptr && command[0] != '\0') {
    // The user's own command line, run by the shell as the user wrote it.
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>(command), nullptr};
    failure =
        posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
  } else {
    char* argv[] = {const_cast<char*>("lp"), nullptr};
    failure = posix_spawnp(&child, "lp", &actions, &attributes, argv, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (failure != 0) {
    ::close(fds[1]);
    return false;
  }
  stream.child = child;
  startStream(stream, OutputTarget::Command, fds[1]);
  return true;
}

OutputResult closeOutput(OutputStream& stream, bool keep) {
  if (stream.target == OutputTarget::Closed) return OutputResult::Done;
  bool written = keep ? flush(stream) : false;
  if (::close(stream.fd) != 0 && written) {
    stream.failed = true;
    stream.error = errno;
    written = false;
  }
  stream.fd = -1;

  OutputResult result =
      written ? OutputResult::Done : OutputResult::WriteFailed;
  switch (stream.target) {
    case OutputTarget::ReplacedFile:
      if (written &&
          ::rename(stream.temporaryPath.c_str(), stream.path.c_str()) != 0) {
        stream.failed = true;
        stream.error = errno;
        result = OutputResult::WriteFailed;
      }
      if (result != OutputResult::Done) ::unlink(stream.temporaryPath.c_str());
      break;
    case OutputTarget::Command: {
      int status = 0;
      pid_t ended;
      for (;;) {
        ended = ::waitpid(stream.child, &status, 0);
        if (ended >= 0 || errno != EINTR) break;
        console_present();  // as in writeAll: an ending signal is acted on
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
  restorePipeSignal(stream);
  if (OutputRun.active == &stream) OutputRun.active = nullptr;
  stream.target = OutputTarget::Closed;
  stream.temporaryPath.clear();
  stream.buffer.clear();
  stream.buffer.shrink_to_fit();
  stream.used = 0;
  return result;
}

bool outputWrite(OutputStream& stream, const char* bytes, size_t length) {
  if (stream.failed || stream.target == OutputTarget::Closed) return false;
  size_t room = stream.buffer.size() - stream.used;
  if (length <= room) {
    std::memcpy(stream.buffer.data() + stream.used, bytes, length);
    stream.used += length;
    if (stream.used == stream.buffer.size()) return flush(stream);
    return true;
  }
  if (!flush(stream)) return false;
  if (length >= stream.buffer.size()) return writeAll(stream, bytes, length);
  std::memcpy(stream.buffer.data(), bytes, length);
  stream.used = length;
  return true;
}

bool outputWrite(OutputStream& stream, const std::string& bytes) {
  return outputWrite(stream, bytes.data(), bytes.size());
}

bool outputFailed(const OutputStream& stream) { return stream.failed; }
