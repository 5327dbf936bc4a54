// Reading the command line.  An argument that begins with "-" or "/" is a
// one-letter switch, read as it always was; one that begins with "--" is a
// long option, written "--name=value" or "--name value"; "--" alone ends
// the options, so that a file name may begin with "-".  Any other argument
// is the collection file.
#include "run/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "collection/collection.h"
#include "collection/utf8_cells.h"
#include "console/cp437.h"
#include "console/version.h"
#include "console/visible_text.h"
#include "kitchen/scaling.h"
#include "output/output_functions.h"
#include "select/code_selection.h"
#include "select/keyword_selection.h"
#include "select/text_search.h"

namespace {

// The longest text the search field holds.
constexpr size_t SearchTextLimit = 32;

// An argument that starts with "/" is a switch unless it is a path: it holds
// a second "/" or names something that exists.
bool isSwitch(const char* argument) {
  // A lone "-" counts as a switch too; its letter is then the closing NUL, which knownSwitch
  // refuses.
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  // The tests go from cheap to costly: "/home/x" is a path by its second "/", and only an argument
  // such as "/tmp" or "/k" needs a look at the file system.
  if (std::strchr(argument + 1, '/')) return false;
  struct stat info;
  // The lone "/" is settled before stat, which would find the root directory and make it a
  // collection file. As a switch without a letter it is refused. Otherwise "/k" is a switch only
  // as long as nothing of that name exists.
  return argument[1] == 0 || ::stat(argument, &info) != 0;
}

unsigned char switchLetter(const char* argument) {
  unsigned char letter = static_cast<unsigned char>(argument[1]);
  // Only the ASCII letters are folded, so the result does not depend on the locale. For an
  // argument of one character the letter is the closing NUL and stays 0.
  if (letter >= 'a' && letter <= 'z')
    letter = static_cast<unsigned char>(letter - 'a' + 'A');
  return letter;
}

// Only the first letter after the sign is looked at, so "-Metric" passes as -M. A new switch needs
// its letter here, its case in readSwitches and its line in helpText.
bool knownSwitch(const char* argument) {
  unsigned char letter = switchLetter(argument);
  return letter == 'H' || letter == 'K' || letter == 'M' || letter == 'T';
}

// Cuts at every comma and keeps empty items: "a,,b" gives "a", "" and "b", and an empty text gives
// one empty item. The result therefore has at least one item, and the callers decide what an empty
// one means.
std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    // For the last item comma is npos, and npos - from is still at least the length that remains;
    // substr cuts it down to the end of the text.
    items.emplace_back(text.substr(from, comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return items;
}

// The name of code j as written on the command line: its letters in the
// RecipeCodeTable ("S", "SL").
std::string codeName(int j) {
  // The first character of the table's line is passed over; the name runs from the second to the
  // first blank, or to the end of the line when there is none.
  const char* line = RecipeCodeTable.line[j] + 1;
  return std::string(line, std::strcspn(line, " "));
}

std::string allCodeNames() {
  std::string names;
  for (int j = 0; j < RecipeCodeCount; ++j) {
    if (j > 0) names += ' ';
    names += codeName(j);
  }
  return names;
}

// What one long option does with its value; false with message set when
// the value is bad.
using ValueReader = bool (*)(std::string_view value, CommandLine& line,
                             std::string& message);

// The names of one option are alternatives, while each further --keywords adds an entry of its own
// that applySelection narrows by. Whether a keyword exists cannot be told here, before the
// collection is indexed; applySelection reports the unknown ones.
bool readKeywords(std::string_view value, CommandLine& line,
                  std::string& message) {
  std::vector<std::string> names = splitList(value);
  // All names are checked before any is stored, so a refused value leaves line as it was.
  for (const std::string& name : names) {
    if (name.empty()) {
      message = "--keywords: an empty keyword in \"" + shownValue(value) +
                "\" (keywords are separated by commas)";
      return false;
    }
  }
  line.selection.keywords.push_back(std::move(names));
  return true;
}

// Turns the names into one mark per code. Codes of one option are alternatives, and each option
// becomes a separate entry, as with the keywords. A code named twice just sets its mark again.
bool readCodes(std::string_view value, CommandLine& line,
               std::string& message) {
  std::array<bool, RecipeCodeCount> marked{};
  for (const std::string& name : splitList(value)) {
    int found = -1;
    for (int j = 0; j < RecipeCodeCount && found < 0; ++j)
      if (name == codeName(j)) found = j;
    if (found < 0) {
      message = "--codes: unknown code \"" + shownValue(name) +
                "\" (the codes are " + allCodeNames() + ", case counts)";
      return false;
    }
    marked[size_t(found)] = true;
  }
  line.selection.codes.push_back(marked);
  return true;
}

// The search text as the search field would hold it: capitals, one blank
// for a run of blanks; false for a text the field would refuse.  A text in
// UTF-8 is taken as the code page 437 characters it holds, as typing it in
// a UTF-8 terminal gives them; a character code page 437 lacks, or bytes
// that are no UTF-8, are refused.
bool fieldText(std::string_view given, std::string& text,
               std::string& message) {
  std::string typed;
  const bool cells = cp437OfUtf8(given, typed);
  text.clear();
  for (char c : typed) {
    unsigned char b = static_cast<unsigned char>(c);
    // 122 is "z", so the ASCII characters above it ("{" to DEL) are refused, while bytes from 0x80
    // up are code page 437 characters and pass. A failed conversion refuses the text at its first
    // byte, whatever was converted until then.
    if (!cells || b < 32 || (b > 122 && b < 0x80)) {
      message =
          "--search: the search text may hold only the characters from the "
          "blank to \"z\"";
      return false;
    }
    // Only a blank after a blank is dropped: "a   b" becomes "A B", and a blank at either end
    // stays as one. A text of blanks alone thus becomes a single blank and is not empty.
    if (b == ' ' && !text.empty() && text.back() == ' ') continue;
    text += static_cast<char>(cp437Capital(b));
  }
  if (text.empty()) {
    message = "--search: the search text is empty";
    return false;
  }
  // The length is taken after the conversion and the joining of blanks, so a character of several
  // UTF-8 bytes counts once and a long run of blanks counts as one.
  if (text.size() > SearchTextLimit) {
    message = "--search: the search text is longer than 32 characters";
    return false;
  }
  return true;
}

bool readSearch(std::string_view value, CommandLine& line,
                std::string& message) {
  // Only the first colon divides, so "full:1:2" searches for "1:2". Without a colon the whole
  // value is taken as the method, which lets a misspelt method be reported as such before the
  // missing text is.
  size_t colon = value.find(':');
  std::string_view method = value.substr(0, colon);
  SearchOption search;
  if (method == "header") {
    search.method = SearchMethodKind::Header;
  } else if (method == "ingredients") {
    search.method = SearchMethodKind::Ingredients;
  } else if (method == "full") {
    search.method = SearchMethodKind::Full;
  } else {
    message = "--search: unknown method \"" + shownValue(method) +
              "\" (header, ingredients or full, then a colon and the text)";
    return false;
  }
  if (colon == std::string_view::npos) {
    message = "--search: no text after the method (METHOD:TEXT)";
    return false;
  }
  // The colon is known to be there by now, so colon + 1 is at most the length of value and substr
  // cannot throw. "full:" hands on an empty text, which fieldText refuses.
  if (!fieldText(value.substr(colon + 1), search.text, message)) return false;
  line.selection.searches.push_back(std::move(search));
  return true;
}

// The names of the output functions, as --output takes them: "a, b or c".
std::string functionNames() {
  std::string names;
  const auto functions = outputFunctions();
  for (size_t i = 0; i < functions.size(); ++i) {
    // The last name is joined with " or " and those between with ", "; the first gets nothing
    // before it.
    if (i > 0) names += i + 1 == functions.size() ? " or " : ", ";
    names += functions[i].name;
  }
  return names;
}

// The help's list of the output functions: each name and its summary,
// the summary continued under itself where it is longer than the line.
std::string functionHelp() {
  constexpr size_t Indent = 14;
  std::string out;
  for (const OutputFunction& f : outputFunctions()) {
    std::string line = std::string("  ") + f.name;
    // The name is padded to the summary's column, but at least one blank follows it: "  index" has
    // 7 characters and is filled up to 14, while a name that reaches the column or passes it just
    // pushes its summary to the right.
    line.resize(std::max<size_t>(line.size() + 1, Indent), ' ');
    const std::string_view summary = f.summary;
    size_t from = 0;
    while (from < summary.size()) {
      size_t end = summary.find(' ', from);
      if (end == std::string_view::npos) end = summary.size();
      const std::string_view word = summary.substr(from, end - from);
      // Each word leaves a blank behind it, so line.size() is where the next word starts: at 76 a
      // word of 4 still fits in 80 and one of 5 goes to the next line. The second condition lets a
      // word that is too long for any line stand on a line of its own, and keeps the trimming
      // below from running into a line of blanks only.
      if (line.size() + word.size() > 80 && line.size() > Indent) {
        while (line.back() == ' ') line.pop_back();
        out += line + "\n";
        line.assign(Indent, ' ');
      }
      line += std::string(word) + " ";
      from = end + 1;
    }
    while (line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

bool readOutput(std::string_view value, CommandLine& line,
                std::string& message) {
  const OutputFunction* function = outputFunctionNamed(value);
  if (function == nullptr) {
    message = "--output: unknown function \"" + shownValue(value) + "\" (" +
              functionNames() + ")";
    return false;
  }
  // The flag tells an output run from a viewer start, and checkCombinations goes by it. When
  // --output is given twice, the later function replaces the earlier.
  line.output = true;
  line.function = function->kind;
  return true;
}

// The choice is stored as a number, 1 for keyword and 2 for code, which writeRun hands to the
// index options and checkCombinations compares for a shopping list. groupGiven is kept beside it,
// so that an option the user gave can be told from a default.
bool readGroup(std::string_view value, CommandLine& line,
               std::string& message) {
  if (value == "keyword") {
    line.groupBy = 1;
  } else if (value == "code") {
    line.groupBy = 2;
  } else {
    message = "--group: unknown grouping \"" + shownValue(value) +
              "\" (keyword or code)";
    return false;
  }
  line.groupGiven = true;
  return true;
}

bool readOrder(std::string_view value, CommandLine& line,
               std::string& message) {
  if (value == "title") {
    line.orderBy = 1;
  } else if (value == "name") {
    line.orderBy = 2;
  } else {
    message =
        "--order: unknown order \"" + shownValue(value) + "\" (title or name)";
    return false;
  }
  line.orderGiven = true;
  return true;
}

bool readTo(std::string_view value, CommandLine& line, std::string& message) {
  // This catches "--to=" as well as an empty next argument. For a function that writes to a folder
  // the same field holds the folder's name.
  if (value.empty()) {
    message = "--to: no file name";
    return false;
  }
  line.toFileGiven = true;
  line.toFile = std::string(value);
  return true;
}

bool readScale(std::string_view value, CommandLine& line,
               std::string& message) {
  // The factor is stored only when it could be read, so a refused value leaves the scale
  // untouched.
  const std::optional<double> factor = parseFactor(value);
  if (!factor) {
    message = "--scale: \"" + shownValue(value) +
              "\" is no factor (a whole number, a decimal or a fraction from "
              "0.001 to 1000: 2, 0.5, 3/2)";
    return false;
  }
  // --scale and --servings share the one mode field, where the later would silently win. Each sets
  // its own flag for that reason, and checkCombinations refuses the pair.
  line.scale.mode = ScaleMode::Factor;
  line.scale.factor = *factor;
  line.scaleGiven = true;
  return true;
}

bool readServings(std::string_view value, CommandLine& line,
                  std::string& message) {
  const std::optional<int32_t> servings = parseServings(value);
  if (!servings) {
    message = "--servings: \"" + shownValue(value) +
              "\" is no number of servings (a whole number from 1 to " +
              std::to_string(MostServings) + ")";
    return false;
  }
  line.scale.mode = ScaleMode::Servings;
  line.scale.servings = *servings;
  line.servingsGiven = true;
  return true;
}

bool readEncoding(std::string_view value, CommandLine& line,
                  std::string& message) {
  // The names are matched exactly, capitals included. line.encoding keeps its initial value unless
  // the option is given, and a second --encoding replaces the first.
  struct Choice {
    const char* name;
    CollectionEncoding encoding;
  };
  static constexpr Choice Choices[] = {
      {"latin1", CollectionEncoding::Latin1},
      {"cp437", CollectionEncoding::Cp437},
      {"utf8", CollectionEncoding::Utf8},
  };
  for (const Choice& c : Choices) {
    if (value == c.name) {
      line.encoding = c.encoding;
      return true;
    }
  }
  message = "--encoding: unknown encoding \"" + shownValue(value) +
            "\" (latin1, cp437 or utf8)";
  return false;
}

// What a long option without a value does.
using FlagReader = CommandLineResult (*)(CommandLine& line);

CommandLineResult setUnix(CommandLine& line) {
  line.unixText = true;
  return CommandLineResult::Run;
}
CommandLineResult setToPrinter(CommandLine& line) {
  line.toPrinter = true;
  return CommandLineResult::Run;
}
CommandLineResult setConvert(CommandLine& line) {
  line.scale.convert = true;
  return CommandLineResult::Run;
}
// Help and version do not stop the reading: readCommandLine keeps the answer and goes on, so that
// a problem further along is still reported.
CommandLineResult askHelp(CommandLine&) { return CommandLineResult::Help; }
CommandLineResult askVersion(CommandLine&) {
  return CommandLineResult::Version;
}

enum class HelpSection : uint8_t { Selection, Amounts, Output, Other };

// One long option: its name, the value it takes as the help shows it, what
// reads it, and its lines in the help (a "%s" in them stands for the text
// that help() gives).
struct LongOption {
  // The name is written without its dashes and has to be unique. Just one of readValue and
  // readFlag is set in each row, and value is null exactly for the flags: readLongOption tells the
  // two kinds apart by readValue, the help by value.
  const char* name;
  const char* value;      // "K1,K2..", or nullptr for a flag
  ValueReader readValue;  // for an option with a value
  FlagReader readFlag;    // for a flag
  HelpSection section;
  const char* help;
  // A function rather than a text, because the rows are constants while a text such as the list of
  // codes is put together from its table when the help is asked for.
  std::string (*helpValue)() = nullptr;
};

std::string noKeywordName() { return NoKeywordName; }

// The one list behind the parser, the help and longOptionNames; a row added here is known to all
// three. The help shows the rows of a section in this order. Its texts are not wrapped, so each
// line break is written by hand, to fit beside a lead of 24 characters.
constexpr LongOption LongOptions[] = {
    {"keywords", "K1,K2..", readKeywords, nullptr, HelpSection::Selection,
     "the recipes with any of the keywords (exact, case and\n"
     "all); %s: the recipes without a keyword",
     noKeywordName},
    {"codes", "C1,C2..", readCodes, nullptr, HelpSection::Selection,
     "the recipes with any of the codes\n%s (case counts)", allCodeNames},
    {"search", "METHOD:TEXT", readSearch, nullptr, HelpSection::Selection,
     "the recipes whose lines hold TEXT, whatever its case;\n"
     "METHOD header (.RH and .RZ lines), ingredients (.IG)\n"
     "or full (every line); at most 32 characters from the\n"
     "blank to \"z\""},
    {"scale", "FACTOR", readScale, nullptr, HelpSection::Amounts,
     "every amount and yield times FACTOR (2, 0.5, 3/2; 0.001\n"
     "to 1000); an amount it cannot read is kept, marked *"},
    {"servings", "N", readServings, nullptr, HelpSection::Amounts,
     "each recipe to N servings by its yield; a recipe whose\n"
     "yield counts no servings is left as it is and named"},
    {"convert", nullptr, nullptr, setConvert, HelpSection::Amounts,
     "the amount of the system an ingredient lacks computed,\n"
     "marked ~ (1 cup = 236.6 ml, 1 oz = 28.35 g)"},
    {"output", "FUNCTION", readOutput, nullptr, HelpSection::Output,
     "write the selected recipes with FUNCTION (below)"},
    {"group", "keyword|code", readGroup, nullptr, HelpSection::Output,
     "with --output=index: one group per keyword or code;\n"
     "with --output=shopping: keyword, by the first keyword"},
    {"order", "title|name", readOrder, nullptr, HelpSection::Output,
     "with --output=index: by title or by UNIX name"},
    {"to", "FILE", readTo, nullptr, HelpSection::Output,
     "to FILE instead of the standard output (written beside\n"
     "it, put in its place when the whole run has succeeded);\n"
     "with --output=cooklang the FOLDER of the files, made\n"
     "when it is not there"},
    {"to-printer", nullptr, nullptr, setToPrinter, HelpSection::Output,
     "to the print command ($CSNRPRINTER, else lp)"},
    {"unix", nullptr, nullptr, setUnix, HelpSection::Output,
     "as UTF-8 text with LF line ends"},
    {"encoding", "ENCODING", readEncoding, nullptr, HelpSection::Other,
     "how the collection is read: latin1 (ISO-8859-1 and\n"
     "Windows-1252), cp437 or utf8 (default: UTF-8 when it is\n"
     "valid UTF-8 beyond ASCII, else code page 437)"},
    {"help", nullptr, nullptr, askHelp, HelpSection::Other, "this text"},
    {"version", nullptr, nullptr, askVersion, HelpSection::Other,
     "the version"},
};

// The help's lines of the options of one section: the option and its value
// in a column of 22, then its text, continued under it.
std::string optionHelp(HelpSection section) {
  std::string out;
  for (const LongOption& o : LongOptions) {
    if (o.section != section) continue;
    std::string head = std::string("  --") + o.name;
    if (o.value) head += std::string("=") + o.value;
    std::string text = o.help;
    if (o.helpValue) {
      // The text is filled in before it is cut into lines, and only the first "%s" is replaced.
      const size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, o.helpValue());
    }
    size_t from = 0;
    // The option's head stands before the first line only; the further lines get a lead of blanks
    // of the same width.
    for (bool first = true;; first = false) {
      const size_t end = text.find('\n', from);
      std::string piece = text.substr(from, end - from);
      std::string lead = first ? head : std::string();
      // "  --search=METHOD:TEXT" has 22 characters and is filled to 24. A head of 24 or more would
      // still get one blank before the text.
      lead.resize(std::max<size_t>(lead.size() + 1, 24), ' ');
      out += lead + piece + "\n";
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
  return out;
}

// Reads the long option at argv[i] (and its value, which may be the next
// argument).
CommandLineResult readLongOption(int argc, char** argv, int& i,
                                 CommandLine& line, std::string& message) {
  std::string_view argument = argv[i] + 2;
  // Only the first "=" divides, so "--search=full:a=b" keeps "full:a=b" as its value. Without one,
  // find gives npos and the name is the whole argument.
  size_t equals = argument.find('=');
  std::string_view name = argument.substr(0, equals);
  const LongOption* option = nullptr;
  // The name has to match in full; shortened names are unknown.
  for (const LongOption& o : LongOptions)
    if (name == o.name) option = &o;
  if (option == nullptr) {
    message = "unknown option \"--" + shownValue(name) + "\" (see --help)";
    return CommandLineResult::Error;
  }
  if (option->readValue == nullptr) {
    // The test is for the "=" itself, so "--unix=" is refused although nothing follows it.
    if (equals != std::string_view::npos) {
      message = "option \"--" + shownValue(name) + "\" takes no value";
      return CommandLineResult::Error;
    }
    return option->readFlag(line);
  }
  std::string_view value;
  if (equals != std::string_view::npos) {
    value = argument.substr(equals + 1);
  } else if (i + 1 < argc) {
    // i is the caller's own counter, so moving it here keeps the value from being read again as a
    // file or a switch. The next argument is taken whatever it looks like: "--to --unix" names a
    // file "--unix". An empty value after "=" is a value and does not reach for the next argument.
    value = argv[++i];
  } else {
    message = "option \"--" + shownValue(name) + "\" needs a value";
    return CommandLineResult::Error;
  }
  return option->readValue(value, line, message) ? CommandLineResult::Run
                                                 : CommandLineResult::Error;
}

// The options that only an output run uses, and the index's own.
bool checkCombinations(const CommandLine& line, std::string& message) {
  struct Given {
    bool given;
    const char* name;
  };
  // When several of these are given without --output, the first in this order is the one named.
  // From here on, a group or an order that was given implies an output run.
  const Given outputOnly[] = {{line.groupGiven, "--group"},
                              {line.orderGiven, "--order"},
                              {line.toFileGiven, "--to"},
                              {line.toPrinter, "--to-printer"},
                              {line.unixText, "--unix"}};
  for (const Given& g : outputOnly) {
    if (g.given && !line.output) {
      message = std::string(g.name) + " goes with --output";
      return false;
    }
  }
  const bool index = line.function == OutputFunctionKind::Index;
  const bool shopping = line.function == OutputFunctionKind::Shopping;
  if (line.output && !index) {
    // A shopping list groups by keyword, and has no order of its own.
    const bool groupTaken = shopping && line.groupBy == 1;
    // Of the functions other than the index, only the shopping list lets a --group through, and
    // only by keyword: "--output=shopping --group=keyword" passes, "--group=code" is refused with
    // the reason.
    if (line.groupGiven && !groupTaken) {
      message = shopping ? "--group=code goes with --output=index (a shopping "
                           "list is grouped by keyword)"
                         : "--group goes with --output=index";
      return false;
    }
    if (line.orderGiven) {
      message = "--order goes with --output=index";
      return false;
    }
  }
  if (line.scaleGiven && line.servingsGiven) {
    message = "--scale and --servings cannot both be given";
    return false;
  }
  if (line.toFileGiven && line.toPrinter) {
    message = "--to and --to-printer cannot both be given";
    return false;
  }
  // This also keeps a folder function from the printer: with --to-printer alone the folder is
  // missing here, and with both the check above has already refused them.
  if (line.output && outputFunction(line.function).toFolder &&
      !line.toFileGiven) {
    message = std::string("--output=") + outputFunction(line.function).name +
              " writes a file per recipe: it needs --to=FOLDER";
    return false;
  }
  // Only an output run is held to this; without --output a missing collection file passes.
  if (line.output && line.fileName == nullptr) {
    message = "--output needs a collection file";
    return false;
  }
  return true;
}

// The KeywordTable rows a --keywords name stands for: the row of that text
// (as given, or its code page 437 form when it is UTF-8), or the row of the
// recipes without keyword.
int16_t keywordRow(const KeywordTableState& table, const std::string& name) {
  std::string cp437;
  // A plain ASCII name converts to itself and needs no second comparison. A name that is not valid
  // UTF-8 is compared only by the bytes as given.
  const bool converted = cp437OfUtf8(name, cp437) && cp437 != name;
  const std::string_view wanted =
      name == NoKeywordName ? std::string_view(NoneKeyword) : name;
  // The first row that matches wins. With none the result is -1, which callers have to test before
  // using it as an index.
  for (int16_t k = 0; k < table.keywordCount; ++k) {
    const char* text = table.keywords[k].text;
    if (wanted == text || (converted && cp437 == text)) return k;
  }
  return -1;
}

}  // namespace

CommandLineResult readCommandLine(int argc, char** argv, CommandLine& line,
                                  std::string& message) {
  // A command line in the form of the long options reports every problem
  // as one line; one of switches and a file name only keeps the usage text.
  bool longForm = false;
  // The whole line is looked through before anything is read, so that the form of a message does
  // not depend on where the long option stands: "-X --unix" reports the unknown switch in one line
  // although --unix comes after it. A "--" alone counts as well.
  for (int i = 1; i < argc && !longForm; ++i) {
    longForm = std::strncmp(argv[i], "--", 2) == 0;
  }
  // --help and --version answer a command line without a problem.
  CommandLineResult asked = CommandLineResult::Run;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Only the first "--" ends the options. After it "-x", "/k" and even another "--" are taken as
    // file names.
    if (!optionsEnded && std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (!optionsEnded && std::strncmp(argument, "--", 2) == 0) {
      CommandLineResult result = readLongOption(argc, argv, i, line, message);
      // An error ends the reading at once and so wins over a --help that came before it; of --help
      // and --version the first given is kept.
      if (result == CommandLineResult::Error) return result;
      if (result != CommandLineResult::Run && asked == CommandLineResult::Run)
        asked = result;
    } else if (!optionsEnded && isSwitch(argument)) {
      if (!knownSwitch(argument)) {
        if (!longForm) return CommandLineResult::Usage;
        message = "unknown switch \"" + shownValue(argument) +
                  "\" (the switches are -H, -K, -M and -T; see --help)";
        return CommandLineResult::Error;
      }
      // The pointer into argv is kept, not a copy, and the same goes for fileName, so argv has to
      // outlive line. What the switches mean is worked out later by readSwitches.
      line.switches.push_back(argument);
    } else if (line.fileName) {
      if (!longForm) return CommandLineResult::Usage;
      message = "a second collection file \"" + shownValue(argument) +
                "\" after \"" + shownValue(line.fileName) + "\" (one is read)";
      return CommandLineResult::Error;
    } else {
      line.fileName = argument;
    }
  }
  // This comes before the check of combinations, so "--help --group=code" shows the help instead
  // of complaining that --output is missing.
  if (asked != CommandLineResult::Run) return asked;
  return checkCombinations(line, message) ? CommandLineResult::Run
                                          : CommandLineResult::Error;
}

// The switches take effect in the order given, and -H and -T set the same style, so the later
// decides it: "-T -H" ends with the monochrome style, while "-H -T" ends with the text style but
// leaves monochrome set. line is not changed, so this can be called as often as needed.
Switches readSwitches(const CommandLine& line) {
  Switches switches;
  for (const char* argument : line.switches) {
    switch (switchLetter(argument)) {
      case 'H':
        switches.monochrome = true;
        switches.style = OutputStyle::Monochrome;
        break;
      case 'K':
        switches.keyboardOnly = true;
        break;
      case 'M':
        switches.metric = true;
        break;
      case 'T':
        switches.style = OutputStyle::Text;
        break;
      default:
        break;  // refused by readCommandLine
    }
  }
  return switches;
}

// Each option makes its own selection in the index, and kept gathers what all of them agree on.
// The collection has to be indexed already, since the recipe count and the keyword table are read
// from it. Unknown keywords are appended to unknownKeywords for the caller to report and do not
// stop the run.
void applySelection(Collection& collection, const SelectionOptions& selection,
                    const Progress& progress,
                    std::vector<std::string>& unknownKeywords) {
  // Without a selection option the selection the index already has stays untouched.
  if (!selection.any()) return;
  RecipeIndexState& index = collection.index;
  // A count below zero would become a huge size_t, so the vector below is sized with it only when
  // it is positive.
  const int16_t count = index.recipeCount;
  // What every option so far has kept.
  std::vector<bool> kept(size_t(count > 0 ? count : 0), true);
  // An entry of kept only ever goes from true to false. If the keywords select recipes 0, 2 and 5
  // and a search then selects 2, 3 and 5, then 2 and 5 remain.
  const auto narrow = [&] {
    for (int16_t r = 0; r < count; ++r)
      if (!isSelected(index, r)) kept[size_t(r)] = false;
  };

  for (const std::vector<std::string>& names : selection.keywords) {
    // One mark per keyword row, -1 for not wanted and 1 for wanted, set up afresh for each option.
    // The extra entry keeps data() pointing at something even when the table is empty.
    std::vector<int8_t> marks(size_t(collection.keywords.keywordCount) + 1, -1);
    for (const std::string& name : names) {
      int16_t row = keywordRow(collection.keywords, name);
      if (row < 0) {
        unknownKeywords.push_back(name);
      } else {
        marks[size_t(row)] = 1;
      }
    }
    // A false result is taken as no recipe for this option: the selection is cleared, and narrow
    // then empties kept for good. Without that, narrow would go by whatever selection the index
    // happened to hold.
    if (!selectRecipesOfKeywords(collection, marks.data(), progress))
      setAllSelected(index, false);
    narrow();
  }
  for (const std::array<bool, RecipeCodeCount>& codes : selection.codes) {
    bool marked[RecipeCodeCount];
    for (int j = 0; j < RecipeCodeCount; ++j) marked[j] = codes[size_t(j)];
    selectRecipesWithCodes(collection, marked, progress);
    narrow();
  }
  // The text is already in the form of the search field, as fieldText left it in readSearch.
  for (const SearchOption& search : selection.searches) {
    searchRecipes(collection, search.method, search.text.c_str(), progress);
    narrow();
  }

  // Until here the index holds only the last option's selection; now it gets the common one. The
  // count has to be brought up to date after it, since runBatch reads selectedCount to say that
  // nothing was selected.
  index.selected = kept;
  countSelected(index);
}

// The parts on long options and output functions come from their tables and follow them by
// themselves. The usage lines, the switches and the exit statuses are written out here and have to
// be kept in step by hand.
std::string helpText() {
  return "Usage: cuisinor [COLLECTION] [-H] [-K] [-M] [-T]\n"
         "       cuisinor [SELECTION] [-M] COLLECTION\n"
         "       cuisinor [SELECTION] --output=FUNCTION [OPTIONS] [-M] "
         "COLLECTION\n"
         "\n"
         "The viewer of a collection of recipes.  Without --output the "
         "selection options\n"
         "start the viewer with the selection made; with it the selected "
         "recipes are\n"
         "written without a screen, as the Output Options menu writes them.\n"
         "\n"
         "Switches (\"-\" or \"/\" and a letter, in either case):\n"
         "  -H                    monochrome screen\n"
         "  -K                    keyboard only (no mouse)\n"
         "  -M                    metric figures (default: imperial)\n"
         "  -T                    text only (no colour sequences)\n"
         "\n"
         "Selection (each option given narrows it; without one, every "
         "recipe):\n" +
         optionHelp(HelpSection::Selection) +
         "\n"
         "Amounts (in the viewer and in every output):\n" +
         optionHelp(HelpSection::Amounts) +
         "\n"
         "Output without a screen:\n" +
         optionHelp(HelpSection::Output) +
         "\n"
         "Output functions (--output=FUNCTION):\n" +
         functionHelp() + "\n" + optionHelp(HelpSection::Other) +
         "\n"
         "A long option's value follows \"=\" or comes as the next argument; "
         "\"--\" ends\n"
         "the options.  Exit status: 0 done (also when nothing is selected), 1 "
         "a failure,\n"
         "2 a usage error (with a long option).  More in cuisinor(1) and "
         "cuisinor(5).\n";
}

// The names come without the leading "--", in the order of the table.
std::vector<std::string> longOptionNames() {
  std::vector<std::string> names;
  for (const LongOption& o : LongOptions) names.emplace_back(o.name);
  return names;
}

// The text is put out as it is, not used as a format, so a "%" in an option's help would do no
// harm.
void printHelp() { std::fputs(helpText().c_str(), stdout); }

void printVersion() { std::printf("%s\n", VersionText); }

// Problems go to standard error, so they never mix with recipes written to standard output. The
// program's name and the line end are added here; callers pass the bare message.
void printProblem(const std::string& text) {
  // Whatever the text holds (names, values), no byte of it acts on the
  // terminal.
  std::fprintf(stderr, "cuisinor: %s\n", visibleText(text).c_str());
}
