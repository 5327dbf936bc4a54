/*
 * Parses the text of a Cooklang file into metadata and a list of blocks: sections, notes and
 * steps. readCooklang brings the text to UTF-8, splits it into lines, takes the front matter off
 * the top and sorts the other lines by how they begin. Lines that are not metadata, a note or a
 * section lose their comments and go to StepBuilder, which joins neighbouring lines into a step
 * and cuts them into text, ingredients, cookware and timers. The builder holds an unfinished step,
 * so it must be closed before another block is added and once more at the end.
 */
#include "interchange/cooklang.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "collection/utf8_cells.h"

namespace {

// Only spaces outside ASCII; isWordPoint tests the ASCII blanks separately.
bool isUnicodeSpace(char32_t c) {
  return c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isPunctuation(char32_t c) {
  if (c < 0x80) {
    // Hyphens, apostrophes and underscores belong to a word
    // ("@half-and-half", "@chef's").
    if (c == '-' || c == '\'' || c == '_') return false;
    // The ranges include the three characters let through above, so that test has to come first.
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
           (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
  }
  // The range from 0x2010 includes typographic dashes and quotes, so a curly apostrophe ends a
  // one-word name although the plain one does not.
  return c == 0xA1 || c == 0xA7 || c == 0xAB || c == 0xB6 || c == 0xB7 ||
         c == 0xBB || c == 0xBF || (c >= 0x2010 && c <= 0x2027) ||
         (c >= 0x2030 && c <= 0x205E) || (c >= 0x2E00 && c <= 0x2E7F) ||
         (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011) ||
         (c >= 0xFF01 && c <= 0xFF0F);
}

// The code point at i and its length (a broken byte as itself, length 1).
char32_t pointAt(std::string_view s, size_t i, size_t& length) {
  auto b = static_cast<unsigned char>(s[i]);
  length = 1;
  if (b < 0x80) return b;
  char32_t c;
  size_t n = decodeUtf8(reinterpret_cast<const unsigned char*>(s.data()) + i,
                        s.size() - i, c);
  // The length stays 1 for a broken sequence, so a loop that steps by it still moves on.
  if (n == 0) return b;
  length = n;
  return c;
}

bool isWordPoint(char32_t c) {
  return !(c < 0x80 && isAsciiBlank(static_cast<char>(c))) &&
         !isUnicodeSpace(c) && !isPunctuation(c);
}

// Digits only, at least one.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts "2" and "2.5", but not ".5", "5.", "-1" or "1e3". The digits are checked beforehand
// because from_chars by itself would take signs, exponents and words like "inf".
std::optional<double> decimal(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) {
    if (!allDigits(s)) return std::nullopt;
  } else if (!allDigits(s.substr(0, dot)) || !allDigits(s.substr(dot + 1))) {
    return std::nullopt;
  }
  double value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "1 / 2" as "1/2"; any other text as it is, trimmed.
std::string normalQuantity(std::string_view text) {
  text = trimBlanks(text);
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::string(text);
  std::string_view left = trimBlanks(text.substr(0, slash));
  std::string_view right = trimBlanks(text.substr(slash + 1));
  // The blanks around the slash go only when both sides look like numbers. A left side with a
  // blank inside passes as a mixed number, so "1 1 / 2" becomes "1 1/2".
  if (decimal(right) &&
      (decimal(left) || left.find(' ') != std::string_view::npos))
    return std::string(left) + "/" + std::string(right);
  return std::string(text);
}

std::string unquote(std::string_view value) {
  value = trimBlanks(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      // Within double quotes a backslash makes the next character literal; within single quotes it
      // is ordinary text. The bound keeps a backslash right before the closing quote from pulling
      // that quote into the value.
      if (value.front() == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
      out += value[i];
    }
    return out;
  }
  return std::string(value);
}

size_t indentOf(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

std::vector<std::string> flowList(std::string_view text) {
  std::vector<std::string> out;
  // Takes off the brackets; the caller has checked that both are there. An empty list "[]" then
  // gives no items.
  text = trimBlanks(text.substr(1, text.size() - 2));
  size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    std::string item = unquote(text.substr(from, comma - from));
    if (!item.empty()) out.push_back(std::move(item));
    from = comma + 1;
  }
  return out;
}

// The front matter: "key: value" lines, lists, block texts and one level
// of nested maps.  Lenient where YAML is strict: "cooking time :30 mins" is
// the key "cooking time" with the value "30 mins".
std::vector<CooklangMetadata> frontMatter(const std::vector<std::string>& lines,
                                          size_t from, size_t to) {
  std::vector<CooklangMetadata> out;
  size_t i = from;
  while (i < to) {
    std::string_view line = lines[i];
    std::string_view t = trimBlanks(line);
    size_t colon = t.find(':');
    // Only an unindented line with a colon starts an entry. Blank lines, comments and stray
    // indented lines are skipped.
    if (t.empty() || t[0] == '#' || indentOf(line) > 0 ||
        colon == std::string_view::npos) {
      ++i;
      continue;
    }
    CooklangMetadata entry;
    entry.key = normalizeBlanks(t.substr(0, colon));
    std::string_view rest = trimBlanks(t.substr(colon + 1));
    // Moves to the line after the key before the branches below read on from i, which they leave
    // at the first line that is not theirs.
    ++i;
    // Whether line k still belongs to the entry. Blank lines do, and so does an item with its dash
    // in the first column, as YAML allows lists that are not indented.
    auto indented = [&](size_t k) {
      return k < to &&
             (trimBlanks(lines[k]).empty() || indentOf(lines[k]) > 0 ||
              trimBlanks(lines[k])[0] == '-');
    };
    if (rest.size() >= 2 && rest.front() == '[' && rest.back() == ']') {
      entry.list = flowList(rest);
    } else if (!rest.empty() && (rest[0] == '|' || rest[0] == '>')) {
      // Lines after "|" keep their line ends, lines after ">" run together with blanks. Whatever
      // else follows the marker on its line is ignored.
      const char* joint = rest[0] == '|' ? "\n" : " ";
      for (; indented(i) && trimBlanks(lines[i]).substr(0, 1) != "-"; ++i) {
        std::string_view part = trimBlanks(lines[i]);
        if (part.empty()) continue;
        if (!entry.value.empty()) entry.value += joint;
        entry.value += part;
      }
    } else if (rest.empty()) {
      std::vector<CooklangMetadata> nested;
      for (; indented(i); ++i) {
        std::string_view part = trimBlanks(lines[i]);
        if (part.empty()) continue;
        if (part[0] == '-') {
          entry.list.push_back(unquote(part.substr(1)));
        } else if (size_t c = part.find(':'); c != std::string_view::npos) {
          // The nested key is joined to its parent: "time:" with "prep: 10 min" indented below
          // gives the key "time.prep" with the value "10 min".
          nested.push_back(
              {entry.key + "." + normalizeBlanks(part.substr(0, c)),
               unquote(part.substr(c + 1)),
               {}});
        }
      }
      // The parent of a nested map gets no entry of its own. When list items were found too, the
      // list is kept and the nested pairs are not.
      if (!nested.empty() && entry.list.empty()) {
        for (auto& n : nested) out.push_back(std::move(n));
        continue;
      }
    } else {
      entry.value = unquote(rest);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

// Gathers the lines of one step and adds it to the blocks on close(). It keeps a reference, so the
// vector must outlive it.
class StepBuilder {
 public:
  explicit StepBuilder(std::vector<CooklangBlock>& blocks) : blocks_(blocks) {}

  bool open() const { return open_; }

  // Adds a line's content to the step, opening one at `line`.
  void addLine(std::string_view content, size_t line) {
    bool forced = false;
    std::string_view body = content;
    size_t end = body.size();
    while (end > 0 && isAsciiBlank(body[end - 1])) --end;
    // A backslash at the end of a line asks for a line break before the next one: "Mix \" and then
    // "Bake" are joined by a line end instead of a blank.
    if (end > 0 && body[end - 1] == '\\') {
      forced = true;
      body = body.substr(0, end - 1);
    }
    if (!open_) {
      open_ = true;
      step_ = CooklangStep{line, {}};
      // Only the first line of a step loses its indentation.
      body = body.substr(indentOf(body));
    } else {
      addText(breakBefore_ ? "\n" : " ");
    }
    // Set after the joint above is added, since that joint depends on the previous line's
    // backslash and not on this one's.
    breakBefore_ = forced;
    parseItems(body);
  }

  // May be called with no step open. The text loses its trailing blanks, and a step left without
  // items, as from a lone backslash, is not added.
  void close() {
    if (!open_) return;
    open_ = false;
    breakBefore_ = false;
    auto& items = step_.items;
    if (!items.empty())
      if (auto* text = std::get_if<CooklangText>(&items.back())) {
        size_t end = text->value.size();
        while (end > 0 && isAsciiBlank(text->value[end - 1])) --end;
        text->value.resize(end);
        if (text->value.empty()) items.pop_back();
      }
    if (!items.empty()) blocks_.push_back(std::move(step_));
  }

 private:
  // Adds to a text item that is already last, so two text items never stand side by side.
  void addText(std::string_view text) {
    if (text.empty()) return;
    auto& items = step_.items;
    if (!items.empty())
      if (auto* last = std::get_if<CooklangText>(&items.back())) {
        last->value += text;
        return;
      }
    items.push_back(CooklangText{std::string(text)});
  }

  void parseItems(std::string_view s) {
    // Where the text not yet stored begins. In "Add @salt, mix" the sigil at 4 gives the item up
    // to 9, so "Add " is stored before it and ", mix" remains. A sigil that starts no item stays
    // in the text.
    size_t textFrom = 0;
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == '@' || c == '#' || c == '~') {
        size_t end = 0;
        if (auto item = component(s, i, end)) {
          addText(s.substr(textFrom, i - textFrom));
          step_.items.push_back(std::move(*item));
          i = textFrom = end;
          continue;
        }
      }
      ++i;
    }
    addText(s.substr(textFrom));
  }

  // The item whose sigil is at s[at], and in `end` where it ends.
  static std::optional<CooklangItem> component(std::string_view s, size_t at,
                                               size_t& end) {
    // No result means that the sigil is plain text; end is of use only when an item is returned.
    const char sigil = s[at];
    size_t p = at + 1;
    if (p >= s.size()) return std::nullopt;
    std::string name;
    size_t open = std::string_view::npos;
    size_t close = std::string_view::npos;
    // A timer may go without a name, as in "~{10%minutes}"; the other items need a word right
    // after the sigil.
    if (sigil == '~' && s[p] == '{') {
      open = p;
    } else {
      size_t length;
      if (!isWordPoint(pointAt(s, p, length))) return std::nullopt;
      // Several words: everything up to a brace, when no other item starts
      // before it.
      size_t brace = s.find('{', p);
      // In "@salt and @olive oil{2%tbsp}" the second "@" comes before the brace, so the first item
      // is the single word "salt" and the second takes "olive oil". When find_first_of finds
      // nothing, npos is larger than brace and the test would still hold.
      if (brace != std::string_view::npos &&
          s.find_first_of("@#~}", p) >= brace &&
          s.find('}', brace) != std::string_view::npos) {
        open = brace;
        std::string_view words = s.substr(p, brace - p);
        while (!words.empty() && isAsciiBlank(words.back()))
          words.remove_suffix(1);
        name = std::string(words);
      } else {
        size_t q = p;
        while (q < s.size() && isWordPoint(pointAt(s, q, length))) q += length;
        name = std::string(s.substr(p, q - p));
        end = q;
      }
    }
    std::string quantity, units;
    if (open != std::string_view::npos) {
      close = s.find('}', open);
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view inner = s.substr(open + 1, close - open - 1);
      // Without a "%" the whole content is the quantity, since substr up to npos takes everything;
      // "2%tbsp" gives "2" and "tbsp".
      size_t percent = inner.find('%');
      quantity = normalQuantity(inner.substr(0, percent));
      if (percent != std::string_view::npos)
        units = std::string(trimBlanks(inner.substr(percent + 1)));
      end = close + 1;
      if (sigil == '~' && name.empty() && quantity.empty()) return std::nullopt;
    }
    if (sigil == '@') {
      CooklangIngredient ingredient{name, quantity, units, {}};
      // A preparation counts only directly after the name or brace. An unclosed parenthesis is
      // left in the step's text.
      if (end < s.size() && s[end] == '(') {
        size_t shut = s.find(')', end);
        if (shut != std::string_view::npos) {
          ingredient.preparation =
              std::string(trimBlanks(s.substr(end + 1, shut - end - 1)));
          end = shut + 1;
        }
      }
      return ingredient;
    }
    if (sigil == '#') return CooklangCookware{name, quantity};
    return CooklangTimer{name, quantity, units};
  }

  std::vector<CooklangBlock>& blocks_;
  bool open_ = false;
  bool breakBefore_ = false;
  CooklangStep step_;
};

// The line without its comments; `inBlock` carries a "[- -]" comment over
// line ends.  hadComment tells whether any was taken out.
std::string withoutComments(std::string_view line, bool& inBlock,
                            bool& hadComment) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    if (inBlock) {
      // Still within a block comment: without its end the rest of the line is dropped, and inBlock
      // carries the comment into the next line.
      size_t shut = line.find("-]", i);
      if (shut == std::string_view::npos) return out;
      inBlock = false;
      i = shut + 2;
      continue;
    }
    if (line.compare(i, 2, "[-") == 0) {
      inBlock = true;
      hadComment = true;
      i += 2;
      continue;
    }
    // "--" starts a comment; a longer run of dashes ("---") is text.
    if (line.compare(i, 2, "--") == 0 && (i == 0 || line[i - 1] != '-') &&
        (i + 2 >= line.size() || line[i + 2] != '-')) {
      // The rest of the line is the comment, so what was gathered before it is the result.
      hadComment = true;
      return out;
    }
    out += line[i++];
  }
  return out;
}

std::string titleOfFileName(std::string_view fileName) {
  size_t slash = fileName.find_last_of('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  // Requires more than the extension itself, so that a file named just ".cook" still gives a
  // title.
  if (fileName.size() > 5 &&
      equalsNoCase(fileName.substr(fileName.size() - 5), ".cook"))
    fileName.remove_suffix(5);
  return normalizeBlanks(fileName);
}

}  // namespace

std::optional<double> cooklangNumber(std::string_view quantity) {
  std::string text = normalQuantity(quantity);
  std::string_view q = text;
  size_t slash = q.find('/');
  if (slash == std::string_view::npos) return decimal(q);
  std::string_view left = q.substr(0, slash);
  std::string_view right = q.substr(slash + 1);
  double whole = 0;
  // "1 1/2" has the whole part 1, and left shrinks to the numerator, which gives 1.5. The whole
  // part must be plain digits, so "1.5 1/2" is refused.
  if (size_t blank = left.find(' '); blank != std::string_view::npos) {
    auto w = decimal(left.substr(0, blank));
    if (!w || !allDigits(left.substr(0, blank))) return std::nullopt;
    whole = *w;
    left = trimBlanks(left.substr(blank + 1));
  }
  // Fractions are of whole numbers, and a numerator such as "01" is not read as a number; a lone
  // "0" is allowed.
  if (!allDigits(left) || !allDigits(right) ||
      (left.size() > 1 && left[0] == '0'))
    return std::nullopt;
  auto numerator = decimal(left);
  auto denominator = decimal(right);
  if (!numerator || !denominator || *denominator == 0) return std::nullopt;
  return whole + *numerator / *denominator;
}

CooklangRecipe readCooklang(std::string_view bytes, std::string_view fileName) {
  CooklangRecipe recipe;
  // The byte order mark goes first, so that it does not become part of the first line and hide an
  // opening "---".
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string text = toUtf8(bytes, guessEncoding(bytes));
  std::vector<std::string> lines;
  for (size_t from = 0; from <= text.size();) {
    // LF, CR and CR LF each end one line, so index k stands for line k + 1 of the file, which is
    // the number that steps and warnings carry.
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) {
      if (from < text.size()) lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
    if (text[end] == '\r' && from < text.size() && text[from] == '\n') ++from;
  }

  size_t first = 0;
  // Front matter needs both markers, with the opening one on the very first line. Without a
  // closing one, first stays 0 and the lines are read as ordinary content.
  if (!lines.empty() && trimBlanks(lines[0]) == "---") {
    for (size_t k = 1; k < lines.size(); ++k)
      if (trimBlanks(lines[k]) == "---") {
        recipe.metadata = frontMatter(lines, 1, k);
        first = k + 1;
        break;
      }
  }

  StepBuilder step(recipe.blocks);
  bool inBlock = false;
  size_t blockLine = 0;
  bool lastWasNote = false;
  for (size_t k = first; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    std::string_view t = trimBlanks(line);
    // Must be tested before the single ">", which would match as well. Inside a block comment none
    // of the line markers count.
    if (!inBlock && t.substr(0, 2) == ">>") {
      step.close();
      lastWasNote = false;
      std::string_view entry = t.substr(2);
      size_t colon = entry.find(':');
      if (colon != std::string_view::npos)
        recipe.metadata.push_back({normalizeBlanks(entry.substr(0, colon)),
                                   unquote(entry.substr(colon + 1)),
                                   {}});
      continue;
    }
    if (!inBlock && t.substr(0, 1) == ">") {
      step.close();
      std::string note = normalizeBlanks(t.substr(1));
      // Note lines that follow each other directly join into one note. Any other kind of line,
      // even a blank one, resets lastWasNote and starts a new one.
      auto* last = lastWasNote && !recipe.blocks.empty()
                       ? std::get_if<CooklangNote>(&recipe.blocks.back())
                       : nullptr;
      if (last && !note.empty())
        (last->text += last->text.empty() ? "" : " ") += note;
      else if (!last)
        recipe.blocks.push_back(CooklangNote{note});
      lastWasNote = true;
      continue;
    }
    lastWasNote = false;
    if (!inBlock && t.substr(0, 1) == "=") {
      step.close();
      while (!t.empty() && t.front() == '=') t.remove_prefix(1);
      while (!t.empty() && t.back() == '=') t.remove_suffix(1);
      recipe.blocks.push_back(CooklangSection{normalizeBlanks(t)});
      continue;
    }
    bool wasInBlock = inBlock;
    // A line inside an open comment counts as one with a comment, even if nothing else is on it.
    bool hadComment = wasInBlock;
    std::string content = withoutComments(line, inBlock, hadComment);
    if (inBlock && !wasInBlock) blockLine = k + 1;
    if (trimBlanks(content).empty()) {
      // A blank line ends the step, but a line that is blank only because its comment was removed
      // does not, so a comment can stand in the middle of a step.
      if (!hadComment) step.close();
      continue;
    }
    step.addLine(content, k + 1);
  }
  // The last step may have no blank line after it to close it.
  step.close();
  if (inBlock)
    recipe.warnings.push_back(
        {blockLine,
         "a comment \"[-\" that never ends: the rest of the file "
         "was passed over"});

  // Front matter entries come first in the metadata, so a title there wins over one on a ">>"
  // line. Empty titles are passed over, and the file name is the last resort.
  for (const CooklangMetadata& entry : recipe.metadata)
    if (equalsNoCase(entry.key, "title") && !entry.value.empty()) {
      recipe.title = entry.value;
      break;
    }
  if (recipe.title.empty()) recipe.title = titleOfFileName(fileName);
  return recipe;
}
