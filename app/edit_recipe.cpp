#include "app/edit_recipe.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "app/follow.h"
#include "app/viewer.h"
#include "collection/collection_follow.h"
#include "console/environment.h"
#include "menus/menu_box.h"

namespace {

constexpr int16_t MessageRow = 18;
// The editor's command as the message quotes it, at most.
constexpr size_t QuotedEditorLength = 30;

// The first line of the recipe on screen, of the file as it is now.
// The file to edit and the first line of the recipe on screen in it, of
// the file as it is now: the collection's, or for a collection made from
// other files the source of the recipe (the source named, at line 1, when
// the recipe's place is not known).
SourcePlace placeOfRecipeShown(const Collection& c) {
  const RecipeIndexState& r = c.index;
  const bool shown = r.currentRecipe >= 0 && r.currentRecipe < r.recipeCount &&
                     isSelected(r, r.currentRecipe);
  if (c.made) {
    const std::vector<SourcePlace>& places = c.made->places;
    if (shown && size_t(r.currentRecipe) < places.size())
      return places[size_t(r.currentRecipe)];
    return SourcePlace{c.made->sourcePath, 1};
  }
  if (!shown) return SourcePlace{c.name, 1};
  return SourcePlace{
      c.name, collectionLineAt(c.file, recipeOffset(r, r.currentRecipe))};
}

std::string failureText(const std::string& editor, const ForegroundRun& run) {
  std::string quoted = editor.size() > QuotedEditorLength
                           ? editor.substr(0, QuotedEditorLength - 3) + "..."
                           : editor;
  std::string reason = describeFailure(run);
  // The shell's own codes for a command it could not find or run.
  if (run.started && WIFEXITED(run.status)) {
    if (WEXITSTATUS(run.status) == 127) reason += " (not found)";
    if (WEXITSTATUS(run.status) == 126) reason += " (cannot run)";
  }
  return "Editor failed: " + quoted + ": " + reason;
}

}  // namespace

std::string editorCommand(const Environment& environment) {
  std::string editor = environment.visual;
  if (editor.empty()) editor = environment.editor;
  return editor.empty() ? "vi" : editor;
}

std::string editorFileArgument(const std::string& name) {
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) return "./" + name;
  return name;
}

ForegroundProgram editorProgram(const std::string& editor, int64_t line,
                                const std::string& file) {
  return ForegroundProgram{"/bin/sh",
                           {"sh", "-c", editor + " \"+$1\" \"$2\"", "sh",
                            std::to_string(line), file}};
}

void editCurrentRecipe(Program& program) {
  // The viewer has looked at the file just before: the line is that of the
  // file as it is.
  std::string editor = editorCommand(program.environment);
  const SourcePlace place = placeOfRecipeShown(program.collection);
  ForegroundRun run = console_run_foreground(
      editorProgram(editor, place.line, editorFileArgument(place.file)));
  followNow(program);
  if (!run.succeeded()) {
    pressKeyBox(MessageRow, failureText(editor, run).c_str());
    drawViewport(program);
  }
}
