// The output run of the command line.  It goes through the same writers as
// the Output Options menu (writeOutput) with a progress that shows nothing:
// its running counts only give the ending signals a chance to be acted on
// (console_tick reaches the batch back end, which ends the process on one).
#include "run/batch.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "collection/allocator.h"
#include "collection/collection.h"
#include "collection/progress.h"
#include "console/backend.h"
#include "console/batch_backend.h"
#include "console/environment.h"
#include "console/files.h"
#include "console/visible_text.h"
#include "kitchen/scaled_collection.h"
#include "output/output_stream.h"
#include "output/printer.h"
#include "run/open_collection.h"

namespace {

// Shows nothing: its running counts give the ending signals a chance to
// be acted on, its messages go to standard error.
struct BatchProgress final : Progress {
  void count(int32_t) const override { console_tick(); }
  void message(const char* text) const override { printProblem(text); }
};

// What one run from the command line holds.
struct BatchRun {
  const CommandLine& line;
  const Environment& environment;
  bool standardOutputClosed;  // at start: descriptor 1 is /dev/null now
  Collection collection;
  PrinterDescriptionState printer;
  BatchProgress progress;
};

// The batch back end installed for the length of the run; the one before
// (tests have theirs) comes back afterwards, however the run ends.
class BatchConsole {
 public:
  BatchConsole() : previous_(console_backend()) {
    BatchSignals.emergency = removeActiveTemporary;
    console_set_backend(&backend_);
  }
  ~BatchConsole() {
    console_set_backend(previous_);
    resetBatchSignals();
  }
  BatchConsole(const BatchConsole&) = delete;
  BatchConsole& operator=(const BatchConsole&) = delete;

 private:
  ConsoleBackend* previous_;
  BatchBackend backend_;
};

std::string countOf(int64_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// What an incomplete scan left out, as the viewer's box says it, with how
// much of the file the run goes without.
std::string leftOutText(const char* fileName, const RecipeIndexState& index) {
  std::string text = shownValue(fileName) + ": ";
  text += index.tooLarge
              ? "the file is too large to index past 2 GiB: only part of it "
                "is indexed"
              : "too many recipes or keywords: only part of the file is "
                "indexed";
  std::string counts;
  if (index.recipesLeftOut > 0)
    counts = countOf(index.recipesLeftOut, "recipe") + " left out";
  if (index.recipesMissingKeywords > 0) {
    if (!counts.empty()) counts += ", ";
    counts += "keywords of " + countOf(index.recipesMissingKeywords, "recipe") +
              " left out";
  }
  if (!counts.empty()) text += " (" + counts + ")";
  return text;
}

// The collection named, opened and indexed; false (said why) when it cannot
// be opened.
bool openCollection(BatchRun& run) {
  const char* fileName = run.line.fileName;
  Collection& c = run.collection;
  c.name = fileName;
  c.encoding = run.line.encoding;
  const OpenedCollection opened = openCollectionNamed(
      fileName, c.file, c.made, run.environment.temporaryDirectory);
  if (!opened.opened) {
    printProblem(opened.problem.empty()
                     ? shownValue(fileName) + ": " + fileErrorText(opened.error)
                     : opened.problem);
    return false;
  }
  // What could not be read whole is named with its place ("FILE:LINE:
  // what"); the rest is written.
  for (const std::string& warning : opened.warnings) printProblem(warning);
  applyTestBudget(run.environment);
  scanCollection(c, run.progress);
  if (c.index.incomplete) printProblem(leftOutText(fileName, c.index));
  if (c.index.looksLatin1)
    printProblem(shownValue(fileName) +
                 ": read as code page 437, but it looks like Latin-1 text "
                 "(--encoding=latin1 reads it so)");
  return true;
}

void makeSelection(BatchRun& run) {
  const CommandLine& line = run.line;
  std::vector<std::string> unknown;
  applySelection(run.collection, line.selection, run.progress, unknown);
  for (const std::string& name : unknown)
    printProblem(shownValue(line.fileName) + ": no keyword \"" +
                 shownValue(name) + "\"");
}

// The collection scaled and converted as the command line asks; false
// (said why) when the scaled text cannot be made.  Each selected recipe
// that servings cannot be asked of is named.
bool scaleCollection(BatchRun& run) {
  const KitchenScale& scale = run.line.scale;
  if (!scale.active()) return true;
  ScaledCollectionState state;
  std::string problem;
  if (!applyScale(run.collection, state, scale,
                  run.environment.temporaryDirectory, run.progress, problem)) {
    printProblem(problem);
    return false;
  }
  const RecipeIndexState& index = run.collection.index;
  for (int16_t r = 0; r < index.recipeCount; ++r) {
    if (!isSelected(index, r) || !leftWithoutYield(state, r)) continue;
    const ScaledRecipe& recipe = (*state.recipes)[size_t(r)];
    printProblem(shownValue(run.line.fileName) + ": recipe " +
                 std::to_string(r + 1) + " (" + recipe.name + ", line " +
                 std::to_string(recipe.line) +
                 ") has no yield in servings: left as it is");
  }
  return true;
}

// CUISINOR.PRN for a PRINTER run; false when the run must end.
bool loadPrinter(BatchRun& run) {
  const std::string path =
      dataFilePath(run.environment.dataDirectory, "CUISINOR.PRN");
  PrinterFileResult result = loadPrinterFile(path, run.printer);
  const int error = errno;
  switch (result) {
    case PrinterFileResult::CannotOpen:
      printProblem(shownValue(path) + ": " + fileErrorText(error) +
                   " (Cannot open printer info file - defaulting to TEXT "
                   "output)");
      return true;
    case PrinterFileResult::NoMemory:
      printProblem("ERROR ALLOCATING MEMORY");
      return false;
    case PrinterFileResult::Loaded:
      break;
  }
  return true;
}

// The name of the destination in messages.
std::string destinationName(const CommandLine& line) {
  if (line.toFileGiven) return shownValue(line.toFile);
  if (line.toPrinter) return "print command";
  return "standard output";
}

bool openDestination(BatchRun& run, OutputStream& stream) {
  const CommandLine& line = run.line;
  protectCollection(stream, run.collection);
  stream.temporaryDirectory = run.environment.temporaryDirectory;
  bool opened;
  if (line.toFileGiven) {
    opened = openOutputFile(stream, line.toFile.c_str());
  } else if (line.toPrinter) {
    opened = openPrintCommand(stream, run.environment.printCommand);
  } else if (run.standardOutputClosed) {
    errno = EBADF;  // what writing to it would have given
    opened = false;
  } else {
    opened = openStandardOutput(stream);
  }
  if (!opened) {
    const std::string reason = outputErrorText(errno);
    // The command that could not be started is named, not the role.
    if (line.toPrinter)
      printProblem(shownValue(printCommandText(run.environment.printCommand)) +
                   ": cannot be started: " + reason);
    else
      printProblem(destinationName(line) + ": " + reason);
  }
  return opened;
}

int writeRun(BatchRun& run) {
  const CommandLine& line = run.line;
  if (outputFunction(line.function).usesPrinterDescription &&
      !run.printer.printerFileLoaded && !loadPrinter(run))
    return 1;
  OutputRunOptions options;
  options.metric = readSwitches(line).metric;
  options.index = IndexOptionsState{line.groupBy, line.orderBy};
  options.printer = &run.printer;

  OutputStream stream;
  if (outputFunction(line.function).toFolder) {
    // A file per recipe into the folder: each file is a stream of its
    // own, protected as this one would be.
    protectCollection(stream, run.collection);
    stream.temporaryDirectory = run.environment.temporaryDirectory;
    options.folder = line.toFile;
    OutputJob job{run.collection, stream, options, run.progress};
    const bool complete = writeOutput(job, line.function);
    console_present();
    return complete ? 0 : 1;
  }
  if (!openDestination(run, stream)) return 1;
  if (line.unixText)
    setUnixText(stream,
                line.function == OutputFunctionKind::Printer
                    ? printerSequences(run.printer)
                    : std::vector<std::string>(),
                outputFunction(line.function).bytes == OutputBytes::Cells);
  OutputJob job{run.collection, stream, options, run.progress};
  bool complete = writeOutput(job, line.function);
  // A signal that came during the run ends it before the file takes the
  // old one's place.
  console_present();
  OutputResult result = closeOutput(stream, complete);
  if (!complete) return 1;  // the message is out
  switch (result) {
    case OutputResult::WriteFailed:
      // A reader of standard output that stops reading (a pager left
      // early) did not want the rest: the run ends quietly, with the
      // status of a program that a closed pipe ends.
      if (stream.error == EPIPE && !line.toFileGiven && !line.toPrinter)
        return 128 + SIGPIPE;
      printProblem(destinationName(line) + ": " +
                   outputErrorText(stream.error ? stream.error : EIO));
      return 1;
    case OutputResult::CommandFailed:
      printProblem("print command failed");
      return 1;
    case OutputResult::Done:
      break;
  }
  return 0;
}

}  // namespace

int runBatch(const CommandLine& line, const Environment& environment,
             bool standardOutputClosed) {
  BatchConsole console;
  // A fatal allocation error goes to standard error.
  auto fatalHandler = AllocationBudget.fatalHandler;
  AllocationBudget.fatalHandler = nullptr;
  BatchRun run{line, environment, standardOutputClosed, {}, {}, {}};
  if (!openCollection(run)) {
    AllocationBudget.fatalHandler = fatalHandler;
    return 1;
  }
  makeSelection(run);
  int status = scaleCollection(run) ? writeRun(run) : 1;
  if (status == 0 && run.collection.index.selectedCount == 0)
    printProblem("no recipes selected");
  // The output holds what was indexed, but not the whole collection.
  if (status == 0 && run.collection.index.incomplete) status = 1;
  releaseCollection(run.collection);
  console_present();
  AllocationBudget.fatalHandler = fatalHandler;
  return status;
}
