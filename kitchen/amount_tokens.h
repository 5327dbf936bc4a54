// The words and numbers of an amount text, in any of the forms an amount
// reaches the kitchen in: the collection's own escapes (\(12 \(14 \(34,
// \(de, \-, font changes), UTF-8 characters (the fractions, the degree
// sign, dashes), or code page 437 bytes (0xAB 0xAC 0xF8).  A text that is
// valid UTF-8 and holds a character beyond ASCII is read as UTF-8, any
// other as code page 437 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kitchen/quantity.h"

enum class TokenType : uint8_t {
  Number,    // digits, with a decimal part or not
  Fraction,  // a/b, or a fraction character or escape
  Dash,      // -, \-, \(em, an en dash or minus sign
  Word,      // letters (and dots within or after them)
  Degree,    // the degree sign
  Other,     // anything else: one character
};

struct Token {
  TokenType type = TokenType::Other;
  double value = 0;    // Number, Fraction
  bool whole = false;  // a Number without a decimal part
  bool blankBefore = false;
  std::string text;  // Word: as written, dots included; Other: bytes
  size_t begin = 0;  // the token's bytes in the text
  size_t end = 0;
};

// The tokens of a text; blanks only separate them.
std::vector<Token> tokenizeAmount(std::string_view text);

// A value at tokens[i]: a number, a fraction, a mixed number ("1 1/2",
// "1\(12", "1-1/3"); i moves past it.
std::optional<double> readValue(const std::vector<Token>& tokens, size_t& i);

// A unit at tokens[i] (one word, or a degree sign and F or C, "fl oz",
// "fluid ounces", "degrees F", a unit after "U.S."): the unit and, for a
// count word or an unknown word, the word; i moves past it.  Unknown words
// are taken only with takeUnknown.
struct UnitReading {
  Unit unit;
  std::string word;
};
std::optional<UnitReading> readUnit(const std::vector<Token>& tokens, size_t& i,
                                    bool takeUnknown);

// Whether a word token separates the two ends of a range ("to", "or").
bool isRangeWord(const Token& t);
