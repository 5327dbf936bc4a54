// Finding text where it is shown: the field on the status row that asks for
// the text, and the rule by which shown text holds it (letters compared in
// capitals, as the text search compares them).
#pragma once

#include <cstddef>
#include <string>

// The longest text the find field holds.
inline constexpr size_t FindTextCapacity = 60;
// The status row's notice when no row holds the text.
inline constexpr const char NotFoundNotice[] = " not found";

// Asks for the text to find on the status row ("Find:" and the field, over
// the row's own cells): characters are added, Backspace takes the last one
// back, Enter ends with the text (true when it is not empty), Esc ends
// without it.  The status row is put back as it was, on the page's last
// row even when the terminal was resized meanwhile; mouse presses made
// while it was open are dropped.
bool editFindField(std::string& text);

// Where text occurs in shown at or after from (std::string::npos: not at
// all), letters compared in capitals (code page 437).  An empty text
// occurs nowhere.
size_t findFoldedText(const std::string& shown, const std::string& text,
                      size_t from = 0);
