// Where output bytes go: a file (written beside an existing regular file and
// renamed over it when the run succeeds), a pipe or device written directly,
// or the standard input of the print command.  The first failed write is
// remembered and ends the run.
#pragma once

#include <cstddef>
#include <string>

struct OutputStream;

// Writes bytes; false once any write has failed.
bool outputWrite(OutputStream& stream, const char* bytes, size_t length);
bool outputWrite(OutputStream& stream, const std::string& bytes);
bool outputFailed(const OutputStream& stream);
