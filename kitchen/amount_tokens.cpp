// The tokenizer of amount texts and the pieces of their grammar that the
// amounts and the yields share.
#include "kitchen/amount_tokens.h"

#include <array>
#include <cmath>

#include "collection/utf8_cells.h"

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether the text is to be read as UTF-8: valid throughout, with at least
// one character beyond ASCII.
bool readsAsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // Plain ASCII gives false, which changes nothing: characterAt looks at the flag only for bytes
  // above 0x7F.
  bool multiByte = false;
  for (size_t i = 0; i < text.size();) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    const size_t n = decodeUtf8(p + i, text.size() - i, c);
    // One invalid sequence settles it for the whole text; its high bytes are then read singly, by
    // the last table in characterAt.
    if (n == 0) return false;
    multiByte = true;
    i += n;
  }
  return multiByte;
}

// One character of the text as the tokenizer sees it.
enum class Glyph : uint8_t {
  Blank,
  Digit,
  Letter,
  Dot,
  Slash,
  Fraction,
  Dash,
  Degree,
  Ignored,  // a font change: no character at all
  Other,
};
// A length is at least 1 in every Character made here. tokenizeAmount moves on by it, so a length
// of 0 would keep its loop in place forever.
struct Character {
  Glyph glyph;
  size_t length;        // bytes it takes in the text
  char letter = 0;      // Letter, Digit: the ASCII letter or digit (0 for
                        // a letter beyond ASCII)
  double fraction = 0;  // Fraction
};

// The character's length must equal the size of the escape's text, since it is what the tokenizer
// steps over. A wrong one would shift the byte offsets of the tokens after it.
struct Escape {
  std::string_view text;
  Character character;
};
// The escapes of the collection that an amount can hold; any other
// backslash is a character of its own that no amount has.
constexpr std::array<Escape, 9> Escapes = {{
    {"\\(12", {Glyph::Fraction, 4, 0, 0.5}},
    {"\\(14", {Glyph::Fraction, 4, 0, 0.25}},
    {"\\(34", {Glyph::Fraction, 4, 0, 0.75}},
    {"\\(de", {Glyph::Degree, 4}},
    {"\\(em", {Glyph::Dash, 4}},
    {"\\-", {Glyph::Dash, 2}},
    {"\\z\\(aae", {Glyph::Letter, 7, 'e'}},
    {"\\z\\(gaa", {Glyph::Letter, 7, 'a'}},
    {"\\*:o", {Glyph::Letter, 4, 'o'}},
}};

// The character of a code point beyond ASCII.
Character ofCodePoint(char32_t c, size_t length) {
  switch (c) {
    case 0xBD:
      return {Glyph::Fraction, length, 0, 1.0 / 2};
    case 0xBC:
      return {Glyph::Fraction, length, 0, 1.0 / 4};
    case 0xBE:
      return {Glyph::Fraction, length, 0, 3.0 / 4};
    case 0x2153:
      return {Glyph::Fraction, length, 0, 1.0 / 3};
    case 0x2154:
      return {Glyph::Fraction, length, 0, 2.0 / 3};
    case 0x215B:
      return {Glyph::Fraction, length, 0, 1.0 / 8};
    case 0x215C:
      return {Glyph::Fraction, length, 0, 3.0 / 8};
    case 0x215D:
      return {Glyph::Fraction, length, 0, 5.0 / 8};
    case 0x215E:
      return {Glyph::Fraction, length, 0, 7.0 / 8};
    case 0xB0:
      return {Glyph::Degree, length};
    // Hyphen, en dash, em dash and minus sign all come out as the same glyph as an ASCII "-".
    case 0x2010:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return {Glyph::Dash, length};
    case 0xA0:
      return {Glyph::Blank, length};
    // The multiplication sign is named here so that the default does not take it for a letter and
    // make it part of a word.
    case 0xD7:
      return {Glyph::Other, length};
    default:
      // Whatever is not listed counts as a letter, so an accented word stays in one piece. Its
      // letter field stays 0, which tells tokenizeAmount to copy the bytes from the text.
      return {Glyph::Letter, length};
  }
}

// The character at text[i].
Character characterAt(std::string_view text, size_t i, bool utf8) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c == ' ' || c == '\t') return {Glyph::Blank, 1};
  if (isDigit(c)) return {Glyph::Digit, 1, char(c)};
  if (isAsciiLetter(c)) return {Glyph::Letter, 1, char(c)};
  if (c == '.') return {Glyph::Dot, 1};
  if (c == '/') return {Glyph::Slash, 1};
  if (c == '-') return {Glyph::Dash, 1};
  if (c == '\\') {
    const std::string_view rest = text.substr(i);
    for (const Escape& e : Escapes) {
      if (rest.starts_with(e.text)) return e.character;
    }
    // \f and one character: a font change (the character is ASCII, or
    // the backslash stands for itself).
    if (rest.size() >= 3 && rest[1] == 'f' &&
        static_cast<unsigned char>(rest[2]) < 0x80) {
      return {Glyph::Ignored, 3};
    }
    // Only the backslash is used up; what follows is read as ordinary characters, so "\x" gives an
    // Other token and then the word "x".
    return {Glyph::Other, 1};
  }
  if (c < 0x80) return {Glyph::Other, 1};
  if (utf8) {
    char32_t code;
    const size_t n =
        decodeUtf8(reinterpret_cast<const unsigned char*>(text.data() + i),
                   text.size() - i, code);
    // Never a step of no bytes, whatever the text holds.
    if (n == 0) return {Glyph::Other, 1};
    return ofCodePoint(code, n);
  }
  // Single bytes are read as code page 437: 0xAB and 0xAC are a half and a quarter, 0xF8 is the
  // degree sign and 0xFF the no-break space.
  switch (c) {
    case 0xAB:
      return {Glyph::Fraction, 1, 0, 0.5};
    case 0xAC:
      return {Glyph::Fraction, 1, 0, 0.25};
    case 0xF8:
      return {Glyph::Degree, 1};
    case 0xFF:
      return {Glyph::Blank, 1};
    default:
      return {Glyph::Letter, 1};
  }
}

// The longest run of digits that is still read as a number: more digits
// make the amount unreadable rather than overflow.
constexpr size_t MaxDigits = 9;

}  // namespace

// Goes through the text once, from left to right. Each token keeps its byte range in the text, so
// a caller can find the written form again. Blanks and font changes make no token of their own; a
// blank shows only in the blankBefore of the token after it.
std::vector<Token> tokenizeAmount(std::string_view text) {
  const bool utf8 = readsAsUtf8(text);
  std::vector<Token> tokens;
  // Set by a blank and cleared by the next push. A font change between the blank and the token
  // leaves it set.
  bool blank = false;
  size_t i = 0;
  // Needs i to stand at the token's first byte: it records i as begin and then moves i to end. The
  // branches below therefore look ahead with k and leave i alone until they push.
  auto push = [&](TokenType type, size_t end, double value = 0,
                  bool whole = false, std::string word = {}) {
    Token t;
    t.type = type;
    t.value = value;
    t.whole = whole;
    t.blankBefore = blank;
    t.text = std::move(word);
    t.begin = i;
    t.end = end;
    blank = false;
    tokens.push_back(std::move(t));
    i = end;
  };
  // The digits from j on: their value and where they end.
  auto digitsAt = [&](size_t j, double& value) {
    value = 0;
    size_t k = j;
    while (k < text.size() && isDigit(static_cast<unsigned char>(text[k]))) {
      // Digits after the ninth are stepped over but not added in, so k still ends behind the whole
      // run.
      if (k - j < MaxDigits) value = value * 10 + (text[k] - '0');
      ++k;
    }
    // A run of ten digits or more gives HUGE_VAL, which no run of nine digits can reach.
    if (k - j > MaxDigits) value = HUGE_VAL;
    return k;
  };
  auto digitAt = [&](size_t j) {
    return j < text.size() && isDigit(static_cast<unsigned char>(text[j]));
  };
  while (i < text.size()) {
    const Character c = characterAt(text, i, utf8);
    switch (c.glyph) {
      case Glyph::Blank:
        blank = true;
        i += c.length;
        break;
      case Glyph::Ignored:
        i += c.length;
        break;
      case Glyph::Digit:
      case Glyph::Dot: {
        // A dot opens a number only when a digit follows, as in ".5"; any other dot becomes an
        // Other token.
        if (c.glyph == Glyph::Dot && !digitAt(i + 1)) {
          push(TokenType::Other, i + 1, 0, false, ".");
          break;
        }
        double whole = 0;
        // For ".5" this finds no digits: whole is 0 and k stays on the dot. The decimal branch
        // then reads part 5 with 1 place, giving 0.5.
        size_t k = digitsAt(i, whole);
        if (k < text.size() && text[k] == '.' && digitAt(k + 1)) {
          double part = 0;
          const size_t end = digitsAt(k + 1, part);
          // The places are counted from the text, not from part, so leading zeros keep their
          // weight: "1.05" has part 5 and 2 places, giving 1 + 5/100.
          const size_t places = end - (k + 1);
          whole +=
              places > MaxDigits ? 0 : part / std::pow(10.0, double(places));
          // The whole flag stays false for any decimal, even "1.0", so readValue does not join a
          // fraction to it.
          push(TokenType::Number, end, whole);
        } else if (k < text.size() && text[k] == '/' && digitAt(k + 1)) {
          double below = 0;
          const size_t end = digitsAt(k + 1, below);
          // A zero below the line would divide to infinity or NaN, so "1/0" becomes an Other token
          // holding its full text.
          if (below == 0) {
            push(TokenType::Other, end, 0, false,
                 std::string(text.substr(i, end - i)));
          } else {
            push(TokenType::Fraction, end, whole / below);
          }
        } else {
          // The dot of "2." or the slash of "1/" is not used up here; the next round makes it an
          // Other token.
          push(TokenType::Number, k, whole, true);
        }
        break;
      }
      case Glyph::Letter: {
        // Letters, and dots within or after them (lbs., U.S., fl.).
        std::string word;
        size_t k = i;
        while (k < text.size()) {
          const Character d = characterAt(text, k, utf8);
          // A font change within a word or right after it does not split the word. It is missing
          // from the token's text but lies inside its byte range.
          if (d.glyph == Glyph::Ignored) {
            k += d.length;
            continue;
          }
          if (d.glyph != Glyph::Letter && d.glyph != Glyph::Dot) break;
          if (d.glyph == Glyph::Dot) {
            word += '.';
          } else if (d.letter != 0) {
            // An accent escape adds only its base letter, so "pur\z\(aaee" becomes the word
            // "puree".
            word += d.letter;
          } else {
            word += text.substr(k, d.length);
          }
          k += d.length;
        }
        push(TokenType::Word, k, 0, false, std::move(word));
        break;
      }
      case Glyph::Fraction:
        push(TokenType::Fraction, i + c.length, c.fraction);
        break;
      case Glyph::Dash:
        push(TokenType::Dash, i + c.length);
        break;
      case Glyph::Degree:
        push(TokenType::Degree, i + c.length);
        break;
      // A slash arrives here when no number took it into a fraction, as in "and/or".
      case Glyph::Slash:
      case Glyph::Other:
        push(TokenType::Other, i + c.length, 0, false,
             std::string(text.substr(i, c.length)));
        break;
    }
  }
  return tokens;
}

// Reads one number and moves i past the tokens it used. When nothing is returned i is unchanged,
// so the caller can try another reading at the same place.
std::optional<double> readValue(const std::vector<Token>& tokens, size_t& i) {
  if (i >= tokens.size()) return std::nullopt;
  const Token& t = tokens[i];
  if (t.type == TokenType::Fraction ||
      (t.type == TokenType::Number && !t.whole)) {
    ++i;
    return t.value;
  }
  if (t.type != TokenType::Number) return std::nullopt;
  // Only a fraction below 1 may join a whole number: "1 3/2" gives 1 and leaves 3/2 unread.
  auto properFraction = [&](size_t j) {
    return j < tokens.size() && tokens[j].type == TokenType::Fraction &&
           tokens[j].value < 1;
  };
  // 1 1/2, 1\(12
  if (properFraction(i + 1)) {
    // For "1 1/2" the tokens are 1 and 0.5, giving 1.5 and a step of two.
    const double v = t.value + tokens[i + 1].value;
    i += 2;
    return v;
  }
  // 1-1/3 is one and a third: a range cannot fall from 1 to a third.
  if (t.value >= 1 && i + 2 < tokens.size() &&
      tokens[i + 1].type == TokenType::Dash && !tokens[i + 1].blankBefore &&
      !tokens[i + 2].blankBefore && properFraction(i + 2) &&
      !(i + 3 < tokens.size() && tokens[i + 3].type == TokenType::Fraction)) {
    const double v = t.value + tokens[i + 2].value;
    i += 3;
    return v;
  }
  // The whole number stands alone and a dash after it is left for the caller. "0-1/2" gives 0, as
  // a range can rise from 0 to a half; "1 - 1/2" gives 1, as the blanks keep the dash from
  // joining.
  ++i;
  return t.value;
}

namespace {

// readUnit compares these words for equality with what plainWord returns, so an entry with a
// capital or an end dot would never match.
struct UnitWord {
  std::string_view word;
  Unit unit;
};
// Unit words in small letters, without their dots.
constexpr UnitWord UnitWords[] = {
    {"tsp", Unit::Teaspoon},
    {"tsps", Unit::Teaspoon},
    {"tspn", Unit::Teaspoon},
    {"teaspoon", Unit::Teaspoon},
    {"teaspoons", Unit::Teaspoon},
    {"tbsp", Unit::Tablespoon},
    {"tbsps", Unit::Tablespoon},
    {"tbs", Unit::Tablespoon},
    {"tbl", Unit::Tablespoon},
    {"tbls", Unit::Tablespoon},
    {"tb", Unit::Tablespoon},
    {"tablespoon", Unit::Tablespoon},
    {"tablespoons", Unit::Tablespoon},
    {"floz", Unit::FluidOunce},
    {"cup", Unit::Cup},
    {"cups", Unit::Cup},
    {"pint", Unit::Pint},
    {"pints", Unit::Pint},
    {"pt", Unit::Pint},
    {"pts", Unit::Pint},
    {"quart", Unit::Quart},
    {"quarts", Unit::Quart},
    {"qt", Unit::Quart},
    {"qts", Unit::Quart},
    {"gallon", Unit::Gallon},
    {"gallons", Unit::Gallon},
    {"gal", Unit::Gallon},
    {"gals", Unit::Gallon},
    {"oz", Unit::Ounce},
    {"ozs", Unit::Ounce},
    {"ounce", Unit::Ounce},
    {"ounces", Unit::Ounce},
    {"lb", Unit::Pound},
    {"lbs", Unit::Pound},
    {"pound", Unit::Pound},
    {"pounds", Unit::Pound},
    {"inch", Unit::Inch},
    {"inches", Unit::Inch},
    {"in", Unit::Inch},
    {"foot", Unit::Foot},
    {"feet", Unit::Foot},
    {"ft", Unit::Foot},
    {"ml", Unit::Millilitre},
    {"mls", Unit::Millilitre},
    {"milliliter", Unit::Millilitre},
    {"milliliters", Unit::Millilitre},
    {"millilitre", Unit::Millilitre},
    {"millilitres", Unit::Millilitre},
    {"cl", Unit::Centilitre},
    {"centiliter", Unit::Centilitre},
    {"centiliters", Unit::Centilitre},
    {"centilitre", Unit::Centilitre},
    {"centilitres", Unit::Centilitre},
    {"dl", Unit::Decilitre},
    {"deciliter", Unit::Decilitre},
    {"deciliters", Unit::Decilitre},
    {"decilitre", Unit::Decilitre},
    {"decilitres", Unit::Decilitre},
    {"l", Unit::Litre},
    {"ltr", Unit::Litre},
    {"liter", Unit::Litre},
    {"liters", Unit::Litre},
    {"litre", Unit::Litre},
    {"litres", Unit::Litre},
    {"g", Unit::Gram},
    {"gm", Unit::Gram},
    {"gms", Unit::Gram},
    {"gram", Unit::Gram},
    {"grams", Unit::Gram},
    {"gramme", Unit::Gram},
    {"grammes", Unit::Gram},
    {"kg", Unit::Kilogram},
    {"kgs", Unit::Kilogram},
    {"kilo", Unit::Kilogram},
    {"kilos", Unit::Kilogram},
    {"kilogram", Unit::Kilogram},
    {"kilograms", Unit::Kilogram},
    {"mm", Unit::Millimetre},
    {"cm", Unit::Centimetre},
    {"m", Unit::Metre},
};

// A word's letters in small letters, its dots at the end dropped.
std::string plainWord(const std::string& text) {
  std::string w;
  // Only the dots at the end go: "lbs." gives "lbs", but "U.S." gives "u.s", the form readUnit
  // tests for.
  size_t n = text.size();
  while (n > 0 && text[n - 1] == '.') --n;
  for (size_t k = 0; k < n; ++k) w += lowerAscii(text[k]);
  return w;
}

// Whether a word is ASCII letters only: an unknown unit is taken only so,
// since its bytes are written back into texts of any spelling.
bool allLetters(const std::string& word) {
  for (const char c : word) {
    if (!isAsciiLetter(static_cast<unsigned char>(c))) return false;
  }
  return !word.empty();
}

// Accepts an index past the end, so callers can pass i + 1 untested. Case does not matter here
// because a degree sign or word came before; readUnit takes a bare F or C only as a capital.
std::optional<Unit> temperatureUnit(const std::vector<Token>& tokens,
                                    size_t j) {
  if (j >= tokens.size() || tokens[j].type != TokenType::Word) {
    return std::nullopt;
  }
  const std::string w = plainWord(tokens[j].text);
  if (w == "f" || w == "fahrenheit") return Unit::Fahrenheit;
  if (w == "c" || w == "celsius" || w == "centigrade") return Unit::Celsius;
  return std::nullopt;
}

}  // namespace

// Tries the readings from the most particular to the loosest and moves i only when it returns a
// unit. The reading's second member is filled in two cases: a count word gives its singular, an
// unknown unit its text as written.
std::optional<UnitReading> readUnit(const std::vector<Token>& tokens, size_t& i,
                                    bool takeUnknown) {
  if (i >= tokens.size()) return std::nullopt;
  const Token& t = tokens[i];
  if (t.type == TokenType::Degree) {
    const auto unit = temperatureUnit(tokens, i + 1);
    // A degree without a scale after it is refused, not guessed.
    if (!unit) return std::nullopt;
    i += 2;
    return UnitReading{*unit, {}};
  }
  if (t.type != TokenType::Word) return std::nullopt;
  const std::string w = plainWord(t.text);
  if (w == "degrees" || w == "degree" || w == "deg") {
    const auto unit = temperatureUnit(tokens, i + 1);
    if (!unit) return std::nullopt;
    i += 2;
    return UnitReading{*unit, {}};
  }
  // "fl. oz." arrives as two words and is used up as one unit. An "fl" with no ounce after it goes
  // on to the tests below.
  if ((w == "fl" || w == "fluid") && i + 1 < tokens.size() &&
      tokens[i + 1].type == TokenType::Word) {
    const std::string next = plainWord(tokens[i + 1].text);
    if (next == "oz" || next == "ounce" || next == "ounces") {
      i += 2;
      return UnitReading{Unit::FluidOunce, {}};
    }
  }
  if (w == "u.s" || w == "us") {
    size_t j = i + 1;
    // Reads the unit after the prefix with a copy of the index, so i stays put if this fails.
    // Unknown words are not allowed, and the zeros only fill the Quantity that carries the unit to
    // systemOf.
    auto unit = readUnit(tokens, j, false);
    if (unit &&
        systemOf(Quantity{0, 0, unit->unit, {}}) == MeasureSystem::Imperial) {
      i = j;
      return unit;
    }
    // Returns without trying the tables, so "us" itself can never be taken as an unknown unit.
    return std::nullopt;
  }
  // T and t are the one-letter tablespoon and teaspoon, F and C the
  // degrees; case tells them (a small c is a cup in some books).
  std::string asWritten = t.text;
  while (!asWritten.empty() && asWritten.back() == '.') asWritten.pop_back();
  // These tests need the text as written, since w has lost its case: "T." and "t." both give "t"
  // there. They stand before the table and the count words, so a single letter is settled here
  // first.
  if (asWritten == "F" || asWritten == "C") {
    ++i;
    return UnitReading{asWritten == "F" ? Unit::Fahrenheit : Unit::Celsius, {}};
  }
  if (asWritten == "T") {
    ++i;
    return UnitReading{Unit::Tablespoon, {}};
  }
  if (asWritten == "t") {
    ++i;
    return UnitReading{Unit::Teaspoon, {}};
  }
  for (const UnitWord& u : UnitWords) {
    if (u.word == w) {
      ++i;
      return UnitReading{u.unit, {}};
    }
  }
  // Asked only after the table, so a word found in both is read as the measure.
  if (const CountWordInfo* c = findCountWord(w)) {
    ++i;
    return UnitReading{Unit::CountWord, c->singular};
  }
  // The range words are kept out so that "2 to 3" is not read as two of a unit "to". allLetters
  // sees the text with its dots, so an unknown word ending in a dot is not taken.
  if (takeUnknown && allLetters(t.text) && !isRangeWord(t)) {
    ++i;
    return UnitReading{Unit::Other, t.text};
  }
  return std::nullopt;
}

// Goes through plainWord, so "To" and "or." count as well. readUnit relies on it to leave these
// words for the reading of ranges.
bool isRangeWord(const Token& t) {
  if (t.type != TokenType::Word) return false;
  const std::string w = plainWord(t.text);
  return w == "to" || w == "or";
}
