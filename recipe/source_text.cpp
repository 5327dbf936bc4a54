// placeholder
#include "recipe/recipe.h"
#include "recipe/recipe_builder.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"
#include "recipe/recipe_writer.h"
