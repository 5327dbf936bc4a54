// Editing the collection in the user's editor at the recipe on screen.
#pragma once

#include <cstdint>
#include <string>

#include "console/foreground.h"

struct Environment;
struct Program;

// F9 and Ctrl+E in the viewer: runs the editor on the collection at the
// first line of the recipe on screen (line 1 when none is shown), with
// the terminal given to it, reports an editor that could not start or
// failed ("Editor failed: ..."), and follows the file afterwards.
void editCurrentRecipe(Program& program);

// The editor: $VISUAL, else $EDITOR, else vi (a variable set but empty
// counts as not set).  A shell command line of the user's own.
std::string editorCommand(const Environment& environment);
// The collection's name as the editor gets it: as given, with "./" in
// front of a relative name that the editor would take for an option or a
// command (one that begins with "-" or "+").
std::string editorFileArgument(const std::string& name);
// /bin/sh -c '<editor> "+$1" "$2"' sh LINE FILE: the line and the file
// are the shell's positional parameters, so that no name can change what
// the shell runs.
ForegroundProgram editorProgram(const std::string& editor, int64_t line,
                                const std::string& file);
