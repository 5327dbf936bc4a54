// The Export menu, drawn as the Output Options menu is (same columns,
// pointer column and mouse preset, as many rows as the table has exports),
// its items read from the output-function table,
// and startExport, which runs one export as startOutput runs an output:
// the file looked at first, the destination opened with the same
// protections, the progress on the status row, failures in the red box.
#include "menus/export_menu.h"

#include <algorithm>
#include <vector>

#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "collection/progress.h"
#include "console/environment.h"
#include "console/mouse.h"
#include "menus/menu_box.h"
#include "output/output_stream.h"
#include "screen/screen_attributes.h"
#include "screen/screen_context.h"
#include "screen/settings.h"
#include "screen/status_line.h"
#include "screen/terminal_text.h"

namespace {
constexpr int16_t LabelColumn = 28;
constexpr int16_t FirstRow = 4;
constexpr int16_t MessageRow = 18;

// The functions of the menu, in the order of their kinds.
std::vector<OutputFunctionKind> exportFunctions() {
  std::vector<OutputFunctionKind> kinds;
  for (const OutputFunction& f : outputFunctions())
    if (f.menu == OutputMenu::Export) kinds.push_back(f.kind);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// The pointer on the exit row.  The mouse takes the Output Options menu's
// preset (the same column and first row), its rows reaching to the exit
// row however many items the table gives.
int16_t startPointer(const MenuBox& box) {
  const int16_t selection = startMenuPointer(box);
  if (ms_in_use()) {
    const auto x = int16_t(box.pointerColumn * 8);
    ms_set_limits(1, x, int16_t(x + 1), int16_t(box.firstRow * 8),
                  int16_t(box.lastRow * 8));
    ms_set_position(x, int16_t(box.lastRow * 8));
  }
  return selection;
}

char* nameFor(OutputMenuState& state, OutputFunctionKind function) {
  return outputFunction(function).toFolder ? state.exportFolderName
                                           : state.exportFileName;
}
}  // namespace

void exportMenu(ScreenContext& ui, OutputMenuState& state) {
  const std::string& dataDirectory = ui.settings.dataDirectory;
  const std::vector<OutputFunctionKind> kinds = exportFunctions();
  std::vector<MenuLabel> labels;
  for (size_t i = 0; i < kinds.size(); ++i)
    labels.push_back(MenuLabel{LabelColumn, int16_t(FirstRow + int16_t(i)),
                               outputFunction(kinds[i]).menuText});
  const auto exitRow = int16_t(FirstRow + int16_t(kinds.size()));
  labels.push_back(MenuLabel{LabelColumn, exitRow, "Exit from menu"});
  const MenuBox box = {.x1 = 24,
                       .y1 = 3,
                       .x2 = 54,
                       .y2 = int16_t(exitRow + 1),
                       .title = "\xB5 Export \xC6",
                       .labels = labels,
                       .firstRow = FirstRow,
                       .lastRow = exitRow,
                       .pointerColumn = 26,
                       .preset = 6,
                       .clearViewport = true};
  openMenuBox(box);
  int16_t selection = startPointer(box);
  for (;;) {
    const int16_t row = chooseMenuRow(box, selection, dataDirectory);
    if (row == exitRow) return;
    if (row < FirstRow || row > exitRow) continue;
    const OutputFunctionKind function = kinds[size_t(row - FirstRow)];
    if (ms_in_use()) ms_show(0);
    EntryDialog dialog = {22,
                          14,
                          outputFunction(function).toFolder
                              ? "\xB5 Enter output folder name \xC6"
                              : "\xB5 Enter output file name \xC6",
                          menuAttribute,
                          entryFieldAttribute,
                          32,
                          nameFor(state, function),
                          true,
                          FileNameCapacity,
                          &dataDirectory};
    entryDialog(dialog);
    startExport(ui, state, function);
    showCounters(ui.collection.index);
    if (ms_in_use()) ms_show(1);
  }
}

void startExport(ScreenContext& ui, OutputMenuState& state,
                 OutputFunctionKind function) {
  Collection& c = ui.collection;
  const char* name = nameFor(state, function);
  if (name[0] == '\0') return;
  // The run reads the file: it is looked at first.
  followCollection(c, ui.progress);
  setActivityTag(ActivityTag::Wait);
  // The name as the system knows it: what the terminal sent.
  const std::string path = terminalTextOfCells(name);

  OutputStream stream;
  protectCollection(stream, c);
  stream.temporaryDirectory = ui.environment.temporaryDirectory;
  OutputRunOptions options;
  options.metric = ui.settings.metric != 0;
  options.index = state.index;
  if (outputFunction(function).toFolder) {
    options.folder = path;
  } else if (!openOutputFile(stream, path.c_str())) {
    pressKeyBox(MessageRow, "Error opening output file");
    return;
  }
  OutputJob job{c, stream, options, ui.progress};
  const bool complete = writeOutput(job, function);
  const OutputResult result = closeOutput(stream, complete);
  if (complete && result == OutputResult::WriteFailed)
    pressKeyBox(MessageRow, "Error writing output");
  showFreeMemory();
  showCounters(c.index);
}
