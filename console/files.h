// Opening the program's input files: the collection, the data files (masks,
// help texts, printer description).  They are opened without blocking and
// must be regular files, so that a FIFO without a writer, a terminal or a
// device named in their place can neither hang the program nor feed it
// endless input.
#pragma once

#include <cstdio>

// errno of a file refused because it is not a regular file (a directory, a
// FIFO, a device).
inline constexpr int NotARegularFile = 4096;

// Opens path read-only (close-on-exec, not as a controlling terminal, not
// waiting for a writer) and keeps it only when it is a regular file.
// Returns the descriptor, or -1 with errno set (NotARegularFile for a file
// of another kind).
int openRegularFile(const char* path);

// openRegularFile as a stream read as raw bytes ("rb"); nullptr with errno
// set when the file cannot be opened or is not a regular file.
FILE* openRegularStream(const char* path);

// The reason of a failure for a message: the system's text for errno, or
// "Not a regular file".
const char* fileErrorText(int error);

// Which of the standard descriptors 0, 1 and 2 were closed when the
// program started.
struct StandardDescriptors {
  bool closed[3] = {false, false, false};
};
// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens takes its number (the collection opened
// as descriptor 1 would be written to as the standard output); says which
// were closed, so that a run meant for them can still refuse them.
StandardDescriptors holdStandardDescriptors();
