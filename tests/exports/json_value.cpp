// A recursive descent over RFC 8259 JSON: no comments, no trailing commas,
// strings with their escapes (surrogate pairs joined), numbers as doubles.
#include "tests/exports/json_value.h"

#include <cstdlib>

#include "recipe/source_text.h"

namespace {

// Parses a whole JSON text into a tree of JsonValue by recursive descent. parseJson starts a
// Reader at offset 0, and value() picks the branch from the first character, calling itself for
// array items and object members. The methods share one offset, which each moves past what it has
// consumed. A false result passes straight up through the callers, and parseJson then returns
// nothing along with the message. After a good value only blanks may remain.
struct Reader {
  std::string_view text;
  size_t at = 0;
  std::string error;

  bool fail(const std::string& what) {
    // The first message wins, so the innermost cause survives when a caller reports its own
    // failure on the way up.
    if (error.empty()) error = what + " at byte " + std::to_string(at);
    return false;
  }
  void blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' ||
                                text[at] == '\r' || text[at] == '\t'))
      ++at;
  }
  bool literal(std::string_view word) {
    if (text.substr(at, word.size()) != word) return fail("bad literal");
    at += word.size();
    return true;
  }
  bool hex4(unsigned& value) {
    // Checking the length once lets the loop index four characters without further bounds checks.
    // Each digit shifts the value by four bits: 00e9 gives 0, 0, 0xe, 0xe9.
    if (at + 4 > text.size()) return fail("short \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text[at++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= unsigned(c - 'A' + 10);
      else
        return fail("bad \\u escape");
    }
    return true;
  }
  bool string(std::string& out) {
    // The caller has already seen the opening quote at this offset. Text is appended to out, which
    // is not cleared here.
    ++at;  // the quote
    while (at < text.size() && text[at] != '"') {
      // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and be
      // refused as control characters.
      const auto c = static_cast<unsigned char>(text[at]);
      if (c < 0x20) return fail("raw control character in a string");
      if (c != '\\') {
        out += char(c);
        ++at;
        continue;
      }
      if (++at >= text.size()) return fail("cut escape");
      const char e = text[at++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned value = 0;
          if (!hex4(value)) return false;
          if (value >= 0xD800 && value < 0xDC00) {
            unsigned low = 0;
            // The order matters: literal() must consume the backslash and u before hex4() reads
            // the second half of the pair.
            if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
              return fail("lone surrogate");
            // Each half carries ten bits: D83C DF72 gives 0x10000 + 0xF000 + 0x372 = 0x1F372.
            value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
          } else if (value >= 0xDC00 && value < 0xE000) {
            return fail("lone surrogate");
          }
          out += utf8Of(char32_t(value));
          break;
        }
        default:
          return fail("bad escape");
      }
    }
    if (at >= text.size()) return fail("unterminated string");
    ++at;
    return true;
  }
  bool value(JsonValue& v, int depth) {
    // The outermost value has depth 0 and each nesting adds one, which bounds the recursion and so
    // the stack used by deeply nested input.
    if (depth > 64) return fail("too deep");
    blanks();
    if (at >= text.size()) return fail("no value");
    const char c = text[at];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++at;
      blanks();
      // The empty object is settled before the loop, which insists on a key each time round; that
      // is also why a comma before the closing brace fails.
      if (at < text.size() && text[at] == '}') return ++at, true;
      for (;;) {
        blanks();
        if (at >= text.size() || text[at] != '"') return fail("no key");
        std::string key;
        if (!string(key)) return false;
        blanks();
        if (at >= text.size() || text[at] != ':') return fail("no colon");
        ++at;
        JsonValue member;
        if (!value(member, depth + 1)) return false;
        // emplace leaves an existing entry alone and returns false in second, which is how a
        // repeated key is noticed.
        if (!v.members.emplace(key, std::move(member)).second)
          return fail("repeated key " + key);
        blanks();
        if (at < text.size() && text[at] == ',') {
          ++at;
          continue;
        }
        if (at < text.size() && text[at] == '}') return ++at, true;
        return fail("no comma or brace");
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++at;
      blanks();
      if (at < text.size() && text[at] == ']') return ++at, true;
      for (;;) {
        JsonValue item;
        if (!value(item, depth + 1)) return false;
        v.items.push_back(std::move(item));
        blanks();
        if (at < text.size() && text[at] == ',') {
          ++at;
          continue;
        }
        if (at < text.size() && text[at] == ']') return ++at, true;
        return fail("no comma or bracket");
      }
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::Bool;
      // The first letter decides the value; literal() then checks the whole word.
      v.boolean = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    // The kind is already Null by default, so only the word needs checking.
    if (c == 'n') return literal("null");
    const size_t from = at;
    if (text[at] == '-') ++at;
    while (at < text.size() &&
           ((text[at] >= '0' && text[at] <= '9') || text[at] == '.' ||
            text[at] == 'e' || text[at] == 'E' || text[at] == '+' ||
            text[at] == '-'))
      ++at;
    // Nothing was consumed, so this character starts no value, such as the closing bracket after a
    // trailing comma in an array.
    if (at == from) return fail("unexpected character");
    v.kind = JsonValue::Kind::Number;
    // strtod needs a terminated string, which a string_view does not promise, hence the copy.
    v.number =
        std::strtod(std::string(text.substr(from, at - from)).c_str(), nullptr);
    return true;
  }
};

}  // namespace

const JsonValue* JsonValue::find(const std::string& key) const {
  // The pointer returned refers into this value's own map, so it must not outlive the value.
  const auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

std::string JsonValue::textOf(const std::string& key) const {
  const JsonValue* v = find(key);
  return v && v->kind == Kind::String ? v->text : std::string();
}

std::optional<JsonValue> parseJson(std::string_view text, std::string& error) {
  Reader reader{text, 0, {}};
  JsonValue v;
  if (!reader.value(v, 0)) {
    error = reader.error;
    return std::nullopt;
  }
  reader.blanks();
  // Blanks are skipped first, so a final newline is accepted, while "1 2" fails at byte 2.
  if (reader.at != text.size()) {
    error = "text after the value at byte " + std::to_string(reader.at);
    return std::nullopt;
  }
  return v;
}
