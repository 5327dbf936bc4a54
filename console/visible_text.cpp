// Controls shown as caret notation.  A byte from 0x80 up is first tried as
// the start of a UTF-8 character; one that starts none stands alone.
#include "console/visible_text.h"

namespace {

// The length of the UTF-8 character at text[i] (2 to 4), or 0 when none
// starts there; the code point in `code`.
size_t utf8Length(std::string_view text, size_t i, char32_t& code) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  size_t length;
  char32_t c;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are no UTF-8.
  static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < Least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  code = c;
  return length;
}

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string caretForm(unsigned char b) {
  std::string text = b >= 0x80 ? "M-^" : "^";
  text += static_cast<char>(b == 0x7F ? '?' : ((b & 0x7F) + 0x40) & 0x7F);
  return text;
}

std::string visibleText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      shown += caretForm(b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      shown += text[i++];
      continue;
    }
    char32_t code = 0;
    const size_t length = utf8Length(text, i, code);
    if (length == 0) {
      // A lone byte: a C1 control where it is one, else kept.
      if (b <= 0x9F)
        shown += caretForm(b);
      else
        shown += text[i];
      ++i;
    } else if (code <= 0x9F) {
      shown += caretForm(static_cast<unsigned char>(code));
      i += length;
    } else {
      shown.append(text, i, length);
      i += length;
    }
  }
  return shown;
}

std::string shownValue(std::string_view value, size_t limit) {
  if (value.size() <= limit) return visibleText(value);
  size_t head = limit * 2 / 3;
  size_t tail = value.size() - (limit - head);
  while (head > 0 && continuationByte(value[head])) --head;
  while (tail < value.size() && continuationByte(value[tail])) ++tail;
  return visibleText(value.substr(0, head)) + "..." +
         visibleText(value.substr(tail));
}
