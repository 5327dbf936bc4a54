// The command line: the one-letter switches, the collection file name, and
// the long options that select recipes and write them without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "output/output_options.h"
#include "select/recipe_codes.h"
#include "select/selection_progress.h"
#include "select/text_search.h"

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
};

enum class CommandLineResult : uint8_t {
  Run,      // the viewer, or an output run when CommandLine.output is set
  Usage,    // an unknown switch letter or a second file name: the usage text
  Error,    // a long option that is unknown or has a bad value
  Help,     // --help
  Version,  // --version
};

// Reads the arguments in order; the first problem met decides the result
// (message says what and why for Error).  Nothing is applied yet.
CommandLineResult readCommandLine(int argc, char** argv, CommandLine& line,
                                  std::string& message);
// Applies the switches in the order given; without a screen -H changes the
// settings only.
void applySwitches(const CommandLine& line, bool screen);
// Makes the selection that the options ask for, starting from every recipe
// (nothing changes without a selection option).  Names of --keywords that the
// collection does not have select nothing and are added to unknownKeywords.
void applySelection(const SelectionOptions& selection,
                    SelectionProgress progress,
                    std::vector<std::string>& unknownKeywords);

// The short usage of every option, to standard output.
void printHelp();
// The version text, to standard output.
void printVersion();
// One line on standard error: "cuisinor: " and the text.
void printProblem(const std::string& text);
