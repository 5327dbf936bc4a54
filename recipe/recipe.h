// One recipe as a value: what its lines in the collection file hold, read
// from the macro dialect (recipe/recipe_reader.h) and written back to it
// (recipe/recipe_writer.h), with read-only views for consumers
// (recipe/recipe_views.h) and a builder for importers
// (recipe/recipe_builder.h).
//
// The body keeps the order and the line structure of the source: the layout
// of a recipe depends on where its lines begin and end, so a text line of the
// model is one line of the file (a line the reader cut at 199 bytes is one
// line per piece).  Every macro line is one item (or one flow line, for the
// in-line macros); the text lines that follow an ingredient or a step belong
// to it, other text lines form text blocks.
//
// Text is what the rendering shows: the escapes stand for their characters
// (\(12 is U+00BD, \(em U+2014, \- U+2212, '' U+201D, `` U+201C, and so
// on), a run of blanks or tabs is one blank, the line end is trimmed, text
// after a NUL byte is gone, and font escapes divide the text into runs.
// Strings are UTF-8; a code page 437 collection's bytes arrive as the
// characters they show, a UTF-8 collection's characters as themselves.
// Fields are split as the rendering splits them (after the escapes are
// translated), also where the layout's measuring would split them
// otherwise.  Where the blanks an escape or a transliteration shows divide
// fields, a field holds the cells it shows, not the character ("-" for the
// middle of \(em in an unquoted field).  The exceptions are the .RH fields
// and the keywords, which the index, the list, the code selection and the
// keyword table read from the line as written: see RecipeHeader and
// KeywordLine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The font of a run: the layout's font bits (bold 2, italic 4).
enum class Font : uint8_t { Roman = 0, Bold = 2, Italic = 4, BoldItalic = 6 };

// Characters in one font.
struct TextRun {
  Font font = Font::Roman;
  std::string text;  // UTF-8; may be empty (a font escape that changed nothing)
  bool operator==(const TextRun&) const = default;
};

// Text in fonts.  runs[0] holds the text before the first font escape, in
// the font in force where the text begins (the font escapes of the lines
// before, and of the line before this field, carry over); every later run
// begins at one font escape and is in the font that escape leaves.  An
// empty text has no runs.  The writer writes an escape before every run
// after the first, and before the first when its font is not the one in
// force there.
struct RichText {
  std::vector<TextRun> runs;

  RichText() = default;
  // One run of text (no run when text is empty).
  RichText(std::string text, Font font = Font::Roman);
  RichText(const char* text, Font font = Font::Roman)
      : RichText(std::string(text), font) {}
  bool operator==(const RichText&) const = default;

  // The characters of every run, fonts left out.
  std::string plain() const;
  // Whether there are no characters (runs may still be there).
  bool empty() const;
};

// What the macro lines hold.  `tail` is, on every macro line, what follows
// the fields its macro uses, as the rendering splits the line: further
// fields and anything else the layout never shows (".B no more." shows
// "no" and keeps "more." in the tail), their quotes and blanks included.
// When the last field used was a quoted field that '' or `` ended (the
// rendering makes them a double quote), the tail begins with that U+201D or
// U+201C; any other tail that would begin with one of them begins with a
// blank before it, so that the two stay apart.  Builders leave it empty.

// .RH: opens the recipe.  Its fields are taken as the index, the recipe
// list and the code selection take them, from the line as written: a tab is
// an ordinary character and blanks inside a quoted field stay as they are;
// the escapes still stand for their characters.
struct RecipeHeader {
  RichText source;  // field 1: where the recipe comes from
  RichText name;    // field 2: the short UNIX name
  RichText codes;   // field 3: the category code letters
  RichText date;    // field 4
  RichText tail;    // field 5 on (the corpus has the year there)
  bool operator==(const RecipeHeader&) const = default;
};

// .RZ: the title row.
struct TitleLine {
  RichText title;     // field 1
  RichText subtitle;  // field 2
  RichText tail;
  bool operator==(const TitleLine&) const = default;
};

// .KY: keywords, each a token as written (the keyword table's bytes, as
// UTF-8 characters; escapes are not translated in keywords).  A keyword
// never holds a blank: the builder joins the words of one with "-".
struct KeywordLine {
  std::vector<std::string> keywords;
  bool operator==(const KeywordLine&) const = default;
};

// .IH: the ingredients heading with the yield.
struct IngredientsHeading {
  RichText imperialYield;  // field 1
  RichText metricYield;    // field 2; the rendering falls back to field 1
  RichText tail;
  bool operator==(const IngredientsHeading&) const = default;
};

// .PH: the procedure heading, with an optional text after "PROCEDURE".
struct ProcedureHeading {
  RichText text;  // field 1
  RichText tail;
  bool operator==(const ProcedureHeading&) const = default;
};

// .NX: the notes heading; field 1 is shown right after "NOTES".
struct NotesHeading {
  RichText text;
  RichText tail;
  bool operator==(const NotesHeading&) const = default;
};

// .SH: a section heading.  Its text is field 1 when the line quotes it,
// else the rest of the line (then the tail is empty).
struct SectionHeading {
  RichText text;
  RichText tail;
  bool operator==(const SectionHeading&) const = default;
  // Whether the heading opens the rating section (its text begins with
  // "RATING"): the layout then starts a row at every .I line.
  bool isRating() const;
};

// .WR: the contributor heading; the text lines after it are not filled
// until the next break macro.
struct ContributorHeading {
  RichText tail;  // .WR takes no field; anything on its line
  bool operator==(const ContributorHeading&) const = default;
};

// .B, .I, .SM: a word or words joined into the running text in a style of
// their own.
enum class InlineStyleKind : uint8_t { Bold, Italic, Small };
struct InlineStyle {
  InlineStyleKind kind = InlineStyleKind::Bold;
  RichText text;  // field 1
  RichText tail;
  bool operator==(const InlineStyle&) const = default;
};

// .AB: an amount in the running text: field 1 or field 2, then field 3.
struct InlineAmount {
  RichText imperial;  // field 1
  RichText metric;    // field 2 (shown in metric even when empty)
  RichText after;     // field 3, shown right after the amount (" cups", ".")
  RichText tail;
  bool operator==(const InlineAmount&) const = default;
};

// .TE: a temperature in the running text: the figure, "°F" or "°C", then
// field 3.
struct InlineTemperature {
  RichText fahrenheit;  // field 1
  RichText celsius;     // field 2
  RichText after;       // field 3
  RichText tail;
  bool operator==(const InlineTemperature&) const = default;
};

// One line of running text: a text line (an empty one is a RichText without
// runs; inside a row it still adds a blank) or an in-line macro line.
using FlowLine =
    std::variant<RichText, InlineStyle, InlineAmount, InlineTemperature>;

// .IG: an ingredient row.  `note` is the lines after it up to the next
// macro that is not in-line ("chopped", "(or more to taste)"): the layout
// fills them into the ingredient's row and continues them under its name.
struct Ingredient {
  RichText imperial;  // field 1: the amount in imperial figures
  RichText name;      // field 2, shown in bold
  RichText metric;    // field 3: the rendering falls back to field 1
  RichText tail;
  std::vector<FlowLine> note;
  bool operator==(const Ingredient&) const = default;
};

// .SK: a numbered step and the lines of its text (up to the next macro
// that is not in-line).
struct Step {
  RichText number;  // field 1, shown with ")" after it
  RichText tail;
  std::vector<FlowLine> text;
  bool operator==(const Step&) const = default;
};

// Lines of running text that follow anything else than an ingredient or a
// step: an introduction, a paragraph after .PP, the contributor's lines,
// the text of a procedure without steps.
struct TextBlock {
  std::vector<FlowLine> lines;
  bool operator==(const TextBlock&) const = default;
};

// .IP: a label on a row of its own; the rows after it are indented by 4.
struct Label {
  RichText text;  // field 1
  RichText tail;
  bool operator==(const Label&) const = default;
};

// .PD: blank rows.
struct Space {
  RichText count;  // field 1 as written, read as C's atoi reads it
  RichText tail;
  bool operator==(const Space&) const = default;
  // The number of blank rows the layout adds (0 for none).
  int32_t rows() const;
};

// The macros that only steer the layout.
enum class ControlKind : uint8_t {
  Paragraph,  // .PP ends the row
  Break,      // .br ends the row
  IndentIn,   // .RS indents the rows after it by 4 more
  IndentOut,  // .RE takes 4 back (not below 4)
  FillOn,     // .fi
  FillOff,    // .nf: each text line a row of its own, up to the next break
};
struct LayoutControl {
  ControlKind kind = ControlKind::Paragraph;
  RichText tail;  // anything on its line after the macro
  bool operator==(const LayoutControl&) const = default;
};

// One item of the body, in source order.
using RecipeItem =
    std::variant<TitleLine, KeywordLine, IngredientsHeading, ProcedureHeading,
                 NotesHeading, SectionHeading, ContributorHeading, Ingredient,
                 Step, TextBlock, Label, Space, LayoutControl>;

// One recipe: its .RH line and everything after it up to the next .RH line.
struct Recipe {
  RecipeHeader header;
  std::vector<RecipeItem> body;
  bool operator==(const Recipe&) const = default;
};
