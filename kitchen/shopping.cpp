// The shopping list.  Sums are kept in the base unit of the asked system
// (teaspoons, ounces, inches; ml, g, cm), so that adding never mixes units,
// and written once at the end in the unit settleUnit chooses.
#include "kitchen/shopping.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>

#include "kitchen/conversion.h"

namespace {

// Merges the ingredient records of several recipes into list entries and writes these as lines.
// buildShoppingList files each record in a map under its group and normalised name, and gather
// adds the amount to a matching bucket of that entry or keeps its text. Only when all records are
// in are the sums written out as parts. The map's order becomes the order of the list, and
// shoppingLines depends on it, as it starts a heading wherever the group changes.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text and must not outlive it; a text of blanks alone
// comes back empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The name before its first comma, blanks single, without the punctuation
// that ends it.
std::string nameWithoutPreparation(std::string_view name) {
  // Without a comma find gives npos, and substr then takes the whole name.
  name = name.substr(0, name.find(','));
  std::string out;
  for (const char c : name) {
    if (isBlank(c)) {
      // A blank is added only after a non-blank, which drops leading blanks and turns a run of
      // blanks or tabs into one space.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.' ||
                          out.back() == ';' || out.back() == ':')) {
    out.pop_back();
  }
  return out;
}

// Words the ending rules in singular must not touch: "molasses" would come out as "molass" and
// "series" as "sery".
constexpr std::array<std::string_view, 12> Uncountable = {
    "asparagus", "bass",    "citrus",   "couscous", "grits",      "hummus",
    "molasses",  "octopus", "schnapps", "swiss",    "watercress", "series",
};
struct Irregular {
  std::string_view plural, singular;
};
// Plurals the ending rules would get wrong: "leaves" would only lose its s and become "leave".
constexpr std::array<Irregular, 5> Irregulars = {{
    {"leaves", "leaf"},
    {"loaves", "loaf"},
    {"halves", "half"},
    {"knives", "knife"},
    {"teeth", "tooth"},
}};

// Expects small letters, as both tables and the endings are compared exactly. The tables are asked
// first, so that they override the ending rules.
std::string singular(std::string word) {
  for (const auto& u : Uncountable) {
    if (word == u) return word;
  }
  for (const auto& i : Irregulars) {
    if (word == i.plural) return std::string(i.singular);
  }
  auto endsWith = [&](std::string_view s) { return word.ends_with(s); };
  if (word.size() < 3 || !endsWith("s") || endsWith("ss") || endsWith("us") ||
      endsWith("is")) {
    return word;
  }
  // The length test keeps short words out: "berries" becomes "berry", but "pies" falls through to
  // the last rule and becomes "pie".
  if (endsWith("ies") && word.size() > 4) {
    word.resize(word.size() - 3);
    return word + "y";
  }
  // Must come before the plain s is dropped: "tomatoes" gives "tomato" and "radishes" gives
  // "radish", not "tomatoe" and "radishe".
  if (endsWith("oes") || endsWith("ches") || endsWith("shes") ||
      endsWith("xes") || endsWith("sses")) {
    word.resize(word.size() - 2);
    return word;
  }
  word.pop_back();
  return word;
}

}  // namespace

std::string normaliseIngredientName(std::string_view name) {
  std::string out = nameWithoutPreparation(name);
  for (char& c : out) c = lowerAscii(c);
  while (!out.empty() && (out.front() == ' ' || out.front() == '.')) {
    out.erase(out.begin());
  }
  // Only the last word is made singular: "bay leaves" is split into "bay " and "leaves". A name of
  // one word, or an empty one, starts at 0.
  const size_t last =
      out.rfind(' ') == std::string::npos ? 0 : out.rfind(' ') + 1;
  return out.substr(0, last) + singular(out.substr(last));
}

namespace {

// The bucket an amount is added into: its kind, and for counts and
// unknown words the word (empty for pieces and sizes).
struct BucketKey {
  QuantityKind kind;
  std::string word;
  auto operator<=>(const BucketKey&) const = default;
};

struct Bucket {
  BucketKey key;
  Quantity sum;  // in the base unit of the asked system, or of the word
};

// An entry while records are still coming in. Its buckets stand in the order their kinds were
// first met; entry.parts is filled only at the end, from buckets and then kept.
struct Gathered {
  ShoppingEntry entry;
  std::vector<Bucket> buckets;
  std::vector<std::string> kept;
};

// The default stands for lengths; gather asks only for masses, volumes and lengths.
Unit baseUnit(QuantityKind kind, MeasureSystem system) {
  const bool metric = system == MeasureSystem::Metric;
  switch (kind) {
    case QuantityKind::Mass:
      return metric ? Unit::Gram : Unit::Ounce;
    case QuantityKind::Volume:
      return metric ? Unit::Millilitre : Unit::Teaspoon;
    default:
      return metric ? Unit::Centimetre : Unit::Inch;
  }
}

// Adds the amount of one record to an entry.
void gather(Gathered& g, const IngredientRecord& r,
            const ShoppingOptions& options) {
  const bool metric = options.system == MeasureSystem::Metric;
  std::string_view text = trimmed(metric ? r.metric : r.imperial);
  // The other system's text is used only when the asked one is blank. With both blank nothing is
  // added, yet the caller still lists the recipe.
  if (text.empty()) text = trimmed(metric ? r.imperial : r.metric);
  if (text.empty()) return;
  std::optional<Quantity> q = readAmount(text);
  if (q && systemOf(*q) != MeasureSystem::Neither &&
      systemOf(*q) != options.system) {
    q = convertQuantity(*q, options.system);
  }
  // text still holds the amount as the line gave it, so what cannot be summed is kept in its own
  // wording, not in a converted form.
  if (!q || kindOf(*q) == QuantityKind::Temperature) {
    g.kept.emplace_back(text);
    return;
  }
  BucketKey key{kindOf(*q), {}};
  Quantity amount = *q;
  switch (key.kind) {
    case QuantityKind::Mass:
    case QuantityKind::Volume:
    case QuantityKind::Length: {
      // The unit set here must be the one inSystemBase counts in, or the sums would be wrong: 2 kg
      // becomes 2000 g, and 500 g more makes 2500 g.
      const double size = unitInfo(q->unit).inSystemBase;
      amount.unit = baseUnit(key.kind, options.system);
      amount.low *= size;
      amount.high *= size;
      break;
    }
    case QuantityKind::Count: {
      const CountWordInfo* w =
          q->unit == Unit::CountWord ? findCountWord(q->word) : nullptr;
      // Keying by the singular lets different forms of one count word share a bucket. Sizes and
      // words not found lose their unit and word, and so add up with plain pieces.
      if (w && !w->size) {
        key.word = w->singular;
      } else {
        amount.unit = Unit::None;
        amount.word.clear();
      }
      break;
    }
    default:
      // Other words are normalised like names, so that an amount joins only those with the same
      // word.
      key.word = normaliseIngredientName(q->word);
      break;
  }
  // Low and high ends are added apart, so ranges stay ranges: 1-2 and 3 make 4-5. The first amount
  // of a bucket supplies its unit and word.
  for (Bucket& b : g.buckets) {
    if (b.key == key) {
      b.sum.low += amount.low;
      b.sum.high += amount.high;
      return;
    }
  }
  g.buckets.push_back({std::move(key), std::move(amount)});
}

}  // namespace

std::vector<ShoppingEntry> buildShoppingList(
    std::span<const IngredientRecord> records, const ShoppingOptions& options) {
  // By group (the recipes without a keyword last), then by key.
  std::map<std::tuple<bool, std::string, std::string>, Gathered> entries;
  for (const IngredientRecord& r : records) {
    // A line without a name is an entry of its own, with an empty name:
    // its amount is kept all the same.
    const std::string key = normaliseIngredientName(r.name);
    const bool byKeyword = options.grouping == ShoppingGrouping::ByKeyword;
    const std::string group = byKeyword ? r.keyword : std::string();
    // false sorts before true, so the leading flag puts recipes without a keyword last; by the
    // empty group alone they would come first. In one list the flag is false throughout.
    auto [it, added] =
        entries.try_emplace({byKeyword && group.empty(), group, key});
    Gathered& g = it->second;
    // The first record of an entry sets its shown name: "Onions, chopped" followed by "onion" is
    // listed as "Onions".
    if (added) {
      g.entry.group = group;
      g.entry.key = key;
      g.entry.name = nameWithoutPreparation(trimmed(r.name));
    }
    gather(g, r, options);
    auto& recipes = g.entry.recipes;
    // Titles are compared as text, so two recipes with the same title appear as one.
    if (std::find(recipes.begin(), recipes.end(), r.recipeTitle) ==
        recipes.end()) {
      recipes.push_back(r.recipeTitle);
    }
  }
  std::vector<ShoppingEntry> list;
  list.reserve(entries.size());
  // Units are settled on the finished sums only. The strings are moved out of the map, which is
  // not used again afterwards.
  for (auto& [where, g] : entries) {
    for (const Bucket& b : g.buckets) {
      g.entry.parts.push_back(
          writeQuantity(settleUnit(b.sum), options.spelling));
    }
    for (std::string& k : g.kept) g.entry.parts.push_back(std::move(k));
    list.push_back(std::move(g.entry));
  }
  return list;
}

std::string shoppingLine(const ShoppingEntry& entry) {
  std::string line;
  for (const std::string& part : entry.parts) {
    if (!line.empty()) line += " + ";
    line += part;
  }
  // Blanks are set only between pieces that are there. Parts "2 cups" and "1 can" with the name
  // "tomatoes" give "2 cups + 1 can tomatoes (Soup; Stew)"; with neither parts nor name the line
  // starts at the parenthesis.
  if (!line.empty() && !entry.name.empty()) line += ' ';
  line += entry.name;
  if (!line.empty()) line += ' ';
  line += '(';
  for (size_t i = 0; i < entry.recipes.size(); ++i) {
    if (i > 0) line += "; ";
    line += entry.recipes[i];
  }
  line += ')';
  return line;
}

std::vector<std::string> shoppingLines(const std::vector<ShoppingEntry>& list,
                                       ShoppingGrouping grouping) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < list.size(); ++i) {
    // Entries of one group must lie next to each other, as buildShoppingList returns them, or a
    // heading would be repeated. The test for i == 0 comes first, so that no entry before the
    // first is looked at.
    const bool newGroup = i == 0 || list[i].group != list[i - 1].group;
    if (grouping == ShoppingGrouping::ByKeyword && newGroup) {
      if (i > 0) lines.emplace_back();
      lines.push_back(list[i].group.empty() ? "(none)" : list[i].group);
    }
    lines.push_back(shoppingLine(list[i]));
  }
  return lines;
}
