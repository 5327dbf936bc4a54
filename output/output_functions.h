// The output functions.  One table holds every function once: its name on
// the command line, its text in the menus, its line in the help, and its
// writer; the command line, the menus and the manual's list are all drawn
// from it, so that a new function is one row and its writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/index.h"

struct Collection;
struct OutputStream;
struct PrinterDescriptionState;
struct Progress;

enum class OutputFunctionKind : uint8_t {
  Printer = 0,
  Index = 1,
  Troff = 2,
  Text = 3,
  Shopping = 4,
  Html = 5,
  JsonLd = 6,
  Cooklang = 7,
  MealMaster = 8
};
enum class OutputDestinationKind : uint8_t { Printer = 0, File = 1 };

// The settings of one run besides what it writes and where.
struct OutputRunOptions {
  bool metric = false;  // metric figures in laid-out recipes
  IndexOptionsState index;
  // The printer description read for PRINTER output; none gives its
  // sequences as empty.
  const PrinterDescriptionState* printer = nullptr;
  // The folder of a function that writes a file per recipe (Cooklang).
  std::string folder;
};

// What a writer works on: the selected recipes of the collection, written
// onto the stream.
struct OutputJob {
  Collection& collection;
  OutputStream& stream;
  const OutputRunOptions& options;
  const Progress& progress;
};

// Where the screens offer a function: in the Output Options menu's cycle,
// or in a menu of exports of their own.
enum class OutputMenu : uint8_t { OutputOptions, Export };

// What the bytes of a function's writer are, which tells what --unix and
// a UTF-8 collection make of them.
enum class OutputBytes : uint8_t {
  Cells,   // code page 437 cells, CR LF: converted to UTF-8 for a UTF-8
           // collection and by --unix
  Source,  // the collection's own bytes: --unix changes only line ends
  Utf8,    // UTF-8 with LF already: never converted
  Cp437,   // code page 437 bytes, CR LF, whatever the collection: converted
           // by --unix only
};

struct OutputFunction {
  OutputFunctionKind kind;
  const char* name;      // the value of --output
  const char* menuText;  // the value its menu shows
  const char* summary;   // its line in --help and the manual
  OutputMenu menu;
  // The printer description is read before the run.
  bool usesPrinterDescription;
  // Writes the run; false when it was abandoned (for want of memory, or
  // a failure it has told the job's progress of).
  bool (*write)(OutputJob& job);
  OutputBytes bytes = OutputBytes::Cells;
  // It writes a file per recipe into OutputRunOptions::folder, not onto
  // the job's stream (which stays closed).
  bool toFolder = false;
};

// Every function, in the order the command line lists them.
std::span<const OutputFunction> outputFunctions();
const OutputFunction& outputFunction(OutputFunctionKind kind);
// The function called name on the command line, or nullptr.
const OutputFunction* outputFunctionNamed(std::string_view name);
// The function after kind among those of its menu, in the order of their
// kinds, the first after the last.
OutputFunctionKind nextInMenu(OutputFunctionKind kind);

// Marks the collection's file, and every file and folder it was made
// from, as ones the stream must not write over (or into); set before the
// stream is opened.
void protectCollection(OutputStream& stream, const Collection& collection);
// One output run: the conversion a UTF-8 collection's output needs, then
// the function's writer.  False when it was abandoned.
bool writeOutput(OutputJob& job, OutputFunctionKind function);

enum class PrinterFileResult : uint8_t {
  Loaded,
  CannotOpen,  // errno tells why; the description stays as it was
  NoMemory,    // what was read before the failure stays
};
// Reads the printer description at path into description.
PrinterFileResult loadPrinterFile(const std::string& path,
                                  PrinterDescriptionState& description);
