/*
 * Finds the recipes in the JSON-LD of a web page or of a bare JSON file, in one forward pass over
 * the stream. ByteReader supplies the bytes, and a BlockSource marks off one script's content or
 * the whole file. JsonMender repairs that text while the JSON library reads it, and BoundedBuilder
 * turns the library's events into a tree of limited size. RecipeFinder then copies plain recipes
 * out of the tree. The sources of a page share one ByteReader, so a script has to be read to its
 * end before the search for the next goes on.
 */
#include "interchange/jsonld.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <streambuf>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "collection/utf8_cells.h"
#include "interchange/html_text.h"

namespace {

using Json = nlohmann::json;

// The page as a stream of bytes with some bytes of look-ahead, counting
// the lines it passes.
class ByteReader {
 public:
  explicit ByteReader(std::istream& in) : in_(in), buffer_(Size) {}

  // At least n bytes from the position, when the stream has that many;
  // how many there are.
  size_t ensure(size_t n) {
    // Unread bytes move to the front before a read, so a pointer or view taken earlier from data()
    // or view() is stale after a call that reads. n must not exceed Size: with a full buffer the
    // read would ask for no bytes and be taken for the end of the stream. Once eof_ is set, the
    // stream is not asked again.
    while (end_ - pos_ < n && !eof_) {
      if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
      }
      in_.read(buffer_.data() + end_, std::streamsize(Size - end_));
      auto got = static_cast<size_t>(in_.gcount());
      if (got == 0) eof_ = true;
      end_ += got;
    }
    return end_ - pos_;
  }
  const char* data() const { return buffer_.data() + pos_; }
  size_t available() const { return end_ - pos_; }
  std::string_view view() const { return {data(), available()}; }
  void skip(size_t n) {
    // Lines are counted as bytes are passed, so line() belongs to the current position and not to
    // the last byte buffered. n must not exceed available().
    line_ += size_t(std::count(data(), data() + n, '\n'));
    pos_ += n;
  }
  size_t line() const { return line_; }

  static constexpr size_t Size = size_t{256} << 10;
  // The longest stretch searched for the end of one tag. It must not be larger than Size, as
  // ensure() cannot gather more than the buffer holds.
  static constexpr size_t MaxLookAhead = size_t{64} << 10;

 private:
  std::istream& in_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  size_t line_ = 1;
  bool eof_ = false;
};

// Where a text (its first byte a '<' or a '-') starts, case-blind, in the
// bytes; npos when it does not.
size_t findMarker(std::string_view bytes, std::string_view marker) {
  size_t from = 0;
  while (from < bytes.size()) {
    // memchr compares the first byte exactly, which is why the marker has to begin with a
    // character that has no upper and lower case.
    const void* hit =
        std::memchr(bytes.data() + from, marker[0], bytes.size() - from);
    if (!hit) return std::string_view::npos;
    size_t at = size_t(static_cast<const char*>(hit) - bytes.data());
    if (startsWithNoCase(bytes.substr(at), marker)) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// Moves past the next occurrence of the marker, or to the end.
void skipPast(ByteReader& r, std::string_view marker) {
  while (r.ensure(marker.size()) > 0) {
    size_t at = findMarker(r.view(), marker);
    if (at != std::string_view::npos) {
      r.skip(at + marker.size());
      return;
    }
    // ensure() asked for the marker's length, so having fewer bytes means that the stream has
    // ended.
    if (r.available() < marker.size()) {
      r.skip(r.available());
      return;
    }
    // The marker may begin in the last bytes and end in the next read, so one byte less than its
    // length is kept. For "-->" that is 2 bytes: if the buffer ends in "--", the ">" that comes
    // next still completes it.
    r.skip(r.available() - (marker.size() - 1));
  }
}

// Whether the attributes of a script tag give it the JSON-LD type.
bool isJsonLdType(std::string_view attributes) {
  // Reads the attributes as names with optional values, a slash between them counting as a blank.
  // The first "type" decides, and one without a value does not match.
  size_t i = 0;
  auto blank = [&] {
    return i < attributes.size() &&
           (isAsciiBlank(attributes[i]) || attributes[i] == '/');
  };
  while (i < attributes.size()) {
    while (blank()) ++i;
    size_t from = i;
    while (i < attributes.size() && !isAsciiBlank(attributes[i]) &&
           attributes[i] != '=' && attributes[i] != '>')
      ++i;
    std::string_view name = attributes.substr(from, i - from);
    while (i < attributes.size() && isAsciiBlank(attributes[i])) ++i;
    std::string_view value;
    if (i < attributes.size() && attributes[i] == '=') {
      ++i;
      while (i < attributes.size() && isAsciiBlank(attributes[i])) ++i;
      if (i < attributes.size() &&
          (attributes[i] == '"' || attributes[i] == '\'')) {
        char quote = attributes[i++];
        size_t close = attributes.find(quote, i);
        // An unclosed quote makes the value run to the end. i then lies one past the end, which
        // ends the loops.
        if (close == std::string_view::npos) close = attributes.size();
        value = attributes.substr(i, close - i);
        i = close + 1;
      } else {
        from = i;
        while (i < attributes.size() && !isAsciiBlank(attributes[i])) ++i;
        value = attributes.substr(from, i - from);
      }
    }
    // A stray ">" stops the name scan without moving i. Stepping over it keeps the outer loop from
    // running forever.
    if (name.empty()) ++i;
    if (equalsNoCase(name, "type"))
      return equalsNoCase(trimBlanks(value), "application/ld+json");
  }
  return false;
}

// The end of a tag that starts at tag[0], quotes respected; npos when it
// does not end within the bytes.
size_t tagEnd(std::string_view tag) {
  // Holds the quote that is open, or 0. A ">" within it does not end the tag, and the other kind
  // of quote within it is plain text.
  char quote = 0;
  for (size_t i = 1; i < tag.size(); ++i) {
    char c = tag[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Moves to the content of the next <script type="application/ld+json">;
// false at the end of the page.  Comments and the content of other
// scripts and of styles are passed over.
bool nextJsonLdScript(ByteReader& r) {
  while (r.ensure(1) > 0) {
    const void* hit = std::memchr(r.data(), '<', r.available());
    if (!hit) {
      r.skip(r.available());
      continue;
    }
    r.skip(size_t(static_cast<const char*>(hit) - r.data()));
    // Sixteen bytes cover "<script" and the byte after it. Near the end of the page there may be
    // fewer, hence the size test below.
    r.ensure(16);
    std::string_view head = r.view();
    if (head.substr(0, 4) == "<!--") {
      r.skip(4);
      skipPast(r, "-->");
      continue;
    }
    bool script = startsWithNoCase(head, "<script");
    bool style = startsWithNoCase(head, "<style");
    size_t nameLength = script ? 7 : 6;
    // The byte after the name has to end it, or "<scripture>" would be taken for a script.
    if ((script || style) && head.size() > nameLength &&
        (isAsciiBlank(head[nameLength]) || head[nameLength] == '>' ||
         head[nameLength] == '/')) {
      // This call may move the buffer, so head is not to be used after it. The tag is read through
      // a fresh view instead.
      r.ensure(ByteReader::MaxLookAhead);
      size_t end = tagEnd(r.view().substr(0, ByteReader::MaxLookAhead));
      // Only the "<" is passed when the tag does not end within the look-ahead, so the search
      // resumes right behind it.
      if (end == std::string_view::npos) {
        r.skip(1);
        continue;
      }
      bool jsonLd =
          script && isJsonLdType(r.view().substr(nameLength, end - nameLength));
      r.skip(end + 1);
      // The reader now stands on the first byte of the content, where ScriptContent takes over.
      if (jsonLd) return true;
      skipPast(r, script ? "</script" : "</style");
      continue;
    }
    r.skip(1);
  }
  return false;
}

// Where the JSON text of a block comes from.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Up to max bytes into out; 0 at the end of the block.
  virtual size_t read(char* out, size_t max) = 0;
};

// The content of a script element, up to its end tag.
class ScriptContent : public BlockSource {
 public:
  explicit ScriptContent(ByteReader& r) : r_(r) {}
  size_t read(char* out, size_t max) override {
    size_t n = 0;
    while (n < max && !done_) {
      if (r_.ensure(1) == 0) {
        done_ = true;
        break;
      }
      // Bytes up to the next "<" are copied in one go. The "<" is then looked at by itself in the
      // next round, when plain is 0.
      size_t take = std::min(r_.available(), max - n);
      const void* hit = std::memchr(r_.data(), '<', take);
      size_t plain =
          hit ? size_t(static_cast<const char*>(hit) - r_.data()) : take;
      if (plain > 0) {
        std::memcpy(out + n, r_.data(), plain);
        r_.skip(plain);
        n += plain;
        continue;
      }
      // Eight bytes are the length of "</script". It ends the content even inside a JSON string,
      // as it does in HTML. The end tag stays unread, and done_ makes later calls return 0.
      r_.ensure(8);
      if (startsWithNoCase(r_.view(), "</script")) {
        done_ = true;
        break;
      }
      out[n++] = '<';
      r_.skip(1);
    }
    return n;
  }
  // Passes over what the JSON reader left, as it stops early at broken JSON. Otherwise
  // nextJsonLdScript would search the leftover text and could take a "<script" or "<!--" in it for
  // real markup.
  void drain() {
    char scratch[4096];
    while (read(scratch, sizeof scratch) > 0) {
    }
  }

 private:
  ByteReader& r_;
  bool done_ = false;
};

// The rest of the stream (a .json file).
class WholeStream : public BlockSource {
 public:
  explicit WholeStream(ByteReader& r) : r_(r) {}
  size_t read(char* out, size_t max) override {
    if (r_.ensure(1) == 0) return 0;
    size_t n = std::min(max, r_.available());
    std::memcpy(out, r_.data(), n);
    r_.skip(n);
    return n;
  }

 private:
  ByteReader& r_;
};

// Hands the JSON values of a block to the JSON library one at a time,
// mended on the way: comments taken out, commas before a closing bracket
// dropped, raw control characters in strings escaped, bytes that are not
// UTF-8 read as Windows-1252, strings longer than the limit cut.  What
// stands between values (";", "<!--", "<![CDATA[", "]]>") is passed over.
class JsonMender : public std::streambuf {
 public:
  // Both arguments are kept by reference and have to outlive the mender.
  JsonMender(BlockSource& source, const JsonLdLimits& limits)
      : source_(source), limits_(limits), in_(InSize) {}

  // Moves to the next value; false when the block holds no more.
  bool nextValue() {
    // State that belongs to one value is reset, while the input buffer carries on, since it may
    // already hold the start of the next value. The previous value has to be read to its end
    // first, or the search would begin in its middle.
    setg(nullptr, nullptr, nullptr);
    state_ = State::Value;
    depth_ = 0;
    pendingComma_ = slash_ = star_ = escape_ = false;
    hexLeft_ = 0;
    utf8Have_ = utf8Need_ = 0;
    for (;;) {
      int c = peek(0);
      if (c < 0) return false;
      // This marker has to be passed as a whole, because the "[" characters in it would otherwise
      // be taken for the start of an array.
      if (c == '<' && matches("<![CDATA[")) {
        inPos_ += 9;
        continue;
      }
      ++inPos_;
      if (c == '{' || c == '[') {
        out_.assign(1, char(c));
        depth_ = 1;
        valueDone_ = false;
        // The opening bracket is already consumed, so it is offered as a buffer of one byte.
        // underflow() supplies the rest once the parser has taken it.
        setg(out_.data(), out_.data(), out_.data() + 1);
        return true;
      }
    }
  }
  bool cutStrings() const { return cut_; }

 protected:
  int_type underflow() override {
    out_.clear();
    // A byte may add nothing to out_, as in a comment, so the loop runs until there is enough
    // output or the value ends. After the closing bracket the parser sees the end of the input,
    // which keeps it from reading into the next value. Input that ends inside a value looks the
    // same to the parser, which then reports the error.
    while (out_.size() < OutSize && !valueDone_) {
      int c = peek(0);
      if (c < 0) {
        valueDone_ = true;
        break;
      }
      ++inPos_;
      take(static_cast<unsigned char>(c));
    }
    if (out_.empty()) return traits_type::eof();
    setg(out_.data(), out_.data(), out_.data() + out_.size());
    return traits_type::to_int_type(out_[0]);
  }

 private:
  enum class State { Value, String, LineComment, BlockComment };

  // The byte k places ahead, not consumed, or -1 at the end of the block. The cast to unsigned
  // char keeps a byte such as 0xFF from looking like that -1.
  int peek(size_t k) {
    while (inEnd_ - inPos_ <= k) {
      if (inPos_ > 0) {
        std::memmove(in_.data(), in_.data() + inPos_, inEnd_ - inPos_);
        inEnd_ -= inPos_;
        inPos_ = 0;
      }
      size_t got = source_.read(in_.data() + inEnd_, InSize - inEnd_);
      if (got == 0) return -1;
      inEnd_ += got;
    }
    return static_cast<unsigned char>(in_[inPos_ + k]);
  }
  bool matches(std::string_view text) {
    for (size_t k = 0; k < text.size(); ++k)
      if (peek(k) != static_cast<unsigned char>(text[k])) return false;
    return true;
  }

  // A unit of a string (a character, an escape) starts: past the limit,
  // the rest of the string is dropped.
  void beginUnit() {
    // The limit is tested only where a unit starts, so a multi-byte character or an escape is kept
    // or dropped whole. With a limit of 10 and 9 bytes kept, a character of 3 bytes still goes in,
    // making 12. cutting_ lasts for this string, while cut_ stays set for the whole block.
    if (stringBytes_ >= limits_.maxString) cutting_ = cut_ = true;
  }
  void emit(std::string_view bytes) {
    if (cutting_) return;
    out_ += bytes;
    stringBytes_ += bytes.size();
  }
  void emitByteAsCharacter(unsigned char b) {
    std::string s;
    appendUtf8(s, b >= 0x80 && b < 0xA0 ? Windows1252[b - 0x80] : b);
    emit(s);
  }
  void flushUtf8() {
    // The held bytes turned out to be no UTF-8 character, so each becomes a character of its own.
    for (int k = 0; k < utf8Have_; ++k) emitByteAsCharacter(utf8_[k]);
    utf8Have_ = utf8Need_ = 0;
  }

  void take(unsigned char c) {
    switch (state_) {
      case State::LineComment:
        if (c == '\n') state_ = State::Value;
        return;
      case State::BlockComment:
        if (star_ && c == '/') state_ = State::Value;
        star_ = c == '*';
        return;
      case State::String:
        takeInString(c);
        return;
      case State::Value:
        takeInValue(c);
        return;
    }
  }

  void takeInValue(unsigned char c) {
    // A slash is held back until the byte after it shows whether a comment starts. If none does,
    // the slash is passed on for the parser to judge.
    if (slash_) {
      slash_ = false;
      if (c == '/') {
        state_ = State::LineComment;
        return;
      }
      if (c == '*') {
        state_ = State::BlockComment;
        star_ = false;
        return;
      }
      out_ += '/';
    }
    if (c == '/') {
      slash_ = true;
      return;
    }
    if (isAsciiBlank(char(c))) {
      // Blanks behind a held comma are dropped, as the comma alone separates the values.
      if (!pendingComma_) out_ += char(c);
      return;
    }
    // A comma is held until the next byte that counts. "[1, 2, ]" comes out as "[1,2]": the first
    // comma is written before the 2, and the second is dropped at the bracket. Commas in a row
    // become one.
    if (c == ',') {
      pendingComma_ = true;
      return;
    }
    if (c == '}' || c == ']') {
      pendingComma_ = false;
      out_ += char(c);
      // Both kinds of bracket share one depth, so a "]" that closes a "{" is passed on, and it is
      // the parser that refuses it.
      if (--depth_ == 0) valueDone_ = true;
      return;
    }
    if (pendingComma_) {
      out_ += ',';
      pendingComma_ = false;
    }
    if (c == '{' || c == '[') {
      ++depth_;
    } else if (c == '"') {
      state_ = State::String;
      stringBytes_ = 0;
      cutting_ = false;
    } else if (c < 0x20) {
      return;
    }
    out_ += char(c);
  }

  void takeInString(unsigned char c) {
    if (hexLeft_ > 0) {
      --hexLeft_;
      if (!cutting_) out_ += char(c);
      return;
    }
    if (escape_) {
      escape_ = false;
      // strchr also finds the zero byte that ends its text, so a zero has to be ruled out
      // separately.
      if (std::strchr("\"\\/bfnrtu", c) && c != 0) {
        emit(std::string{'\\', char(c)});
        if (c == 'u') hexLeft_ = 4;
        return;
      }
      // A backslash that escapes nothing JSON knows ("\'") stands for
      // itself.
      emit("\\\\");
    }
    // A multi-byte character is held in utf8_ until it is complete and can be checked. In "caf\xE9
    // " the byte 0xE9 announces three bytes, but a blank follows. flushUtf8 then writes 0xE9 as
    // U+00E9, and the blank goes on to be handled below.
    if (utf8Need_ > 0) {
      if ((c & 0xC0) == 0x80) {
        utf8_[utf8Have_++] = c;
        if (utf8Have_ == utf8Need_) {
          char32_t point;
          if (decodeUtf8(utf8_, size_t(utf8Have_), point) ==
              size_t(utf8Have_)) {
            emit(std::string_view(reinterpret_cast<const char*>(utf8_),
                                  size_t(utf8Have_)));
            utf8Have_ = utf8Need_ = 0;
          } else {
            flushUtf8();
          }
        }
        return;
      }
      flushUtf8();
    }
    // The closing quote bypasses emit(), so a string that was cut is still closed.
    if (c == '"') {
      out_ += '"';
      state_ = State::Value;
      return;
    }
    beginUnit();
    if (c == '\\') {
      escape_ = true;
      return;
    }
    if (c < 0x20) {
      emit(c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : " ");
      return;
    }
    if (c >= 0x80) {
      // The first byte tells how many the character has. Those that can start none, such as 0xC0,
      // 0xFF or a lone continuation byte, get 0 and are read as single characters.
      utf8Need_ = c >= 0xC2 && c <= 0xDF   ? 2
                  : c >= 0xE0 && c <= 0xEF ? 3
                  : c >= 0xF0 && c <= 0xF4 ? 4
                                           : 0;
      if (utf8Need_ == 0) {
        emitByteAsCharacter(c);
        return;
      }
      utf8_[0] = c;
      utf8Have_ = 1;
      return;
    }
    emit(std::string_view(reinterpret_cast<const char*>(&c), 1));
  }

  static constexpr char16_t Windows1252[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  static constexpr size_t InSize = size_t{64} << 10;
  static constexpr size_t OutSize = size_t{16} << 10;

  BlockSource& source_;
  const JsonLdLimits& limits_;
  std::vector<char> in_;
  size_t inPos_ = 0;
  size_t inEnd_ = 0;
  std::string out_;
  State state_ = State::Value;
  // Brackets open in the current value. It returns to 0 at the bracket that ends the value.
  size_t depth_ = 0;
  bool valueDone_ = true;
  bool pendingComma_ = false;
  bool slash_ = false;
  bool star_ = false;
  bool escape_ = false;
  int hexLeft_ = 0;
  unsigned char utf8_[4] = {};
  int utf8Have_ = 0;
  int utf8Need_ = 0;
  size_t stringBytes_ = 0;
  bool cutting_ = false;
  bool cut_ = false;
};

// Builds the value that the JSON library reads, keeping no more of it
// than the limits allow: past the block's budget, or deeper than the
// depth limit, values are passed over.
class BoundedBuilder {
 public:
  explicit BoundedBuilder(const JsonLdLimits& limits) : limits_(limits) {}

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) {
    return add(Json(value));
  }
  bool number_float(Json::number_float_t value, const std::string&) {
    return add(Json(value));
  }
  bool string(std::string& value) {
    // A string pays for its bytes and, in add(), once more as a value: "flour" costs 5 + 64 + 64 =
    // 133. A string that uses up the budget here is left out, since add() then finds the builder
    // full.
    if (!skipping()) charge(value.size());
    return add(Json(std::move(value)));
  }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(size_t) { return open(Json::value_t::object); }
  bool start_array(size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    if (skipping()) return true;
    charge(name.size());
    key_ = std::move(name);
    return true;
  }
  template <typename Exception>
  bool parse_error(size_t, const std::string&, const Exception& e) {
    // Returning false stops the parser. What was built so far stays in root_, where readBlock can
    // still find the names of recipes for its warning.
    error_ = e.what();
    return false;
  }

  Json& root() { return root_; }
  const std::string& error() const { return error_; }
  bool full() const { return full_; }

 private:
  // A flat charge for each key and value, so that a great many tiny ones use up the budget as
  // well.
  static constexpr size_t NodeCost = 64;

  // Events go on arriving while values are passed over, so the JSON is still checked to its end.
  bool skipping() const { return skip_ > 0 || full_; }
  void charge(size_t bytes) {
    used_ += bytes + NodeCost;
    if (used_ > limits_.maxBlock) full_ = true;
  }
  Json* place(Json&& value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    // The pointers in stack_ stay valid because only the innermost open container grows. An array
    // that might move its elements gets no new one while a container inside it is open.
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    auto& object = parent.get_ref<Json::object_t&>();
    // When a key comes twice, the later value replaces the earlier one.
    return &object.insert_or_assign(key_, std::move(value)).first->second;
  }
  bool add(Json&& value) {
    if (skipping()) return true;
    charge(0);
    place(std::move(value));
    return true;
  }
  bool open(Json::value_t type) {
    // skip_ counts the containers opened while skipping, and close() takes them off again before
    // it touches the stack. With a maxDepth of 2, "[[[1]]]" keeps the two outer arrays, and the
    // third one is left out with its content.
    if (skipping() || stack_.size() >= limits_.maxDepth) {
      ++skip_;
      return true;
    }
    charge(0);
    stack_.push_back(place(Json(type)));
    return true;
  }
  bool close() {
    if (skip_ > 0)
      --skip_;
    else if (!stack_.empty())
      stack_.pop_back();
    return true;
  }

  const JsonLdLimits& limits_;
  Json root_;
  std::vector<Json*> stack_;
  std::string key_;
  size_t skip_ = 0;
  size_t used_ = 0;
  bool full_ = false;
  std::string error_;
};

// An ingredient as a person would write it: without a list's bullet in
// front ("- 1 cup sugar"), and without the parentheses that some recipe
// plugins put around a note that is itself in parentheses ("1 chilli
// ((optional))", "milk ((whole) or oat (warm))").
std::string tidyIngredient(std::string text) {
  for (std::string_view bullet : {"- ", "* ", "\u2022 ", "\u2013 "})
    if (text.size() > bullet.size() &&
        text.compare(0, bullet.size(), bullet) == 0) {
      text.erase(0, bullet.size());
      break;
    }
  for (size_t at = text.find("(("); at != std::string::npos;
       at = text.find("((", at)) {
    // Counts brackets to find the one that closes the first of the two. If the text ends before
    // that, it is left as it is.
    size_t depth = 0, close = at;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close == text.size()) break;
    // The outer pair is surplus only if another bracket closes right before it. "((a) b)"
    // therefore stays, while "((a))" becomes "(a)".
    if (text[close - 1] != ')') {
      ++at;
      continue;
    }
    // The closing bracket goes first, as erasing the opening one would shift its position. The
    // search then resumes at the same place, so "(((a)))" loses two pairs.
    text.erase(close, 1);
    text.erase(at, 1);
  }
  return text;
}

// What the recipes of one value are taken from: the value and the objects
// in it that others point at by "@id".
class RecipeFinder {
 public:
  // ids_ holds pointers into root, as do the results of findRecipes, so the tree must neither
  // change nor go away while they are in use.
  explicit RecipeFinder(const Json& root) { collectIds(root, 0); }

  void findRecipes(const Json& v, std::vector<const Json*>& out,
                   size_t depth = 0) const {
    if (depth > MaxDepth) return;
    if (v.is_array()) {
      for (const Json& e : v) findRecipes(e, out, depth + 1);
    } else if (v.is_object()) {
      if (hasType(v, "Recipe")) {
        out.push_back(&v);
        // The members of a recipe are not searched, so a recipe nested in another is not listed by
        // itself. Other objects are searched through all their members, whatever these are called.
        return;
      }
      for (const auto& [key, e] : v.items()) findRecipes(e, out, depth + 1);
    }
  }

  JsonLdRecipe recipe(const Json& r) const {
    JsonLdRecipe out;
    out.name = firstText(member(r, "name"));
    if (out.name.empty()) out.name = firstText(member(r, "headline"));
    out.description = firstText(member(r, "description"));
    out.datePublished = firstText(member(r, "datePublished"));
    out.prepTime = firstText(member(r, "prepTime"));
    out.cookTime = firstText(member(r, "cookTime"));
    out.totalTime = firstText(member(r, "totalTime"));
    out.url = firstText(member(r, "url"));
    if (out.url.empty()) out.url = idOf(member(r, "mainEntityOfPage"));
    if (out.url.empty()) {
      // An "@id" may be a mere label such as "#recipe", so it serves as the address only when it
      // starts with "http".
      std::string id = firstText(member(r, "@id"));
      if (id.rfind("http", 0) == 0) out.url = id;
    }
    const Json* ingredients = member(r, "recipeIngredient");
    if (!ingredients) ingredients = member(r, "ingredients");
    lines(ingredients, out.ingredients, 0);
    for (std::string& ingredient : out.ingredients)
      ingredient = tidyIngredient(std::move(ingredient));
    instructions(member(r, "recipeInstructions"), out.instructions, 0);
    texts(member(r, "recipeYield"), out.yields, 0);
    listOf(member(r, "recipeCategory"), out.categories);
    listOf(member(r, "keywords"), out.keywords);
    listOf(member(r, "recipeCuisine"), out.cuisines);
    texts(member(r, "author"), out.authors, 0);
    return out;
  }

 private:
  static constexpr size_t MaxDepth = 64;

  void collectIds(const Json& v, size_t depth) {
    // This limit ends the descent into deep values. Where texts(), lines() and instructions() use
    // it, it also ends a circle of objects that point at each other by "@id".
    if (depth > MaxDepth) return;
    if (v.is_array()) {
      for (const Json& e : v) collectIds(e, depth + 1);
    } else if (v.is_object()) {
      auto id = v.find("@id");
      // An object with nothing but an "@id" is itself a reference and no target. When several
      // objects share an id, the first one met is kept.
      if (id != v.end() && id->is_string() && v.size() > 1)
        ids_.emplace(id->get_ref<const std::string&>(), &v);
      for (const auto& [key, e] : v.items()) collectIds(e, depth + 1);
    }
  }

  // The object that a bare {"@id": ...} points at, or v itself.
  const Json& follow(const Json& v) const {
    // Takes a single step: if the object found is again a bare reference, it is returned as it is.
    if (v.is_object() && v.size() == 1) {
      auto id = v.find("@id");
      if (id != v.end() && id->is_string()) {
        auto found = ids_.find(id->get_ref<const std::string&>());
        if (found != ids_.end()) return *found->second;
      }
    }
    return v;
  }

  static const Json* member(const Json& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
  }

  static bool hasType(const Json& v, std::string_view type) {
    auto t = v.find("@type");
    if (t == v.end()) return false;
    auto named = [&](const Json& s) {
      if (!s.is_string()) return false;
      std::string_view name = s.get_ref<const std::string&>();
      // The type may come with a prefix or a full address. "schema:Recipe" is cut after its last
      // "/", "#" or ":" and compared as "Recipe".
      size_t cut = name.find_last_of("/#:");
      if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
      return equalsNoCase(name, type);
    };
    if (t->is_array()) return std::any_of(t->begin(), t->end(), named);
    return named(*t);
  }

  // A whole number written as a decimal loses its point, so a yield of 4.0 reads "4", while 2.5
  // stays "2.5".
  static std::string numberText(const Json& v) {
    if (v.is_number_integer()) return v.dump();
    double d = v.get<double>();
    if (d == double(static_cast<long long>(d)) && d > -1e15 && d < 1e15)
      return std::to_string(static_cast<long long>(d));
    return v.dump();
  }

  // The texts of a value: its strings, numbers, and the names of its
  // objects, lists flattened.
  void texts(const Json* v, std::vector<std::string>& out, size_t depth) const {
    if (!v || depth > MaxDepth) return;
    const Json& value = follow(*v);
    if (value.is_string()) {
      std::string text = htmlText(value.get_ref<const std::string&>());
      if (!text.empty()) out.push_back(std::move(text));
    } else if (value.is_number()) {
      out.push_back(numberText(value));
    } else if (value.is_array()) {
      for (const Json& e : value) texts(&e, out, depth + 1);
    } else if (value.is_object()) {
      // The first of these members that exists is used, even if it gives no text.
      for (const char* name : {"name", "@value", "text"})
        if (const Json* m = member(value, name)) {
          texts(m, out, depth + 1);
          break;
        }
    }
  }

  std::string firstText(const Json* v) const {
    std::vector<std::string> out;
    texts(v, out, 0);
    return out.empty() ? std::string() : out[0];
  }

  std::string idOf(const Json* v) const {
    if (!v) return {};
    if (v->is_string()) return firstText(v);
    if (v->is_object())
      if (const Json* id = member(*v, "@id")) return firstText(id);
    return {};
  }

  // Texts, each line of a text on its own ("a\nb" is two ingredients).
  void lines(const Json* v, std::vector<std::string>& out, size_t depth) const {
    if (!v || depth > MaxDepth) return;
    const Json& value = follow(*v);
    if (value.is_string()) {
      for (std::string& line : htmlLines(value.get_ref<const std::string&>()))
        out.push_back(std::move(line));
    } else if (value.is_array()) {
      for (const Json& e : value) lines(&e, out, depth + 1);
    } else {
      // Numbers and objects give their texts here, without being split into lines.
      texts(&value, out, depth + 1);
    }
  }

  // Texts, comma-separated ones split, each kept once.
  void listOf(const Json* v, std::vector<std::string>& out) const {
    std::vector<std::string> all;
    texts(v, all, 0);
    // Starts from what out already holds, so an entry is not added to it twice. "soup, easy,soup"
    // gives "soup" and "easy". The comparison is case-sensitive.
    std::unordered_set<std::string> seen(out.begin(), out.end());
    for (const std::string& text : all) {
      size_t from = 0;
      while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        std::string item =
            normalizeBlanks(std::string_view(text).substr(from, comma - from));
        if (!item.empty() && seen.insert(item).second) out.push_back(item);
        from = comma + 1;
      }
    }
  }

  void instructions(const Json* v, std::vector<JsonLdInstruction>& out,
                    size_t depth) const {
    if (!v || depth > MaxDepth) return;
    const Json& value = follow(*v);
    if (value.is_string()) {
      for (std::string& line : htmlLines(value.get_ref<const std::string&>()))
        out.push_back({std::move(line), false});
      return;
    }
    if (value.is_array()) {
      for (const Json& e : value) instructions(&e, out, depth + 1);
      return;
    }
    if (!value.is_object()) return;
    const Json* items = member(value, "itemListElement");
    if (hasType(value, "HowToSection")) {
      std::string name = firstText(member(value, "name"));
      // The flag marks a heading. The section's steps follow it in the same flat list.
      if (!name.empty()) out.push_back({std::move(name), true});
      instructions(items, out, depth + 1);
      return;
    }
    const Json* text = member(value, "text");
    // A step with its own text is taken as one instruction, and its items are not read. Without a
    // text but with items, the object is just a container, and each item gives its own
    // instructions.
    if (!text && items) {
      instructions(items, out, depth + 1);
      return;
    }
    // The name stands in when there is no text, and the description when the result is still
    // empty.
    std::string step = firstText(text ? text : member(value, "name"));
    if (step.empty()) step = firstText(member(value, "description"));
    if (!step.empty()) out.push_back({std::move(step), false});
  }

  std::unordered_map<std::string, const Json*> ids_;
};

bool sameRecipe(const JsonLdRecipe& a, const JsonLdRecipe& b) {
  // The other fields are not compared, so a copy that differs in its times or address, for
  // example, counts as the same recipe.
  return a.name == b.name && a.ingredients == b.ingredients &&
         a.instructions == b.instructions;
}

// Reads the values of one block into the page.
void readBlock(BlockSource& source, size_t line, const JsonLdLimits& limits,
               JsonLdPage& page) {
  JsonMender mender(source, limits);
  bool cutWarned = false;
  while (mender.nextValue()) {
    // Counts the values found, so a script that holds two JSON values adds 2.
    ++page.blocks;
    BoundedBuilder builder(limits);
    bool whole;
    {
      // A new stream for each value, since the end-of-file state that one value leaves behind
      // would stop the reading of the next.
      std::istream stream(&mender);
      whole = Json::sax_parse(stream, &builder, Json::input_format_t::json,
                              true, false);
    }
    RecipeFinder finder(builder.root());
    std::vector<const Json*> found;
    finder.findRecipes(builder.root(), found);
    for (const Json* r : found) {
      JsonLdRecipe recipe = finder.recipe(*r);
      recipe.line = line;
      std::string name = recipe.name.empty()
                             ? "a recipe"
                             : "the recipe \"" + recipe.name + "\"";
      // The tree of a broken value is used only to name the recipes in the warnings, and none of
      // them gets into the page.
      if (!whole) {
        page.warnings.push_back(
            {line, "a JSON-LD block that is not valid JSON (" +
                       builder.error() + "): " + name +
                       " in it was passed over"});
        continue;
      }
      if (recipe.name.empty() && recipe.ingredients.empty() &&
          recipe.instructions.empty())
        continue;
      if (builder.full())
        page.warnings.push_back(
            {line, name + " is in a JSON-LD block too large to keep whole: "
                          "read only up to there"});
      // cutStrings() stays true for the rest of the block, so cutWarned keeps the warning to one
      // per block.
      if (mender.cutStrings() && !cutWarned) {
        cutWarned = true;
        page.warnings.push_back(
            {line, "a text of more than " +
                       std::to_string(limits.maxString >> 10) +
                       " KiB in a JSON-LD block was cut there"});
      }
      // Compares with the recipes of earlier blocks as well, so a recipe that a page carries twice
      // is listed once, with the line of its first block.
      if (std::none_of(page.recipes.begin(), page.recipes.end(),
                       [&](const JsonLdRecipe& other) {
                         return sameRecipe(other, recipe);
                       }))
        page.recipes.push_back(std::move(recipe));
    }
    // After an error the mender stands somewhere inside the broken value, and a bracket found from
    // there would not be the start of a new one.
    if (!whole) break;
  }
}

// A stream buffer over bytes already in memory.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    // setg() wants a pointer to non-const, but the buffer is only read from. The bytes are not
    // copied and have to outlive it.
    char* p = const_cast<char*>(bytes.data());
    setg(p, p, p + bytes.size());
  }
};

}  // namespace

JsonLdPage readJsonLd(std::istream& in, const JsonLdLimits& limits) {
  JsonLdPage page;
  ByteReader r(in);
  if (r.ensure(3) >= 3 && r.view().substr(0, 3) == "\xEF\xBB\xBF") r.skip(3);
  while (r.ensure(1) > 0 && isAsciiBlank(r.data()[0])) r.skip(1);
  // A page that begins with a bracket, after a byte order mark and blanks, is taken as JSON
  // through to its end and not searched for scripts.
  if (r.available() > 0 && (r.data()[0] == '{' || r.data()[0] == '[')) {
    WholeStream whole(r);
    readBlock(whole, r.line(), limits, page);
    return page;
  }
  while (nextJsonLdScript(r)) {
    ScriptContent content(r);
    // r.line() is evaluated before any of the content is read, so warnings and recipes carry the
    // line where the content starts.
    readBlock(content, r.line(), limits, page);
    content.drain();
  }
  return page;
}

JsonLdPage readJsonLd(std::string_view bytes, const JsonLdLimits& limits) {
  ViewBuffer buffer(bytes);
  std::istream in(&buffer);
  return readJsonLd(in, limits);
}
