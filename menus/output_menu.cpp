// The Output Options menu, box (24,3)-(54,9) with its items at column 28 on
// rows 4-8 and the two values at column 44, and startOutput, which runs one
// complete output: printer description, destination, the writer of the
// output function, and the viewer's recipe laid out again.
#include "menus/output_menu.h"

#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "collection/progress.h"
#include "console/environment.h"
#include "console/mouse.h"
#include "console/video.h"
#include "menus/index_menu.h"
#include "menus/menu_box.h"
#include "output/output_stream.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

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

constexpr const char* DestinationTexts[] = {"PRINTER", "___FILE"};

// pressKeyBox covers three rows, here 18 to 20, and blanks them afterwards, which keeps it clear
// of the menu box ending on row 9.
constexpr int16_t MessageRow = 18;
}  // namespace

// Writes the function on the given row and the destination on the row below, both each time,
// whichever of them changed.
void showOutputValues(const OutputMenuState& state, int16_t column,
                      int16_t row) {
  scr_put_string(column, row, outputFunction(state.function).menuText,
                 &menuAttribute, 0);
  // The mask keeps the index at 0 or 1, within the two texts, which are both seven characters wide
  // so that one covers the other.
  scr_put_string(column, int16_t(row + 1),
                 DestinationTexts[uint8_t(state.destination) & 1],
                 &menuAttribute, 0);
}

void outputOptionsMenu(ScreenContext& ui, OutputMenuState& state) {
  const std::string& dataDirectory = ui.settings.dataDirectory;
  openMenuBox(OutputBox);
  showOutputValues(state, ValueColumn, FunctionRow);
  int16_t selection = startMenuPointer(OutputBox);

  for (;;) {
    switch (chooseMenuRow(OutputBox, selection, dataDirectory)) {
      case FunctionRow:
        state.function = nextInMenu(state.function);
        showOutputValues(state, ValueColumn, FunctionRow);
        break;
      case DestinationRow:
        state.destination = state.destination == OutputDestinationKind::Printer
                                ? OutputDestinationKind::File
                                : OutputDestinationKind::Printer;
        showOutputValues(state, ValueColumn, FunctionRow);
        break;
      case IndexRow:
        // Without a mouse the pointer character has to be blanked here: startMenuPointer
        // afterwards draws a new one on the exit row and does not erase the old, so two would
        // show.
        if (ms_in_use()) {
          ms_show(0);
        } else {
          scr_put_char(OutputBox.pointerColumn, IndexRow, ' ', &menuAttribute,
                       0, 0, 1);
        }
        indexOptionsMenu(state.index, dataDirectory);
        // The selection starts over at the exit row, 8 * 8 = 64, to agree with the pointer just
        // placed there.
        selection = startMenuPointer(OutputBox);
        break;
      case StartRow:
        if (ms_in_use()) ms_show(0);
        // The dialog edits the name inside the state, so it is offered again at the next run. An
        // empty name is not caught here; startOutput returns on it.
        if (state.destination == OutputDestinationKind::File) {
          EntryDialog dialog = {22,
                                14,
                                "\xB5 Enter output file name \xC6",
                                menuAttribute,
                                entryFieldAttribute,
                                32,
                                state.outputFileName,
                                true,
                                FileNameCapacity,
                                &dataDirectory};
          entryDialog(dialog);
        }
        startOutput(ui, state);
        // startOutput has several early returns that skip its own showCounters, so the counters
        // and the mouse are brought back here for every outcome.
        showCounters(ui.collection.index);
        if (ms_in_use()) ms_show(1);
        break;
      case ExitRow:
        return;
      default:
        break;
    }
  }
}

// The printer description and the destination are settled before the writer runs, so a failure in
// either returns before any recipe is written.
void startOutput(ScreenContext& ui, OutputMenuState& state) {
  Collection& c = ui.collection;
  // The run reads the file: it is looked at first.
  followCollection(c, ui.progress);
  setActivityTag(ActivityTag::Wait);
  const OutputFunctionKind function = state.function;
  // A description already loaded is kept in the state and used again. If the file cannot be opened
  // the run goes on after the message; only lack of memory ends it.
  if (outputFunction(function).usesPrinterDescription &&
      !state.printer.printerFileLoaded) {
    const std::string path =
        dataFilePath(ui.settings.dataDirectory, "CUISINOR.PRN");
    switch (loadPrinterFile(path, state.printer)) {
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
  // The protections and the temporary directory must be in the stream before it is opened, since
  // openOutputFile gets nothing but the stream and the path. The Cooklang export also copies both
  // from this stream for each file it writes.
  protectCollection(stream, c);
  stream.temporaryDirectory = ui.environment.temporaryDirectory;
  if (state.destination == OutputDestinationKind::File) {
    // No name means the user gave up the dialog or left it empty: the run ends without a message
    // and without opening anything.
    if (state.outputFileName[0] == '\0') return;
    // The name as the system knows it: what the terminal sent.
    const std::string path = terminalTextOfCells(state.outputFileName);
    if (!openOutputFile(stream, path.c_str())) {
      pressKeyBox(MessageRow, "Error opening output file");
      return;
    }
  } else if (!openPrintCommand(stream, ui.environment.printCommand)) {
    pressKeyBox(MessageRow, "Cannot start print command");
    return;
  }

  OutputRunOptions options;
  options.metric = ui.settings.metric != 0;
  options.index = state.index;
  // The description is passed by address, so the state has to stay in place until writeOutput
  // returns.
  options.printer = &state.printer;
  OutputJob job{c, stream, options, ui.progress};
  bool complete = writeOutput(job, function);
  // The stream is closed whether or not the writer finished, and closeOutput is told which. Its
  // result also carries errors that show only at the end, such as a failed print command.
  OutputResult result = closeOutput(stream, complete);

  // The runs that lay recipes out used the viewer's rows.
  const RecipeNumber current = c.index.currentRecipe;
  if (function == OutputFunctionKind::Printer ||
      function == OutputFunctionKind::Text) {
    // The current recipe is -1 when the collection has none, and both bounds are checked so that
    // only an existing recipe is laid out.
    if (current >= 0 && current < c.index.recipeCount)
      layoutRecipeOnScreen(c, current);
    showFreeMemory();
  }
  // An incomplete run gets no message here; writeCooklangOutput, for one, has already reported its
  // folder problem through job.progress, and a second box would only repeat it.
  if (complete) {
    if (result == OutputResult::WriteFailed) {
      pressKeyBox(MessageRow, "Error writing output");
    } else if (result == OutputResult::CommandFailed) {
      pressKeyBox(MessageRow, "Print command failed");
    }
  }
  showCounters(c.index);
}
