// Where output bytes go: a file (written to a temporary file and then
// renamed over the target, or copied into it in place when a rename would
// change its links, owner, group or mode), a pipe or device written
// directly (standard output among them), or the standard input of the print
// command.  The bytes may be converted to Unix text on their way.  The first
// failed write is remembered and ends the run.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "output/unix_text.h"

enum class OutputTarget : unsigned char {
  Closed,
  ReplacedFile,  // a temporary file beside the target, renamed at the end
  CopiedFile,    // an unnamed temporary file, copied into the target at the end
  Direct,        // a pipe, FIFO or device, written as it is
  Command,       // the standard input of the print command
};

enum class OutputResult : unsigned char {
  Done,
  WriteFailed,    // a write, the final flush, the rename or the copy failed
  CommandFailed,  // the print command ended with a non-zero status
};

struct OutputStream {
  OutputTarget target = OutputTarget::Closed;
  int fd = -1;
  std::string path;  // the file named by the user
  // ReplacedFile: the directory that holds the target (an O_PATH
  // descriptor, so that a link swapped into the path later is not
  // followed), the target's name in it, and the temporary file's name.
  int directory = -1;
  std::string name;
  std::string temporaryName;
  // CopiedFile, and ReplacedFile over an existing file: the target, open
  // for writing, to copy into when the rename is not possible.
  int targetFd = -1;
  pid_t child = -1;    // Command: the print command
  std::string buffer;  // the bytes not yet written
  bool failed = false;
  int error = 0;  // errno of the failed write
  // Bytes converted to Unix text before they are collected (setUnixText),
  // or shown without their controls: a pipe or device that is a terminal
  // gets the collection's text to read, not commands (UnixTextState).
  bool converting = false;
  bool terminal = false;
  UnixTextState conversion;
  std::string converted;  // the converted form of one write
  std::string pending;    // what outputPending handed out, to convert
  // Files the run must never write over (the open collection, the files it
  // was read from), by device and inode; set before the stream is opened.
  struct FileIdentity {
    dev_t device;
    ino_t inode;
  };
  std::vector<FileIdentity> protectedFiles;
  // Where a temporary file without a name may be made before /tmp ($TMPDIR).
  std::string temporaryDirectory;
  // The SIGPIPE disposition to put back when the stream is closed: a
  // reader that goes away must give a write error, not end the program.
  bool pipeSignalSaved = false;
  struct sigaction savedPipeAction = {};

  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  // A stream still open is abandoned: a temporary file is removed, the
  // target left as it was and the print command waited for.
  ~OutputStream();
};

// The stream of the run in progress, so that an ending of the process in
// the middle of a run removes its temporary file (the process exit).
struct OutputRunState {
  OutputStream* active = nullptr;
  bool exitHandlerInstalled = false;
};
extern OutputRunState OutputRun;
// Removes the temporary file of the run in progress, if there is one (the
// process is ending); system calls only, so a signal handler may call it.
void removeActiveTemporary();

// Bytes collected before each write(2).
inline constexpr size_t OutputBufferSize = size_t{256} << 10;

// Opens a file for output.  Refuses a file of stream.protectedFiles, a
// directory, a path that cannot be created, a file the user may not write,
// and a symbolic link that the kernel's protected_symlinks rule would not
// follow (one in a sticky, world-writable directory whose owner is neither
// the user nor the directory's owner); false then, with nothing created or
// changed and errno telling why (OutputIsCollection for a protected file).
bool openOutputFile(OutputStream& stream, const char* path);
// errno of an output refused because it is the open collection file.
inline constexpr int OutputIsCollection = 4097;
// The reason of a failed open or write for a message: the system's text, or
// for OutputIsCollection that the file is the collection being read.
const char* outputErrorText(int error);

// Opens standard output for the run: a copy of descriptor 1, written
// directly.  Refuses (false, errno set) a closed descriptor and a protected
// file (errno OutputIsCollection).
bool openStandardOutput(OutputStream& stream);
// From now on the bytes of the open stream are written as Unix text
// (output/unix_text.h), with the sequences given passed through unchanged,
// ending with a line end; the blanks at the end of rows are dropped where
// the output is rows (not a source copied as it is).
void setUnixText(OutputStream& stream,
                 const std::vector<std::string>& passThrough, bool rows);
// What the conversion set by setUnixText converts (see UnixTextState); the
// output of a UTF-8 collection converts its cells without it too.  Line
// ends made Unix ones also end the output with one.
void setConversion(OutputStream& stream, bool convertBytes,
                   bool convertLineEnds,
                   const std::vector<std::string>& passThrough,
                   bool dropTrailingBlanks = false);
// Starts the print command (the user's command line through /bin/sh -c,
// else lp when it is empty) with a pipe on its standard input and /dev/null
// for its output and errors.  False, with errno set, when it cannot be
// started.
bool openPrintCommand(OutputStream& stream, const std::string& command);
// The print command as openPrintCommand runs it: the user's command line
// when it is not empty, else "lp".
std::string printCommandText(const std::string& userCommand);
// Finishes the run: flushes, closes and, when every write succeeded and
// `keep` is true, renames the temporary file over the target or copies it
// into the target; else removes it so that the target is left as it was.
// Waits for the print command.
OutputResult closeOutput(OutputStream& stream, bool keep = true);

// Writes bytes; false once any write has failed.
bool outputWrite(OutputStream& stream, const char* bytes, size_t length);
bool outputWrite(OutputStream& stream, const std::string& bytes);
// The bytes not yet written, for a writer that renders straight into the
// stream's buffer: it appends to them and then calls outputCommit, which
// writes them once they reach OutputBufferSize.  Bytes appended after a
// failed write are dropped.
std::string& outputPending(OutputStream& stream);
bool outputCommit(OutputStream& stream);
bool outputFailed(const OutputStream& stream);
// The collection file's name as the run on stream writes it: as given, or,
// where the run converts cells to UTF-8 (the output of a UTF-8 collection,
// --unix), as the cells of its characters, which come out as given.
std::string collectionNameAsWritten(const OutputStream& stream,
                                    const std::string& name);
// Marks a file (or a folder: nothing is written into it) as one the
// stream must not write over.
void protectFile(OutputStream& stream, dev_t device, ino_t inode);
