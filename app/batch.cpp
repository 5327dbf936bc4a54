// The output run of the command line.  It goes through the same writers as
// the Output Options menu (writeOutput) with a progress that shows nothing:
// its running counts only give the ending signals a chance to be acted on
// (console_tick reaches the batch back end, which ends the process on one).
#include "app/batch.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "app/startup.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/batch_backend.h"
#include "console/files.h"
#include "format/attributes.h"
#include "output/index.h"
#include "output/output_progress.h"
#include "output/output_stream.h"
#include "output/printer.h"
#include "screen/settings.h"

namespace {

void actOnSignals(int32_t) { console_tick(); }

void reportBatchMessage(const char* text) { printProblem(text); }

constexpr OutputProgress BatchProgress = {
    .count = actOnSignals,
    .message = reportBatchMessage,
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

// The collection named, opened and indexed; false (said why) when it cannot
// be opened.
bool openCollection(const char* fileName) {
  CollectionFileName = fileName;
  errno = 0;
  if (!CollectionFile.open(fileName)) {
    // A file opened and then refused for its kind leaves errno as it was.
    int error = errno != 0 ? errno : NotARegularFile;
    printProblem(std::string(fileName) + ": " + fileErrorText(error));
    return false;
  }
  applyTestBudget();
  scanCollection();
  if (RecipeIndex.incomplete)
    printProblem(std::string(fileName) +
                 ": too many recipes or keywords: only part of the file is "
                 "indexed");
  return true;
}

void makeSelection(const CommandLine& line) {
  std::vector<std::string> unknown;
  applySelection(line.selection, actOnSignals, unknown);
  for (const std::string& name : unknown)
    printProblem(std::string(line.fileName) + ": no keyword \"" + name + "\"");
}

// CUISINOR.PRN for a PRINTER run; false when the run must end.
bool loadPrinter() {
  std::string path;
  PrinterFileResult result = loadPrinterFile(path);
  const int error = errno;
  switch (result) {
    case PrinterFileResult::CannotOpen:
      printProblem(path + ": " + fileErrorText(error) +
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
  if (line.toFileGiven) return line.toFile;
  if (line.toPrinter) return "print command";
  return "standard output";
}

bool openDestination(const CommandLine& line, OutputStream& stream) {
  bool opened = line.toFileGiven ? openOutputFile(stream, line.toFile.c_str())
                : line.toPrinter ? openPrintCommand(stream)
                                 : openStandardOutput(stream);
  if (!opened) {
    std::string reason = outputErrorText(errno);
    if (line.toPrinter) reason = "cannot be started: " + reason;
    printProblem(destinationName(line) + ": " + reason);
  }
  return opened;
}

int writeRun(const CommandLine& line) {
  if (line.function == OutputFunctionKind::Printer &&
      !PrinterDescription.printerFileLoaded && !loadPrinter())
    return 1;
  IndexOptions.groupBy = line.groupBy;
  IndexOptions.orderBy = line.orderBy;

  OutputStream stream;
  if (!openDestination(line, stream)) return 1;
  if (line.unixText)
    setUnixText(stream, line.function == OutputFunctionKind::Printer
                            ? printerSequences()
                            : std::vector<std::string>());
  bool complete =
      writeOutput(stream, line.function, Settings.metric != 0, BatchProgress);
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

int runBatch(const CommandLine& line) {
  BatchConsole console;
  installBatchHandlers();
  applySwitches(line, false);
  if (!openCollection(line.fileName)) return 1;
  makeSelection(line);
  int status = writeRun(line);
  if (status == 0 && RecipeIndex.selectedCount == 0)
    printProblem("no recipes selected");
  releaseCollection();
  console_present();
  return status;
}
