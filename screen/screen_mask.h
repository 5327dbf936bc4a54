// The packed screen image that draws the fixed frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct SettingsState;

// Paints the mask of the screen's kind and fixes the attributes and the
// style that depend on it (a monochrome adapter makes the screen
// monochrome).  0 on success, 1 when a work buffer could not be had.  Ends
// the process when the mask file cannot be opened or read.
int loadScreenMask(SettingsState& settings);
// Decodes runs from packed (packedLength bytes) into destination until count
// bytes are produced; never reads or writes outside either buffer.  Returns
// the number of bytes produced.
size_t unpackRuns(const uint8_t* packed, size_t packedLength,
                  uint8_t* destination, size_t count);
// Reads up to size bytes; a stream error prints "\nError reading data\n",
// and on standard error the path (when given) and the reason, and ends with
// status 1.  Returns the bytes read.
size_t readOrDie(void* buffer, size_t size, FILE* stream,
                 const char* path = nullptr,
                 const std::string& dataDirectory = {});
// On standard error: the data file that could not be opened or read, why,
// and where data files are looked for (in dataDirectory, or the places
// without it).
void reportDataFileError(const std::string& path, int error,
                         const std::string& dataDirectory);
