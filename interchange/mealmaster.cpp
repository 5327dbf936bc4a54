/*
 * Finds Meal-Master recipes in a stream of bytes and turns each into a title, categories, a yield
 * and a body of headings, ingredients and paragraphs. MealMasterReader cuts the incoming chunks
 * into lines and gathers those between a header line and an end line, the next header or the end
 * of input. A gathered recipe is converted to UTF-8 and handed to RecipeParser, which reads the
 * leading fields and sorts the other lines by their column layout. Chunks may break anywhere, so
 * an unfinished line is carried from one call of take to the next, and finish must follow the last
 * call.
 */
#include "interchange/mealmaster.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "collection/utf8_cells.h"

namespace {

// Codes are matched exactly, case included: "t" is a teaspoon and "T" a tablespoon. The flag is
// true on the metric rows.
constexpr MealMasterUnit Units[] = {
    {"x", "per serving", "per serving", false},
    {"sm", "small", "small", false},
    {"md", "medium", "medium", false},
    {"lg", "large", "large", false},
    {"cn", "can", "cans", false},
    {"pk", "package", "packages", false},
    {"pn", "pinch", "pinches", false},
    {"dr", "drop", "drops", false},
    {"ds", "dash", "dashes", false},
    {"ct", "carton", "cartons", false},
    {"bn", "bunch", "bunches", false},
    {"sl", "slice", "slices", false},
    {"ea", "each", "each", false},
    {"t", "teaspoon", "teaspoons", false},
    {"ts", "teaspoon", "teaspoons", false},
    {"T", "tablespoon", "tablespoons", false},
    {"tb", "tablespoon", "tablespoons", false},
    {"fl", "fluid ounce", "fluid ounces", false},
    {"c", "cup", "cups", false},
    {"pt", "pint", "pints", false},
    {"qt", "quart", "quarts", false},
    {"ga", "gallon", "gallons", false},
    {"oz", "ounce", "ounces", false},
    {"lb", "pound", "pounds", false},
    {"ml", "millilitre", "millilitres", true},
    {"cb", "cubic centimetre", "cubic centimetres", true},
    {"cl", "centilitre", "centilitres", true},
    {"dl", "decilitre", "decilitres", true},
    {"l", "litre", "litres", true},
    {"mg", "milligram", "milligrams", true},
    {"cg", "centigram", "centigrams", true},
    {"dg", "decigram", "decigrams", true},
    {"g", "gram", "grams", true},
    {"kg", "kilogram", "kilograms", true},
};

// Column positions of an ingredient: amount, unit and text, from the start
// of its column.
constexpr size_t UnitColumn = 8;
// In "      1 c  flour" the amount fills columns 0 to 6, the unit columns 8 and 9, and the text
// starts at 11. Columns 7 and 10 are the blanks between them.
constexpr size_t TextColumn = 11;
constexpr size_t AmountWidth = 7;
constexpr size_t RightColumn = 41;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number, a decimal, a fraction or a whole number and a fraction.
bool isNumber(std::string_view s) {
  // Moves i past a run of digits and tells whether there was at least one, so "1." and "1/" fail
  // for want of digits after the sign.
  auto digits = [&](size_t& i) {
    size_t from = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i > from;
  };
  size_t i = 0;
  if (s.empty()) return false;
  if (s[0] == '.') {
    ++i;
    return digits(i) && i == s.size();
  }
  if (!digits(i)) return false;
  if (i == s.size()) return true;
  if (s[i] == '.') {
    ++i;
    return digits(i) && i == s.size();
  }
  if (s[i] == '/') {
    ++i;
    return digits(i) && i == s.size();
  }
  // What is left is the mixed form, such as "1 1/2", with exactly one blank. A plain "1 2" fails
  // because the slash is required.
  if (s[i] != ' ') return false;
  ++i;
  if (!digits(i) || i == s.size() || s[i] != '/') return false;
  ++i;
  return digits(i) && i == s.size();
}

// The columns of a line: the byte offset of each character, worked out
// only for a line that is not ASCII throughout.
class Columns {
 public:
  // For an ASCII line starts_ stays empty, which tells the other methods that column and byte
  // offset are the same. Only a view is kept, so the line must outlive this object.
  explicit Columns(std::string_view line) : line_(line) {
    if (std::all_of(line.begin(), line.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x80;
        }))
      return;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    for (size_t i = 0; i < line.size();) {
      starts_.push_back(i);
      char32_t c;
      size_t n = p[i] < 0x80 ? 1 : decodeUtf8(p + i, line.size() - i, c);
      // A byte that does not decode counts as one column, which also keeps the loop moving.
      i += n == 0 ? 1 : n;
    }
  }
  size_t count() const {
    return starts_.empty() ? line_.size() : starts_.size();
  }
  // The text of columns [from, to), cut to the line.
  std::string_view range(size_t from, size_t to) const {
    to = std::min(to, count());
    if (from >= to) return {};
    return line_.substr(offset(from), offset(to) - offset(from));
  }
  // Columns past the end count as blank, so a short line does not fail the separator checks in
  // pieceAt.
  bool blankAt(size_t column) const {
    return column >= count() || line_[offset(column)] == ' ';
  }

 private:
  size_t offset(size_t column) const {
    if (starts_.empty()) return column;
    // The column just past the last character maps to the end of the line, which range needs when
    // it reaches that far.
    return column < starts_.size() ? starts_[column] : line_.size();
  }
  std::string_view line_;
  std::vector<size_t> starts_;
};

// One ingredient column of a line.
struct Piece {
  std::string amount;
  std::string unit;
  std::string text;
  // A continuation carries on the text of the ingredient before it; flushBlock drops the dash and
  // joins the two.
  bool continuation() const {
    return amount.empty() && unit.empty() && !text.empty() && text[0] == '-';
  }
};

// The ingredient in columns [start, end) of a line, when they hold one.
std::optional<Piece> pieceAt(const Columns& columns, size_t start, size_t end) {
  // The separator columns are the first test that keeps prose out: "Mix the flour" has a blank in
  // column 7 but an "o" in column 10, so it is no ingredient.
  if (!columns.blankAt(start + AmountWidth) ||
      !columns.blankAt(start + TextColumn - 1))
    return std::nullopt;
  Piece piece;
  piece.amount = normalizeBlanks(columns.range(start, start + AmountWidth));
  piece.unit = std::string(
      trimBlanks(columns.range(start + UnitColumn, start + TextColumn - 1)));
  piece.text = normalizeBlanks(columns.range(start + TextColumn, end));
  if (piece.text.empty()) return std::nullopt;
  // Amount and unit may be missing, but if present they must be a number or range and a known
  // code. This turns away prose that happens to have blanks in the right places.
  if (!piece.amount.empty() && !isMealMasterAmount(piece.amount))
    return std::nullopt;
  if (!piece.unit.empty() && !findMealMasterUnit(piece.unit))
    return std::nullopt;
  return piece;
}

// One line of ingredients: a piece in the left column, in the right column
// or in both.
struct Row {
  std::optional<Piece> left;
  std::optional<Piece> right;
};

std::optional<Row> ingredientRow(std::string_view line) {
  Columns columns(line);
  Row row;
  // The right column is tried first because its result decides where the left one ends. If it
  // holds no ingredient, the left piece runs to the end of the line, so a long text that crosses
  // column 41 stays whole.
  if (columns.count() > RightColumn && columns.blankAt(RightColumn - 1))
    row.right = pieceAt(columns, RightColumn, columns.count());
  size_t leftEnd = row.right ? RightColumn : columns.count();
  // An empty left half is fine beside a right piece, but a left half with text that is no
  // ingredient refuses the whole line, even if the right half was good.
  if (!trimBlanks(columns.range(0, leftEnd)).empty()) {
    row.left = pieceAt(columns, 0, leftEnd);
    if (!row.left) return std::nullopt;
  }
  if (!row.left && !row.right) return std::nullopt;
  return row;
}

// Where the line that starts at `from` ends (its LF or CR), or npos.  Two
// searches for one byte each run far faster than one for either byte.
size_t lineEndIn(std::string_view bytes, size_t from) {
  const char* start = bytes.data() + from;
  size_t rest = bytes.size() - from;
  const void* lf = std::memchr(start, '\n', rest);
  size_t upTo = lf ? size_t(static_cast<const char*>(lf) - start) : rest;
  // Only the bytes before the LF are searched, so a CR found here comes first. For "ab\r\ncd" the
  // LF is at 3 and the CR at 2, and 2 is returned; the caller steps over the LF.
  const void* cr = std::memchr(start, '\r', upTo);
  if (cr) return from + size_t(static_cast<const char*>(cr) - start);
  return lf ? from + upTo : std::string_view::npos;
}

// Whether a line holds nothing but white space (a line of code page 437's
// no-break spaces, 0xFF, among it).
bool isBlankLine(std::string_view line) {
  std::string_view t = trimBlanks(line);
  if (t.empty()) return true;
  // Text that is ASCII throughout and not empty after trimming is settled here; only other lines
  // pay for normalizeBlanks.
  if (std::all_of(t.begin(), t.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return false;
  return normalizeBlanks(t).empty();
}

// An end line is five or more of one character, all "M" or all "-". "MMMMM-----SAUCE-----" mixes
// them and is left for sectionName.
bool isEndLine(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 5 || (line[0] != 'M' && line[0] != '-')) return false;
  return std::all_of(line.begin(), line.end(),
                     [&](char c) { return c == line[0]; });
}

// The name of a section line ("MMMMM-----NAME-----", "-----NAME-----"), or
// nothing.
std::optional<std::string> sectionName(std::string_view line) {
  std::string_view rest;
  if (line.substr(0, 5) == "MMMMM")
    rest = line.substr(5);
  else if (line.substr(0, 5) == "-----")
    rest = line;
  else
    return std::nullopt;
  // Only the dashes at the ends go, so a hyphen inside a name stays. A line with nothing between
  // its dashes is no heading.
  rest = trimBlanks(rest);
  while (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '-') rest.remove_suffix(1);
  std::string name = normalizeBlanks(rest);
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<std::string> splitCategories(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  // The test is <= so that the piece after the last comma is also handled. Without a further
  // comma, from becomes size + 1 and ends the loop. Empty pieces are dropped: "Main, ,Soup" gives
  // two categories.
  while (from <= text.size()) {
    size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    std::string category = normalizeBlanks(text.substr(from, comma - from));
    if (!category.empty()) out.push_back(std::move(category));
    from = comma + 1;
  }
  return out;
}

// Reads the lines of one recipe after its header line.
class RecipeParser {
 public:
  explicit RecipeParser(MealMasterRecipe& recipe) : recipe_(recipe) {}

  // The fields may come in any order with blank lines between them, and a repeated one replaces
  // the earlier value. The first other line ends them, and since i is not advanced past it, it
  // becomes the first line of the body.
  void parse(const std::vector<std::string>& lines) {
    size_t i = 0;
    for (; i < lines.size(); ++i) {
      std::string_view t = trimBlanks(lines[i]);
      if (t.empty()) continue;
      if (startsWithNoCase(t, "Title:")) {
        recipe_.title = normalizeBlanks(t.substr(6));
      } else if (startsWithNoCase(t, "Categories:")) {
        recipe_.categories = splitCategories(t.substr(11));
      } else if (startsWithNoCase(t, "Servings:")) {
        recipe_.yield = normalizeBlanks(t.substr(9));
        recipe_.servings = true;
      } else if (startsWithNoCase(t, "Yield:")) {
        recipe_.yield = normalizeBlanks(t.substr(6));
        recipe_.servings = false;
      } else {
        break;
      }
    }
    for (; i < lines.size(); ++i) bodyLine(lines[i]);
    flushBlock();
    flushParagraph();
  }

 private:
  void bodyLine(std::string_view line) {
    // Section lines are tested first, in ingredients and in text alike, as a heading is the only
    // way back from text to ingredients. What was gathered is flushed before the heading is added,
    // to keep the body in order.
    if (auto name = sectionName(line)) {
      flushBlock();
      flushParagraph();
      recipe_.body.push_back(MealMasterHeading{std::move(*name)});
      inIngredients_ = true;
      return;
    }
    // A line of Unicode blanks (code page 437 has one at 0xFF) is blank.
    std::string_view t =
        isBlankLine(line) ? std::string_view() : trimBlanks(line);
    if (inIngredients_) {
      if (t.empty()) {
        // A blank line ends the block but not the ingredients: the next rows form a new block,
        // with its own left and right columns.
        flushBlock();
        return;
      }
      // The untrimmed line is passed, since trimming would shift its columns.
      if (auto row = ingredientRow(line); row && !strayContinuation(*row)) {
        block_.push_back(std::move(*row));
        return;
      }
      // The first line that is no ingredient row switches to text and falls through, so it is
      // itself part of the first paragraph. Later lines are text until the next section, even if
      // they look like ingredients.
      flushBlock();
      inIngredients_ = false;
    }
    if (t.empty()) {
      flushParagraph();
      return;
    }
    // A leading colon starts a new paragraph. Alone on its line, it only ends the current one.
    if (t[0] == ':') {
      flushParagraph();
      t = trimBlanks(t.substr(1));
      if (t.empty()) return;
    }
    if (!paragraph_.empty()) paragraph_ += ' ';
    paragraph_ += t;
  }

  bool lastIsIngredient() const {
    return !recipe_.body.empty() &&
           std::holds_alternative<MealMasterIngredient>(recipe_.body.back());
  }

  // A row of continuations only, with no ingredient before it to continue:
  // text, such as a signature "-John Doe-".
  bool strayContinuation(const Row& row) const {
    // Once a block has a row or the body ends in an ingredient, a continuation has something to
    // attach to. Right after a heading neither holds.
    if (!block_.empty() || lastIsIngredient()) return false;
    return (!row.left || row.left->continuation()) &&
           (!row.right || row.right->continuation());
  }

  // Reads the block down the left column and then down the right. Rows "A C" and "B D" give A, B,
  // C, D, so a continuation at the top of the right column belongs to the last ingredient of the
  // left. The pointers refer into block_, which must not change before the clear at the end.
  void flushBlock() {
    std::vector<const Piece*> order;
    for (const Row& row : block_)
      if (row.left) order.push_back(&*row.left);
    for (const Row& row : block_)
      if (row.right) order.push_back(&*row.right);
    for (const Piece* piece : order) {
      // "onions," followed by "-chopped" becomes "onions, chopped". With no ingredient before it,
      // a continuation is stored as an ingredient of its own, dash included.
      if (piece->continuation() && lastIsIngredient()) {
        auto& last = std::get<MealMasterIngredient>(recipe_.body.back());
        std::string_view more =
            trimBlanks(std::string_view(piece->text).substr(1));
        if (!more.empty()) {
          if (!last.text.empty()) last.text += ' ';
          last.text += more;
        }
        continue;
      }
      MealMasterIngredient ingredient;
      ingredient.amount = piece->amount;
      ingredient.unit = piece->unit;
      // No code in the table is empty, so an ingredient without a unit finds nothing here and its
      // unitName is left as it was.
      if (const MealMasterUnit* unit = findMealMasterUnit(piece->unit))
        ingredient.unitName = std::string(unit->singular);
      ingredient.text = piece->text;
      recipe_.body.push_back(std::move(ingredient));
    }
    block_.clear();
  }

  void flushParagraph() {
    if (paragraph_.empty()) return;
    // A ":" line may hold no more than Unicode blanks.
    std::string text = normalizeBlanks(paragraph_);
    paragraph_.clear();
    if (!text.empty())
      recipe_.body.push_back(MealMasterParagraph{std::move(text)});
  }

  MealMasterRecipe& recipe_;
  bool inIngredients_ = true;
  // At most one of block_ and paragraph_ holds anything at a time, because each change between
  // ingredients and text flushes the one being left.
  std::vector<Row> block_;
  std::string paragraph_;
};

}  // namespace

// The pointer refers to the constant table and stays valid; an unknown code gives null.
const MealMasterUnit* findMealMasterUnit(std::string_view code) {
  for (const MealMasterUnit& unit : Units)
    if (unit.code == code) return &unit;
  return nullptr;
}

bool isMealMasterAmount(std::string_view text) {
  text = trimBlanks(text);
  // Splits a range at its first dash: "1-2" and "1 - 2" pass, while "1-2-3" fails because "2-3" is
  // no number.
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) return isNumber(text);
  return isNumber(trimBlanks(text.substr(0, dash))) &&
         isNumber(trimBlanks(text.substr(dash + 1)));
}

bool isMealMasterHeader(std::string_view line) {
  return (line.substr(0, 5) == "MMMMM" || line.substr(0, 5) == "-----") &&
         findNoCase(line, "meal-master") != std::string_view::npos;
}

void MealMasterReader::take(std::string_view bytes) {
  size_t from = 0;
  // The last call ended in a CR, so an LF at the start of this one belongs to the same line break
  // and must not count as an empty line.
  if (lastWasCr_ && !bytes.empty() && bytes[0] == '\n') from = 1;
  lastWasCr_ = false;
  while (from < bytes.size()) {
    size_t end = lineEndIn(bytes, from);
    std::string_view part = bytes.substr(
        from, (end == std::string_view::npos ? bytes.size() : end) - from);
    if (!pendingCut_) {
      // pending_ never grows past MaxLineBytes, so the subtraction cannot wrap. After a cut the
      // rest of the line is skipped up to its end.
      size_t room = MaxLineBytes - pending_.size();
      if (part.size() > room) {
        part = part.substr(0, room);
        pendingCut_ = true;
      }
      pending_ += part;
    }
    if (end == std::string_view::npos) break;
    // Set before takeLine, which may complete the recipe and report the flag.
    if (inRecipe_ && pendingCut_) lineCut_ = true;
    takeLine(pending_);
    pending_.clear();
    pendingCut_ = false;
    from = end + 1;
    if (bytes[end] == '\r') {
      if (from < bytes.size() && bytes[from] == '\n')
        ++from;
      else if (from == bytes.size())
        lastWasCr_ = true;
    }
  }
}

// Takes a last line that had no line break, then closes a recipe still open. If that line was an
// end line, the recipe is already complete and no warning about a missing one is given.
void MealMasterReader::finish() {
  if (!pending_.empty() || pendingCut_) {
    if (inRecipe_ && pendingCut_) lineCut_ = true;
    takeLine(pending_);
    pending_.clear();
    pendingCut_ = false;
  }
  if (inRecipe_) completeRecipe(false);
}

void MealMasterReader::takeLine(std::string_view line) {
  // Lines outside recipes count too, so the numbers in recipes and warnings are those of the whole
  // input.
  ++lineNumber_;
  if (isMealMasterHeader(line)) {
    // A new header also closes the recipe before it, without a warning about its missing end line.
    if (inRecipe_) completeRecipe(true);
    inRecipe_ = true;
    recipeLine_ = lineNumber_;
    recipeBytes_ = 0;
    recipeCut_ = false;
    lineCut_ = false;
    return;
  }
  if (!inRecipe_) return;
  if (isEndLine(line)) {
    completeRecipe(true);
    return;
  }
  // This comes after the header and end line tests, so a recipe that was cut still ends in the
  // right place.
  if (recipeCut_) return;
  if (recipeBytes_ + line.size() > MaxRecipeBytes) {
    recipeCut_ = true;
    return;
  }
  // The extra byte stands for the line break.
  recipeBytes_ += line.size() + 1;
  lines_.emplace_back(line);
}

void MealMasterReader::completeRecipe(bool endLineSeen) {
  inRecipe_ = false;
  EncodingGuess guess;
  // The guess is made over all lines before one is converted, so the whole recipe is read in a
  // single encoding. Conversion must come before parsing, because Columns counts UTF-8 characters.
  for (const std::string& line : lines_) guess.take(line);
  const ByteEncoding encoding = guess.result();
  for (std::string& line : lines_) {
    // Most lines are printable ASCII and stay as they are.
    if (std::any_of(line.begin(), line.end(), [](char c) {
          auto b = static_cast<unsigned char>(c);
          return b < 0x20 || b >= 0x7F;
        }))
      line = withoutControls(toUtf8(line, encoding));
  }
  // Leaves lines_ empty for the next recipe.
  std::vector<std::string> lines = std::exchange(lines_, {});

  MealMasterRecipe recipe;
  recipe.line = recipeLine_;
  RecipeParser(recipe).parse(lines);
  std::string name =
      recipe.title.empty() ? "a recipe" : "\"" + recipe.title + "\"";
  if (recipe.title.empty())
    warnings_.push_back({recipeLine_, "a recipe without a title"});
  // A cut recipe gets only the warning about its length, even if its end line is missing too.
  if (recipeCut_)
    warnings_.push_back({recipeLine_, name + " is longer than " +
                                          std::to_string(MaxRecipeBytes >> 20) +
                                          " MiB: read only up to there"});
  else if (!endLineSeen)
    warnings_.push_back(
        {recipeLine_, name + " has no end line: read to the end of the file"});
  if (lineCut_)
    warnings_.push_back({recipeLine_, name + " has a line longer than " +
                                          std::to_string(MaxLineBytes >> 10) +
                                          " KiB: cut there"});
  recipes_.push_back(std::move(recipe));
}

// Hands over the recipes completed so far and leaves the list empty, so it can be called between
// chunks without returning a recipe twice.
std::vector<MealMasterRecipe> MealMasterReader::takeRecipes() {
  return std::exchange(recipes_, {});
}

std::vector<ReadWarning> MealMasterReader::takeWarnings() {
  return std::exchange(warnings_, {});
}

MealMasterFile readMealMaster(std::string_view bytes) {
  MealMasterReader reader;
  reader.take(bytes);
  reader.finish();
  return {reader.takeRecipes(), reader.takeWarnings()};
}
