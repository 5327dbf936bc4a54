/*
 * Maps recipes read from MealMaster, Cooklang and schema.org JSON-LD onto recipe drafts and writes
 * them out as one collection. convertToCollection finds the files, hands each to the reader of its
 * format and passes every recipe through a draftOf overload to CollectionWriter::add, which names,
 * builds and writes it. The overloads share the helpers that sort categories into codes and
 * keywords, part a name from its note and choose the amount's column. One writer must serve a
 * whole run, since it remembers the names already given. Each add is followed by a place call,
 * which keeps the list of origins parallel to the recipes written.
 */
#include "interchange/convert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>

#include "interchange/text.h"
#include "kitchen/amount_tokens.h"
#include "kitchen/amounts.h"
#include "kitchen/conversion.h"
#include "kitchen/quantity.h"
#include "recipe/recipe_writer.h"
#include "select/recipe_codes.h"

namespace {

// A Cooklang file larger than this is passed over: it is one recipe.
constexpr size_t MaxCooklangBytes = size_t{16} << 20;
// MealMaster files go to their reader in blocks of this many bytes, and the recipes completed so
// far are written between blocks.
constexpr size_t ReadBlock = size_t{64} << 10;
// CollectionWriter::add counts a "-2" suffix within this length; a base name that needs no suffix
// is not cut here.
constexpr size_t MaxNameLength = 15;

// Only A to Z change. The bytes of characters outside ASCII stay as they are, so UTF-8 text
// remains valid.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string baseName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path
                                                     : path.substr(slash + 1));
}

// The letters of code j ("A", "SL") and the words of its meaning: the whole
// meaning and its parts ("appetizer or snack", "appetizer", "snack";
// "bread/pasta", "bread", "pasta"; "beverage (liquid)", "beverage",
// "liquid").
struct CodeMeaning {
  std::string letters;
  std::vector<std::string> words;
};

// Relies on the layout of the code table: the letters stand at columns 1 and 2 of a line, and the
// meaning follows the first " - ".
std::vector<CodeMeaning> codeMeanings() {
  std::vector<CodeMeaning> out;
  for (int j = 0; j < RecipeCodeCount; ++j) {
    std::string_view line = RecipeCodeTable.line[j];
    CodeMeaning code;
    code.letters = std::string(trimBlanks(line.substr(1, 2)));
    std::string meaning(trimBlanks(line.substr(line.find(" - ") + 3)));
    code.words.push_back(meaning);
    std::string parts;
    // Turns each separator into a comma so that one split below serves them all: "beverage
    // (liquid)" becomes "beverage ,liquid,". The " or " test needs its blanks, so a word that
    // merely contains "or" is not cut.
    for (size_t i = 0; i < meaning.size();) {
      if (meaning.compare(i, 4, " or ") == 0) {
        parts += ',';
        i += 4;
        continue;
      }
      char c = meaning[i++];
      parts += c == '(' || c == ')' || c == '/' ? ',' : c;
    }
    size_t from = 0;
    // The <= lets the piece after the last comma be read too; from then becomes size + 1 and ends
    // the loop.
    while (from <= parts.size()) {
      size_t comma = parts.find(',', from);
      if (comma == std::string::npos) comma = parts.size();
      std::string word = normalizeBlanks(parts.substr(from, comma - from));
      // A meaning without separators comes back as its own single part and is already in words.
      // The empty piece after a closing parenthesis is dropped here as well.
      if (!word.empty() && word != meaning) code.words.push_back(word);
      from = comma + 1;
    }
    out.push_back(std::move(code));
  }
  return out;
}

// The category may be the longer of the two by a plural ending: "soups" matches "soup", but "soup"
// does not match "soups". The comparison is exact in case, and categoriesOf lowers only the
// category.
bool sameWord(std::string_view category, std::string_view word) {
  if (category == word) return true;
  if (category.substr(0, word.size()) != word) return false;
  std::string_view ending = category.substr(word.size());
  return ending == "s" || ending == "es";
}

const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// A date as the collection writes it ("3 Nov 87"), from an ISO date
// ("1987-11-03", "1987-11-03T10:00:00Z"); any other text as it is.
std::string dateOf(std::string_view text) {
  text = trimBlanks(text);
  // The length is tested first because the indexing and the substr calls after it reach up to byte
  // 9. What follows the tenth byte, such as a time, is ignored.
  if (text.size() >= 10 && digits(text.substr(0, 4)) && text[4] == '-' &&
      digits(text.substr(5, 2)) && text[7] == '-' &&
      digits(text.substr(8, 2))) {
    int month = std::stoi(std::string(text.substr(5, 2)));
    int day = std::stoi(std::string(text.substr(8, 2)));
    // Keeps the index into Months within 0 to 11. A text like "1987-13-03" fails here and is
    // returned unchanged.
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
      return std::to_string(day) + " " + Months[month - 1] + " " +
             std::string(text.substr(2, 2));
  }
  return std::string(text);
}

// "4" or "4-6" as "serves 4"; any other yield as it is.
std::string servingsText(std::string_view yield) {
  yield = trimBlanks(yield);
  size_t dash = yield.find('-');
  // Both ends of a range must be digits, so "4-" and "4-6 people" stay as they are, and so does an
  // empty yield, since digits refuses an empty text.
  bool number = dash == std::string_view::npos
                    ? digits(yield)
                    : digits(trimBlanks(yield.substr(0, dash))) &&
                          digits(trimBlanks(yield.substr(dash + 1)));
  return number ? "serves " + std::string(yield) : std::string(yield);
}

bool isMetricUnitWord(std::string_view unit) {
  if (trimBlanks(unit).empty()) return false;
  std::vector<Token> tokens = tokenizeAmount(unit);
  size_t i = 0;
  // The unit is read from the first token; a word that is no known unit gives no reading and
  // counts as not metric.
  auto reading = readUnit(tokens, i, false);
  return reading && unitInfo(reading->unit).system == MeasureSystem::Metric;
}

// The name of an ingredient and the note after it: "butter; softened",
// "onion, chopped", and for a long name a part in parentheses ("heads
// romaine lettuce (see the notes below)").  The layout fills a note into
// the ingredient's row and on under its name; a name it shows as it is.
std::pair<std::string, std::string> nameAndNote(std::string_view text) {
  // Counted in bytes, so a name with accented letters reaches it a little sooner.
  constexpr size_t LongName = 30;
  // A semicolon wins wherever it stands. Commas and parentheses are looked at only when there is
  // none.
  size_t cut = text.find(';');
  size_t skip = 1;
  if (cut == std::string_view::npos) {
    int depth = 0;
    size_t paren = std::string_view::npos;
    // Finds the first comma outside parentheses, so "butter (soft, unsalted)" is not cut at its
    // comma. On the way it remembers the first outer parenthesis that is not at the very start,
    // where a cut would leave no name.
    for (size_t i = 0; i < text.size() && cut == std::string_view::npos; ++i) {
      if (text[i] == '(') {
        if (depth == 0 && paren == std::string_view::npos && i > 0) paren = i;
        ++depth;
      } else if (text[i] == ')' && depth > 0) {
        // The depth test in this branch keeps a stray ")" from taking the depth below zero, which
        // would hide every later comma.
        --depth;
      } else if (text[i] == ',' && depth == 0) {
        cut = i;
      }
    }
    if (cut == std::string_view::npos && text.size() > LongName) {
      cut = paren;
      // The parenthesis belongs to the note, whereas a comma or semicolon is skipped as a mere
      // separator.
      skip = 0;
    }
  }
  if (cut == std::string_view::npos) return {normalizeBlanks(text), {}};
  std::string name = normalizeBlanks(text.substr(0, cut));
  std::string note = normalizeBlanks(text.substr(cut + skip));
  // A text that starts with its separator, such as "; softened", would leave an ingredient without
  // a name, so the whole text becomes the name.
  if (name.empty()) return {normalizeBlanks(text), {}};
  return {std::move(name), std::move(note)};
}

// The host of a web address ("https://www.example.org/x" gives
// "example.org"), or "" for a text that is none.
std::string hostOf(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  url.remove_prefix(scheme + 3);
  // With none of these characters find_first_of gives npos, and substr then keeps the whole rest.
  // A port stays part of the host.
  url = url.substr(0, url.find_first_of("/?#"));
  if (startsWithNoCase(url, "www.")) url.remove_prefix(4);
  return std::string(url);
}

// The amount in its column.  A metric amount also gets its imperial
// figure, computed, in the imperial column: the layout shows that column
// and falls back from the metric one to it, never the other way, so an
// amount given in metric only would show nowhere in imperial.
void addAmount(RecipeDraft::Item& item, std::string amount, bool metric) {
  if (!metric) {
    item.imperial = std::move(amount);
    return;
  }
  // Must come before the move below, which empties amount.
  CompletedAmounts both = completeAmounts("", amount, Spelling::Utf8);
  item.imperial = both.imperial;
  item.metric = std::move(amount);
}

// Sections of a body: a heading is the section of the ingredients after it
// when an ingredient follows it, of the steps after it when a step does.
struct Sections {
  // The latest heading, not yet claimed. Whichever comes next, ingredient or step, takes it for
  // its own kind only: after "Sauce", an ingredient and then a step, the ingredient is in "Sauce"
  // and the step still in the steps' earlier section.
  std::string pending;
  std::string ingredients;
  std::string steps;
  // A second heading before any item replaces the first. A heading with an empty name leaves both
  // sections as they were, because an empty pending means that there is nothing to claim.
  void heading(std::string name) { pending = std::move(name); }
  const std::string& forIngredient() {
    // The exchange empties pending, so that a heading is claimed once and does not pass on to the
    // other kind.
    if (!pending.empty()) ingredients = std::exchange(pending, {});
    return ingredients;
  }
  const std::string& forStep() {
    if (!pending.empty()) steps = std::exchange(pending, {});
    return steps;
  }
};

// The first entry with the key wins, without regard to case; null when there is none. The pointer
// leads into recipe.metadata and holds only while that vector is unchanged.
const CooklangMetadata* metadata(const CooklangRecipe& recipe,
                                 std::string_view key) {
  for (const CooklangMetadata& entry : recipe.metadata)
    if (equalsNoCase(entry.key, key)) return &entry;
  return nullptr;
}

std::vector<std::string> metadataList(const CooklangRecipe& recipe,
                                      std::string_view key) {
  const CooklangMetadata* entry = metadata(recipe, key);
  if (!entry) return {};
  // A real list is taken as it is; a plain value is split at its commas, so "soup, vegetarian"
  // gives two items. Blank items are dropped.
  if (!entry->list.empty()) return entry->list;
  std::vector<std::string> out;
  std::string_view value = entry->value;
  size_t from = 0;
  while (from <= value.size()) {
    size_t comma = value.find(',', from);
    if (comma == std::string_view::npos) comma = value.size();
    std::string item = normalizeBlanks(value.substr(from, comma - from));
    if (!item.empty()) out.push_back(std::move(item));
    from = comma + 1;
  }
  return out;
}

// The keys stand in order of preference. An entry with neither a value nor a list does not stop
// the search, and of a list only the first item is used.
std::string metadataValue(const CooklangRecipe& recipe,
                          std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (const CooklangMetadata* entry = metadata(recipe, key)) {
      if (!entry->value.empty()) return entry->value;
      if (!entry->list.empty()) return entry->list[0];
    }
  return {};
}

std::string quantityText(const std::string& quantity,
                         const std::string& units) {
  if (quantity.empty()) return units;
  return units.empty() ? quantity : quantity + " " + units;
}

}  // namespace

Categories categoriesOf(const std::vector<std::string>& categories) {
  // Thirteen rows, made per call rather than kept: nothing lives past it.
  const std::vector<CodeMeaning> meanings = codeMeanings();
  // Codes are marked here and put together at the end in table order, so the order and the
  // repetition of the categories do not show in the result.
  std::vector<bool> taken(meanings.size(), false);
  bool sTaken = false;
  Categories out;
  for (const std::string& category : categories) {
    std::string word = lowerAscii(normalizeBlanks(category));
    if (word.empty()) continue;
    int found = -1;
    // The found < 0 test ends the outer loop as well, so the first code in table order with a
    // matching word is taken.
    for (size_t j = 0; j < meanings.size() && found < 0; ++j)
      for (const std::string& w : meanings[j].words)
        if (sameWord(word, w)) {
          found = int(j);
          break;
        }
    if (found >= 0) {
      bool sFamily = meanings[size_t(found)].letters[0] == 'S';
      // Codes whose letters begin with S exclude each other. If SL is taken, a category that means
      // SP falls through and is kept as a keyword, while a second one that means SL is simply
      // absorbed.
      if (!(sFamily && sTaken && !taken[size_t(found)])) {
        taken[size_t(found)] = true;
        sTaken = sTaken || sFamily;
        continue;
      }
    }
    // Keeps each keyword once, in the order of first appearance.
    if (std::find(out.keywords.begin(), out.keywords.end(), word) ==
        out.keywords.end())
      out.keywords.push_back(word);
  }
  for (size_t j = 0; j < meanings.size(); ++j)
    if (taken[j]) out.codes += meanings[j].letters;
  return out;
}

SplitIngredient splitIngredient(std::string_view text) {
  SplitIngredient out;
  std::vector<Token> tokens = tokenizeAmount(text);
  size_t i = 0;
  // readValue moves i past the number it reads. Without a leading number the whole line is the
  // name, with no amount.
  if (!readValue(tokens, i)) {
    out.name = normalizeBlanks(text);
    return out;
  }
  // j is a trial position: i follows it only when a second value really comes after the dash or
  // range word. Otherwise the dash is left to the name and not lost from the line.
  size_t j = i;
  if (j < tokens.size() &&
      (tokens[j].type == TokenType::Dash || isRangeWord(tokens[j]))) {
    ++j;
    if (readValue(tokens, j)) i = j;
  }
  j = i;
  if (auto unit = readUnit(tokens, j, false)) {
    out.metric = unitInfo(unit->unit).system == MeasureSystem::Metric;
    i = j;
  }
  // i is past at least one token here, as a value was read. The token's end cuts the text itself:
  // "1 1/2 cups flour, sifted" gives "1 1/2 cups" and "flour, sifted".
  size_t end = tokens[i - 1].end;
  out.amount = normalizeBlanks(text.substr(0, end));
  out.name = normalizeBlanks(text.substr(end));
  // A line that is all amount, such as "2 cups", becomes the name, so that the ingredient is never
  // without one.
  if (out.name.empty()) std::swap(out.name, out.amount);
  return out;
}

RecipeDraft draftOf(const MealMasterRecipe& recipe, std::string_view fileName) {
  RecipeDraft draft;
  draft.source = baseName(fileName);
  draft.title = recipe.title.empty() ? "Untitled recipe" : recipe.title;
  Categories categories = categoriesOf(recipe.categories);
  draft.codes = categories.codes;
  draft.keywords = categories.keywords;
  // Only a yield that the reader marks as servings gets the "serves" wording; another yield is a
  // text of its own.
  draft.yieldImperial =
      recipe.servings ? servingsText(recipe.yield) : recipe.yield;
  Sections sections;
  for (const MealMasterItem& item : recipe.body) {
    if (const auto* heading = std::get_if<MealMasterHeading>(&item)) {
      sections.heading(heading->name);
    } else if (const auto* i = std::get_if<MealMasterIngredient>(&item)) {
      RecipeDraft::Item line;
      std::tie(line.name, line.note) = nameAndNote(i->text);
      std::string amount = i->amount;
      const MealMasterUnit* unit = findMealMasterUnit(i->unit);
      if (unit) {
        // The larger end of the amount decides the form: "1/2" takes the singular, a range from 1
        // to 2 the plural. An amount that cannot be read takes the plural unless it is exactly
        // "1".
        auto quantity = readAmount(i->amount);
        bool plural = quantity ? std::max(quantity->low, quantity->high) > 1
                               : i->amount != "1";
        std::string_view word = plural ? unit->plural : unit->singular;
        amount = amount.empty() ? std::string(word)
                                : amount + " " + std::string(word);
      }
      // An ingredient without a known unit counts as not metric and goes to the imperial column.
      addAmount(line, std::move(amount), unit && unit->metric);
      line.section = sections.forIngredient();
      draft.ingredients.push_back(std::move(line));
    } else {
      // The remaining alternative of the variant. std::get throws if a new kind of item is added
      // without a branch above.
      const auto& paragraph = std::get<MealMasterParagraph>(item);
      draft.steps.push_back({paragraph.text, sections.forStep()});
    }
  }
  return draft;
}

RecipeDraft draftOf(const CooklangRecipe& recipe, std::string_view fileName) {
  RecipeDraft draft;
  draft.source =
      metadataValue(recipe, {"source", "source.url", "source.name", "url"});
  if (draft.source.empty()) draft.source = baseName(fileName);
  draft.title = recipe.title.empty() ? "Untitled recipe" : recipe.title;
  std::vector<std::string> all;
  // The order of the keys matters: it sets the order of the keywords and, among the codes that
  // exclude each other, which one is met first.
  for (std::string_view key : {"tags", "category", "course", "diet", "cuisine"})
    for (std::string& item : metadataList(recipe, key))
      all.push_back(std::move(item));
  Categories categories = categoriesOf(all);
  draft.codes = categories.codes;
  draft.keywords = categories.keywords;
  draft.yieldImperial =
      servingsText(metadataValue(recipe, {"servings", "serves", "yield"}));
  draft.date = dateOf(metadataValue(recipe, {"date"}));
  std::string description =
      metadataValue(recipe, {"description", "introduction"});
  if (!description.empty()) draft.introduction.push_back(description);
  for (std::string& author : metadataList(recipe, "author"))
    draft.contributor.push_back(std::move(author));
  // Unlike the headings of MealMaster, a Cooklang section covers both the ingredients and the
  // steps after it, until the next section.
  std::string section;
  for (const CooklangBlock& block : recipe.blocks) {
    if (const auto* s = std::get_if<CooklangSection>(&block)) {
      section = s->name;
    } else if (const auto* note = std::get_if<CooklangNote>(&block)) {
      if (!note->text.empty()) draft.notes.push_back(note->text);
    } else {
      const auto& step = std::get<CooklangStep>(block);
      std::string text;
      // Rebuilds the step as readable text while collecting its ingredients: "Add
      // @butter{50%g}(soft) now" gives the text "Add butter now" and an ingredient "butter" with
      // the amount "50 g" and the note "soft". An ingredient mentioned twice gives two lines.
      for (const CooklangItem& item : step.items) {
        if (const auto* t = std::get_if<CooklangText>(&item)) {
          text += t->value;
        } else if (const auto* i = std::get_if<CooklangIngredient>(&item)) {
          text += i->name;
          RecipeDraft::Item line;
          line.name = i->name;
          line.note = i->preparation;
          addAmount(line, quantityText(i->quantity, i->units),
                    isMetricUnitWord(i->units));
          line.section = section;
          draft.ingredients.push_back(std::move(line));
        } else if (const auto* c = std::get_if<CooklangCookware>(&item)) {
          text += c->name;
        } else if (const auto* m = std::get_if<CooklangTimer>(&item)) {
          // A timer reads as its duration, "10 minutes"; its name stands in only when it has no
          // quantity.
          text += m->quantity.empty() ? m->name
                                      : quantityText(m->quantity, m->units);
        }
      }
      draft.steps.push_back({text, section});
    }
  }
  return draft;
}

RecipeDraft draftOf(const JsonLdRecipe& recipe, std::string_view fileName) {
  RecipeDraft draft;
  // The site as the source, short enough for the recipe's header row; the
  // whole address in the notes, to find the page again.
  draft.source = hostOf(recipe.url);
  if (draft.source.empty()) draft.source = baseName(fileName);
  if (!recipe.url.empty()) draft.notes.push_back("From " + recipe.url);
  draft.title = recipe.name.empty() ? "Untitled recipe" : recipe.name;
  // Categories come before keywords and cuisines, so they have first claim on a code that excludes
  // others.
  std::vector<std::string> all = recipe.categories;
  all.insert(all.end(), recipe.keywords.begin(), recipe.keywords.end());
  all.insert(all.end(), recipe.cuisines.begin(), recipe.cuisines.end());
  Categories categories = categoriesOf(all);
  draft.codes = categories.codes;
  draft.keywords = categories.keywords;
  // The most telling yield: one with words ("4 servings") over a bare
  // number.
  std::string yield;
  for (const std::string& y : recipe.yields)
    if (std::any_of(y.begin(), y.end(), [](char c) {
          // Setting bit 0x20 folds capitals onto small letters, so one range test covers both.
          // Bytes outside ASCII do not count as letters.
          return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        })) {
      yield = y;
      break;
    }
  // Reached with an empty yield only when no entry has a letter: the yields "4" and "4 servings"
  // give "4 servings", a lone "4" gives "serves 4".
  if (yield.empty() && !recipe.yields.empty())
    yield = servingsText(recipe.yields[0]);
  draft.yieldImperial = yield;
  draft.date = dateOf(recipe.datePublished);
  if (!recipe.description.empty())
    draft.introduction.push_back(recipe.description);
  draft.contributor = recipe.authors;
  for (const std::string& text : recipe.ingredients) {
    // The amount comes off first, so that the length test in nameAndNote measures the name alone:
    // "1 1/2 cups flour, sifted" ends as the amount "1 1/2 cups", the name "flour" and the note
    // "sifted".
    SplitIngredient split = splitIngredient(text);
    RecipeDraft::Item line;
    std::tie(line.name, line.note) = nameAndNote(split.name);
    addAmount(line, split.amount, split.metric);
    draft.ingredients.push_back(std::move(line));
  }
  std::string section;
  for (const JsonLdInstruction& step : recipe.instructions) {
    // A heading gives no step of its own; it names the section of the steps that follow.
    if (step.heading)
      section = step.text;
    else
      draft.steps.push_back({step.text, section});
  }
  return draft;
}

namespace {

// Keywords on as many .KY lines as keep each line within the reader's
// limit (a page may give dozens).
void splitKeywordLines(Recipe& recipe) {
  constexpr size_t MaxLine = 180;  // bytes, so cells too, line end left out
  // Goes by index because the insert below may move the body's elements, which would leave
  // iterators and the line pointer dangling.
  for (size_t k = 0; k < recipe.body.size(); ++k) {
    auto* line = std::get_if<KeywordLine>(&recipe.body[k]);
    if (!line) continue;
    std::vector<KeywordLine> lines(1);
    // The three bytes of ".KY"; each keyword then adds its own length and one byte before it.
    size_t length = 3;
    for (std::string keyword : line->keywords) {
      if (keyword.size() > MaxLine - 4) {
        // At most 176 bytes, since 3 + 1 + 176 just fills a line of 180. The loop steps back while
        // the first byte left out is a UTF-8 continuation byte, so that no character is split.
        size_t cut = MaxLine - 4;
        while (cut > 0 &&
               (static_cast<unsigned char>(keyword[cut]) & 0xC0) == 0x80)
          --cut;
        keyword.resize(cut);
      }
      if (length + 1 + keyword.size() > MaxLine) {
        lines.emplace_back();
        length = 3;
      }
      length += 1 + keyword.size();
      lines.back().keywords.push_back(std::move(keyword));
    }
    if (lines.size() == 1) continue;
    recipe.body[k] = std::move(lines[0]);
    recipe.body.insert(recipe.body.begin() + std::ptrdiff_t(k) + 1,
                       std::make_move_iterator(lines.begin() + 1),
                       std::make_move_iterator(lines.end()));
    // Steps over the lines just inserted, which are already within the limit.
    k += lines.size() - 1;
  }
}

}  // namespace

void CollectionWriter::add(RecipeDraft draft) {
  std::string base = unixNameFor(draft.title);
  if (base.empty()) base = "recipe";
  std::string name = base;
  // Each try starts again from base, so suffixes do not pile up as "-2-3". With "chocolate-chips"
  // taken, the next is cut to 13 characters and becomes "chocolate-chi-2", again 15 long.
  for (size_t n = 2; names_.count(name) > 0; ++n) {
    std::string suffix = "-" + std::to_string(n);
    // The min keeps the unsigned subtraction from wrapping. A hyphen left at the cut is then
    // removed, so "strawberries-ab" gives "strawberries-2" and not a double hyphen.
    name =
        base.substr(0, MaxNameLength - std::min(MaxNameLength, suffix.size()));
    while (!name.empty() && name.back() == '-') name.pop_back();
    name += suffix;
  }
  names_.insert(name);
  draft.name = name;
  WriteOptions options;
  options.encoding = TextEncoding::Utf8;
  options.lineEnd = LineEnd::CrLf;
  Recipe recipe = buildRecipe(draft);
  // Has to run between building and writing: the keyword lines exist only in the built recipe.
  splitKeywordLines(recipe);
  out_ << writeRecipe(recipe, options);
  ++count_;
}

ConversionResult convertToCollection(const std::string& path,
                                     std::ostream& out) {
  ConversionResult result;
  SourceFiles files = findSourceFiles(path);
  if (files.files.empty()) {
    result.error = files.error;
    return result;
  }
  CollectionWriter writer(out);
  for (const SourceFile& file : files.files) {
    // Compared with the count after reading, this tells whether the file gave any recipe.
    const size_t before = writer.count();
    const std::string name = baseName(file.path);
    // Where the recipe just written comes from.
    auto place = [&](size_t line) {
      // Keeps the full path, while the drafts get only the file's base name. A line of 0 is
      // recorded as 1.
      result.places.push_back({file.path, line == 0 ? 1 : line});
    };
    auto warn = [&](const ReadWarning& w) {
      result.warnings.push_back(file.path + ":" + std::to_string(w.line) +
                                ": " + w.message);
    };
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
      // A file that cannot be opened costs a warning; the others are still converted.
      result.warnings.push_back(file.path + ": " + std::strerror(errno));
      continue;
    }
    if (file.format == RecipeFormat::MealMaster) {
      MealMasterReader reader;
      std::string block(ReadBlock, '\0');
      // A recipe may run across blocks, so the same reader takes them all. The last read is
      // usually short; the one after it gets nothing and ends the loop.
      for (;;) {
        in.read(block.data(), std::streamsize(block.size()));
        size_t got = size_t(in.gcount());
        if (got == 0) break;
        reader.take(std::string_view(block).substr(0, got));
        for (const MealMasterRecipe& r : reader.takeRecipes()) {
          writer.add(draftOf(r, name));
          place(r.line);
        }
      }
      // Tells the reader that no more text comes, so recipes are taken once more: the last one may
      // be complete only now.
      reader.finish();
      for (const MealMasterRecipe& r : reader.takeRecipes()) {
        writer.add(draftOf(r, name));
        place(r.line);
      }
      for (const ReadWarning& w : reader.takeWarnings()) warn(w);
    } else if (file.format == RecipeFormat::Cooklang) {
      // One byte over the limit is enough to tell a file that is too large from one of exactly the
      // allowed size, without reading the rest.
      std::string bytes = readUpTo(in, MaxCooklangBytes + 1);
      if (bytes.size() > MaxCooklangBytes) {
        warn({1, "a Cooklang file larger than " +
                     std::to_string(MaxCooklangBytes >> 20) +
                     " MiB: passed over"});
        continue;
      }
      CooklangRecipe recipe = readCooklang(bytes, file.path);
      for (const ReadWarning& w : recipe.warnings) warn(w);
      writer.add(draftOf(recipe, name));
      place(1);
    } else {
      JsonLdPage page = readJsonLd(in);
      for (const JsonLdRecipe& r : page.recipes) {
        writer.add(draftOf(r, name));
        place(r.line);
      }
      for (const ReadWarning& w : page.warnings) warn(w);
    }
    // A format is listed only once a file of it has given a recipe.
    if (writer.count() > before &&
        std::find(result.formats.begin(), result.formats.end(), file.format) ==
            result.formats.end())
      result.formats.push_back(file.format);
  }
  result.recipes = writer.count();
  if (result.recipes == 0) {
    // True when the path names the file itself, as opposed to a folder that happens to hold just
    // one.
    bool one = files.files.size() == 1 && files.files[0].path == path;
    result.error =
        path + (one ? ": holds no schema.org recipe in JSON-LD"
                    : ": none of its files holds a recipe in a known format "
                      "(MealMaster, Cooklang, a web page or JSON with "
                      "schema.org recipes)");
  }
  return result;
}

ConvertedCollection convertToCollection(const std::string& path) {
  std::ostringstream out;
  ConvertedCollection converted;
  converted.result = convertToCollection(path, out);
  // Calling str() on an rvalue lets a C++20 library hand over the stream's buffer instead of
  // copying it; out is not used afterwards.
  converted.text = std::move(out).str();
  return converted;
}
