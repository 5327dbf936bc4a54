#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openRegularFile(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = NotARegularFile;
    return -1;
  }
  // Reads of a regular file never wait; the flag is dropped all the same,
  // so that the descriptor behaves as an ordinary one.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FILE* openRegularStream(const char* path) {
  int fd = openRegularFile(path);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

const char* fileErrorText(int error) {
  if (error == NotARegularFile) return "Not a regular file";
  return std::strerror(error);
}

StandardDescriptors holdStandardDescriptors() {
  StandardDescriptors found;
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    found.closed[fd] = true;
    // The lowest free number: this one, since those below it are open.
    int held = ::open("/dev/null", O_RDWR);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
  return found;
}
