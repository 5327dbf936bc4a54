// Writing the selected recipes in file order.  PRINTER and TEXT write one
// page per recipe: a page line, the 78-column header line, every display row
// rendered in the output style set by startOutput, and a form feed.  TROFF
// copies the recipe's source lines exactly as read, from its .RH line up to
// the next .RH line or the end of the file.  Every line written ends in CR LF
// except the copied source lines, which keep their own ends.
//
// The next .RH line read that way is where the scan found the next recipe
// (both cut lines into the same pieces from a recipe's start on), so TROFF
// copies the bytes up to the next start mark in large blocks; the line by
// line copy remains for what the index cannot vouch for (the file changed
// since the scan, the last recipe of an incomplete scan, a pipe).
#include "output/print_recipes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/progress.h"
#include "console/version.h"
#include "format/layout.h"
#include "format/macros.h"
#include "output/output_stream.h"

namespace {
bool startsRecipe(const char* line) {
  return std::strncmp(line, ".RH", 3) == 0;
}

void writeInputLine(OutputJob& job) {
  OutputStream& stream = job.stream;
  outputWrite(stream, "     Input: ", 12);
  outputWrite(stream, collectionNameAsWritten(stream, job.collection.name));
  outputWrite(stream, "\r\n\r\n\r\n", 6);
}

// Blocks of the collection file read for the TROFF copy.
struct SourceWindow {
  LineReader& file;
  std::vector<char> bytes;
  int64_t start = 0;
  size_t length = 0;
};

// Makes the window hold the byte at `offset`; false at the end of the file
// or when the file cannot be read at an offset.
bool windowAt(SourceWindow& window, int64_t offset) {
  if (offset >= window.start && offset < window.start + int64_t(window.length))
    return true;
  if (window.bytes.empty()) window.bytes.resize(size_t{256} << 10);
  ssize_t got;
  do {
    got = ::pread(window.file.fd, window.bytes.data(), window.bytes.size(),
                  offset);
  } while (got < 0 && errno == EINTR);
  // Bytes of a file changed since it was indexed are not copied.
  if (got > 0 && !window.file.unchanged()) got = 0;
  window.start = offset;
  window.length = got > 0 ? size_t(got) : 0;
  return got > 0;
}

// Whether the bytes at `offset` begin with ".RH".
bool recipeStartsAt(SourceWindow& window, int64_t offset) {
  char head[3];
  for (int i = 0; i < 3; ++i) {
    if (!windowAt(window, offset + i)) return false;
    head[i] = window.bytes[size_t(offset + i - window.start)];
  }
  return startsRecipe(head);
}

// Copies the bytes from `from` up to `to` (-1: the end of the file).
void copyBytes(OutputStream& stream, SourceWindow& window, int64_t from,
               int64_t to) {
  while ((to < 0 || from < to) && windowAt(window, from)) {
    int64_t end = window.start + int64_t(window.length);
    if (to >= 0 && end > to) end = to;
    const char* at = window.bytes.data() + (from - window.start);
    if (!outputWrite(stream, at, size_t(end - from))) return;
    from = end;
  }
}

// The recipe's source as the line by line reading gives it.
void copySourceLines(OutputStream& stream, Collection& c, int16_t r) {
  c.file.seek(recipeOffset(c.index, r));
  int headers = 0;
  // Long lines arrive in pieces of at most 199 bytes and are copied piece
  // by piece, NUL bytes included; the source's bytes, also where the
  // collection is read as cells.
  for (;;) {
    const LineView line = c.file.nextByteLine();
    if (line.length == 0) break;
    if (line.length >= 3 && startsRecipe(line.text) && ++headers >= 2) break;
    if (headers == 1 && !outputWrite(stream, line.text, line.length)) break;
  }
}

void copySource(OutputJob& job, SourceWindow& window, int16_t r) {
  OutputStream& stream = job.stream;
  const RecipeIndexState& index = job.collection.index;
  outputWrite(stream, VersionText, sizeof VersionText - 1);
  writeInputLine(job);
  const int64_t from = recipeOffset(index, r);
  const bool last = r + 1 >= index.recipeCount;
  if (last && !index.incomplete) {
    if (recipeStartsAt(window, from))
      return copyBytes(stream, window, from, -1);
  } else if (!last) {
    const int64_t to = recipeOffset(index, int16_t(r + 1));
    if (to > from && recipeStartsAt(window, from) && recipeStartsAt(window, to))
      return copyBytes(stream, window, from, to);
  }
  copySourceLines(stream, job.collection, r);
}

// Writes what the layout has rendered so far once it is large.
void flushRows(void* stream) {
  outputCommit(*static_cast<OutputStream*>(stream));
}

// One page: the page line and the header line, then every row rendered by
// the layout as it lays the recipe out, straight into the stream's buffer.
void writePage(OutputJob& job, int16_t r, int32_t page,
               const RenderOptions& options) {
  OutputStream& stream = job.stream;
  Collection& c = job.collection;
  job.progress.count(r + 1);
  c.file.seek(recipeOffset(c.index, r));
  // The header line of the ".RH" line as read: its text ends at a NUL.
  const LineView line = c.file.nextLine();
  char text[LineBufferSize + LineViewSlack];
  if (line.length > 0) std::memcpy(text, line.text, line.length);
  text[line.length] = '\0';
  HeaderLineText header;
  buildHeaderLineOf(text, std::strlen(text), header);

  std::string& out = outputPending(stream);
  char pageText[32];
  int n = std::snprintf(pageText, sizeof pageText, "Page: %4d     ", int(page));
  out.append(pageText, size_t(n));
  out.append(VersionText, sizeof VersionText - 1);
  out.append("     Input: ", 12);
  out += collectionNameAsWritten(stream, c.name);
  out.append("\r\n\r\n\r\n", 6);
  out.append(header, std::strlen(header));
  out.append("\r\n\r\n", 4);

  RowOutput rows{options, &out, OutputBufferSize, flushRows, &stream, header};
  HeaderLineText shown;
  if (layoutRecipe(c, r, c.rows, shown, &rows))
    job.progress.recipeHeader(shown);
  job.progress.freeMemory();
  out += '\x0C';
  outputCommit(stream);
}
}  // namespace

void printRecipes(OutputJob& job, OutputFunctionKind function,
                  const RenderOptions& options) {
  const bool troff = function == OutputFunctionKind::Troff;
  const RecipeIndexState& index = job.collection.index;
  SourceWindow window{job.collection.file, {}, 0, 0};
  int32_t page = 0;
  for (int16_t r = 0; r < index.recipeCount; ++r) {
    if (isSelected(index, r)) {
      if (troff) {
        copySource(job, window, r);
      } else {
        writePage(job, r, ++page, options);
      }
    }
    if (r % 10 == 0) job.progress.count(r + 1);
    // A failed write ends the run; the caller reports it.
    if (outputFailed(job.stream)) return;
  }
}
