// The command line: the one-letter switches, the collection file name, and
// the long options that select recipes and write them without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "format/attributes.h"
#include "kitchen/kitchen_scale.h"
#include "output/output_functions.h"
#include "select/recipe_codes.h"
#include "select/text_search.h"

struct Collection;
struct Progress;

// The name on the command line of the keyword row of the recipes that carry
// no keyword.
inline constexpr char NoKeywordName[] = "(none)";

struct SearchOption {
  SearchMethodKind method = SearchMethodKind::Header;
  std::string text;  // as the search field holds it
};

// What the selection options ask for; each option given narrows the
// selection, which starts from every recipe.
struct SelectionOptions {
  std::vector<std::vector<std::string>> keywords;  // per --keywords, its names
  std::vector<std::array<bool, RecipeCodeCount>> codes;  // per --codes
  std::vector<SearchOption> searches;                    // per --search
  bool any() const {
    return !keywords.empty() || !codes.empty() || !searches.empty();
  }
};

struct CommandLine {
  std::vector<const char*> switches;  // the one-letter switches, in order
  const char* fileName = nullptr;
  SelectionOptions selection;
  bool output = false;  // --output: a run without a screen
  OutputFunctionKind function = OutputFunctionKind::Text;
  uint8_t groupBy = 0;  // as IndexOptions holds them
  uint8_t orderBy = 0;
  bool groupGiven = false;
  bool orderGiven = false;
  bool toFileGiven = false;
  std::string toFile;
  bool toPrinter = false;
  bool unixText = false;
  // --scale, --servings, --convert: the amounts of the viewer and of every
  // output.
  KitchenScale scale;
  bool scaleGiven = false;
  bool servingsGiven = false;
  // --encoding: how the collection is read.
  CollectionEncoding encoding = CollectionEncoding::Detect;
};

enum class CommandLineResult : uint8_t {
  Run,      // the viewer, or an output run when CommandLine.output is set
  Usage,    // without long options, an unknown switch letter or a second file
            // name: the usage text
  Error,    // any problem of a command line with a long option: one line
  Help,     // --help
  Version,  // --version
};

// Reads the arguments in order; the first problem met decides the result
// (message says what and why for Error).  --help and --version are the
// result only where no argument is a problem.  Nothing is applied yet.
CommandLineResult readCommandLine(int argc, char** argv, CommandLine& line,
                                  std::string& message);
// What the one-letter switches ask for, read in the order given.
struct Switches {
  bool monochrome = false;    // -H
  bool keyboardOnly = false;  // -K
  bool metric = false;        // -M
  // The style of the screen's rows the last of -H and -T asks for.
  std::optional<OutputStyle> style;
};
Switches readSwitches(const CommandLine& line);
// Makes the selection that the options ask for, starting from every recipe
// (nothing changes without a selection option).  Names of --keywords that the
// collection does not have select nothing and are added to unknownKeywords.
void applySelection(Collection& collection, const SelectionOptions& selection,
                    const Progress& progress,
                    std::vector<std::string>& unknownKeywords);

// The usage of every option, drawn from the tables of the long options and
// of the output functions.
std::string helpText();
// The names of the long options, without their "--".
std::vector<std::string> longOptionNames();
// helpText(), to standard output.
void printHelp();
// The version text, to standard output.
void printVersion();
// One line on standard error: "cuisinor: " and the text, its controls shown
// (console/visible_text.h).  Values in the text are cut by shownValue.
void printProblem(const std::string& text);
