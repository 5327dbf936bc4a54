// The Cooklang reader: the format's own canonical suite (read with a YAML
// library, so that the suite is taken as its authors wrote it), and files
// of our own with front matter, the older metadata lines, notes, sections,
// comments and forced line breaks.
#include "interchange/cooklang.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "tests/interchange/interchange_files.h"

namespace {

// A step as short strings: "T:text", "I:name|quantity|units|preparation",
// "C:name|quantity", "~:name|quantity|units".
std::vector<std::string> dump(const CooklangStep& step) {
  // Empty fields keep their bars, so garlic cloves with a quantity and no unit reads I:garlic
  // cloves|3||minced.
  std::vector<std::string> out;
  for (const CooklangItem& item : step.items) {
    if (const auto* t = std::get_if<CooklangText>(&item))
      out.push_back("T:" + t->value);
    else if (const auto* i = std::get_if<CooklangIngredient>(&item))
      out.push_back("I:" + i->name + "|" + i->quantity + "|" + i->units + "|" +
                    i->preparation);
    else if (const auto* c = std::get_if<CooklangCookware>(&item))
      out.push_back("C:" + c->name + "|" + c->quantity);
    else if (const auto* m = std::get_if<CooklangTimer>(&item))
      out.push_back("~:" + m->name + "|" + m->quantity + "|" + m->units);
  }
  return out;
}

// Whether our quantity is what the suite expects: a plain YAML number is
// compared as a number, anything else as text.  The suite writes an
// ingredient without a quantity as "some" and a cookware item without one
// as 1; the reader leaves them empty.
::testing::AssertionResult sameQuantity(const YAML::Node& expected,
                                        std::string ours, const char* absent) {
  if (ours.empty()) ours = absent;
  std::string want = expected.as<std::string>();
  // yaml-cpp gives an unquoted scalar the tag ? and a quoted one the tag !, so a quoted number in
  // the suite is compared letter by letter.
  bool plain = expected.Tag() == "?";
  double number;
  // An unquoted word such as some does not decode as a double and goes on to the text comparison.
  // For an unquoted 0.5 our 1/2 is right, because cooklangNumber turns it into the same 0.5.
  if (plain && YAML::convert<double>::decode(expected, number)) {
    auto value = cooklangNumber(ours);
    if (value && *value == number) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "quantity \"" << ours << "\", expected the number " << want;
  }
  if (ours == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "quantity \"" << ours << "\", expected \"" << want << "\"";
}

// Checks an item against the type the suite names. ASSERT_TRUE leaves just this function when the
// variant holds another type, so the pointer is not used while null and the caller goes on with
// the next item.
void expectItem(const YAML::Node& want, const CooklangItem& item) {
  std::string type = want["type"].as<std::string>();
  if (type == "text") {
    const auto* t = std::get_if<CooklangText>(&item);
    ASSERT_TRUE(t) << "expected text";
    EXPECT_EQ(t->value, want["value"].as<std::string>());
  } else if (type == "ingredient") {
    const auto* i = std::get_if<CooklangIngredient>(&item);
    ASSERT_TRUE(i) << "expected an ingredient";
    EXPECT_EQ(i->name, want["name"].as<std::string>());
    EXPECT_TRUE(sameQuantity(want["quantity"], i->quantity, "some"));
    EXPECT_EQ(i->units, want["units"].as<std::string>());
  } else if (type == "cookware") {
    const auto* c = std::get_if<CooklangCookware>(&item);
    ASSERT_TRUE(c) << "expected cookware";
    EXPECT_EQ(c->name, want["name"].as<std::string>());
    EXPECT_TRUE(sameQuantity(want["quantity"], c->quantity, "1"));
    // The suite may leave out the units of cookware; where it gives them, they have to be empty.
    if (want["units"]) {
      EXPECT_EQ(want["units"].as<std::string>(), "");
    }
  } else if (type == "timer") {
    const auto* m = std::get_if<CooklangTimer>(&item);
    ASSERT_TRUE(m) << "expected a timer";
    EXPECT_EQ(m->name, want["name"].as<std::string>());
    EXPECT_TRUE(sameQuantity(want["quantity"], m->quantity, ""));
    EXPECT_EQ(m->units, want["units"].as<std::string>());
  } else {
    ADD_FAILURE() << "unknown item type " << type;
  }
}

TEST(Cooklang, PassesTheCanonicalSuite) {
  std::string path = sharedInterchange("cooklang/canonical.yaml");
  if (path.empty())
    GTEST_SKIP() << "no ../shared/interchange/cooklang/canonical.yaml beside "
                    "the repository";
  YAML::Node suite = YAML::LoadFile(path);
  size_t cases = 0;
  for (const auto& test : suite["tests"]) {
    std::string name = test.first.as<std::string>();
    SCOPED_TRACE(name);
    const YAML::Node& result = test.second["result"];
    CooklangRecipe recipe =
        readCooklang(test.second["source"].as<std::string>(), name + ".cook");
    // The steps are pointers into recipe.blocks, so recipe must stay alive and unchanged while
    // they are used. A block of another kind, such as a note or a section, ends the test.
    std::vector<const CooklangStep*> steps;
    for (const CooklangBlock& block : recipe.blocks) {
      const auto* step = std::get_if<CooklangStep>(&block);
      ASSERT_TRUE(step) << "only steps expected";
      steps.push_back(step);
    }
    // Sizes are asserted before indexing, here and for the items, so a step too few stops the test
    // instead of reading past the end.
    ASSERT_EQ(steps.size(), result["steps"].size());
    for (size_t s = 0; s < steps.size(); ++s) {
      const YAML::Node& items = result["steps"][s];
      ASSERT_EQ(steps[s]->items.size(), items.size())
          << "step " << s << ": " << ::testing::PrintToString(dump(*steps[s]));
      for (size_t k = 0; k < items.size(); ++k)
        expectItem(items[k], steps[s]->items[k]);
    }
    // With equal sizes and no key repeated, finding each of our keys in the suite's map shows that
    // none is missing on either side. A key the map lacks gives an undefined node, which tests as
    // false and fails the assertion.
    ASSERT_EQ(recipe.metadata.size(), result["metadata"].size());
    for (const CooklangMetadata& entry : recipe.metadata) {
      ASSERT_TRUE(result["metadata"][entry.key]) << entry.key;
      EXPECT_EQ(entry.value, result["metadata"][entry.key].as<std::string>());
    }
    ++cases;
  }
  // The exact count fails when the suite is loaded short or empty, which the loop alone would
  // pass.
  EXPECT_EQ(cases, 60u);
}

TEST(Cooklang, AFileWithFrontMatterNotesSectionsAndComments) {
  CooklangRecipe recipe = readCooklang(fixtureBytes("Garlic Bread.cook"),
                                       "recipes/Garlic Bread.cook");
  EXPECT_EQ(recipe.title, "Garlic Bread");
  EXPECT_TRUE(recipe.warnings.empty());
  // A list such as tags fills the third field and leaves the value empty. Entries nested under
  // source are flattened to names with a dot.
  EXPECT_EQ(recipe.metadata,
            (std::vector<CooklangMetadata>{
                {"servings", "4", {}},
                {"tags", "", {"bread", "quick"}},
                {"source.name", "Family notebook", {}},
                {"source.url", "https://example.org/garlic-bread", {}}}));
  ASSERT_EQ(recipe.blocks.size(), 5u);
  EXPECT_EQ(std::get<CooklangNote>(recipe.blocks[0]).text,
            "Best with soup. Keep the butter soft.");
  EXPECT_EQ(std::get<CooklangSection>(recipe.blocks[1]).name, "Butter");
  const auto& butter = std::get<CooklangStep>(recipe.blocks[2]);
  EXPECT_EQ(butter.line, 13u);
  EXPECT_EQ(dump(butter),
            (std::vector<std::string>{"T:Mix ", "I:butter|100|g|softened",
                                      "T: with ", "I:garlic cloves|3||minced",
                                      "T: and ", "I:parsley|1|tbsp|",
                                      "T:  in a ", "C:small bowl|", "T:."}));
  EXPECT_EQ(std::get<CooklangSection>(recipe.blocks[3]).name, "Bread");
  // A timer may lack a name, like the one of 10 minutes, or a quantity, like rest. The forced
  // break stays as a line feed in the text.
  EXPECT_EQ(dump(std::get<CooklangStep>(recipe.blocks[4])),
            (std::vector<std::string>{
                "T:Cut the ", "I:baguette|1||",
                "T: into slices, \nspread the butter  between them and bake "
                "in the ",
                "C:oven|", "T: for ", "~:|10|minutes", "T:, then let it ",
                "~:rest||", "T:."}));
}

TEST(Cooklang, OlderMetadataLinesAndCrLf) {
  // The title line in the file wins over the name x.cook and is kept among the metadata too. No
  // carriage return may be left in the values.
  CooklangRecipe recipe = readCooklang(fixtureBytes("Lemonade.cook"), "x.cook");
  EXPECT_EQ(recipe.title, "Old-Fashioned Lemonade");
  EXPECT_EQ(recipe.metadata, (std::vector<CooklangMetadata>{
                                 {"title", "Old-Fashioned Lemonade", {}},
                                 {"servings", "6", {}}}));
  ASSERT_EQ(recipe.blocks.size(), 2u);
  EXPECT_EQ(
      dump(std::get<CooklangStep>(recipe.blocks[1])),
      (std::vector<std::string>{"T:Stir in ", "I:sugar|1/2|cup|", "T: and ",
                                "I:cold water|1.5|l|", "T:."}));
  EXPECT_EQ(cooklangNumber("1/2"), 0.5);
}

TEST(Cooklang, QuantitiesThatAreNumbersAndThoseThatAreNot) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // An empty pair of braces means no number. 1 1/2 adds up to 1.5, but a leading zero as in 01/2,
  // a zero divisor, a minus sign, a dot without digits after it or a unit behind the number give
  // none.
  const Case cases[] = {{"2", 2},       {"1.5", 1.5},   {"1/2", 0.5},
                        {"1 / 2", 0.5}, {"1 1/2", 1.5}, {"01/2", {}},
                        {"1/0", {}},    {"few", {}},    {"7 k", {}},
                        {"", {}},       {"1.", {}},     {"-1", {}}};
  for (const Case& c : cases)
    EXPECT_EQ(cooklangNumber(c.text), c.value) << c.text;
}

TEST(Cooklang, BrokenFilesStillGiveWhatTheyHold) {
  // A block comment that never ends, front matter that never closes, a
  // brace that never closes.
  CooklangRecipe open =
      readCooklang("Boil @water{1%l}.\n[- forgotten\n\nmore", "a.cook");
  // The comment swallows everything to the end of the text, so more does not become a second
  // block. The warning gives the line, counted from one, where the comment was opened.
  ASSERT_EQ(open.blocks.size(), 1u);
  ASSERT_EQ(open.warnings.size(), 1u);
  EXPECT_EQ(open.warnings[0].line, 2u);
  CooklangRecipe unclosed = readCooklang("---\ntitle: x\n@salt{2\n", "b.cook");
  // Front matter without its closing line is no front matter: title: x is not taken, the file name
  // gives the title, and the three lines run together as one step. The brace that stays open
  // leaves salt without a quantity and goes on as the text {2.
  EXPECT_EQ(unclosed.title, "b");
  ASSERT_EQ(unclosed.blocks.size(), 1u);
  EXPECT_EQ(dump(std::get<CooklangStep>(unclosed.blocks[0])),
            (std::vector<std::string>{"T:--- title: x ", "I:salt|||", "T:{2"}));
  EXPECT_EQ(readCooklang("", "Empty.cook").title, "Empty");
}

}  // namespace
