// Text that goes to a terminal as it is (a message on standard error, an
// output run on a terminal) with the bytes a terminal would take as
// commands shown instead: a name, an argument or a collection's line can
// then neither set the window title nor move the cursor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with each control shown as visible characters in caret
// notation: C0 controls and DEL as "^" and a letter ("^[" for ESC, "^?"
// for DEL), the C1 controls as "M-" and the caret form of the control
// below them ("M-^[" for CSI), whether they come as a lone byte from 0x80
// to 0x9F or as the UTF-8 form of U+0080 to U+009F.  Every other byte
// (UTF-8 characters, code page 437 letters from 0xA0 up) is kept.
std::string visibleText(std::string_view text);

// A value for a message: visibleText of it, cut to about `limit` bytes of
// the value when it is longer (its start and its end kept, "..." between,
// never inside a UTF-8 character).
std::string shownValue(std::string_view value, size_t limit = 80);

// The caret form of a control byte (0x00 to 0x1F, 0x7F to 0x9F): "^[" for
// ESC, "M-^[" for 0x9B.
std::string caretForm(unsigned char b);
