// schema.org recipes in JSON-LD, from a saved web page (every <script
// type="application/ld+json"> block) or from a .json file.  A recipe is any
// object whose "@type" names Recipe, at the top of a block, in a list, in
// "@graph" or inside another object; objects that only point at another
// with "@id" are followed.
//
// The blocks that pages carry are not always valid JSON: raw control
// characters inside strings, commas before a closing bracket, semicolons
// after the value, a wrapping HTML comment or CDATA section, bytes that are
// not UTF-8.  Those are mended on the way into the JSON library.  The page
// is read as a stream and what is kept is capped (each string, each block),
// so that memory stays bounded whatever the size of the page.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/text.h"

// One step of the instructions, or the name of a section of them.
struct JsonLdInstruction {
  std::string text;
  bool heading = false;
  bool operator==(const JsonLdInstruction&) const = default;
};

// The text fields have their character references decoded, their tags
// removed and their white space made single blanks.
struct JsonLdRecipe {
  size_t line = 0;  // 1-based line of the page where its block starts
  std::string name;
  std::string description;
  std::string url;
  std::string datePublished;
  std::string prepTime, cookTime, totalTime;  // as given ("PT1H30M")
  std::vector<std::string> ingredients;
  std::vector<JsonLdInstruction> instructions;
  std::vector<std::string> yields;      // each form given ("4", "4 servings")
  std::vector<std::string> categories;  // lists and comma-separated texts split
  std::vector<std::string> keywords;
  std::vector<std::string> cuisines;
  std::vector<std::string> authors;
};

struct JsonLdPage {
  std::vector<JsonLdRecipe> recipes;
  std::vector<ReadWarning> warnings;
  size_t blocks = 0;  // JSON values read (blocks of a page, values of a file)
};

struct JsonLdLimits {
  size_t maxString = size_t{1} << 20;  // longer strings are cut
  size_t maxBlock = size_t{16} << 20;  // what is kept of one block
  size_t maxDepth = 200;               // deeper values are passed over
};

// The recipes of a page or a JSON file, told apart by their first byte
// that is not blank ("{" or "[" for JSON).
JsonLdPage readJsonLd(std::istream& in, const JsonLdLimits& limits = {});
JsonLdPage readJsonLd(std::string_view bytes, const JsonLdLimits& limits = {});
