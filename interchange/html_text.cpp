/*
 * Turns a piece of HTML into plain text in three passes: references are decoded, tags are taken
 * out, and references are decoded once more. The file-local helpers each judge one spot of the
 * text, a "&" or a tag name, while the public functions walk the whole text and build a new string
 * from it. Named references are found by binary search in a table whose order is checked at
 * compile time. No state is kept between calls. What forms no known reference or no closed tag is
 * copied as it stands.
 */
#include "interchange/html_text.h"

#include <algorithm>
#include <cstdint>

#include "interchange/text.h"

namespace {

// One named reference, without its "&" and ";". Case matters: "Dagger" and "dagger" are two
// entries with different characters.
struct Entity {
  std::string_view name;
  char32_t point;
};

// The references recipe pages use: every Latin-1 one, the typographic
// ones, the fractions and a few signs.  Sorted by name for the search.
constexpr Entity Entities[] = {
    {"AElig", 198},   {"Aacute", 193},  {"Acirc", 194},   {"Agrave", 192},
    {"Aring", 197},   {"Atilde", 195},  {"Auml", 196},    {"Ccedil", 199},
    {"Dagger", 8225}, {"ETH", 208},     {"Eacute", 201},  {"Ecirc", 202},
    {"Egrave", 200},  {"Euml", 203},    {"Iacute", 205},  {"Icirc", 206},
    {"Igrave", 204},  {"Iuml", 207},    {"NewLine", 10},  {"Ntilde", 209},
    {"OElig", 338},   {"Oacute", 211},  {"Ocirc", 212},   {"Ograve", 210},
    {"Omega", 937},   {"Oslash", 216},  {"Otilde", 213},  {"Ouml", 214},
    {"Prime", 8243},  {"Scaron", 352},  {"THORN", 222},   {"Tab", 9},
    {"Uacute", 218},  {"Ucirc", 219},   {"Ugrave", 217},  {"Uuml", 220},
    {"Yacute", 221},  {"Yuml", 376},    {"aacute", 225},  {"acirc", 226},
    {"acute", 180},   {"aelig", 230},   {"agrave", 224},  {"alpha", 945},
    {"amp", 38},      {"apos", 39},     {"aring", 229},   {"ast", 42},
    {"asymp", 8776},  {"atilde", 227},  {"auml", 228},    {"bdquo", 8222},
    {"beta", 946},    {"brvbar", 166},  {"bsol", 92},     {"bull", 8226},
    {"ccedil", 231},  {"cedil", 184},   {"cent", 162},    {"check", 10003},
    {"circ", 710},    {"colon", 58},    {"comma", 44},    {"commat", 64},
    {"copy", 169},    {"curren", 164},  {"dagger", 8224}, {"dash", 8208},
    {"deg", 176},     {"divide", 247},  {"dollar", 36},   {"eacute", 233},
    {"ecirc", 234},   {"egrave", 232},  {"emsp", 8195},   {"ensp", 8194},
    {"equals", 61},   {"eth", 240},     {"euml", 235},    {"euro", 8364},
    {"excl", 33},     {"fnof", 402},    {"frac12", 189},  {"frac13", 8531},
    {"frac14", 188},  {"frac15", 8533}, {"frac16", 8537}, {"frac18", 8539},
    {"frac23", 8532}, {"frac34", 190},  {"frac38", 8540}, {"frac58", 8541},
    {"frac78", 8542}, {"frasl", 8260},  {"ge", 8805},     {"grave", 96},
    {"gt", 62},       {"half", 189},    {"hearts", 9829}, {"hellip", 8230},
    {"hyphen", 8208}, {"iacute", 237},  {"icirc", 238},   {"iexcl", 161},
    {"igrave", 236},  {"infin", 8734},  {"iquest", 191},  {"iuml", 239},
    {"laquo", 171},   {"larr", 8592},   {"lcub", 123},    {"ldquo", 8220},
    {"le", 8804},     {"lowbar", 95},   {"lpar", 40},     {"lrm", 8206},
    {"lsaquo", 8249}, {"lsqb", 91},     {"lsquo", 8216},  {"lt", 60},
    {"macr", 175},    {"mdash", 8212},  {"micro", 181},   {"middot", 183},
    {"minus", 8722},  {"mu", 956},      {"nbsp", 160},    {"ndash", 8211},
    {"ne", 8800},     {"not", 172},     {"ntilde", 241},  {"num", 35},
    {"oacute", 243},  {"ocirc", 244},   {"oelig", 339},   {"ograve", 242},
    {"oline", 8254},  {"ordf", 170},    {"ordm", 186},    {"oslash", 248},
    {"otilde", 245},  {"ouml", 246},    {"para", 182},    {"percnt", 37},
    {"period", 46},   {"permil", 8240}, {"pi", 960},      {"plus", 43},
    {"plusmn", 177},  {"pound", 163},   {"prime", 8242},  {"quest", 63},
    {"quot", 34},     {"raquo", 187},   {"rarr", 8594},   {"rcub", 125},
    {"rdquo", 8221},  {"reg", 174},     {"rlm", 8207},    {"rpar", 41},
    {"rsaquo", 8250}, {"rsqb", 93},     {"rsquo", 8217},  {"sbquo", 8218},
    {"scaron", 353},  {"sect", 167},    {"semi", 59},     {"shy", 173},
    {"sol", 47},      {"star", 9734},   {"starf", 9733},  {"sup1", 185},
    {"sup2", 178},    {"sup3", 179},    {"szlig", 223},   {"thinsp", 8201},
    {"thorn", 254},   {"tilde", 732},   {"times", 215},   {"trade", 8482},
    {"uacute", 250},  {"ucirc", 251},   {"ugrave", 249},  {"uml", 168},
    {"uuml", 252},    {"verbar", 124},  {"yacute", 253},  {"yen", 165},
    {"yuml", 255},    {"zwj", 8205},    {"zwnj", 8204},
};

// The binary search in reference() would miss names if the table were out of order. The strict
// comparison also refuses a name entered twice. A new entry has to go in byte order, capitals
// before small letters, or the static_assert below stops the build.
constexpr bool sortedByName() {
  for (size_t i = 1; i < std::size(Entities); ++i)
    if (!(Entities[i - 1].name < Entities[i].name)) return false;
  return true;
}
static_assert(sortedByName());

// The characters that browsers read for the references 128-159, as
// Windows-1252 has them.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x2018, 0x201E, 0x2026, 0x2020,
    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The reference at text[at] ('&'): its character and its length, or 0.
size_t reference(std::string_view text, size_t at, char32_t& point) {
  // The caller passes the position of a "&". point is set only when the result is not 0, so it
  // must not be read after a 0.
  size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    size_t from = i;
    uint32_t value = 0;
    // Eight digits at most, so that value cannot overflow: eight hexadecimal digits just fill its
    // 32 bits.
    while (i < text.size() &&
           (hex ? isHex(text[i]) : text[i] >= '0' && text[i] <= '9') &&
           i - from < 8) {
      char c = text[i];
      // Setting bit 0x20 makes a letter small, so "E" and "e" both give 14. "&#xE9;" thus becomes
      // 14 * 16 + 9 = 233, with a length of 6.
      uint32_t digit =
          c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
      value = value * (hex ? 16 : 10) + digit;
      ++i;
    }
    // "&#" or "&#x" without a digit is no reference and stays in the text.
    if (i == from) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    // Zero, the surrogates and anything above 0x10FFFF become the replacement character U+FFFD, so
    // appendUtf8 is not handed a surrogate or a number beyond the Unicode range.
    if (value >= 0x80 && value < 0xA0)
      point = Windows1252[value - 0x80];
    else if (value == 0 || value > 0x10FFFF ||
             (value >= 0xD800 && value <= 0xDFFF))
      point = 0xFFFD;
    else
      point = value;
    return i - at;
  }
  // The table's names are shorter than ten characters, so a longer run of letters and digits that
  // is cut here finds no entry.
  size_t from = i;
  while (i < text.size() && isAlnum(text[i]) && i - from < 10) ++i;
  std::string_view name = text.substr(from, i - from);
  bool semicolon = i < text.size() && text[i] == ';';
  auto found = std::lower_bound(
      std::begin(Entities), std::end(Entities), name,
      [](const Entity& e, std::string_view n) { return e.name < n; });
  // lower_bound gives the first name not less than the one sought, which may be a different one,
  // hence the second comparison.
  if (found == std::end(Entities) || found->name != name) return 0;
  // Without its semicolon only the oldest references are taken, as
  // browsers take them.
  if (!semicolon && name != "amp" && name != "lt" && name != "gt" &&
      name != "quot" && name != "nbsp")
    return 0;
  point = found->point;
  return i - at + (semicolon ? 1 : 0);
}

bool startsBlock(std::string_view tag) {
  constexpr std::string_view Blocks[] = {
      "p",  "br", "li", "div", "ol",      "ul",      "h1",
      "h2", "h3", "h4", "h5",  "h6",      "tr",      "td",
      "th", "hr", "dd", "dt",  "section", "article", "blockquote"};
  for (std::string_view block : Blocks)
    if (equalsNoCase(tag, block)) return true;
  return false;
}

// The text with its tags taken out, a line feed for each that starts a
// block (an inline one, "<b>", stands between letters of one word).  A "<" that
// starts no tag ("1 < 2") stays.
std::string withoutTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    bool tag = c == '<' && (((next | 0x20) >= 'a' && (next | 0x20) <= 'z') ||
                            next == '/' || next == '!' || next == '?');
    // A "<" with no ">" anywhere after it is copied like any other character, so the text behind
    // it is not lost.
    size_t close = tag ? text.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += c;
      ++i;
      continue;
    }
    // The slash of an end tag is stepped over, so "</p>" breaks the line just as "<p>" does.
    // "<p>a</p><p>b" gives "a" and "b" with two line feeds between them; htmlLines drops the empty
    // line. The name ends at the first character that is no letter or digit, so "<br/>" is read as
    // "br".
    size_t nameFrom = i + 1 + (next == '/' ? 1 : 0);
    size_t nameTo = nameFrom;
    while (nameTo < close && isAlnum(text[nameTo])) ++nameTo;
    if (startsBlock(text.substr(nameFrom, nameTo - nameFrom))) out += '\n';
    i = close + 1;
  }
  return out;
}

}  // namespace

// Makes one pass and does not look again at what it has decoded: "&amp;lt;" gives "&lt;", which
// takes a second call to become "<".
std::string decodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(i, amp - i));
    char32_t point;
    size_t length = reference(text, amp, point);
    // Just the "&" is passed, so a reference directly behind it is still found: "&&amp;" gives
    // "&&".
    if (length == 0) {
      out += '&';
      i = amp + 1;
    } else {
      appendUtf8(out, point);
      i = amp + length;
    }
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::vector<std::string> htmlLines(std::string_view html) {
  // The first decoding uncovers tags that were written as references: "&lt;b&gt;salt&lt;/b&gt;"
  // becomes "<b>salt</b>" and then "salt". The second one comes after the tags are removed, so a
  // "<" that it brings out stays as text: "1 &amp;lt; 2" ends as "1 < 2".
  std::string text = decodeHtmlEntities(withoutTags(decodeHtmlEntities(html)));
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= text.size()) {
    // A carriage return and a line feed each end a line. The empty line that this finds within
    // "\r\n" is dropped below.
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    std::string line =
        normalizeBlanks(std::string_view(text).substr(from, end - from));
    if (!line.empty()) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

std::string htmlText(std::string_view html) {
  std::string out;
  for (const std::string& line : htmlLines(html)) {
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}
