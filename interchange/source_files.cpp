/*
 * Finds the recipe files under a path and tells each one's format from its first bytes.
 * findSourceFiles lists the candidates, either the one file given or what walk collects from a
 * folder tree; it reads the head of each with readHead and passes it to detectFormat, where the
 * first test that holds decides. Files that cannot be read or have no known format are left out.
 * The result holds either files or an error, not both, and the first read error is kept for when
 * no file was taken.
 */
#include "interchange/source_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "interchange/mealmaster.h"
#include "interchange/text.h"

namespace fs = std::filesystem;

namespace {

// A folder tree deeper or larger than this is read only up to there.
constexpr size_t MaxDepth = 32;
constexpr size_t MaxFiles = 100000;

bool endsWithNoCase(std::string_view name, std::string_view suffix) {
  // The size test must come first: for a name shorter than the suffix the subtraction would wrap
  // and substr would throw.
  return name.size() >= suffix.size() &&
         equalsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

bool hasMealMasterHeader(std::string_view head) {
  size_t from = 0;
  while (from < head.size()) {
    // CR and LF both end a line, so a CR LF pair only adds an empty line between its two bytes.
    size_t end = head.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = head.size();
    if (isMealMasterHeader(head.substr(from, end - from))) return true;
    from = end + 1;
  }
  return false;
}

// Cooklang's marks: an ingredient, cookware or timer with braces
// ("@flour{250%g}", "#pan{}", "~{5%minutes}") that starts a word, or an
// older metadata line (">> servings: 2").
bool hasCooklangMarks(std::string_view head) {
  for (size_t at = head.find_first_of("@#~"); at != std::string_view::npos;
       at = head.find_first_of("@#~", at + 1)) {
    // An e-mail address ("me@example.org") has a letter before its "@".
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(head[at - 1])) ||
                   static_cast<unsigned char>(head[at - 1]) >= 0x80))
      continue;
    size_t open = head.find('{', at);
    // On a last line without a newline this is npos, the largest size_t, so the comparisons below
    // still hold.
    size_t line = head.find('\n', at);
    if (open == std::string_view::npos || open > line) continue;
    size_t close = head.find('}', open);
    // Both braces must lie on the mark's own line. A brace right after the mark counts only for a
    // timer, as in "~{5%minutes}"; otherwise the character after the mark must not be blank. So
    // "@flour{250%g}" matches (mark 0, open 6, close 12) and "# Notes {x}" does not.
    if (close != std::string_view::npos && close < line &&
        (open == at + 1 ? head[at] == '~' : !isAsciiBlank(head[at + 1])))
      return true;
  }
  size_t from = 0;
  while (from < head.size()) {
    std::string_view line = head.substr(from, head.find('\n', from) - from);
    line = trimBlanks(line);
    if (line.substr(0, 2) == ">>" && line.find(':') != std::string_view::npos)
      return true;
    size_t next = head.find('\n', from);
    if (next == std::string_view::npos) break;
    from = next + 1;
  }
  return false;
}

// A NUL byte stands for binary content. UTF-16 text falls out too, since its ASCII characters
// carry NUL bytes.
bool isText(std::string_view head) {
  return head.find('\0') == std::string_view::npos;
}

std::string readHead(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return {};
  }
  std::string head = readUpTo(in, FormatHeadBytes);
  // Reaching the end of a short file sets eofbit and failbit but not badbit, so it is no error
  // here.
  if (in.bad()) error = "it cannot be read";
  return head;
}

void walk(const fs::path& folder, size_t depth, std::vector<fs::path>& out,
          bool& cut) {
  if (depth > MaxDepth) {
    cut = true;
    return;
  }
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec))
    entries.push_back(*it);
  // A directory_iterator gives its entries in no fixed order; sorting makes the result repeatable.
  // The names are compared by their raw units, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              return a.path().filename().native() <
                     b.path().filename().native();
            });
  for (const fs::directory_entry& entry : entries) {
    // Tested before each entry, so the outer calls also stop at their next entry once the list is
    // full.
    if (out.size() >= MaxFiles) {
      cut = true;
      return;
    }
    std::error_code e;
    // symlink_status: a link to a folder is not followed (it could lead
    // back up); a link to a file is read as the file.
    if (entry.symlink_status(e).type() == fs::file_type::directory)
      walk(entry.path(), depth + 1, out, cut);
    else if (entry.is_regular_file(e))
      out.push_back(entry.path());
  }
}

}  // namespace

std::string_view formatName(RecipeFormat format) {
  switch (format) {
    case RecipeFormat::MealMaster:
      return "MealMaster";
    case RecipeFormat::Cooklang:
      return "Cooklang";
    case RecipeFormat::JsonLd:
      return "JSON-LD";
  }
  return "";
}

// The order of the tests matters. A MealMaster header line anywhere in the head wins over
// everything that follows, the name included. Web pages must be told before Cooklang, because a
// style rule such as "#id{color:red}" passes hasCooklangMarks.
std::optional<RecipeFormat> detectFormat(std::string_view head,
                                         std::string_view fileName) {
  if (!isText(head)) return std::nullopt;
  if (hasMealMasterHeader(head)) return RecipeFormat::MealMaster;
  std::string_view start = head;
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  while (!start.empty() && isAsciiBlank(start[0])) start.remove_prefix(1);
  if (!start.empty() && (start[0] == '{' || start[0] == '['))
    return RecipeFormat::JsonLd;
  if (!start.empty() && start[0] == '<' &&
      (startsWithNoCase(start, "<!doctype html") ||
       findNoCase(start, "<html") != std::string_view::npos ||
       findNoCase(start, "application/ld+json") != std::string_view::npos))
    return RecipeFormat::JsonLd;
  if (endsWithNoCase(fileName, ".cook") || hasCooklangMarks(head))
    return RecipeFormat::Cooklang;
  return std::nullopt;
}

SourceFiles findSourceFiles(const std::string& path) {
  SourceFiles result;
  std::error_code ec;
  // fs::status follows links, so a path that is itself a link to a folder is walked, unlike such
  // links met inside the tree.
  fs::file_status status = fs::status(path, ec);
  if (ec) {
    result.error = path + ": " + ec.message();
    return result;
  }
  std::vector<fs::path> candidates;
  bool folder = fs::is_directory(status);
  bool cut = false;
  if (folder) {
    walk(path, 0, candidates, cut);
  } else if (fs::is_regular_file(status)) {
    candidates.push_back(path);
  } else {
    result.error = path + ": not a regular file or a folder";
    return result;
  }
  std::string firstError;
  for (const fs::path& candidate : candidates) {
    std::string error;
    std::string head = readHead(candidate.string(), error);
    if (!error.empty()) {
      if (firstError.empty()) firstError = candidate.string() + ": " + error;
      continue;
    }
    auto format = detectFormat(head, candidate.filename().string());
    // In a folder, Cooklang is only what is named so: a README or a test
    // suite beside the recipes may show Cooklang's marks too.
    if (format == RecipeFormat::Cooklang && folder &&
        !endsWithNoCase(candidate.filename().string(), ".cook"))
      format.reset();
    if (format) result.files.push_back({candidate.string(), *format});
  }
  if (result.files.empty()) {
    if (!firstError.empty())
      result.error = firstError;
    else if (folder)
      result.error = path +
                     ": no file in the folder holds recipes in a known "
                     "format (MealMaster, Cooklang, a web page or JSON with "
                     "schema.org recipes)";
    else
      result.error = path +
                     ": not a recipe file in a known format (MealMaster, "
                     "Cooklang, a web page or JSON with schema.org recipes)";
  }
  return result;
}
