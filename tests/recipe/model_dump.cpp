/*
 * Writes a recipe model as text, the header first and then the body items in order. std::visit
 * picks the Dumper overload for each item, and all of them append to one string; flow lines inside
 * an item are indented by two blanks. Tests compare the result literally, so a changed word, blank
 * or field order breaks their expectations.
 */
#include "tests/recipe/model_dump.h"

#include <variant>

namespace {
const char* fontName(Font f) {
  switch (f) {
    case Font::Roman:
      return "R";
    case Font::Bold:
      return "B";
    case Font::Italic:
      return "I";
    // Whatever is not one of the three fonts above prints as BI, the form expected after \fB\fI.
    default:
      return "BI";
  }
}

// Holds only a reference, so the string must outlive it. An item type that no overload accepts
// stops std::visit from compiling.
struct Dumper {
  std::string& out;
  void lines(const std::vector<FlowLine>& ls) {
    for (const FlowLine& l : ls) out += "  " + dump(l) + "\n";
  }
  void operator()(const TitleLine& t) {
    out += "title " + dump(t.title) + " " + dump(t.subtitle) + " tail " +
           dump(t.tail) + "\n";
  }
  void operator()(const KeywordLine& k) {
    out += "keywords";
    // The brackets show where each keyword ends; a line without keywords leaves the bare word.
    for (const std::string& w : k.keywords) out += " <" + w + ">";
    out += "\n";
  }
  void operator()(const IngredientsHeading& h) {
    out += "ingredients " + dump(h.imperialYield) + " " + dump(h.metricYield) +
           " tail " + dump(h.tail) + "\n";
  }
  void operator()(const ProcedureHeading& h) {
    out += "procedure " + dump(h.text) + " tail " + dump(h.tail) + "\n";
  }
  void operator()(const NotesHeading& h) {
    out += "notes " + dump(h.text) + " tail " + dump(h.tail) + "\n";
  }
  void operator()(const SectionHeading& h) {
    out += "section " + dump(h.text) + " tail " + dump(h.tail) + "\n";
  }
  void operator()(const ContributorHeading& h) {
    out += "contributor tail " + dump(h.tail) + "\n";
  }
  void operator()(const Ingredient& i) {
    out += "ingredient " + dump(i.imperial) + " " + dump(i.name) + " " +
           dump(i.metric) + " tail " + dump(i.tail) + "\n";
    lines(i.note);
  }
  void operator()(const Step& s) {
    out += "step " + dump(s.number) + " tail " + dump(s.tail) + "\n";
    lines(s.text);
  }
  void operator()(const TextBlock& b) {
    out += "text\n";
    lines(b.lines);
  }
  void operator()(const Label& l) {
    out += "label " + dump(l.text) + " tail " + dump(l.tail) + "\n";
  }
  void operator()(const Space& s) {
    out += "space " + dump(s.count) + " tail " + dump(s.tail) + "\n";
  }
  void operator()(const LayoutControl& c) {
    // Indexed by the number of the kind, so the names must keep the order of the enumerators.
    static const char* names[] = {"PP", "br", "RS", "RE", "fi", "nf"};
    out += std::string("control ") + names[size_t(c.kind)] + " tail " +
           dump(c.tail) + "\n";
  }
};
}  // namespace

std::string dump(const RichText& text) {
  // Text without runs gives {}, while a single empty roman run gives {[R:]}, so the two stay
  // distinct.
  std::string out = "{";
  for (const TextRun& run : text.runs)
    out += std::string("[") + fontName(run.font) + ":" + run.text + "]";
  return out + "}";
}

std::string dump(const FlowLine& line) {
  if (const auto* t = std::get_if<RichText>(&line)) return "| " + dump(*t);
  if (const auto* s = std::get_if<InlineStyle>(&line)) {
    static const char* names[] = {"B", "I", "SM"};
    return std::string(".") + names[size_t(s->kind)] + " " + dump(s->text) +
           " tail " + dump(s->tail);
  }
  if (const auto* a = std::get_if<InlineAmount>(&line))
    return ".AB " + dump(a->imperial) + " " + dump(a->metric) + " " +
           dump(a->after) + " tail " + dump(a->tail);
  // The remaining alternative; std::get throws for any other, so a new kind of flow line needs its
  // own branch above.
  const auto& t = std::get<InlineTemperature>(line);
  return ".TE " + dump(t.fahrenheit) + " " + dump(t.celsius) + " " +
         dump(t.after) + " tail " + dump(t.tail);
}

std::string dump(const Recipe& recipe) {
  const RecipeHeader& h = recipe.header;
  std::string out = "header " + dump(h.source) + " " + dump(h.name) + " " +
                    dump(h.codes) + " " + dump(h.date) + " tail " +
                    dump(h.tail) + "\n";
  Dumper d{out};
  for (const RecipeItem& item : recipe.body) std::visit(d, item);
  return out;
}
