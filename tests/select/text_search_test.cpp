/*
 * Checks which recipes a text search leaves selected under each of its three methods, and the menu
 * and entry field that start it from the list. The search tests load a collection, set method and
 * searchText in the shared list state, call runTextSearch directly and compare the selection. The
 * menu tests go through the viewer's F5 command with a script instead, where typed text is turned
 * into capitals before it is stored. Direct calls skip that step, so their texts have to be given
 * in capitals to match.
 */
#include "select/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewer.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "lists/recipe_list.h"
#include "lists/search_menu.h"
#include "screen/screen_attributes.h"
#include "tests/select/select_fixture.h"

namespace {

using S = ScriptedBackend;
using M = SearchMethodKind;

// Where the searched words stand in each recipe.
std::string searchCollection() {
  // The word chocolate stands in a different place in each recipe: in the title, in an ingredient
  // after three blanks, in the body and a second title line, in an ingredient after a tab, and in
  // the body with a control byte inside it. The block ahead of the first recipe holds it too and
  // must not count for any.
  std::string text =
      ".ig\r\nPosted about chocolate, before any recipe.\r\n..\r\n";
  std::vector<RecipeSpec> recipes = {
      {"TORTE",
       "D",
       "Walnut Chocolate Torte",
       "a rich cake",
       {".IG \"1 cup\" \"flour\" \"100 g\"", "Bake it."}},
      {"BREAD",
       "B",
       "Plain Bread",
       "",
       {".IG \"2 oz\" \"bitter   chocolate\" \"60 g\"", "Knead."}},
      {"SOUP",
       "SP",
       "Soup",
       "",
       {"Serve with chocolate sauce, Grandma''s way.",
        ".RZ \"Chocolate again\""}},
      {"CAKE",
       "C",
       "Cake",
       "",
       {".IG \"1\" \"dark\tchocolate\"", ".IG \"1\\(12 cups\" \"sugar\""}},
      {"BARS", "C", "Bars", "", {"Choc\x01olate chips on top.  "}},
  };
  for (const RecipeSpec& r : recipes) text += recipeSource(r);
  return text;
}

struct SearchCase {
  M method;
  const char* text;
  std::vector<int> expected;
};

// Runs of blanks and tabs in a line count as one blank, so BITTER CHOCOLATE is found and the same
// text with two blanks is not. The control byte in BARS is passed over, and the doubled quote in
// SOUP matches a single one. Other escapes stay as written: 1\(12 CUPS is found in that form. Full
// also covers the .RH line, which is why RH finds all five recipes.
const SearchCase Cases[] = {
    {M::Header, "CHOCOLATE", {0}},  // a second title line is never reached
    {M::Ingredients, "CHOCOLATE", {1, 3}},
    {M::Full, "CHOCOLATE", {0, 1, 2, 3, 4}},
    {M::Header, "FLOUR", {}},
    {M::Ingredients, "FLOUR", {0}},
    {M::Full, "FLOUR", {0}},
    {M::Full, "RH", {0, 1, 2, 3, 4}},
    {M::Header, "TORTE", {0}},
    {M::Header, "RICH CAKE", {0}},
    {M::Ingredients, "BITTER CHOCOLATE", {1}},
    {M::Ingredients, "DARK CHOCOLATE", {3}},
    {M::Ingredients, "BITTER  CHOCOLATE", {}},
    {M::Full, "GRANDMA'S WAY", {2}},
    {M::Full, "1\\(12 CUPS", {3}},
    {M::Full, "CHIPS ON TOP.", {4}},
    {M::Full, "POSTED", {}},
    {M::Full, "chocolate", {}},  // the line is made capitals, the text is not
    {M::Full, "CHOCOLATEX", {}},
};

class TextSearchTest : public SelectTest {};

// The cases run one after another on one loaded collection, so each search has to replace the
// result of the one before.
TEST_F(TextSearchTest, MethodsAndTexts) {
  load(searchCollection());
  ASSERT_EQ(testIndex().recipeCount, 5);
  for (const SearchCase& c : Cases) {
    // The result does not depend on the selection before.
    testIndex().selected[size_t(2)] = !testIndex().selected[size_t(2)];
    testProgram().lists.search.method = c.method;
    std::snprintf(testProgram().lists.search.searchText,
                  sizeof testProgram().lists.search.searchText, "%s", c.text);
    runTextSearch(testLists());
    EXPECT_EQ(selectedRecipes(), c.expected)
        << "method " << int(c.method) << " text " << c.text;
    EXPECT_EQ(testIndex().selectedCount, int16_t(c.expected.size())) << c.text;
    // The selected counter is four cells wide. Building it from a single digit works because the
    // collection has only five recipes.
    EXPECT_EQ(S::cells(66, 24, 4),
              std::string(3, ' ') + char('0' + c.expected.size()));
  }
}

TEST_F(TextSearchTest, AMatchInTheLastRecipeEndsThePass) {
  load(searchCollection() + "Text after the last recipe, read by nobody.\r\n");
  testProgram().lists.search.method = M::Full;
  std::snprintf(testProgram().lists.search.searchText,
                sizeof testProgram().lists.search.searchText, "CHIPS");
  runTextSearch(testLists());
  EXPECT_EQ(selectedRecipes(), std::vector<int>{4});
  // The pass stops at the match in the last recipe, since nothing after it can change the result;
  // the file offset is therefore still short of the end.
  EXPECT_LT(testCollection().file.offset(), int64_t(readFile(path).size()));
}

// An accented capital finds the small letter, under each method: in code
// page 437 \x90 is E acute and \x82 e acute.
TEST_F(TextSearchTest, AnAccentedCapitalFindsTheSmallLetter) {
  // The literals are split after \x82 because e is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  load(std::vector<RecipeSpec>{
      {"PEAS", "V", "Peas", "", {".IG \"1 cup\" \"peas\"", "Cook them."}},
      {"PUREE",
       "V",
       "Pea pur\x82"
       "e",
       "",
       {".IG \"1 cup\" \"pea pur\x82"
        "e\"",
        "Warm the pur\x82"
        "e."}},
  });
  for (M method : {M::Header, M::Ingredients, M::Full}) {
    testProgram().lists.search.method = method;
    std::snprintf(testProgram().lists.search.searchText,
                  sizeof testProgram().lists.search.searchText,
                  "PEA PUR\x90"
                  "E");
    // Full gets a text that stands only in the body line, so the match cannot come from the title
    // or the ingredient.
    if (method == M::Full)
      std::snprintf(testProgram().lists.search.searchText,
                    sizeof testProgram().lists.search.searchText,
                    "THE PUR\x90"
                    "E.");
    runTextSearch(testLists());
    EXPECT_EQ(selectedRecipes(), std::vector<int>{1}) << int(method);
  }
}

// In a UTF-8 collection the lines are cells: the same search finds purée
// written in UTF-8 (C3 A9 for e acute), under each method.
TEST_F(TextSearchTest, AnAccentedCapitalFindsTheSmallLetterInUtf8) {
  // The search text below stays in code page 437, with the single byte 0x90, although the file
  // holds two bytes for the letter.
  load(
      ".RH PEAS PEAS V\n.RZ \"Peas\" \"\"\n.IG \"1 cup\" \"peas\"\n"
      ".RH PUREE PUREE V\n.RZ \"Pea pur\xC3\xA9"
      "e\" \"\"\n.IG \"1 cup\" \"pea pur\xC3\xA9"
      "e\"\nWarm the pur\xC3\xA9"
      "e.\n");
  // Without this the test could pass or fail on the byte path and say nothing about UTF-8 lines.
  ASSERT_TRUE(testCollection().file.utf8);
  for (M method : {M::Header, M::Ingredients, M::Full}) {
    testProgram().lists.search.method = method;
    std::snprintf(testProgram().lists.search.searchText,
                  sizeof testProgram().lists.search.searchText,
                  method == M::Full ? "THE PUR\x90"
                                      "E."
                                    : "PEA PUR\x90"
                                      "E");
    runTextSearch(testLists());
    EXPECT_EQ(selectedRecipes(), std::vector<int>{1}) << int(method);
  }
}

TEST_F(TextSearchTest, RecipeWithoutTitleLineUnderHeader) {
  // Neither recipe has a .RZ line. The first must not match on its body text, nor by reading on
  // into the next recipe; the second matches on the name in its .RH line, which Header covers as
  // well.
  load(".RH SRC PLAIN M\r\nno title here, chocolate\r\n.RH SRC CHOCO M\r\n");
  testProgram().lists.search.method = M::Header;
  std::snprintf(testProgram().lists.search.searchText,
                sizeof testProgram().lists.search.searchText, "CHOCO");
  runTextSearch(testLists());
  EXPECT_EQ(selectedRecipes(), std::vector<int>{1});
}

// From the list: Ctrl+O, up to TEXT SEARCH, Enter.
void openSearchOptions(ScriptedBackend& s) {
  // Select Options opens with the pointer on its exit line, so one Up reaches TEXT SEARCH. The
  // keys are only queued here and play once the list runs, so the call has to stand at the right
  // place among the other script steps.
  s.keys({Key::CtrlO, Key::Up, Key::Enter});
}

// The pointer starts on row 6 and stops at row 4, so the third Up changes nothing, and Esc and F8
// do not close this menu. Enter on the method row goes from HEADER to INGREDIENTS to FULL and
// round again; the name is right-aligned in 11 cells filled with underscores.
TEST_F(TextSearchTest, MenuLayoutAndTheMethodRowCycling) {
  keyboardOnly();
  load(searchCollection());
  openSearchOptions(script());
  script()
      .then([&] {
        EXPECT_EQ(S::cells(22, 3, 37),
                  "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                  "\xB5 Search Options \xC6"
                  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
        EXPECT_EQ(S::cells(22, 7, 1), "\xC8");
        EXPECT_EQ(S::cells(26, 4, 29), "Search method__________HEADER");
        EXPECT_EQ(S::cells(26, 5, 12), "Start search");
        EXPECT_EQ(S::cells(26, 6, 14), "Exit from menu");
        EXPECT_EQ(S::charAt(24, 6), 0x10);
        EXPECT_EQ(S::attrAt(24, 6), pointerAttribute);
        EXPECT_EQ(S::attrAt(44, 4), menuAttribute);
        EXPECT_EQ(S::row(2), "");
      })
      .keys({Key::Up, Key::Up, Key::Up, Key::Esc, Key::F8})
      .then([&] { EXPECT_EQ(S::charAt(24, 4), 0x10); })
      .key(Key::Enter)
      .then([&] { EXPECT_EQ(S::cells(44, 4, 11), "INGREDIENTS"); })
      .key(Key::Enter)
      .then([&] { EXPECT_EQ(S::cells(44, 4, 11), "_______FULL"); })
      .key(Key::Enter)
      .then([&] {
        EXPECT_EQ(S::cells(44, 4, 11), "_____HEADER");
        EXPECT_EQ(testProgram().lists.search.method, M::Header);
      })
      .keys({Key::Enter, Key::Down, Key::Down, Key::Down, Key::Enter})
      .then([&] {
        // Straight back to the list, the method kept.
        EXPECT_EQ(S::cells(0, 23, 3), "\xFB/\xFE");
        EXPECT_EQ(testProgram().lists.search.method, M::Ingredients);
        // No search was started, so all five recipes are still selected.
        EXPECT_EQ(selectedRecipes().size(), 5u);
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
}

// The first round stores a text and selects by it; the second opens the field again, finds the
// text there and leaves it with Esc.
TEST_F(TextSearchTest, TheTextIsKeptAndEscKeepsTheSelection) {
  load(searchCollection());
  openSearchOptions(script());
  script()
      .click(24, 5)  // Start search
      .then([&] {
        EXPECT_EQ(S::cells(22, 14, 36),
                  "\xC9\xCD\xCD\xCD\xCD\xCD\xCD"
                  "\xB5 Enter search text \xC6"
                  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
        EXPECT_EQ(S::attrAt(24, 15), entryFieldAttribute);
        EXPECT_EQ(S::attrAt(22, 14), menuAttribute);
      })
      .text("walnut")
      .key(Key::Enter)
      .then([&] {
        EXPECT_STREQ(testProgram().lists.search.searchText, "WALNUT");
        EXPECT_EQ(selectedRecipes(), std::vector<int>{0});
        EXPECT_EQ(S::row(2).substr(0, 1), "\x10");
        EXPECT_EQ(S::row(3).substr(0, 1), " ");
      });
  openSearchOptions(script());
  script()
      .click(24, 5)
      .then([&] { EXPECT_EQ(S::cells(24, 15, 8), "WALNUT  "); })
      .key(Key::Esc)
      .then([&] {
        // Esc empties the stored text but starts no search, so the selection made by WALNUT
        // remains and the list comes straight back.
        EXPECT_STREQ(testProgram().lists.search.searchText, "");
        EXPECT_EQ(selectedRecipes(), std::vector<int>{0});
        EXPECT_EQ(S::cells(0, 23, 3), "\xFB/\xFE");
      })
      .key(Key::F8);
  runViewerKey(testProgram(), Key::F5);  // the viewer's ShowRecipeList
  // Recipe 0 is the one selected recipe, so leaving the list keeps it current.
  EXPECT_EQ(testIndex().currentRecipe, 0);
}

}  // namespace
