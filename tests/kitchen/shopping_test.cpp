// The shopping list: names merged, amounts added within one kind only.
#include "kitchen/shopping.h"

#include <gtest/gtest.h>

namespace {

// The key decides which records are merged, so different ways of writing one ingredient must give
// the same key. Case, extra blanks, a closing comma or full stop, and everything after a comma are
// dropped, and a plural last word is made singular.
TEST(NormaliseIngredientName, DropsCasePluralAndPreparation) {
  // The endings need care: "cherries" becomes "cherry" but "pies" becomes "pie", and "peaches"
  // loses two letters where "cheeses" loses one. "molasses", "asparagus" and "swiss" end in s
  // without being plurals and must stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"Onions, chopped", "onion"},
      {"onion", "onion"},
      {"  Green   Apples ", "green apple"},
      {"eggs,", "egg"},
      {"egg whites", "egg white"},
      {"Bay Leaves", "bay leaf"},
      {"cherries", "cherry"},
      {"tomatoes, peeled and diced", "tomato"},
      {"peaches", "peach"},
      {"cheeses", "cheese"},
      {"molasses", "molasses"},
      {"asparagus", "asparagus"},
      {"swiss", "swiss"},
      {"pies", "pie"},
      {"butter.", "butter"},
      {"", ""},
  };
  for (const auto& [name, key] : cases) {
    EXPECT_EQ(normaliseIngredientName(name), key) << name;
  }
}

// Builds a record in the order of its fields, with the name between the two measures. The keyword
// is left empty where grouping doesn't matter.
IngredientRecord ingredient(const char* imperial, const char* name,
                            const char* metric, const char* title,
                            const char* keyword = "") {
  return {imperial, name, metric, title, keyword};
}

// The one line of the entry whose key is `key`, or "(no entry)".
std::string lineOf(const std::vector<ShoppingEntry>& list,
                   const std::string& key) {
  for (const ShoppingEntry& e : list) {
    if (e.key == key) return shoppingLine(e);
  }
  // No expected line reads like this, so a missing entry fails the comparison and shows why.
  return "(no entry)";
}

TEST(ShoppingList, AddsOnlyWithinOneKindOfQuantity) {
  // The records mix what must be added with what must stay apart: volumes, masses, bare counts,
  // cans, cloves, an unreadable "pinch" and salt with no amount at all. Some have only one of the
  // two measures, which makes the list fall back on the other.
  const std::vector<IngredientRecord> records = {
      ingredient("2 Tbsp", "sugar", "30 ml", "Lemon Curd"),
      ingredient("", "Sugar", "200 g", "Almond Cake"),
      ingredient("1 cup", "sugar, sifted", "200 g", "Shortbread"),
      ingredient("1", "onion, chopped", "", "Soup"),
      ingredient("2 large", "Onions", "", "Stew"),
      ingredient("1 can", "onions", "", "Casserole"),
      ingredient("1 clove", "garlic", "", "Soup"),
      ingredient("2 cloves", "garlic, minced", "", "Stew"),
      ingredient("pinch", "salt", "", "Soup"),
      ingredient("\\(14 tsp", "salt", "1 ml", "Stew"),
      ingredient("", "salt", "", "Casserole"),
      ingredient("1\\-2 cups", "water", "250\\-500 ml", "Soup"),
      ingredient("1 cup", "water", "250 ml", "Stew"),
      ingredient("\\(12 lb", "butter", "250 g", "Shortbread"),
      ingredient("", "butter", "250 g", "Almond Cake"),
      ingredient("1 tsp", ", to taste", "5 ml", "Soup"),
  };
  const auto imperial = buildShoppingList(records, {MeasureSystem::Imperial});
  // 2 Tbsp and 1 cup are volumes; the 200 g given only in metric is a
  // mass: two parts, never one number.
  EXPECT_EQ(lineOf(imperial, "sugar"),
            "1 1/8 cups + 7 oz sugar (Lemon Curd; Almond Cake; Shortbread)");
  // "2 large" counts as two onions and joins the 1 from the soup, while the can is a unit of its
  // own and stays a separate part. The titles keep the order of the records.
  EXPECT_EQ(lineOf(imperial, "onion"),
            "3 + 1 can onion (Soup; Stew; Casserole)");
  EXPECT_EQ(lineOf(imperial, "garlic"), "3 cloves garlic (Soup; Stew)");
  // "pinch" can't be added to a number, so it follows as written. The casserole gives no amount,
  // yet its title is still listed.
  EXPECT_EQ(lineOf(imperial, "salt"),
            "1/4 tsp + pinch salt (Soup; Stew; Casserole)");
  // A single amount moves both ends of a range: 1-2 cups and 1 cup make 2-3.
  EXPECT_EQ(lineOf(imperial, "water"), "2-3 cups water (Soup; Stew)");
  // 8 oz and 250 g (8.82 oz) of butter.
  EXPECT_EQ(lineOf(imperial, "butter"),
            "1 lb butter (Shortbread; Almond Cake)");
  // A line without a name keeps its amount.
  EXPECT_EQ(lineOf(imperial, ""), "1 tsp (Soup)");
  // The sixteen records fold into six named ingredients and the one entry with an empty key.
  EXPECT_EQ(imperial.size(), 7u);

  // The same records in metric: sugar now adds 200 g and 200 g, as the shortbread's cup has a
  // metric text too. "pinch" has none, so its imperial text is used.
  const auto metric = buildShoppingList(records, {MeasureSystem::Metric});
  EXPECT_EQ(lineOf(metric, "sugar"),
            "30 ml + 400 g sugar (Lemon Curd; Almond Cake; Shortbread)");
  EXPECT_EQ(lineOf(metric, "salt"),
            "1 ml + pinch salt (Soup; Stew; Casserole)");
  EXPECT_EQ(lineOf(metric, "water"), "500-750 ml water (Soup; Stew)");
  EXPECT_EQ(lineOf(metric, "butter"), "500 g butter (Shortbread; Almond Cake)");
}

// With grouping on, one ingredient can have several entries, as amounts are added only within a
// keyword: flour is 1 + 1 cups under baking and 1/2 cup under sauce.
TEST(ShoppingList, GroupsByTheFirstKeyword) {
  const std::vector<IngredientRecord> records = {
      ingredient("1 cup", "flour", "", "Bread", "baking"),
      ingredient("2", "eggs", "", "Omelette", ""),
      ingredient("1 cup", "flour", "", "Cake", "baking"),
      ingredient("1", "egg", "", "Cake", "baking"),
      ingredient("\\(12 cup", "flour", "", "Gravy", "sauce"),
  };
  const ShoppingOptions options{MeasureSystem::Imperial,
                                ShoppingGrouping::ByKeyword, Spelling::Plain};
  const auto list = buildShoppingList(records, options);
  // Each group is a heading followed by its lines, with an empty line between groups. Ingredients
  // are in order of name, not of record, and those without a keyword come last under "(none)".
  const std::vector<std::string> expected = {
      "baking", "1 egg (Cake)", "2 cups flour (Bread; Cake)",
      "",       "sauce",        "1/2 cup flour (Gravy)",
      "",       "(none)",       "2 eggs (Omelette)",
  };
  EXPECT_EQ(shoppingLines(list, ShoppingGrouping::ByKeyword), expected);
  // Without a grouping option the keywords are ignored, so the eggs add up to 2 + 1 and the flour
  // to 1 + 1 + 1/2. The name is plural after a bare count above one but not after cups.
  const auto one = buildShoppingList(records, {MeasureSystem::Imperial});
  const std::vector<std::string> oneList = {
      "3 eggs (Omelette; Cake)",
      "2 1/2 cups flour (Bread; Cake; Gravy)",
  };
  EXPECT_EQ(shoppingLines(one, ShoppingGrouping::OneList), oneList);
}

}  // namespace
