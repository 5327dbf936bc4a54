// What every export shares: where it writes (a sink of bytes, or a folder
// of files for the formats of one file per recipe), its options, and the
// walk over the selected recipes of a collection, each read into the
// recipe model from the collection file at its offset and dropped when
// the next one is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "recipe/recipe.h"
#include "recipe/recipe_views.h"

struct Collection;
struct Progress;

// Where a document's bytes go.  The writer appends to pending() and calls
// commit() now and then; commit() writes what is pending once it is large.
struct ExportSink {
  virtual std::string& pending() = 0;
  // False once a write has failed: the writer stops.
  virtual bool commit() = 0;

 protected:
  ~ExportSink() = default;
};

// Where the formats of one file per recipe put their files.
struct ExportFolder {
  // Writes one file of the folder, named `name` (no "/" in it); false when
  // it cannot be written, which ends the run (the folder has said why).
  virtual bool writeFile(const std::string& name, std::string_view bytes) = 0;

 protected:
  ~ExportFolder() = default;
};

struct ExportOptions {
  // The figures shown where the recipe gives both: in-line amounts and
  // temperatures, the yield, the amounts of the formats of one amount.
  Units units = Units::Imperial;
  // The collection's name as the program shows it (the page's title).
  std::string collectionName;
  // The names of the categories that a recipe's code letters stand for,
  // in the order of the letters; a letter without a meaning as itself.
  // None: the letters themselves.
  std::vector<std::string> (*categories)(std::string_view codes) = nullptr;
};

// The categories of a recipe's codes as the options name them.
std::vector<std::string> recipeCategories(const ExportOptions& options,
                                          const Recipe& recipe);

// The text of the recipe before its first heading, ingredient or step (the
// introduction under the title), paragraphs apart by a blank line.
std::string introductionText(const Recipe& recipe, Units units);

// The steps grouped by their sections (stepSections), where a section
// heading that only stood over ingredients before the procedure heading
// does not name the steps after it.
std::vector<StepSection> procedureSections(const Recipe& recipe, Units units);

// Calls each(recipe, ordinal) for every selected recipe of the collection
// in file order, read from the collection file at its offset; ordinal
// counts the selected recipes from 0.  progress hears the running count.
// Stops when each returns false, and returns false then.  A recipe that
// can no longer be read where the index has it (the file changed since it
// was indexed) is passed over, as the other outputs pass it over.
using EachRecipe = bool (*)(void* context, const Recipe& recipe,
                            size_t ordinal);
bool forEachSelectedRecipe(Collection& collection, const Progress& progress,
                           EachRecipe each, void* context);

// The same with a callable: each(recipe, ordinal) -> bool.
template <class F>
bool forEachSelected(Collection& collection, const Progress& progress,
                     F&& each) {
  using Callable = std::remove_reference_t<F>;
  return forEachSelectedRecipe(
      collection, progress,
      [](void* context, const Recipe& recipe, size_t ordinal) {
        return (*static_cast<Callable*>(context))(recipe, ordinal);
      },
      &each);
}

// The title and subtitle of every selected recipe in file order, read
// from its lines up to its first .RZ line only (a table of contents).
struct TitleEntry {
  std::string title;
  std::string subtitle;
  std::string name;  // the UNIX name
};
std::vector<TitleEntry> selectedTitles(Collection& collection,
                                       const Progress& progress);
