/*
 * Writes recipe collections as source text and loads them through a real file, so that tests work
 * on the index the scan produced. The text goes to load, which opens and scans it into the shared
 * test state; the selection is then read back from the index and the counters from the scripted
 * screen.
 */
#include "tests/select/select_fixture.h"

#include <cstdio>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/mouse.h"
#include "lists/code_picker.h"
#include "lists/keyword_picker.h"
#include "lists/recipe_list.h"
#include "screen/settings.h"
#include "select/code_selection.h"
#include "select/keyword_selection.h"

std::string recipeSource(const RecipeSpec& recipe) {
  std::string text = ".RH MOD.RECIPES-SOURCE " + recipe.name + " " +
                     recipe.codes + " \"3 Nov 87\" 1988\r\n";
  text += ".RZ \"" + recipe.title + "\"";
  if (!recipe.subtitle.empty()) text += " \"" + recipe.subtitle + "\"";
  text += "\r\n";
  for (const std::string& line : recipe.lines) text += line + "\r\n";
  return text;
}

std::string numberedCollection(int n) { return keywordCollection(n, {}); }

std::string keywordCollection(int n, const std::vector<std::string>& keywords) {
  // This block stands ahead of the first recipe and belongs to none.
  std::string text =
      ".ig\r\nA posting header before the first recipe.\r\n..\r\n";
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "NAME%03d", i);
    RecipeSpec r{name,
                 "M",
                 "Title " + std::to_string(i),
                 "Sub " + std::to_string(i),
                 {"Some text.", ".PH", "Mix."}};
    // Keywords are dealt out in turn from i - 1: with three of them, NAME001 and NAME004 both get
    // the first.
    if (!keywords.empty())
      r.lines.insert(r.lines.begin(),
                     ".KY " + keywords[size_t(i - 1) % keywords.size()]);
    text += recipeSource(r);
  }
  return text;
}

void SelectTest::TearDown() {
  // Every scripted check ran: nothing ended the screen early.
  EXPECT_EQ(script().pending(), 0u);
  ScreenTest::TearDown();
}

// A file that does not open ends load here, before the scan.
void SelectTest::load(const std::string& text) {
  path = writeFile(temporaryDirectory(), "collection.rcp", text);
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  testCollection().name = path;
  scanCollection(testCollection(), testProgress());
  testIndex().currentRecipe = 0;
  testIndex().currentOrdinal = 1;
  // The viewer's pointer, as the list finds it.
  if (ms_in_use()) ms_preset(1);
}

void SelectTest::load(const std::vector<RecipeSpec>& recipes) {
  std::string text;
  for (const RecipeSpec& r : recipes) text += recipeSource(r);
  load(text);
}

// Call this before load, which presets the pointer only while a mouse is in use.
void SelectTest::keyboardOnly() { ms_stop_using(); }

std::vector<int> SelectTest::selectedRecipes() {
  std::vector<int> selected;
  for (int16_t i = 0; i < testIndex().recipeCount; ++i)
    if (isSelected(testIndex(), i)) selected.push_back(i);
  return selected;
}

// Four fields of four cells and three bars between them: 4 * 4 + 3 = 19.
std::string SelectTest::counters() {
  return ScriptedBackend::cells(61, 24, 19);
}
