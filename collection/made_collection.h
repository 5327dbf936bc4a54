// A collection made from other files: recipes kept in another format (a
// MealMaster file, a folder of Cooklang files, a saved web page) converted
// into the collection format, or a collection with its amounts scaled.  The
// text made is held in a private file without a name, which the collection
// reads as it reads any collection file; the collection keeps the source's
// name, and following the file looks at the sources and makes the text
// again when they change.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Collection;

// Where a recipe of the made text comes from: a file and its line (1-based).
struct SourcePlace {
  std::string file;
  int64_t line = 1;
};

// What making the text gave.
struct MadeText {
  std::string text;  // the collection text, recipes in order
  // Per recipe of the text, where it comes from (may be empty: the made
  // text is its own source).
  std::vector<SourcePlace> places;
  // Recipes that could not be read whole, their places named.
  std::vector<std::string> warnings;
  // Empty when the text was made; else why not (the sources hold no
  // recipe of a known kind, cannot be read).
  std::string problem;
};

struct MadeFrom {
  // The file or folder the user named, and what the status row and the
  // list header say was read ("MealMaster", "Cooklang", "scaled x2").
  std::string sourcePath;
  std::string kind;
  // A value that changes whenever the sources change (their names, sizes,
  // times); what it was when the text was made.
  std::function<uint64_t()> stamp;
  uint64_t madeStamp = 0;
  // Makes the text again from the sources as they are now.
  std::function<MadeText()> make;
  // Of the text now read.
  std::vector<SourcePlace> places;
  // The sources' files, by device and inode: no output may write over one,
  // nor into a folder that is a source.
  struct FileIdentity {
    dev_t device;
    ino_t inode;
  };
  std::vector<FileIdentity> sources;
  // Where the file of the text made again goes ($TMPDIR).
  std::string temporaryDirectory;
  // The text keeps the bytes of a collection file (its amounts scaled): it
  // is read as the collection's files are (Collection::encoding).  Else it
  // is text this program wrote, read as the scan finds it.
  bool collectionBytes = false;
};

struct LineReader;

// Opens text as the file of reader: written to a private file without a
// name (an anonymous memory file, else in temporaryDirectory or /tmp),
// opened for reading; the reader's window size and hook stay.  False, with
// errno set and the reader as it was, when the file cannot be made.
bool openMadeText(LineReader& reader, const std::string& text,
                  const std::string& temporaryDirectory);
// The identity of each path that exists (files and folders).
std::vector<MadeFrom::FileIdentity> identitiesOf(
    const std::vector<std::string>& paths);
// A stamp of the files and folders at paths as they are now: their names,
// kinds, sizes and times (a folder's entries are walked recursively).
uint64_t stampOfPaths(const std::vector<std::string>& paths);
