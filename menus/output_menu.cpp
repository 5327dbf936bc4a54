// The Output Options menu, box (24,3)-(54,9) with its items at column 28 on
// rows 4-8 and the two values at column 44, and startOutput, which runs one
// complete output: printer description, destination, output style, the
// recipe or index writer, and the viewer's recipe laid out again.
#include "output/output_options.h"

#include <cstdio>

#include "collection/collection_file.h"
#include "collection/collection_follow.h"
#include "collection/recipe_index.h"
#include "console/files.h"
#include "console/mouse.h"
#include "console/video.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "output/index.h"
#include "output/output_stream.h"
#include "output/print_recipes.h"
#include "output/printer.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

OutputOptionsState OutputOptions;

namespace {
constexpr int16_t LabelColumn = 28;
constexpr int16_t ValueColumn = 44;
constexpr int16_t FunctionRow = 4;
constexpr int16_t DestinationRow = 5;
constexpr int16_t IndexRow = 6;
constexpr int16_t StartRow = 7;
constexpr int16_t ExitRow = 8;

constexpr MenuLabel OutputLabels[] = {
    {LabelColumn, FunctionRow, "Function________"},
    {LabelColumn, DestinationRow, "Destination_____"},
    {LabelColumn, IndexRow, "Index options"},
    {LabelColumn, StartRow, "Start output"},
    {LabelColumn, ExitRow, "Exit from menu"},
};

constexpr MenuBox OutputBox = {.x1 = 24,
                               .y1 = 3,
                               .x2 = 54,
                               .y2 = 9,
                               .title = "\xB5 Output Options \xC6",
                               .labels = OutputLabels,
                               .firstRow = FunctionRow,
                               .lastRow = ExitRow,
                               .pointerColumn = 26,
                               .preset = 6,
                               .clearViewport = true};

constexpr const char* FunctionTexts[] = {"PRINTER", "__INDEX", "__TROFF",
                                         "___TEXT"};
constexpr const char* DestinationTexts[] = {"PRINTER", "___FILE"};

constexpr int16_t MessageRow = 18;
}  // namespace

PrinterFileResult loadPrinterFile(std::string& path) {
  path = dataFilePath("CUISINOR.PRN");
  // A regular file only, as every data file: a FIFO or a device named in
  // its place gets the message of a missing file.
  FILE* file = openRegularStream(path.c_str());
  if (file == nullptr) return PrinterFileResult::CannotOpen;
  PrinterDescription.printerFileLoaded = true;
  bool read = readPrinterDescription(file);
  std::fclose(file);
  return read ? PrinterFileResult::Loaded : PrinterFileResult::NoMemory;
}

bool writeOutput(OutputStream& stream, OutputFunctionKind function, bool metric,
                 const OutputProgress& progress) {
  // A UTF-8 collection's lines are cells: its output writes them as UTF-8
  // (the printer's sequences as the bytes they are); its TROFF output is its
  // source, UTF-8 already, of which --unix makes only the line ends Unix
  // ones.
  if (CollectionFile.utf8) {
    const bool lineEnds =
        stream.converting && stream.conversion.convertLineEnds;
    if (function == OutputFunctionKind::Troff) {
      if (stream.converting) setConversion(stream, false, lineEnds, {});
    } else {
      setConversion(stream, true, lineEnds,
                    function == OutputFunctionKind::Printer
                        ? printerSequences()
                        : std::vector<std::string>());
    }
  }
  // The run renders in its own style: the printer's sequences for PRINTER,
  // none for TEXT; the screen's style stays as it is.
  RenderOptions options{OutputStyle::Text, metric};
  if (function == OutputFunctionKind::Printer) {
    options.style = OutputStyle::Printer;
    outputWrite(stream, PrinterDescription.printerInit);
  }
  if (function == OutputFunctionKind::Index)
    return writeIndex(stream, progress);
  printRecipes(stream, function, options, progress);
  return true;
}

void showOutputValues(int16_t column, int16_t row) {
  scr_put_string(column, row,
                 FunctionTexts[uint8_t(OutputOptions.function) & 3],
                 &menuAttribute, 0);
  scr_put_string(column, int16_t(row + 1),
                 DestinationTexts[uint8_t(OutputOptions.destination) & 1],
                 &menuAttribute, 0);
}

void outputOptionsMenu() {
  openMenuBox(OutputBox);
  showOutputValues(ValueColumn, FunctionRow);
  int16_t selection = startMenuPointer(OutputBox);

  for (;;) {
    switch (chooseMenuRow(OutputBox, selection)) {
      case FunctionRow:
        OutputOptions.function =
            OutputFunctionKind((uint8_t(OutputOptions.function) + 1) % 4);
        showOutputValues(ValueColumn, FunctionRow);
        break;
      case DestinationRow:
        OutputOptions.destination =
            OutputOptions.destination == OutputDestinationKind::Printer
                ? OutputDestinationKind::File
                : OutputDestinationKind::Printer;
        showOutputValues(ValueColumn, FunctionRow);
        break;
      case IndexRow:
        if (Settings.mouse) {
          ms_show(0);
        } else {
          scr_put_char(OutputBox.pointerColumn, IndexRow, ' ', &menuAttribute,
                       0, 0, 1);
        }
        indexOptionsMenu();
        selection = startMenuPointer(OutputBox);
        break;
      case StartRow:
        if (Settings.mouse) ms_show(0);
        if (OutputOptions.destination == OutputDestinationKind::File) {
          EntryDialog dialog = {22,
                                14,
                                "\xB5 Enter output file name \xC6",
                                menuAttribute,
                                entryFieldAttribute,
                                32,
                                OutputOptions.outputFileName,
                                true,
                                FileNameCapacity};
          entryDialog(dialog);
        }
        startOutput();
        showCounters();
        if (Settings.mouse) ms_show(1);
        break;
      case ExitRow:
        return;
      default:
        break;
    }
  }
}

void startOutput() {
  // The run reads the file: it is looked at first.
  followCollection();
  setActivityTag(ActivityTag::Wait);
  const OutputFunctionKind function = OutputOptions.function;
  if (function == OutputFunctionKind::Printer &&
      !PrinterDescription.printerFileLoaded) {
    std::string path;
    switch (loadPrinterFile(path)) {
      case PrinterFileResult::CannotOpen:
        pressKeyBox(
            MessageRow,
            "Cannot open printer info file - defaulting to TEXT output");
        break;
      case PrinterFileResult::NoMemory:
        pressKeyBox(MessageRow, "ERROR ALLOCATING MEMORY");
        return;
      case PrinterFileResult::Loaded:
        break;
    }
  }

  OutputStream stream;
  if (OutputOptions.destination == OutputDestinationKind::File) {
    if (OutputOptions.outputFileName[0] == '\0') return;
    // The name as the system knows it: what the terminal sent.
    const std::string path = terminalTextOfCells(OutputOptions.outputFileName);
    if (!openOutputFile(stream, path.c_str())) {
      pressKeyBox(MessageRow, "Error opening output file");
      return;
    }
  } else if (!openPrintCommand(stream)) {
    pressKeyBox(MessageRow, "Cannot start print command");
    return;
  }

  const int16_t savedRecipe = RecipeIndex.currentRecipe;
  bool complete =
      writeOutput(stream, function, Settings.metric != 0, ScreenOutputProgress);
  OutputResult result = closeOutput(stream, complete);

  RecipeIndex.currentRecipe = savedRecipe;
  if (function == OutputFunctionKind::Printer ||
      function == OutputFunctionKind::Text) {
    if (savedRecipe >= 0 && savedRecipe < RecipeIndex.recipeCount)
      layoutRecipeOnScreen(savedRecipe);
    showFreeMemory();
  }
  if (complete) {
    if (result == OutputResult::WriteFailed) {
      pressKeyBox(MessageRow, "Error writing output");
    } else if (result == OutputResult::CommandFailed) {
      pressKeyBox(MessageRow, "Print command failed");
    }
  }
  showCounters();
}

void resetOutputOptions() { OutputOptions = OutputOptionsState(); }
