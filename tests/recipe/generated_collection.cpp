/*
 * Builds two sample collections in memory, one in code page 437 and one in UTF-8, for tests that
 * read text in and compare the results. A helper joins lists of source lines into recipes, and the
 * functions return them as one string with nothing kept between calls. Each list opens with a .RH
 * line, because that line is what divides one recipe from the next. CR LF and LF line ends are
 * mixed on purpose, as are lines at and over the 199-byte limit.
 */
#include "tests/recipe/generated_collection.h"

#include <initializer_list>
#include <string>

namespace {

// The lines of one recipe, each ended by `end`.
std::string recipe(std::initializer_list<std::string> lines,
                   const char* end = "\r\n") {
  // Everything is joined by length, so a NUL byte inside a line survives; only the line end is
  // read as a C string.
  std::string out;
  // An empty string in the list comes out as a bare line end, which is how the empty source lines
  // below are made.
  for (const std::string& line : lines) out += line + end;
  // The last line gets its end too, so recipes can be appended to each other and the next .RH
  // still starts a line.
  return out;
}

}  // namespace

// Appends five recipes, each aimed at one area: macros, escapes, fields, layout corners and fonts.
// The second and fifth end their lines with LF, the others with CR LF, so one text holds both.
// Characters outside ASCII are written as hex escapes to give single code page 437 bytes whatever
// the encoding of this source.
std::string generatedCollection() {
  // A text line, a keyword line and an empty line stand before the first .RH. A reader has to skip
  // them, and the keyword must not end up in a recipe.
  std::string text =
      "Lines before the first recipe belong to none.\r\n"
      ".KY orphan\r\n\r\n";

  // Every macro once, in the order a recipe usually has them.
  text += recipe({
      ".RH \"The test kitchen\" every-macro ABD \"1 Jan 90\" 1990",
      ".RZ \"EVERY MACRO\" \"one recipe that uses all of them\"",
      ".KY test macros",
      ".KY\tmore\t  keywords  ",
      "An introduction in \\fBbold\\fR and \\fIitalic\\fP, with",
      ".B bold words",
      "and",
      ".I italic",
      "and",
      ".SM \"small text\" after",
      "in one row.",
      ".PP",
      "A second paragraph.",
      ".br",
      "After a break.",
      ".IH \"serves 4\" \"serves 4\"",
      ".IG \"1\\(12 cups\" \"flour\" \"200 g\"",
      "sifted",
      ".IG \"2\" \"eggs\"",
      ".IG \"\\(14 tsp\" \"salt\" \"1 ml\"",
      "(or more to taste)",
      ".PH \"(30 minutes)\"",
      ".SK 1",
      "Heat the oven to",
      ".TE 350 175 .",
      ".SK 2",
      "Mix",
      ".AB \"1 cup\" \"250 ml\" \" of milk\"",
      "into the flour.",
      ".RS",
      ".IP \"Label:\"",
      "Indented text under a label.",
      ".RE",
      ".PD 2",
      ".nf",
      "A line",
      "kept as it is",
      ".fi",
      "filled again",
      "after fi.",
      ".NX",
      "A note.",
      ".SH RATING",
      ".I Difficulty:",
      "easy.",
      ".I Time:",
      "1 hour.",
      ".WR",
      "A. Cook",
      "Somewhere 1",
  });

  // Every escape, in text and in fields.
  text += recipe(
      {
          ".RH source escapes E \"2 Feb 90\"",
          ".RZ \"ESCAPES \\(12 \\(14 \\(34\" \"caf\\z\\(aae \\*:o "
          "\\z\\(gaa\"",
          "Fractions: 1\\(12 2\\(14 3\\(34 and \\(34 and x\\(34 and "
          "1\\(12\\(34.",
          "\\(34 at the start of a line.",
          "Dashes\\(emand \\(em with blanks, times 3\\(mu4, 350\\(deF, "
          "minus \\-5.",
          "Accents: caf\\z\\(aae, voil\\z\\(gaa, K\\*:oln.",
          "Quotes: ``quoted'' and ''' and '''' and ```.",
          "Not escapes: \\o'e\\(aa' \\\\ \\s-2small\\s0 \\w'x' \\(ab "
          "\\z\\(aax \\*:a \\fX \\f",
          "Fonts: \\fBbold \\fIbold italic \\fRroman \\fB\\fI\\fR "
          "\\fBbold",
          "still bold on the next line",
          ".IG \"\\fIitalic\\fR amount\" \"dried \\fIarbole\\fR peppers\" "
          "\"\\fB1\\fR g\"",
          "\\fRback to roman in the note",
          ".IG \"1\\(34\" salt\\(empepper x",
          ".IG 1\\(34 cups \"sugar\"",
          ".AB \"\\(12 tsp\" \"2 ml\" .",
          ".TE 400 200 \" (hot)\"",
          "Tabs\tand  runs   of\t\tblanks, and   a trailing blank ",
          "\t  a line that begins with blanks",
          "A line that ends in a backslash and f \\f",
      },
      "\n");

  // Fields: quoted and not, missing and empty, tails, quotes inside.
  text += recipe({
      ".RH MOD.RECIPES-SOURCE \tTAB-NAME M \"5  Dec 86\"  1987 extra",
      ".RZ \"TOFU BALLS\" \"Vegetable and tofu \\\"meatballs\\\"\"",
      ".RZ \"POTATO PANCAKE\" \"German ``Kartoffel Puffer''\"",
      ".RZ \"A\" \"b\" ``c",
      ".RZ \"A\"``c",
      ".IH",
      ".IH \"one yield\"",
      ".IH  \"About 16 cups\" \"About 4 liters\" tail",
      ".IG \"\\(14 cup\" \"shallots\", \"60 g\"",
      ".IG \"\" \"cold cream, to serve\"",
      ".IG \"2 cups\"",
      ".IG",
      ".IG \"1\" \"\" \"\" \"\"",
      ".IG \"1\" \"flour\"\\fB",
      ".IGx \"1\" \"with a longer name\"",
      ".PH          ",
      ".PH \"(making crust #1)\" more",
      ".NX            ",
      ".NX \": a note heading\"",
      ".SK 10 ",
      ".SK",
      ".SK \"3a\" tail words",
      ".SH\t\tFILLING",
      ".SH \"TWO WORDS\" tail",
      ".SH two words unquoted",
      ".SH",
      ".SHFOO",
      ".SH \"RATINGS\" here",
      ".I",
      ".I \"Avgolemono\"",
      ".B no more.",
      ".B \"\"",
      ".SM",
      ".AB",
      ".AB \"1\" \"\"",
      ".TE",
      ".TE 100",
      ".IP",
      ".IP -",
      ".IP \"If Using A Stove:\" x",
      ".PD",
      ".PD 3x",
      ".PD -1",
      ".PD \"  2\"",
      ".PP with words",
      ".br \"quoted\"",
      ".RS 4",
      ".RE",
      ".RE",
      ".fi x",
      ".nf y",
      ".WR \\fBbold",
      "contributor",
      ".KY \\fBbold-keyword",
      "text after a bold keyword line",
      ".KY",
      ".KY  ",
  });

  // Text that looks like macros and escapes, and layout corners.
  const std::string longWords =
      "A long line of many words that goes on and on past the end of one "
      "screen row and past two rows of eighty columns and still goes on "
      "until the reader has to cut it at one hundred and ninety-nine bytes, "
      "after which the rest arrives as a line of its own.";
  // With its CR LF this line is 252 bytes and has no blank to break at: cut at 199 bytes, it
  // leaves a second piece of 51 letters and the line end.
  const std::string longWord(250, 'w');
  // The lengths are chosen around the 199-byte limit. In longWords the 199th byte is the comma
  // after "bytes", so the rest starts with a blank. The 198 x's fit, but their CR LF brings the
  // line to 200 bytes; the y line is 199 bytes before its line end. The NUL line needs its
  // explicit length of 32, since a plain literal would stop at the NUL. The blanks after the hex
  // escapes matter as well: without one, "\x03 bold" would take the b as another hex digit.
  text += recipe(
      {
          ".RH \"corners\" corners C \"3 Mar 90\"",
          ".RZ \"CORNERS\" \"\"",
          ".ig",
          "..",
          ".IR Pavlova (D)",
          ".B",
          ".I",
          ".sp",
          ". IG not a macro",
          "'' at the start, then text",
          longWords,
          longWord,
          std::string(198, 'x'),
          std::string(197, 'y') + " z",
          "",
          "Empty lines inside a row:",
          "",
          "",
          "still the same paragraph.",
          ".IG \"1\" \"egg\"",
          "",
          "beaten",
          ".SK 1",
          "",
          "A step whose first line is empty.",
          ".KY in-the-middle",
          "Text after a keyword line in a step.",
          ".SH RATING",
          "Text before a label.",
          ".I Label:",
          "value",
          std::string("A NUL byte\0after it is not shown", 32),
          "Marker bytes \x03 bold \x02 roman in the text.",
          "High bytes: \xAB \xAC \x82 \x85 \x94 \xF8 \xFF \xE1.",
      },
      "\r\n");

  // A bold font in force over headings, steps and fields.
  text += recipe(
      {
          ".RH fonts fonts F \"4 Apr 90\"",
          ".RZ \"FONTS\" \"that carry over\"",
          "\\fBBold from here",
          ".AB \"1\" \"2\" \" cup\"",
          "still bold after the amount,",
          ".TE 1 2 \\fIitalic",
          "italic and bold now.",
          ".IP x",
          "under the label",
          ".PD 1",
          "after blank rows",
          ".PP",
          "after a paragraph break",
          ".IG \"1\" \"name\" \"2\"",
          "roman after the ingredient",
          "\\fI",
          "italic from an escape alone on its line",
          ".SK 1",
          "roman after the step",
      },
      "\n");
  // The text ends with a line end, so a caller can append another collection to it. Code that cuts
  // it into string views must keep the returned string alive while the views are in use.
  return text;
}

// The characters stand in the literals as themselves, so this source must stay saved as UTF-8. The
// same sign appears in different places because its cells can matter there: an unquoted ¾ as a
// field is read as 3/4, while inside a quoted field it stays ¾. Dialect escapes are mixed in,
// since both spellings may occur in one file.
std::string generatedUtf8Collection() {
  // The last two lines make byte and character counts differ near the 199 limit. The first is 252
  // characters but 253 bytes, because é takes two. The second has 160 ASCII characters and then
  // euro signs of three bytes each, so its 199th byte falls among the signs.
  return recipe(
      {
          ".RH \"Crème brûlée\" creme-brulee Dlo \"03 Mar 25\"",
          ".RZ \"Crème brûlée\" \"custard — under a crust\"",
          ".KY dessert française ¾-cup",
          "A rich custard — the crust should crack; 35–40 minutes.",
          "Fractions ½ ¼ ¾ and 1¾ and 1 ¾, ⅓ and ⅔; 160 °C; 2×3; −5.",
          "Typographic “quotes” and ‘single’ ones, Dane’s, ’’ two.",
          "Letters ø Ø ł ß é à ö ü and the euro € and … ellipsis.",
          "With escapes: \\(12 and ''dialect'' and \\(mu.",
          ".IG \"½ cup\" \"crème fraîche\" \"60 ml\"",
          ".IG ¾ cup \"sugar\"",
          ".IG \"1\" “quoted” x",
          ".IG \"1\" \"9” pan\" \"23 cm\"",
          ".SH ¾ FILLING",
          ".SK 1",
          "Heat to",
          ".TE 300 150 \" —\"",
          std::string(150, 'a') + " é" + std::string(100, 'b'),
          std::string(100, 'c') + std::string(60, '-') + "€€€€€€€€€€€€€€€€€€€€",
      },
      "\n");
}
