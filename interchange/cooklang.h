// Cooklang: one recipe per file, written as prose.  Paragraphs are steps;
// in them "@name{quantity%unit}(preparation)" is an ingredient, "#name{}"
// a cookware item and "~name{quantity%unit}" a timer (braces needed when
// the name has several words); "--" comments to the end of the line and
// "[- -]" comments anywhere; a line starting with ">" is a note, with "="
// a section heading.  Metadata comes as YAML front matter between two
// "---" lines, or on older ">> key: value" lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interchange/text.h"

struct CooklangText {
  std::string value;
  bool operator==(const CooklangText&) const = default;
};

// Quantities are the text between the braces, blanks trimmed (blanks
// around the "/" of a fraction dropped); empty when none was given.
struct CooklangIngredient {
  std::string name;
  std::string quantity;
  std::string units;
  std::string preparation;  // the text in parentheses after it
  bool operator==(const CooklangIngredient&) const = default;
};

struct CooklangCookware {
  std::string name;
  std::string quantity;
  bool operator==(const CooklangCookware&) const = default;
};

struct CooklangTimer {
  std::string name;
  std::string quantity;
  std::string units;
  bool operator==(const CooklangTimer&) const = default;
};

using CooklangItem = std::variant<CooklangText, CooklangIngredient,
                                  CooklangCookware, CooklangTimer>;

// A paragraph: its text and marked items in order, lines joined by a
// blank (by a line feed where a line ends in a backslash).
struct CooklangStep {
  size_t line = 0;  // 1-based line where it starts
  std::vector<CooklangItem> items;
};

struct CooklangSection {
  std::string name;  // may be empty: "=" alone starts a section too
};

struct CooklangNote {
  std::string text;
};

using CooklangBlock = std::variant<CooklangStep, CooklangSection, CooklangNote>;

// One metadata entry: a text, or a list ("tags: [a, b]" or "- a" lines).
// A nested map's entries are named "outer.inner".
struct CooklangMetadata {
  std::string key;
  std::string value;
  std::vector<std::string> list;
  bool operator==(const CooklangMetadata&) const = default;
};

struct CooklangRecipe {
  std::string title;  // the "title" metadata, else the file's name
  std::vector<CooklangMetadata> metadata;
  std::vector<CooklangBlock> blocks;
  std::vector<ReadWarning> warnings;
};

// The number a quantity stands for: a whole number, a decimal, a fraction
// whose numerator has no leading zero, or a whole number and a fraction.
std::optional<double> cooklangNumber(std::string_view quantity);

// The recipe of a Cooklang file; fileName (a path, or a name ending in
// ".cook") gives the title when the metadata has none.
CooklangRecipe readCooklang(std::string_view bytes, std::string_view fileName);
