/*
 * Each conversion asks for the locale's codeset anew and copies the bytes unchanged unless it is
 * UTF-8.
 */
#include "screen/terminal_text.h"

#include <langinfo.h>

#include <cstring>

#include "collection/utf8_cells.h"

bool terminalIsUtf8() {
  // Until setlocale has run, this describes the C locale, not the environment's.
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && std::strcmp(set, "UTF-8") == 0;
}

std::string terminalTextOfCells(std::string_view cells) {
  if (!terminalIsUtf8()) return std::string(cells);
  return utf8OfCells(cells);
}

std::string cellsOfTerminalText(std::string_view text) {
  if (!terminalIsUtf8()) return std::string(text);
  std::string cells;
  cellsOfUtf8(text, cells);
  return cells;
}
