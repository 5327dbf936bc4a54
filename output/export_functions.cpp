// The exports' runs over an OutputJob.  The web page, JSON-LD and
// MealMaster write onto the job's stream through a sink; Cooklang opens an
// output stream of its own for every file, with the protections of the
// job's stream (the collection file) and its temporary directory.
#include "output/export_functions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "collection/collection.h"
#include "collection/progress.h"
#include "collection/utf8_cells.h"
#include "exports/cooklang_writer.h"
#include "exports/export_text.h"
#include "exports/html_writer.h"
#include "exports/jsonld_writer.h"
#include "exports/mealmaster_writer.h"
#include "output/output_stream.h"
#include "select/recipe_codes.h"

namespace {

struct StreamSink final : ExportSink {
  explicit StreamSink(OutputStream& s) : stream(s) {}
  std::string& pending() override { return outputPending(stream); }
  bool commit() override { return outputCommit(stream); }
  OutputStream& stream;
};

// The Cooklang files of one run.
struct FolderOfFiles final : ExportFolder {
  FolderOfFiles(const OutputJob& j, std::string f)
      : job(j), folder(std::move(f)) {}
  bool writeFile(const std::string& name, std::string_view bytes) override {
    const std::string path = folder + "/" + name;
    OutputStream stream;
    stream.protectedFiles = job.stream.protectedFiles;
    stream.temporaryDirectory = job.stream.temporaryDirectory;
    if (!openOutputFile(stream, path.c_str())) {
      job.progress.message((path + ": " + outputErrorText(errno)).c_str());
      return false;
    }
    outputWrite(stream, bytes.data(), bytes.size());
    if (closeOutput(stream) != OutputResult::Done) {
      job.progress.message(
          (path + ": " + outputErrorText(stream.error ? stream.error : EIO))
              .c_str());
      return false;
    }
    return true;
  }
  const OutputJob& job;
  std::string folder;
};

// The code of the table whose letters stand at codes[at], or -1; `length`
// is how many letters it takes.
int codeAt(std::string_view codes, size_t at, size_t& length) {
  int found = -1;
  length = 1;
  for (int j = 0; j < RecipeCodeCount; ++j) {
    const char* line = RecipeCodeTable.line[j] + 1;
    const size_t letters = std::strcspn(line, " ");
    if (letters <= codes.size() - at &&
        codes.compare(at, letters, line, letters) == 0 &&
        (found < 0 || letters > length)) {
      found = j;
      length = letters;
    }
  }
  return found;
}

std::string meaningOf(int j) {
  const char* line = RecipeCodeTable.line[j];
  const char* dash = std::strstr(line, "- ");
  return dash ? std::string(dash + 2) : std::string(line + 1);
}

// The collection's file name for the page: its last part, as UTF-8.
std::string shownName(const std::string& name) {
  const size_t slash = name.rfind('/');
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (validUtf8(last) == last) return last;
  return utf8OfCells(last);
}

}  // namespace

std::vector<std::string> codeCategories(std::string_view codes) {
  std::vector<std::string> out;
  for (size_t at = 0; at < codes.size();) {
    if (codes[at] == ' ') {
      ++at;
      continue;
    }
    size_t length;
    const int j = codeAt(codes, at, length);
    std::string category =
        j >= 0 ? meaningOf(j) : std::string(codes.substr(at, length));
    if (std::find(out.begin(), out.end(), category) == out.end())
      out.push_back(std::move(category));
    at += length;
  }
  return out;
}

ExportOptions exportOptions(const OutputJob& job) {
  ExportOptions options;
  options.units = job.options.metric ? Units::Metric : Units::Imperial;
  options.collectionName = shownName(job.collection.name);
  options.categories = codeCategories;
  return options;
}

bool writeHtmlOutput(OutputJob& job) {
  StreamSink sink(job.stream);
  writeHtml(job.collection, exportOptions(job), job.progress, sink);
  return true;
}

bool writeJsonLdOutput(OutputJob& job) {
  StreamSink sink(job.stream);
  writeJsonLd(job.collection, exportOptions(job), job.progress, sink);
  return true;
}

bool writeMealMasterOutput(OutputJob& job) {
  StreamSink sink(job.stream);
  writeMealMaster(job.collection, exportOptions(job), job.progress, sink);
  return true;
}

std::string prepareExportFolder(
    const std::string& folder,
    const std::vector<OutputStream::FileIdentity>& files) {
  if (folder.empty()) return "no folder named";
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT) return std::strerror(errno);
    // The folders on the way too, as mkdir -p makes them.
    for (size_t slash = folder.find('/', 1);;
         slash = folder.find('/', slash + 1)) {
      const std::string part = folder.substr(0, slash);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
        return std::strerror(errno);
      if (slash == std::string::npos) break;
    }
    if (::stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  }
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  // A folder the collection was made from is a source itself.
  for (const OutputStream::FileIdentity& identity : files)
    if (info.st_dev == identity.device && info.st_ino == identity.inode)
      return "it holds the collection's sources";
  // A folder that holds the collection file or one of its sources, under
  // any name, would take the files beside their source.
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return std::strerror(errno);
  bool holds = false;
  while (const dirent* entry = ::readdir(entries)) {
    struct stat file;
    if (::fstatat(::dirfd(entries), entry->d_name, &file,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode))
      continue;
    for (const OutputStream::FileIdentity& identity : files)
      holds = holds ||
              (file.st_dev == identity.device && file.st_ino == identity.inode);
  }
  ::closedir(entries);
  return holds ? "it holds the collection file" : "";
}

bool writeCooklangOutput(OutputJob& job) {
  const std::string& folder = job.options.folder;
  const std::string problem =
      prepareExportFolder(folder, job.stream.protectedFiles);
  if (!problem.empty()) {
    job.progress.message((folder + ": " + problem).c_str());
    return false;
  }
  FolderOfFiles files(job, folder);
  return writeCooklang(job.collection, exportOptions(job), job.progress, files);
}
