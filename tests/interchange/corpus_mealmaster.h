// Recipes of the model written as MealMaster text, laid out as MealMaster
// lays them out (the ingredient columns, continuation lines, directions
// indented by two): the test of importing it back and the import benchmark
// make their MealMaster archive from the corpus with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recipe/recipe.h"

// An imperial amount as MealMaster's amount and unit code ("2 1/2", "c"),
// when it can be written so exactly (7 characters, a unit the format has);
// nothing otherwise (the amount then goes into the ingredient's text).
struct MealMasterAmount {
  std::string amount;
  std::string unit;
};
std::optional<MealMasterAmount> mealMasterAmount(std::string_view imperial);

// The categories a recipe's codes stand for (the code table's meanings),
// then its keywords.
std::vector<std::string> mealMasterCategories(const Recipe& recipe);

// One recipe as MealMaster text, from its header line to its end line.
std::string mealMasterText(const Recipe& recipe);

// Every recipe of a collection file in code page 437, read with the model.
std::vector<Recipe> collectionRecipes(const std::string& path);
