// The builder lays a draft out in the usual order of the collection's
// recipes.  Text is tidied as the layout would show it anyway (runs of
// white space one blank, none at the ends), so that what it builds reads
// back from the file as built.
#include "recipe/recipe_builder.h"

#include <string_view>

namespace {

// Turns a draft of plain strings into a Recipe by appending items to its body in one fixed order,
// which is also the order of the rows. buildRecipe drives the work: draft strings pass through
// tidy, longer texts are cut by paragraphs and wrapped by flowLines, and addParagraphs and
// addSection append the blocks and headings. The order of the appends carries meaning, since a
// text line belongs to the item before it when that is an ingredient or a step. unixNameFor stands
// apart and supplies the short name when the draft has none.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v';
}

// White space runs one blank, none at the ends.
std::string tidy(std::string_view text) {
  // A blank is added only after a character that is not one, so leading blanks vanish and at most
  // one is left at the end to remove: " a \t b " becomes "a b".
  std::string out;
  for (char c : text) {
    if (isSpace(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The paragraphs of a text (apart by an empty line), each as its lines.
std::vector<std::vector<std::string>> paragraphs(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  // Starts true so that the first line with text opens a paragraph; out.back() is therefore never
  // called on an empty list.
  bool gap = true;
  size_t from = 0;
  // The bound includes text.size(), so a last line without a line feed is taken too; from then
  // becomes size + 1 and the loop ends. An empty text gives no paragraphs.
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = tidy(text.substr(from, end - from));
    // A line of blanks alone counts as empty, and several in a row make one gap: "a\nb\n\n\nc"
    // gives {a, b} and {c}.
    if (line.empty()) {
      gap = true;
    } else {
      if (gap) out.emplace_back();
      out.back().push_back(line);
      gap = false;
    }
    from = end + 1;
  }
  return out;
}

std::vector<FlowLine> flowLines(const std::vector<std::string>& lines) {
  std::vector<FlowLine> out;
  for (const std::string& line : lines) out.emplace_back(RichText(line));
  return out;
}

// Text blocks for paragraphs, a .PP between two.
void addParagraphs(std::vector<RecipeItem>& body,
                   const std::vector<std::vector<std::string>>& paras) {
  for (size_t k = 0; k < paras.size(); ++k) {
    // Without a macro between them, the reader would join the two blocks into one when the file is
    // read back.
    if (k > 0) body.emplace_back(LayoutControl{ControlKind::Paragraph, {}});
    body.emplace_back(TextBlock{flowLines(paras[k])});
  }
}

// Adds a heading only when the section changes; current holds the last one added. An empty section
// leaves current alone, so A, "", A gives one heading, while A, B, A gives three.
void addSection(std::vector<RecipeItem>& body, std::string& current,
                const std::string& section) {
  const std::string text = tidy(section);
  if (text.empty() || text == current) return;
  current = text;
  body.emplace_back(SectionHeading{RichText(text), {}});
}

// Accented Latin letters and the ligatures as ASCII, for UNIX names.
std::string_view asciiOf(char32_t c) {
  // The views point at literals in a static table, so the result stays valid after the return. An
  // empty result means that the character has no ASCII form here.
  static constexpr struct {
    std::u32string_view letters;
    std::string_view ascii;
  } Folds[] = {
      {U"àáâãäåÀÁÂÃÄÅ", "a"}, {U"çÇ", "c"},  {U"èéêëÈÉÊË", "e"},
      {U"ìíîïÌÍÎÏ", "i"},     {U"ñÑ", "n"},  {U"òóôõöøÒÓÔÕÖØ", "o"},
      {U"ùúûüÙÚÛÜ", "u"},     {U"ýÿÝ", "y"}, {U"ß", "ss"},
      {U"æÆ", "ae"},          {U"œŒ", "oe"}, {U"łŁ", "l"},
  };
  for (const auto& fold : Folds)
    if (fold.letters.find(c) != std::u32string_view::npos) return fold.ascii;
  return "";
}

}  // namespace

std::string unixNameFor(const std::string& title) {
  std::string name;
  // Drops a hyphen at the start or after another one, so that a run of punctuation and blanks
  // leaves a single hyphen.
  auto put = [&name](char c) {
    if (c == '-' && (name.empty() || name.back() == '-')) return;
    name += c;
  };
  // Read as unsigned, since bytes from 0x80 up would be negative where char is signed and the
  // range tests would miss them.
  const auto* p = reinterpret_cast<const unsigned char*>(title.data());
  for (size_t i = 0; i < title.size();) {
    char32_t c = p[i];
    size_t n = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < title.size()) {
      // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is é and folds to "e".
      c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      n = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < title.size()) {
      c = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xF0) {
      // A four-byte character is stepped over whole, without passing the end of the title, and its
      // c of 0 ends up as a hyphen.
      n = std::min<size_t>(4, title.size() - i);
      c = 0;
    }
    i += n;
    if (c >= 'A' && c <= 'Z') {
      put(char(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      put(char(c));
    } else if (!asciiOf(c).empty()) {
      for (char a : asciiOf(c)) put(a);
    } else if (c != '\'' && c != U'\u2019') {
      // Apostrophes, straight or curly, leave nothing behind, so "Grandma's pie" becomes
      // "grandmas-pie".
      put('-');
    }
  }
  // The name is pure ASCII by now, so the cut cannot split a character. It can leave a hyphen
  // last, hence the trim after it: "Chicken noodle soup" is cut to "chicken-noodle-" and ends as
  // "chicken-noodle".
  if (name.size() > 15) name.resize(15);
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name;
}

Recipe buildRecipe(const RecipeDraft& draft) {
  Recipe recipe;
  // A name given in the draft is only tidied; the folding and the limit of 15 apply to one made
  // from the title.
  const std::string name =
      tidy(draft.name).empty() ? unixNameFor(draft.title) : tidy(draft.name);
  recipe.header = RecipeHeader{RichText(tidy(draft.source)),
                               RichText(name),
                               RichText(tidy(draft.codes)),
                               RichText(tidy(draft.date)),
                               {}};
  std::vector<RecipeItem>& body = recipe.body;
  body.emplace_back(TitleLine{
      RichText(tidy(draft.title)), RichText(tidy(draft.subtitle)), {}});
  KeywordLine keywords;
  for (const std::string& keyword : draft.keywords) {
    // Tidied before the blanks are replaced, so " sour  cream" becomes "sour-cream" with one
    // hyphen.
    std::string token = tidy(keyword);
    for (char& c : token)
      if (c == ' ') c = '-';
    if (!token.empty()) keywords.keywords.push_back(token);
  }
  if (!keywords.keywords.empty()) body.emplace_back(std::move(keywords));
  for (const std::string& text : draft.introduction)
    addParagraphs(body, paragraphs(text));

  if (!draft.ingredients.empty() || !tidy(draft.yieldImperial).empty() ||
      !tidy(draft.yieldMetric).empty()) {
    body.emplace_back(IngredientsHeading{RichText(tidy(draft.yieldImperial)),
                                         RichText(tidy(draft.yieldMetric)),
                                         {}});
  }
  std::string section;
  for (const RecipeDraft::Item& item : draft.ingredients) {
    addSection(body, section, item.section);
    Ingredient ingredient{RichText(tidy(item.imperial)),
                          RichText(tidy(item.name)),
                          RichText(tidy(item.metric)),
                          {},
                          {}};
    // The paragraphs of a note are run together, because a .PP between them would end the note and
    // detach the rest from its ingredient.
    for (const auto& para : paragraphs(item.note)) {
      std::vector<FlowLine> lines = flowLines(para);
      ingredient.note.insert(ingredient.note.end(), lines.begin(), lines.end());
    }
    body.emplace_back(std::move(ingredient));
  }

  if (!draft.steps.empty() || !tidy(draft.procedure).empty())
    body.emplace_back(ProcedureHeading{RichText(tidy(draft.procedure)), {}});
  // Forgets the last ingredient section, so that the first step's heading is shown even when it
  // has the same text.
  section.clear();
  int number = 0;
  for (const RecipeDraft::Instruction& step : draft.steps) {
    const auto paras = paragraphs(step.text);
    // Tested before the heading and the number are used, so a blank step takes neither: "mix", "",
    // "bake" are numbered 1 and 2. It also makes paras[0] and begin() + 1 valid below.
    if (paras.empty()) continue;
    addSection(body, section, step.section);
    body.emplace_back(
        Step{RichText(std::to_string(++number)), {}, flowLines(paras[0])});
    std::vector<std::vector<std::string>> rest(paras.begin() + 1, paras.end());
    if (!rest.empty()) {
      // Ends the step; text straight after it would be read back as more of the step's first
      // paragraph.
      body.emplace_back(LayoutControl{ControlKind::Paragraph, {}});
      addParagraphs(body, rest);
    }
  }

  // Gathered from all the notes first, so that addParagraphs also separates the last paragraph of
  // one note from the first of the next.
  std::vector<std::vector<std::string>> notes;
  for (const std::string& text : draft.notes)
    for (auto& para : paragraphs(text)) notes.push_back(std::move(para));
  if (!notes.empty()) {
    body.emplace_back(NotesHeading{});
    addParagraphs(body, notes);
  }
  // Kept as one block without .PP, since a break macro would end the unfilled rows that .WR
  // starts. A line feed inside an entry becomes a blank.
  std::vector<std::string> lines;
  for (const std::string& line : draft.contributor)
    if (!tidy(line).empty()) lines.push_back(tidy(line));
  if (!lines.empty()) {
    body.emplace_back(ContributorHeading{});
    body.emplace_back(TextBlock{flowLines(lines)});
  }
  return recipe;
}
