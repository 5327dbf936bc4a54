// A small JSON reader for the tests: the exports' JSON read back as values,
// strictly (any fault of the text is a failure with its offset).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum class Kind {
    Null,
    Bool,
    Number,
    String,
    Array,
    Object
  } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member called key, or nullptr (also for a value that is no object).
  const JsonValue* find(const std::string& key) const;
  // The member's text, "" when there is none or it is no string.
  std::string textOf(const std::string& key) const;
};

// The value of the whole text; nothing, with error set, for text that is
// not exactly one JSON value.
std::optional<JsonValue> parseJson(std::string_view text, std::string& error);
