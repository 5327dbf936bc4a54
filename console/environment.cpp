// The environment, read once, and where the data files are found.
//
// A data file is looked up in CSNRPATH when it is set and not empty.  Without
// it the current directory comes first, then the data folder beside the
// executable (the build tree), the share folder of an installed program, the
// build tree's data folder (test programs, which live elsewhere in it), and
// last the data directory the program was configured to be installed with.
#include "console/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Environment readEnvironment() {
  Environment e;
  e.dataDirectory = variable("CSNRPATH");
  e.printCommand = variable("CSNRPRINTER");
  e.temporaryDirectory = variable("TMPDIR");
  e.visual = variable("VISUAL");
  e.editor = variable("EDITOR");
  e.terminalType = variable("TERM");
  e.noColour = !variable("NO_COLOR").empty();
  if (const char* budget = std::getenv("CSNR_TEST_BUDGET"))
    e.testBudget = budget;
  return e;
}

namespace {

bool isFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The directory of the running executable, empty when it cannot be read.
std::string executableDirectory() {
  std::string path(4096, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (size_t(n) < path.size()) {
      path.resize(size_t(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joinPath(const std::string& directory, const char* name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// The directories looked in without CSNRPATH, after the current one.
std::vector<std::string> installedDataDirectories() {
  std::vector<std::string> directories;
  std::string exeDir = executableDirectory();
  if (!exeDir.empty()) {
    directories.push_back(exeDir + "/data");
    directories.push_back(std::filesystem::path(exeDir + "/../share/cuisinor")
                              .lexically_normal()
                              .string());
  }
#ifdef CUISINOR_BINARY_DATA
  directories.push_back(CUISINOR_BINARY_DATA);
#endif
#ifdef CUISINOR_DATADIR
  directories.push_back(CUISINOR_DATADIR);
#endif
  return directories;
}

}  // namespace

std::string dataFilePath(const std::string& dataDirectory, const char* name) {
  if (!dataDirectory.empty()) return joinPath(dataDirectory, name);
  if (isFile(name)) return name;
  std::vector<std::string> directories = installedDataDirectories();
  for (const std::string& directory : directories) {
    std::string path = joinPath(directory, name);
    if (isFile(path)) return path;
  }
  // Nothing found: the name in the installed place, where the error is due.
  return directories.empty() ? std::string(name)
                             : joinPath(directories.back(), name);
}

std::string dataFilePlaces(const std::string& dataDirectory) {
  if (!dataDirectory.empty()) return "CSNRPATH (" + dataDirectory + ") only";
  std::string places = "the current directory";
  for (const std::string& directory : installedDataDirectories())
    places += ", " + directory;
  return places + " (CSNRPATH names a directory of one's own)";
}
