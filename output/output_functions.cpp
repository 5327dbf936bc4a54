// The table of output functions and the run that writes one of them.
#include "output/output_functions.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "collection/collection.h"
#include "console/files.h"
#include "output/export_functions.h"
#include "output/index.h"
#include "output/output_stream.h"
#include "output/print_recipes.h"
#include "output/printer.h"
#include "output/shopping_list.h"

namespace {

// The run renders in its own style: the printer's sequences for PRINTER,
// none for TEXT; the screen's style stays as it is.
RenderOptions renderOptions(const OutputJob& job, OutputStyle style) {
  const PrinterDescriptionState* printer = job.options.printer;
  return RenderOptions{style, job.options.metric,
                       printer ? &printer->sequences : nullptr};
}

bool writePrinter(OutputJob& job) {
  if (job.options.printer)
    outputWrite(job.stream, job.options.printer->printerInit);
  printRecipes(job, OutputFunctionKind::Printer,
               renderOptions(job, OutputStyle::Printer));
  return true;
}

bool writeIndexFunction(OutputJob& job) { return writeIndex(job); }

bool writeTroff(OutputJob& job) {
  printRecipes(job, OutputFunctionKind::Troff,
               renderOptions(job, OutputStyle::Text));
  return true;
}

bool writeText(OutputJob& job) {
  printRecipes(job, OutputFunctionKind::Text,
               renderOptions(job, OutputStyle::Text));
  return true;
}

// In the order the command line lists them; the Output Options menu cycles
// through its functions in the order of their kinds.
constexpr OutputFunction Functions[] = {
    {OutputFunctionKind::Text, "text", "___TEXT",
     "laid out as on screen, as plain text", OutputMenu::OutputOptions, false,
     writeText},
    {OutputFunctionKind::Printer, "printer", "PRINTER",
     "laid out as on screen, with the printer description's sequences",
     OutputMenu::OutputOptions, true, writePrinter},
    {OutputFunctionKind::Troff, "troff", "__TROFF",
     "the recipes' source, as it stands in the collection",
     OutputMenu::OutputOptions, false, writeTroff, OutputBytes::Source},
    {OutputFunctionKind::Index, "index", "__INDEX",
     "an index, grouped and ordered as --group and --order say",
     OutputMenu::OutputOptions, false, writeIndexFunction},
    {OutputFunctionKind::Shopping, "shopping", "Shopping list",
     "one shopping list of the selected recipes, by their first keyword "
     "with --group=keyword",
     OutputMenu::Export, false, writeShoppingList},
    {OutputFunctionKind::Html, "html", "Web page (HTML)",
     "a web page: contents, one article per recipe, printable",
     OutputMenu::Export, false, writeHtmlOutput, OutputBytes::Utf8},
    {OutputFunctionKind::JsonLd, "jsonld", "JSON-LD",
     "schema.org recipes in JSON-LD, one JSON array", OutputMenu::Export, false,
     writeJsonLdOutput, OutputBytes::Utf8},
    {OutputFunctionKind::Cooklang, "cooklang", "Cooklang",
     "a Cooklang file per recipe, into the folder --to names",
     OutputMenu::Export, false, writeCooklangOutput, OutputBytes::Utf8, true},
    {OutputFunctionKind::MealMaster, "mealmaster", "MealMaster",
     "MealMaster text, code page 437", OutputMenu::Export, false,
     writeMealMasterOutput, OutputBytes::Cp437},
};

// Every kind has its row, once.
constexpr bool everyKindOnce() {
  for (size_t kind = 0; kind < std::size(Functions); ++kind) {
    int rows = 0;
    for (const OutputFunction& f : Functions) rows += size_t(f.kind) == kind;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(everyKindOnce());

}  // namespace

std::span<const OutputFunction> outputFunctions() { return Functions; }

const OutputFunction& outputFunction(OutputFunctionKind kind) {
  for (const OutputFunction& function : Functions)
    if (function.kind == kind) return function;
  return Functions[0];
}

const OutputFunction* outputFunctionNamed(std::string_view name) {
  for (const OutputFunction& function : Functions)
    if (name == function.name) return &function;
  return nullptr;
}

OutputFunctionKind nextInMenu(OutputFunctionKind kind) {
  const OutputMenu menu = outputFunction(kind).menu;
  const size_t count = std::size(Functions);
  for (size_t step = 1; step <= count; ++step) {
    const auto next = OutputFunctionKind((size_t(kind) + step) % count);
    if (outputFunction(next).menu == menu) return next;
  }
  return kind;
}

PrinterFileResult loadPrinterFile(const std::string& path,
                                  PrinterDescriptionState& description) {
  // A regular file only, as every data file: a FIFO or a device named in
  // its place gets the message of a missing file.
  FILE* file = openRegularStream(path.c_str());
  if (file == nullptr) return PrinterFileResult::CannotOpen;
  description.printerFileLoaded = true;
  bool read = readPrinterDescription(file, description);
  std::fclose(file);
  return read ? PrinterFileResult::Loaded : PrinterFileResult::NoMemory;
}

void protectCollection(OutputStream& stream, const Collection& collection) {
  if (collection.file.isOpen())
    protectFile(stream, collection.file.device, collection.file.inode);
  if (collection.made)
    for (const MadeFrom::FileIdentity& source : collection.made->sources)
      protectFile(stream, source.device, source.inode);
}

bool writeOutput(OutputJob& job, OutputFunctionKind function) {
  // A UTF-8 collection's lines are cells: its output writes them as UTF-8
  // (the printer's sequences as the bytes they are); its TROFF output is its
  // source, UTF-8 already, of which --unix makes only the line ends Unix
  // ones.
  // The exports write UTF-8 of their own, or code page 437 bytes that only
  // --unix converts.
  OutputStream& stream = job.stream;
  const OutputFunction& row = outputFunction(function);
  if (row.bytes == OutputBytes::Utf8) {
    if (stream.converting) {
      setConversion(stream, false, false, {});
      stream.conversion.bytesAreUtf8 = true;
    }
  } else if (row.bytes == OutputBytes::Cp437) {
    // As --unix left it.
  } else if (job.collection.file.utf8) {
    const bool lineEnds =
        stream.converting && stream.conversion.convertLineEnds;
    if (row.bytes == OutputBytes::Source) {
      if (stream.converting) {
        setConversion(stream, false, lineEnds, {});
        stream.conversion.bytesAreUtf8 = true;
      }
    } else {
      setConversion(
          stream, true, lineEnds,
          function == OutputFunctionKind::Printer && job.options.printer
              ? printerSequences(*job.options.printer)
              : std::vector<std::string>(),
          lineEnds);
    }
  }
  // The source of a collection read as Latin-1 is Latin-1 text, which
  // --unix makes UTF-8 as it is.
  if (job.collection.file.latin1 && row.bytes == OutputBytes::Source &&
      stream.converting && stream.conversion.convertBytes)
    stream.conversion.bytesAreLatin1 = true;
  return row.write(job);
}
