// The reader: one line at a time, each classified as the layout classifies
// it (the line as read, its end trimmed) and, for a macro, split into the
// fields the rendering takes from it (after the escapes are translated).
// The font in force is followed from line to line as the layout follows it:
// the font escapes of every line, back to roman after the macros whose rows
// the layout starts afresh.
#include "recipe/recipe_reader.h"

#include <string>

#include "collection/collection_file.h"
#include "format/macros.h"
#include "recipe/source_text.h"

namespace {

bool opensRecipe(std::string_view line) { return line.starts_with(".RH"); }

// The macros after whose line the layout's font state is roman again.
bool resetsFont(int16_t code) {
  switch (code) {
    case Macro::B:
    case Macro::I:
    case Macro::IG:
    case Macro::IH:
    case Macro::NX:
    case Macro::PH:
    case Macro::RH:
    case Macro::RZ:
    case Macro::SH:
    case Macro::SK:
    case Macro::SM:
    case Macro::WR:
      return true;
    default:
      return false;
  }
}

// Where field n of a line lies: [from, to) of its cells (an absent field
// is empty at the end).
CellRange fieldRange(const CellLine& line, int16_t n) {
  const std::string_view field = fieldView(line.cells.c_str(), n);
  const size_t from = size_t(field.data() - line.cells.c_str());
  return CellRange{from, from + field.size()};
}

// Whether the origin of cell i is a double quote written as itself.
bool isLiteralQuote(const CellLine& line, size_t i) {
  return line.first[i] == line.last[i] &&
         line.origins[line.first[i]].text == "\"";
}

bool beginsWithCurlyQuote(const std::string& text) {
  return text.starts_with("\u201D") || text.starts_with("\u201C");
}

// Fields 1 to n of a macro line and its tail, as the rendering splits the
// translated line.
struct MacroFields {
  std::vector<RichText> fields;  // fields[k] is field k + 1
  RichText tail;
};

MacroFields macroFields(const CellLine& line, int16_t n, Font& font) {
  std::vector<CellRange> ranges;
  for (int16_t k = 1; k <= n; ++k) ranges.push_back(fieldRange(line, k));
  // The tail begins after field n: after its closing double quote and the
  // blanks, or at the quote-like character that ended it.
  const size_t end = line.size();
  size_t j = fieldRange(line, n).to;
  bool endedByCurly = false;
  if (j < end && line.cells[j] == '"' && n > 0 &&
      fieldRange(line, n).from > 0 &&
      line.cells[fieldRange(line, n).from - 1] == '"') {
    if (isLiteralQuote(line, j)) {
      ++j;
    } else {
      endedByCurly = true;
    }
  }
  if (!endedByCurly) {
    while (j < end && line.cells[j] == ' ') ++j;
  }
  ranges.push_back(CellRange{j, end});
  std::vector<RichText> texts = textsOfRanges(line, ranges, font);
  MacroFields out;
  out.tail = std::move(texts.back());
  texts.pop_back();
  out.fields = std::move(texts);
  if (!endedByCurly && beginsWithCurlyQuote(out.tail.plain())) {
    // Kept apart from a quote-like character that did end the field.
    if (out.tail.runs.empty()) out.tail.runs.push_back(TextRun{font, ""});
    std::string& text = out.tail.runs.front().text;
    std::string spaced(1, ' ');
    spaced += text;
    text = std::move(spaced);
  }
  return out;
}

// Cells [from, to) of line as a line of their own.
CellLine cellsBetween(const CellLine& line, size_t from, size_t to) {
  CellLine part;
  if (from >= to) return part;
  const uint32_t base = line.first[from];
  part.origins.assign(line.origins.begin() + base,
                      line.origins.begin() + line.last[to - 1] + 1);
  for (size_t c = from; c < to; ++c) {
    part.cells += line.cells[c];
    part.first.push_back(line.first[c] - base);
    part.last.push_back(line.last[c] - base);
  }
  return part;
}

// The .RH fields as the index reads them: from the line as written, only
// the quotes and the escapes translated.
RecipeHeader headerOf(const CellLine& raw) {
  std::vector<CellRange> ranges;
  for (int16_t k = 1; k <= 4; ++k) ranges.push_back(fieldRange(raw, k));
  size_t j = fieldRange(raw, 4).to;
  const size_t end = raw.size();
  if (j < end && raw.cells[j] == '"') ++j;
  while (j < end && raw.cells[j] == ' ') ++j;
  ranges.push_back(CellRange{j, end});
  RecipeHeader header;
  RichText* fields[] = {&header.source, &header.name, &header.codes,
                        &header.date, &header.tail};
  Font font = Font::Roman;
  for (size_t k = 0; k < ranges.size(); ++k) {
    // Each field on its own: the escapes of one never reach into another.
    const CellLine part = cellsBetween(raw, ranges[k].from, ranges[k].to);
    const CellLine translated = translateLine(part, BlankRule::Keep);
    *fields[k] =
        textsOfRanges(translated, {CellRange{0, translated.size()}}, font)[0];
  }
  return header;
}

// The tokens of a .KY line: the characters of each run of cells other than
// blanks and tabs after the first three.
KeywordLine keywordsOf(const CellLine& raw) {
  KeywordLine line;
  size_t i = 3;
  while (i < raw.size()) {
    while (i < raw.size() && (raw.cells[i] == ' ' || raw.cells[i] == '\t')) ++i;
    const size_t first = i;
    while (i < raw.size() && raw.cells[i] != ' ' && raw.cells[i] != '\t') ++i;
    if (i == first) continue;
    std::string token;
    uint32_t last = UINT32_MAX;
    for (size_t c = first; c < i; ++c) {
      for (uint32_t o = raw.first[c]; o <= raw.last[c]; ++o) {
        if (last != UINT32_MAX && o <= last) continue;
        token += raw.origins[o].text;
        last = o;
      }
    }
    line.keywords.push_back(std::move(token));
  }
  return line;
}

class RecipeReader {
 public:
  explicit RecipeReader(TextEncoding encoding) : encoding_(encoding) {}

  // Takes the next line of the recipe (the first is its .RH line).
  void take(std::string_view bytes) {
    const CellLine raw = cellsOfLine(bytes, encoding_);
    if (raw.cells.empty()) {
      flowLines().push_back(RichText());
      return;
    }
    const int16_t code = classifyText(raw.cells.data(), raw.size());
    if (code == Macro::RH && !started_) {
      started_ = true;
      recipe_.header = headerOf(raw);
      // Its font escapes count as on any other line, then roman.
      font_ = Font::Roman;
      return;
    }
    const CellLine line =
        translateLine(raw, code == Macro::Text ? BlankRule::CollapseKeepingOwn
                                               : BlankRule::Collapse);
    switch (code) {
      case Macro::Text:
        flowLines().push_back(
            textsOfRanges(line, {CellRange{0, line.size()}}, font_)[0]);
        break;
      case Macro::KY: {
        textsOfRanges(line, {CellRange{0, line.size()}}, font_);
        item(keywordsOf(raw));
        break;
      }
      case Macro::RH: {
        // A second .RH line is the next recipe; readers stop before it.
        break;
      }
      case Macro::AB: {
        MacroFields f = macroFields(line, 3, font_);
        flowLines().push_back(InlineAmount{f.fields[0], f.fields[1],
                                           f.fields[2], std::move(f.tail)});
        break;
      }
      case Macro::TE: {
        MacroFields f = macroFields(line, 3, font_);
        flowLines().push_back(InlineTemperature{
            f.fields[0], f.fields[1], f.fields[2], std::move(f.tail)});
        break;
      }
      case Macro::B:
      case Macro::I:
      case Macro::SM: {
        MacroFields f = macroFields(line, 1, font_);
        const InlineStyleKind kind = code == Macro::B ? InlineStyleKind::Bold
                                     : code == Macro::I
                                         ? InlineStyleKind::Italic
                                         : InlineStyleKind::Small;
        flowLines().push_back(
            InlineStyle{kind, f.fields[0], std::move(f.tail)});
        break;
      }
      case Macro::IG: {
        MacroFields f = macroFields(line, 3, font_);
        item(Ingredient{
            f.fields[0], f.fields[1], f.fields[2], std::move(f.tail), {}});
        flow_ = recipe_.body.size() - 1;
        break;
      }
      case Macro::SK: {
        MacroFields f = macroFields(line, 1, font_);
        item(Step{f.fields[0], std::move(f.tail), {}});
        flow_ = recipe_.body.size() - 1;
        break;
      }
      case Macro::IH: {
        MacroFields f = macroFields(line, 2, font_);
        item(IngredientsHeading{f.fields[0], f.fields[1], std::move(f.tail)});
        break;
      }
      case Macro::PH: {
        MacroFields f = macroFields(line, 1, font_);
        item(ProcedureHeading{f.fields[0], std::move(f.tail)});
        break;
      }
      case Macro::NX: {
        MacroFields f = macroFields(line, 1, font_);
        item(NotesHeading{f.fields[0], std::move(f.tail)});
        break;
      }
      case Macro::SH:
        item(sectionOf(line));
        break;
      case Macro::WR: {
        MacroFields f = macroFields(line, 0, font_);
        item(ContributorHeading{std::move(f.tail)});
        break;
      }
      case Macro::RZ: {
        MacroFields f = macroFields(line, 2, font_);
        item(TitleLine{f.fields[0], f.fields[1], std::move(f.tail)});
        break;
      }
      case Macro::IP: {
        MacroFields f = macroFields(line, 1, font_);
        item(Label{f.fields[0], std::move(f.tail)});
        break;
      }
      case Macro::PD: {
        MacroFields f = macroFields(line, 1, font_);
        item(Space{f.fields[0], std::move(f.tail)});
        break;
      }
      default: {
        MacroFields f = macroFields(line, 0, font_);
        item(LayoutControl{controlKind(code), std::move(f.tail)});
        break;
      }
    }
    if (resetsFont(code)) font_ = Font::Roman;
  }

  bool started() const { return started_; }
  Recipe finish() { return std::move(recipe_); }

 private:
  static ControlKind controlKind(int16_t code) {
    switch (code) {
      case Macro::br:
        return ControlKind::Break;
      case Macro::RS:
        return ControlKind::IndentIn;
      case Macro::RE:
        return ControlKind::IndentOut;
      case Macro::fi:
        return ControlKind::FillOn;
      case Macro::nf:
        return ControlKind::FillOff;
      default:
        return ControlKind::Paragraph;
    }
  }

  // The heading of a .SH line: field 1 when the rendering finds a double
  // quote as its fifth character, else the line from there on.
  SectionHeading sectionOf(const CellLine& line) {
    if (line.size() > 4 && line.cells[4] == '"') {
      MacroFields f = macroFields(line, 1, font_);
      return SectionHeading{f.fields[0], std::move(f.tail)};
    }
    const size_t from = std::min<size_t>(4, line.size());
    return SectionHeading{
        textsOfRanges(line, {CellRange{from, line.size()}}, font_)[0], {}};
  }

  void item(RecipeItem value) {
    recipe_.body.push_back(std::move(value));
    flow_ = SIZE_MAX;
  }

  // Where the next flow line goes: the ingredient's note, the step's text,
  // or a text block (a new one after any other item).
  std::vector<FlowLine>& flowLines() {
    if (flow_ == SIZE_MAX) {
      recipe_.body.push_back(TextBlock{});
      flow_ = recipe_.body.size() - 1;
    }
    RecipeItem& at = recipe_.body[flow_];
    if (auto* ingredient = std::get_if<Ingredient>(&at))
      return ingredient->note;
    if (auto* step = std::get_if<Step>(&at)) return step->text;
    return std::get<TextBlock>(at).lines;
  }

  TextEncoding encoding_;
  Recipe recipe_;
  Font font_ = Font::Roman;
  size_t flow_ = SIZE_MAX;
  bool started_ = false;
};

}  // namespace

std::optional<Recipe> readRecipe(std::string_view text, TextEncoding encoding) {
  RecipeReader reader(encoding);
  for (std::string_view line : cutLines(text, encoding)) {
    if (opensRecipe(line)) {
      if (reader.started()) break;
    } else if (!reader.started()) {
      continue;
    }
    reader.take(line);
  }
  if (!reader.started()) return std::nullopt;
  return reader.finish();
}

std::optional<Recipe> readRecipe(LineReader& file) {
  const TextEncoding encoding =
      file.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
  RecipeReader reader(encoding);
  std::string bytes;
  for (;;) {
    const int64_t start = file.offset();
    const LineView view = file.nextLine();
    if (view.length == 0) break;
    const std::string_view text(view.text, view.length);
    const bool opens = opensRecipe(text);
    if (opens == reader.started()) {
      // Not a recipe here, or the next one begins: the reader goes back to
      // the start of that line.
      if (start <= INT32_MAX) file.seek(int32_t(start));
      break;
    }
    if (!file.utf8) {
      bytes.assign(text);
    } else {
      // The line as cells; its characters come from the file's bytes, read
      // again from where it began.
      const int64_t end = file.offset();
      bytes.clear();
      file.seek(int32_t(start));
      while (file.offset() < end) {
        const size_t left = size_t(end - file.offset());
        const LineView piece =
            file.nextByteLine(left < LineLimit ? left : LineLimit);
        if (piece.length == 0) break;
        bytes.append(piece.text, piece.length);
      }
    }
    reader.take(bytes);
  }
  if (!reader.started()) return std::nullopt;
  return reader.finish();
}
