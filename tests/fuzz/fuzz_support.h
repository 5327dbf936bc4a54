// Shared pieces of the fuzz targets: a fresh program state for every input,
// a collection made from the input bytes, and endings of the process (the
// fatal allocation path, for one) turned into a return instead of an exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Every table and setting back to its start, a scripted console with no
// terminal installed, an allocation budget of `budget` bytes.  The script
// holds a few keys, so that a press-key box (the fatal message) is answered
// and the ending that follows it is reached.
void beginInput(size_t budget);
// Releases everything beginInput and the input left behind.
void endInput();

// Opens the bytes as the testCollection().file (an in-memory file), reading the
// file in windows of `window` bytes (0: the reader's default).  False when the
// in-memory file cannot be made.
bool openCollectionBytes(const uint8_t* data, size_t size, size_t window = 0);
// Cuts the in-memory file opened last to `size` bytes, as another program
// truncating the collection would (the reader keeps its descriptor).
void truncateCollection(size_t size);

// Runs f; an ending of the process or a used-up script ends it early.
// Returns false then.
bool runGuarded(const std::function<void()>& f);

// A directory of this process for files the targets write, made once.
const std::string& scratchDirectory();

// Aborts with the message: the fuzzer reports it as a crash.
[[noreturn]] void fuzzFailure(const std::string& message);
