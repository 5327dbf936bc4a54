#include "run/open_collection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "console/files.h"
#include "interchange/convert.h"
#include "interchange/source_files.h"

namespace {

// Whether the regular file at path holds recipes of another format rather
// than the collection's: a known format told by its first bytes, and no
// recipe header line among them.
bool isOfAnotherFormat(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string head(FormatHeadBytes, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  if (head.compare(0, 3, ".RH") == 0 || head.find("\n.RH") != std::string::npos)
    return false;
  const size_t slash = path.find_last_of('/');
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  return detectFormat(head, name).has_value();
}

std::string kindOf(const std::vector<RecipeFormat>& formats) {
  std::string kind;
  for (RecipeFormat format : formats) {
    if (!kind.empty()) kind += ", ";
    kind += formatName(format);
  }
  return kind;
}

MadeText madeTextOf(ConvertedCollection converted) {
  MadeText made;
  made.problem = converted.result.recipes == 0 ? converted.result.error : "";
  made.text = std::move(converted.text);
  for (const RecipeOrigin& origin : converted.result.places)
    made.places.push_back({origin.file, int64_t(origin.line)});
  made.warnings = std::move(converted.result.warnings);
  return made;
}

// The files and folders a made collection is read from: the path named,
// its files, and for a folder the folders inside it that hold them (the
// folder that holds a single file named is no source).
std::vector<std::string> sourcePaths(const std::string& path) {
  std::vector<std::string> paths{path};
  struct stat info;
  const bool folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  for (const SourceFile& file : findSourceFiles(path).files) {
    paths.push_back(file.path);
    const size_t slash = file.path.find_last_of('/');
    if (folder && slash != std::string::npos && slash > path.size())
      paths.push_back(file.path.substr(0, slash));
  }
  return paths;
}

}  // namespace

OpenedCollection openCollectionNamed(const std::string& path, LineReader& file,
                                     std::optional<MadeFrom>& made,
                                     const std::string& temporaryDirectory) {
  OpenedCollection result;
  struct stat info;
  const bool exists = ::stat(path.c_str(), &info) == 0;
  const bool convert =
      exists && (S_ISDIR(info.st_mode) ||
                 (S_ISREG(info.st_mode) && isOfAnotherFormat(path)));
  if (!convert) {
    // A file as it is: a regular file only, as ever.
    errno = 0;
    if (!file.open(path.c_str())) {
      result.error = errno != 0 ? errno : NotARegularFile;
      return result;
    }
    made.reset();
    result.opened = true;
    return result;
  }
  const auto stamp = [path] { return stampOfPaths({path}); };
  // Stamped before the conversion reads the sources: a change made while it
  // reads them is seen at the next look.
  const uint64_t before = stamp();
  ConvertedCollection converted = convertToCollection(path);
  const std::string kind = kindOf(converted.result.formats);
  MadeText text = madeTextOf(std::move(converted));
  if (!text.problem.empty()) {
    result.problem = text.problem;
    return result;
  }
  if (!openMadeText(file, text.text, temporaryDirectory)) {
    result.error = errno;
    return result;
  }
  MadeFrom from;
  from.sourcePath = path;
  from.kind = kind;
  from.stamp = stamp;
  from.madeStamp = before;
  from.make = [path] { return madeTextOf(convertToCollection(path)); };
  from.places = std::move(text.places);
  from.sources = identitiesOf(sourcePaths(path));
  from.temporaryDirectory = temporaryDirectory;
  made = std::move(from);
  result.opened = true;
  result.warnings = std::move(text.warnings);
  return result;
}

std::string madeKindText(const std::optional<MadeFrom>& made) {
  return made ? made->kind : std::string();
}
