// Scaling and converting the amounts of a collection's text in place.
//
// A line is rewritten field by field: the fields are found in the line as
// written (a tab counted as a blank and a pair of apostrophes or grave
// accents as the double quote the rendering makes of it, so that every
// position is a position of the line itself), the changed fields replaced
// by quoted texts, and the new line accepted only when the rendering
// splits it into the fields intended: the old ones where nothing changed,
// the new texts where something did.
#include "kitchen/scaled_text.h"

#include <array>
#include <optional>

#include "collection/collection_file.h"
#include "collection/utf8_cells.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "kitchen/conversion.h"
#include "kitchen/scaling.h"

namespace {

constexpr size_t FieldCount = 4;  // the macro and fields 1-3

bool isBlankText(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// Punctuation alone (a comma that slipped into the metric field) is no
// amount, not even one to mark.
bool holdsWordOrNumber(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
        (b >= 'a' && b <= 'z') || b >= 0x80)
      return true;
  }
  return false;
}

// Where field k of a line lies: its text [begin, end), and with its quotes
// [regionBegin, regionEnd).
struct FieldSpan {
  bool present = false;
  size_t begin = 0, end = 0;
  size_t regionBegin = 0, regionEnd = 0;
};
using FieldSpans = std::array<FieldSpan, FieldCount>;

// The fields as fieldView walks them, in a line that has no tabs and no
// pairs left (the structure of a line, or its rendered form).
FieldSpans spansOf(std::string_view s) {
  FieldSpans spans;
  const size_t n = s.size();
  size_t p = 0;
  for (size_t k = 0; k < FieldCount; ++k) {
    FieldSpan& f = spans[k];
    if (p >= n) {
      f.begin = f.end = f.regionBegin = f.regionEnd = n;
      continue;
    }
    f.present = true;
    f.regionBegin = p;
    const char delimiter = s[p] == '"' ? '"' : ' ';
    if (delimiter == '"') ++p;
    f.begin = p;
    while (p < n && s[p] != delimiter) ++p;
    f.end = p;
    f.regionEnd = delimiter == '"' && p < n ? p + 1 : p;
    if (p < n) ++p;
    while (p < n && s[p] == ' ') ++p;
  }
  return spans;
}

// The line with its tabs as blanks and each pair of apostrophes, then of
// grave accents, as a double quote and a byte that is neither: the same
// length, the fields where the rendering finds them.
std::string structureOf(std::string_view line) {
  std::string s(line);
  for (char& c : s)
    if (c == '\t') c = ' ';
  for (const char mark : {'\'', '`'}) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] == mark && s[i + 1] == mark) {
        s[i] = '"';
        s[i + 1] = '\x01';
        ++i;
      }
    }
  }
  return s;
}

// A text as the rendering shows it: its cells (in UTF-8), the escapes
// translated in the text style.
std::string shown(std::string_view text, bool utf8) {
  std::string out;
  if (!utf8 || !cellsOfUtf8(text, out)) out.assign(text);
  translateEscapes(out, OutputStyle::Text);
  return out;
}

// The fields the rendering takes from a line, and what follows them.
std::array<std::string, FieldCount + 1> shownFields(std::string_view line,
                                                    bool utf8) {
  const std::string s = shown(line, utf8);
  const FieldSpans spans = spansOf(s);
  std::array<std::string, FieldCount + 1> fields;
  for (size_t k = 0; k < FieldCount; ++k)
    fields[k] = s.substr(spans[k].begin, spans[k].end - spans[k].begin);
  const FieldSpan& last = spans[FieldCount - 1];
  fields[FieldCount] = last.present ? s.substr(last.regionEnd) : std::string();
  return fields;
}

using NewFields = std::array<std::optional<std::string>, FieldCount>;

// The line (its end trimmed) with the fields given replaced, each quoted;
// nothing when the rendering would not split the result so.
std::optional<std::string> replaceFields(std::string_view line,
                                         const NewFields& fields, bool utf8) {
  const std::string structure = structureOf(line);
  const FieldSpans spans = spansOf(structure);
  std::string out;
  size_t from = 0;
  size_t present = 0;
  while (present < FieldCount && spans[present].present) ++present;
  for (size_t k = 1; k < present; ++k) {
    if (!fields[k]) continue;
    out.append(line.substr(from, spans[k].regionBegin - from));
    out += '"' + *fields[k] + '"';
    from = spans[k].regionEnd;
  }
  out.append(line.substr(from));
  size_t lastNew = 0;
  for (size_t k = present; k < FieldCount; ++k)
    if (fields[k]) lastNew = k;
  for (size_t k = present; k <= lastNew; ++k)
    out += " \"" + fields[k].value_or(std::string()) + '"';

  auto expected = shownFields(line, utf8);
  for (size_t k = 1; k < FieldCount; ++k)
    if (fields[k]) expected[k] = shown(*fields[k], utf8);
  if (shownFields(out, utf8) != expected) return std::nullopt;
  return out;
}

// The raw text of field k of a line (its end trimmed).
std::string_view rawField(std::string_view line, const FieldSpans& spans,
                          size_t k) {
  return line.substr(spans[k].begin, spans[k].end - spans[k].begin);
}

void addCounts(ScaleCounts& to, const ScaleCounts& from) {
  to.scaled += from.scaled;
  to.notScaled += from.notScaled;
  to.computed += from.computed;
  to.linesKept += from.linesKept;
}

// One source line: its text without the line end, and the end (trailing
// blanks, tabs, CR and LF as written).
struct SourceLine {
  std::string_view text;
  std::string_view end;
};

SourceLine splitLine(std::string_view line) {
  const size_t kept = trimmedLength(line.data(), line.size());
  return {line.substr(0, kept), line.substr(kept)};
}

// Whether a yield speaks of servings ("Serves 4", "4 servings", "feeds 6
// people"): a loaf, a pie or 12 squares are no servings to scale to.
bool countsServings(std::string_view yield) {
  std::string lower(yield);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (std::string_view word : {"serv", "people", "person", "portion", "feed"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// The factor that scales a recipe's lines to the servings asked, from the
// first ingredients heading whose yield counts servings; nothing when none
// does.
std::optional<double> servingsFactorOf(const std::vector<SourceLine>& lines,
                                       int32_t servings) {
  for (const SourceLine& line : lines) {
    if (classifyText(line.text.data(), line.text.size()) != Macro::IH) continue;
    const std::string structure = structureOf(line.text);
    const FieldSpans spans = spansOf(structure);
    for (size_t k : {size_t(1), size_t(2)}) {
      const std::string_view text = rawField(line.text, spans, k);
      if (!countsServings(text)) continue;
      if (const auto yield = readYield(text))
        return servingsFactor(*yield, double(servings));
    }
  }
  return std::nullopt;
}

// How the lines of one recipe are scaled.
struct LineScale {
  double factor;
  bool convert;
  Spelling spelling;
  bool utf8;
};

// The longest line the collection reader takes whole, its end included.
constexpr size_t WholeLine = LineBufferSize - 1;

// One line with the scale applied, its end as it was; nothing when it
// stays as it is (counted in linesKept when it had something to change).
std::optional<std::string> scaledLine(const SourceLine& line,
                                      const LineScale& how,
                                      ScaleCounts& counts) {
  const int16_t code = classifyText(line.text.data(), line.text.size());
  if (code != Macro::IG && code != Macro::IH) return std::nullopt;
  if (code == Macro::IH && how.factor == 1) return std::nullopt;
  const std::string structure = structureOf(line.text);
  const FieldSpans spans = spansOf(structure);
  NewFields fields;
  ScaleCounts lineCounts;
  if (code == Macro::IG) {
    const std::string_view imperial = rawField(line.text, spans, 1);
    const std::string_view metric = rawField(line.text, spans, 3);
    ScaledIngredient s = scaleIngredient(imperial, metric, how.factor,
                                         how.convert, how.spelling);
    if (s.imperialChanged) fields[1] = std::move(s.imperial);
    if (s.metricChanged) fields[3] = std::move(s.metric);
    lineCounts = s.counts;
  } else {
    for (size_t k : {size_t(1), size_t(2)}) {
      const std::string_view yield = rawField(line.text, spans, k);
      std::string scaled = scaleYield(yield, how.factor, how.spelling);
      if (scaled != yield) fields[k] = std::move(scaled);
    }
  }
  if (!fields[1] && !fields[2] && !fields[3]) return std::nullopt;
  const size_t oldLength = line.text.size() + line.end.size();
  const bool whole =
      oldLength <= WholeLine && line.text.find('\0') == std::string_view::npos;
  std::optional<std::string> out =
      whole ? replaceFields(line.text, fields, how.utf8) : std::nullopt;
  if (!out.has_value() || out->size() + line.end.size() > WholeLine) {
    ++counts.linesKept;
    return std::nullopt;
  }
  addCounts(counts, lineCounts);
  out->append(line.end);
  return out;
}

}  // namespace

Spelling spellingOfText(std::string_view text) {
  Utf8Check check;
  check.take(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  check.finish();
  return check.valid && check.multiByte ? Spelling::Utf8 : Spelling::Troff;
}

ScaledIngredient scaleIngredient(std::string_view imperial,
                                 std::string_view metric, double factor,
                                 bool convert, Spelling spelling) {
  ScaledIngredient out;
  out.imperial = std::string(imperial);
  out.metric = std::string(metric);
  auto scaleOne = [&](std::string_view text, std::string& into, bool& changed) {
    if (factor == 1 || !holdsWordOrNumber(text)) return;
    ScaledAmount s = scaleAmount(text, factor, spelling);
    if (s.outcome == ScaleOutcome::Scaled) {
      ++out.counts.scaled;
      changed = s.text != text;
      into = std::move(s.text);
    } else if (s.outcome == ScaleOutcome::NotScaled) {
      ++out.counts.notScaled;
      changed = true;
      into = NotScaledMark + std::string(text);
    }
  };
  scaleOne(imperial, out.imperial, out.imperialChanged);
  scaleOne(metric, out.metric, out.metricChanged);

  const bool noImperial = isBlankText(imperial);
  const bool noMetric = isBlankText(metric);
  if (!convert || noImperial == noMetric) return out;
  const std::string_view given = noMetric ? imperial : metric;
  const auto q = readAmount(given);
  if (!q || systemOf(*q) == MeasureSystem::Neither) return out;
  const Quantity scaled = factor == 1 ? *q : scaleQuantity(*q, factor);
  const MeasureSystem other = systemOf(*q) == MeasureSystem::Metric
                                  ? MeasureSystem::Imperial
                                  : MeasureSystem::Metric;
  const auto converted = convertQuantity(scaled, other);
  if (!converted) return out;
  const std::string computed =
      ComputedMark + writeQuantity(*converted, spelling);
  ++out.counts.computed;
  // The given amount, as scaled, goes to the field of its system.
  const std::string givenText = noMetric ? out.imperial : out.metric;
  const bool metricGiven = other == MeasureSystem::Imperial;
  if (metricGiven) {
    out.imperial = computed;
    out.imperialChanged = true;
    if (noMetric) {
      out.metric = givenText;
      out.metricChanged = true;
    }
  } else {
    out.metric = computed;
    out.metricChanged = true;
    if (noImperial) {
      out.imperial = givenText;
      out.imperialChanged = true;
    }
  }
  return out;
}

ScaledText scaleCollectionText(std::string_view text,
                               const KitchenScale& scale) {
  ScaledText out;
  if (!scale.active()) {
    out.text.assign(text);
    return out;
  }
  const Spelling spelling = spellingOfText(text);
  out.text.reserve(text.size() + text.size() / 16);

  // The lines of one recipe at a time; the lines before the first .RH line
  // belong to no recipe and stay as they are.
  std::vector<SourceLine> lines;
  int64_t lineNumber = 1;
  bool inRecipe = false;
  auto flush = [&] {
    double factor = scale.mode == ScaleMode::Factor ? scale.factor : 1;
    if (inRecipe && scale.mode == ScaleMode::Servings) {
      const auto f = servingsFactorOf(lines, scale.servings);
      if (f) {
        factor = *f;
      } else {
        out.recipes.back().noYield = true;
      }
    }
    if (inRecipe) out.recipes.back().factor = factor;
    const LineScale how{inRecipe ? factor : 1, inRecipe && scale.convert,
                        spelling, spelling == Spelling::Utf8};
    for (const SourceLine& line : lines) {
      if (auto changed = scaledLine(line, how, out.counts)) {
        out.text += *changed;
      } else {
        out.text.append(line.text);
        out.text.append(line.end);
      }
    }
    lines.clear();
  };

  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const SourceLine line = splitLine(text.substr(at, end - at));
    if (line.text.substr(0, 3) == ".RH") {
      flush();
      inRecipe = true;
      ScaledRecipe recipe;
      recipe.line = lineNumber;
      const std::string structure = structureOf(line.text);
      recipe.name = std::string(rawField(line.text, spansOf(structure), 2));
      out.recipes.push_back(std::move(recipe));
    }
    lines.push_back(line);
    ++lineNumber;
    at = end;
  }
  flush();
  return out;
}
