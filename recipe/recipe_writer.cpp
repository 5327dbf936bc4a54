// The writer.  Each item becomes its macro line (or lines), each flow line
// one text line or one in-line macro line.  The font in force is followed
// as the reader follows it, so that every run gets the font escape that
// gives its font and no other.  A line is first composed with, per byte,
// the font in force and whether it is a backslash the text holds (not one
// of an escape), then made safe (escapes that the text would spell by
// accident broken, a text line that would read as a macro kept text).
#include "recipe/recipe_writer.h"

#include <algorithm>
#include <cstring>

#include "collection/utf8_cells.h"
#include "format/macros.h"
#include "recipe/source_text.h"

namespace {

// The escape a code page 437 file writes for a character, or "".
std::string_view escapeOf(char32_t c) {
  switch (c) {
    case U'\u00BD':
      return "\\(12";
    case U'\u00BC':
      return "\\(14";
    case U'\u00BE':
      return "\\(34";
    case U'\u2014':
      return "\\(em";
    case U'\u00D7':
      return "\\(mu";
    case U'\u00B0':
      return "\\(de";
    case U'\u2212':
      return "\\-";
    case U'\u00E9':
      return "\\z\\(aae";
    case U'\u00E0':
      return "\\z\\(gaa";
    case U'\u00F6':
      return "\\*:o";
    case U'\u201D':
      return "''";
    case U'\u201C':
      return "``";
    default:
      return "";
  }
}

// The code points of a UTF-8 text (a stray byte as its code page 437
// glyph would read; model strings hold none).
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    size_t n = decodeUtf8(p + i, text.size() - i, c);
    if (n == 0) {
      c = p[i];
      n = 1;
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

char fontLetterFor(Font from, Font to) {
  if (to == Font::Roman) return 'R';
  if (Font(uint8_t(from) | 2) == to) return 'B';
  if (Font(uint8_t(from) | 4) == to) return 'I';
  return 0;
}

// The letter of a font escape that leaves font as it is.
char sameFontLetter(Font font) { return fontLetterFor(font, font); }

// A line being composed: its bytes and, per byte, the font in force after
// it and whether it is a backslash of the text itself.
struct LineText {
  std::string bytes;
  std::vector<Font> font;
  std::vector<bool> literalBackslash;
  // Where the text's apostrophes and grave accents could pair with the
  // next one: the last byte written was a lone one of the text.
  bool loneApostrophe = false;
  bool loneGrave = false;

  void put(std::string_view b, Font f, bool literal = false) {
    for (char c : b) {
      bytes += c;
      font.push_back(f);
      literalBackslash.push_back(literal && c == '\\');
    }
  }
};

// How a field is looked at when it is read again: as the rendering splits
// lines (blanks from escapes count) or as the index splits the .RH line
// (only what is written).
enum class FieldView : uint8_t { Rendered, AsWritten };

class Writer {
 public:
  explicit Writer(const WriteOptions& options) : options_(options) {}

  void recipe(const Recipe& r) {
    font_ = Font::Roman;
    header(r.header);
    for (const RecipeItem& item : r.body) std::visit(*this, item);
  }

  std::string take() { return std::move(out_); }

  void operator()(const TitleLine& t) {
    macroLine("RZ", {&t.title, &t.subtitle}, t.tail);
    font_ = Font::Roman;
  }
  void operator()(const KeywordLine& k) {
    LineText line;
    line.put(".KY", font_);
    for (const std::string& keyword : k.keywords) {
      std::string token;
      for (char32_t c : codePoints(keyword)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '-';
        if (c == 0) continue;
        token += asWritten(c);
      }
      if (token.empty()) continue;
      line.put(" ", font_);
      line.put(token, font_);
    }
    // Keywords are written as they are; their font escapes (if any) count.
    followFonts(line.bytes);
    emit(line.bytes);
  }
  void operator()(const IngredientsHeading& h) {
    macroLine("IH", {&h.imperialYield, &h.metricYield}, h.tail);
    font_ = Font::Roman;
  }
  void operator()(const ProcedureHeading& h) {
    macroLine("PH", {&h.text}, h.tail);
    font_ = Font::Roman;
  }
  void operator()(const NotesHeading& h) {
    macroLine("NX", {&h.text}, h.tail);
    font_ = Font::Roman;
  }
  void operator()(const SectionHeading& h) {
    section(h);
    font_ = Font::Roman;
  }
  void operator()(const ContributorHeading& h) {
    macroLine("WR", {}, h.tail);
    font_ = Font::Roman;
  }
  void operator()(const Ingredient& i) {
    macroLine("IG", {&i.imperial, &i.name, &i.metric}, i.tail);
    font_ = Font::Roman;
    flow(i.note);
  }
  void operator()(const Step& s) {
    macroLine("SK", {&s.number}, s.tail);
    font_ = Font::Roman;
    flow(s.text);
  }
  void operator()(const TextBlock& b) { flow(b.lines); }
  void operator()(const Label& l) { macroLine("IP", {&l.text}, l.tail); }
  void operator()(const Space& s) { macroLine("PD", {&s.count}, s.tail); }
  void operator()(const LayoutControl& c) {
    static constexpr const char* Names[] = {"PP", "br", "RS", "RE", "fi", "nf"};
    macroLine(Names[size_t(c.kind)], {}, c.tail);
  }

 private:
  void header(const RecipeHeader& h) {
    LineText line;
    line.put(".RH", font_);
    const RichText* fields[] = {&h.source, &h.name, &h.codes, &h.date};
    size_t count = 4;
    if (h.tail.runs.empty()) {
      while (count > 0 && fields[count - 1]->runs.empty()) --count;
    }
    for (size_t k = 0; k < count; ++k) {
      line.put(" ", font_);
      field(line, *fields[k], FieldView::AsWritten, true);
    }
    if (!h.tail.runs.empty()) {
      line.put(" ", font_);
      rich(line, h.tail);
    }
    finishMacro(line);
    font_ = Font::Roman;
  }

  // A macro line: the name, the fields (trailing empty ones left out unless
  // the tail follows), the tail.
  void macroLine(const char* name, std::vector<const RichText*> fields,
                 const RichText& tail) {
    LineText line;
    line.put(".", font_);
    line.put(name, font_);
    // The collection's habit: these quote every field.
    bool quoteAll = false;
    for (const char* quoted : {"RZ", "IG", "IH", "PH", "NX", "AB", "SH"})
      quoteAll = quoteAll || std::strcmp(name, quoted) == 0;
    const bool alwaysField = std::strcmp(name, "B ") == 0 ||
                             std::strcmp(name, "I ") == 0 ||
                             std::strcmp(name, "SM") == 0;
    size_t count = fields.size();
    if (tail.runs.empty()) {
      while (count > (alwaysField ? 1 : 0) && fields[count - 1]->runs.empty())
        --count;
    }
    const std::string tailText = tail.plain();
    const bool curly =
        tailText.starts_with("\u201D") || tailText.starts_with("\u201C");
    for (size_t k = 0; k < count; ++k) {
      if (name[1] != ' ' || k > 0) line.put(" ", font_);
      const bool last = k + 1 == count;
      // A tail that begins with the quote-like character that ended the
      // last field follows it with no closing quote.
      field(line, *fields[k], FieldView::Rendered, !(last && curly), quoteAll);
    }
    if (!tail.runs.empty()) {
      if (count == 0 || (!curly && !tailText.starts_with(" ")))
        line.put(" ", font_);
      rich(line, tail);
    }
    finishMacro(line);
  }

  void section(const SectionHeading& h) {
    const std::string text = h.text.plain();
    // The rest of the line, where that reads back as the same text.
    const bool restOfLine = h.tail.runs.empty() && !text.empty() &&
                            text.front() != ' ' && text.back() != ' ' &&
                            !startsWithQuote(h.text, FieldView::Rendered);
    if (!restOfLine) {
      macroLine("SH", {&h.text}, h.tail);
      return;
    }
    LineText line;
    line.put(".SH ", font_);
    rich(line, h.text);
    finishMacro(line);
  }

  // The cells the rendering makes of a character written in this file.
  std::string cellsOf(char32_t c, char before) const {
    if (c < 0x80) return std::string(1, char(c));
    if (options_.encoding == TextEncoding::Cp437) {
      switch (c) {
        case U'\u00BE':
          return before >= '0' && before <= '9' ? " 3/4" : "3/4";
        case U'\u2014':
          return " - ";
        case U'\u201D':
        case U'\u201C':
          return "\"";
        default:
          break;
      }
    }
    return std::string(cellsOfCharacter(c));
  }

  // The bytes written for a character outside an escape's reach.
  std::string asWritten(char32_t c) const {
    if (c < 0x80) return std::string(1, char(c));
    if (options_.encoding == TextEncoding::Utf8) return utf8Of(c);
    const int cell = cp437CellOf(c);
    if (cell >= 0) return std::string(1, char(cell));
    return std::string(cellsOfCharacter(c));
  }

  // The bytes written for a character of a text.
  std::string writtenForm(char32_t c) const {
    if (options_.encoding == TextEncoding::Cp437) {
      const std::string_view escape = escapeOf(c);
      if (!escape.empty()) return std::string(escape);
    }
    return asWritten(c);
  }

  bool startsWithQuote(const RichText& text, FieldView view) const {
    const std::vector<char32_t> cs = codePoints(text.plain());
    if (cs.empty()) return false;
    if (view == FieldView::AsWritten) return cs[0] == '"';
    return cellsOf(cs[0], 0).starts_with('"');
  }

  // Writes a field, quoted where it must be.  close: write the closing
  // quote of a quoted field.
  void field(LineText& line, const RichText& value, FieldView view, bool close,
             bool quoteAll = false) {
    const std::vector<char32_t> cs = codePoints(value.plain());
    bool blank = false, quote = false;
    char before = 0;
    for (char32_t c : cs) {
      const std::string cells =
          view == FieldView::AsWritten ? writtenForm(c) : cellsOf(c, before);
      quote = quote || cells.find('"') != std::string::npos;
      blank = blank || cells.find(' ') != std::string::npos;
      before = cells.empty() ? before : cells.back();
    }
    const bool lead = startsWithQuote(value, view);
    const bool needQuotes = cs.empty() || blank || lead || !close || quoteAll;
    if (!needQuotes) {
      rich(line, value);
      return;
    }
    if (!quote) {
      line.put("\"", font_);
      rich(line, value);
      if (close) line.put("\"", font_);
      return;
    }
    // Blanks and a double quote together: no quoting holds both, so the
    // blanks become no-break spaces, which the screen shows blank; if that
    // is not enough, the double quotes become apostrophes.
    RichText spaced = replaced(value, U' ', U'\u00A0');
    bool stillBlank = false;
    for (char32_t c : codePoints(spaced.plain()))
      stillBlank = stillBlank || cellsOf(c, 0).find(' ') != std::string::npos;
    if (!startsWithQuote(spaced, view) && !stillBlank && close) {
      rich(line, spaced);
      return;
    }
    RichText plain =
        replaced(replaced(replaced(value, U'"', U'\''), U'\u201D', U'\''),
                 U'\u201C', U'\'');
    line.put("\"", font_);
    rich(line, plain);
    if (close) line.put("\"", font_);
  }

  static RichText replaced(const RichText& text, char32_t from, char32_t to) {
    RichText out = text;
    const std::string a = utf8Of(from), b = utf8Of(to);
    for (TextRun& run : out.runs) {
      for (size_t p = run.text.find(a); p != std::string::npos;
           p = run.text.find(a, p + b.size()))
        run.text.replace(p, a.size(), b);
    }
    return out;
  }

  // Writes the runs of a text, each after the font escape that gives its
  // font.
  void rich(LineText& line, const RichText& text) {
    for (size_t k = 0; k < text.runs.size(); ++k) {
      const TextRun& run = text.runs[k];
      if (k > 0 || run.font != font_) fontEscape(line, run.font);
      for (char32_t c : codePoints(run.text)) character(line, c);
    }
  }

  void fontEscape(LineText& line, Font to) {
    const char letter = fontLetterFor(font_, to);
    if (letter != 0) {
      font_ = to;
      line.put(std::string("\\f") + letter, font_);
    } else {
      // No one escape gets there (bold-italic to bold): roman first.
      font_ = Font::Roman;
      line.put("\\fR", font_);
      if (uint8_t(to) & 2) fontEscape(line, Font(uint8_t(font_) | 2));
      if (uint8_t(to) & 4) fontEscape(line, Font(uint8_t(font_) | 4));
    }
    line.loneApostrophe = line.loneGrave = false;
  }

  void character(LineText& line, char32_t c) {
    if (c == 0) return;
    if (c == '\n' || c == '\r') c = ' ';
    const std::string written = writtenForm(c);
    // Two apostrophes of the text, or one before the pair that stands for
    // U+201D, would read as another pair: a font escape that changes
    // nothing keeps them apart.
    const bool apostrophe = written.starts_with('\'');
    const bool grave = written.starts_with('`');
    if ((apostrophe && line.loneApostrophe) || (grave && line.loneGrave))
      line.put(std::string("\\f") + sameFontLetter(font_), font_);
    line.put(written, font_, c == '\\');
    line.loneApostrophe = written == "'";
    line.loneGrave = written == "`";
  }

  // The line of a text written from font `at`, made safe; after is the
  // font it leaves.  The writer's font stays as it was.
  LineText composeText(const RichText& text, Font at, Font& after) {
    const Font saved = font_;
    font_ = at;
    LineText line;
    rich(line, text);
    safeEscapes(line);
    keepText(line, at);
    after = font_;
    font_ = saved;
    return line;
  }

  // A text line: wrapped at blanks where it is too long (filling joins the
  // pieces again), each piece kept from reading as a macro.
  void textLine(const RichText& text) {
    RichText rest = text;
    for (;;) {
      Font wholeAfter, after;
      LineText whole = composeText(rest, font_, wholeAfter);
      if (fitsAlone(whole.bytes)) {
        font_ = wholeAfter;
        emit(whole.bytes);
        return;
      }
      RichText head, tail;
      LineText piece;
      if (!splitToFit(rest, head, tail, piece, after)) {
        // No blank to wrap at: the reader will cut it.
        font_ = wholeAfter;
        emit(whole.bytes);
        return;
      }
      font_ = after;
      emit(piece.bytes);
      rest = std::move(tail);
    }
  }

  // The longest head of text up to a blank whose line fits (composed into
  // piece, leaving font after), and the rest after that blank; false when
  // no blank gives one.
  bool splitToFit(const RichText& text, RichText& head, RichText& tail,
                  LineText& piece, Font& after) {
    std::vector<std::pair<size_t, size_t>> blanks;  // (run, byte)
    for (size_t k = 0; k < text.runs.size(); ++k) {
      const std::string& s = text.runs[k].text;
      for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == ' ') blanks.emplace_back(k, i);
    }
    for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) {
      RichText first, second;
      for (size_t k = 0; k < text.runs.size(); ++k) {
        const TextRun& run = text.runs[k];
        if (k < it->first) {
          first.runs.push_back(run);
        } else if (k == it->first) {
          first.runs.push_back(
              TextRun{run.font, run.text.substr(0, it->second)});
          second.runs.push_back(
              TextRun{run.font, run.text.substr(it->second + 1)});
        } else {
          second.runs.push_back(run);
        }
      }
      if (first.plain().empty()) continue;
      LineText trial = composeText(first, font_, after);
      if (!fits(trial.bytes)) continue;
      head = std::move(first);
      tail = std::move(second);
      piece = std::move(trial);
      return true;
    }
    return false;
  }

  // A backslash of the text that begins what the rendering would take for
  // an escape gets a font escape that changes nothing after it.
  void safeEscapes(LineText& line) {
    for (size_t i = 0; i < line.bytes.size(); ++i) {
      if (!line.literalBackslash[i]) continue;
      const std::string_view rest = std::string_view(line.bytes).substr(i);
      static constexpr std::string_view Sources[] = {
          "\\(12",     "\\(14",     "\\(34", "\\(em", "\\(mu", "\\(de", "\\-",
          "\\z\\(aae", "\\z\\(gaa", "\\*:o", "\\fB",  "\\fI",  "\\fR",  "\\fP"};
      bool hit = false;
      for (std::string_view s : Sources) hit = hit || rest.starts_with(s);
      if (!hit) continue;
      const Font f = line.font[i];
      const std::string breaker = std::string("\\f") + sameFontLetter(f);
      line.bytes.insert(i + 1, breaker);
      line.font.insert(line.font.begin() + long(i) + 1, breaker.size(), f);
      line.literalBackslash.insert(line.literalBackslash.begin() + long(i) + 1,
                                   breaker.size(), false);
    }
  }

  // A text line that would read as a macro gets a font escape after its
  // dot, in the font in force there, which changes nothing.
  void keepText(LineText& line, Font start) {
    const size_t n = trimmedLength(line.bytes.data(), line.bytes.size());
    if (classifyText(line.bytes.data(), n) == Macro::Text) return;
    const std::string breaker = std::string("\\f") + sameFontLetter(start);
    line.bytes.insert(1, breaker);
    line.font.insert(line.font.begin() + 1, breaker.size(), start);
    line.literalBackslash.insert(line.literalBackslash.begin() + 1,
                                 breaker.size(), false);
  }

  void finishMacro(LineText& line) {
    safeEscapes(line);
    emit(line.bytes);
  }

  void flow(const std::vector<FlowLine>& lines) {
    for (const FlowLine& line : lines) {
      if (const auto* text = std::get_if<RichText>(&line)) {
        textLine(*text);
      } else if (const auto* style = std::get_if<InlineStyle>(&line)) {
        static constexpr const char* Names[] = {"B ", "I ", "SM"};
        macroLine(Names[size_t(style->kind)], {&style->text}, style->tail);
        font_ = Font::Roman;
      } else if (const auto* amount = std::get_if<InlineAmount>(&line)) {
        macroLine("AB", {&amount->imperial, &amount->metric, &amount->after},
                  amount->tail);
      } else if (const auto* t = std::get_if<InlineTemperature>(&line)) {
        macroLine("TE", {&t->fahrenheit, &t->celsius, &t->after}, t->tail);
      }
    }
  }

  // Follows the font escapes of a line written as it is (keywords).
  void followFonts(const std::string& bytes) {
    CellLine cells = cellsOfLine(bytes, options_.encoding);
    const CellLine translated = translateLine(cells);
    textsOfRanges(translated, {CellRange{0, translated.size()}}, font_);
  }

  bool fits(const std::string& bytes) const {
    const std::string line = bytes + lineEnd();
    return cutLines(line, options_.encoding).size() == 1;
  }

  // Whether the reader takes the line whole, with its line end or as a
  // piece of the limit's length (see emit).
  bool fitsAlone(const std::string& bytes) const {
    return fits(bytes) || (cellCount(bytes, options_.encoding) <= LineLimit &&
                           cutLines(bytes, options_.encoding).size() == 1);
  }

  const char* lineEnd() const {
    return options_.lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
  }

  // Ends a line.  A line that fits the reader's limit only without its
  // line end (a piece the reader cut from a longer line) is filled with
  // blanks to the limit and not ended, so that the reader cuts it there
  // again and the next line goes on where it stood; the blanks are trimmed
  // as a line end is.
  void emit(const std::string& bytes) {
    out_ += bytes;
    if (fits(bytes)) {
      out_ += lineEnd();
      return;
    }
    const size_t cells = cellCount(bytes, options_.encoding);
    if (cells <= LineLimit && cutLines(bytes, options_.encoding).size() == 1) {
      out_.append(LineLimit - cells, ' ');
      return;
    }
    out_ += lineEnd();
  }

  WriteOptions options_;
  std::string out_;
  Font font_ = Font::Roman;
};

}  // namespace

std::string writeRecipe(const Recipe& recipe, const WriteOptions& options) {
  Writer writer(options);
  writer.recipe(recipe);
  return writer.take();
}

namespace {
bool fitsText(const RichText& text) {
  for (char32_t c : codePoints(text.plain())) {
    if (c < 0x80 || !escapeOf(c).empty() || cp437CellOf(c) >= 0) continue;
    return false;
  }
  return true;
}

struct FitsVisitor {
  bool operator()(const RichText& t) const { return fitsText(t); }
  bool operator()(const InlineStyle& s) const {
    return fitsText(s.text) && fitsText(s.tail);
  }
  bool operator()(const InlineAmount& a) const {
    return fitsText(a.imperial) && fitsText(a.metric) && fitsText(a.after) &&
           fitsText(a.tail);
  }
  bool operator()(const InlineTemperature& t) const {
    return fitsText(t.fahrenheit) && fitsText(t.celsius) && fitsText(t.after) &&
           fitsText(t.tail);
  }
  bool lines(const std::vector<FlowLine>& ls) const {
    for (const FlowLine& l : ls)
      if (!std::visit(*this, l)) return false;
    return true;
  }
  bool operator()(const TitleLine& t) const {
    return fitsText(t.title) && fitsText(t.subtitle) && fitsText(t.tail);
  }
  bool operator()(const KeywordLine& k) const {
    for (const std::string& w : k.keywords)
      if (!fitsText(RichText(w))) return false;
    return true;
  }
  bool operator()(const IngredientsHeading& h) const {
    return fitsText(h.imperialYield) && fitsText(h.metricYield) &&
           fitsText(h.tail);
  }
  bool operator()(const ProcedureHeading& h) const {
    return fitsText(h.text) && fitsText(h.tail);
  }
  bool operator()(const NotesHeading& h) const {
    return fitsText(h.text) && fitsText(h.tail);
  }
  bool operator()(const SectionHeading& h) const {
    return fitsText(h.text) && fitsText(h.tail);
  }
  bool operator()(const ContributorHeading& h) const {
    return fitsText(h.tail);
  }
  bool operator()(const Ingredient& i) const {
    return fitsText(i.imperial) && fitsText(i.name) && fitsText(i.metric) &&
           fitsText(i.tail) && lines(i.note);
  }
  bool operator()(const Step& s) const {
    return fitsText(s.number) && fitsText(s.tail) && lines(s.text);
  }
  bool operator()(const TextBlock& b) const { return lines(b.lines); }
  bool operator()(const Label& l) const {
    return fitsText(l.text) && fitsText(l.tail);
  }
  bool operator()(const Space& s) const {
    return fitsText(s.count) && fitsText(s.tail);
  }
  bool operator()(const LayoutControl& c) const { return fitsText(c.tail); }
};
}  // namespace

bool fitsCp437(const Recipe& recipe) {
  const RecipeHeader& h = recipe.header;
  if (!fitsText(h.source) || !fitsText(h.name) || !fitsText(h.codes) ||
      !fitsText(h.date) || !fitsText(h.tail))
    return false;
  for (const RecipeItem& item : recipe.body)
    if (!std::visit(FitsVisitor{}, item)) return false;
  return true;
}
