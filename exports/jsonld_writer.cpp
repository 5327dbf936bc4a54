// The Recipe object is written member by member into one string; every
// string value goes through appendJsonString, so no character of a recipe
// can end a string, the object or an HTML script element around it.
#include "exports/jsonld_writer.h"

#include <variant>

#include "exports/export_text.h"

namespace {

// Members of one object, with the commas between them.
struct JsonObject {
  // Shared with the caller: nested objects append to the same string, so an inner object must be
  // ended before the outer one gets its next key.
  std::string& out;
  bool first = true;

  explicit JsonObject(std::string& o) : out(o) { out += '{'; }
  // Writes the comma, the name and the colon but no value. The caller must append exactly one
  // value before the next key or end.
  void key(const char* name) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, name);
    out += ':';
  }
  void text(const char* name, const std::string& value) {
    key(name);
    appendJsonString(out, value);
  }
  void textIfAny(const char* name, const std::string& value) {
    if (!value.empty()) text(name, value);
  }
  // No destructor does this, so an object that is not ended stays open in the string.
  void end() { out += '}'; }
};

void appendTextList(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, items[i]);
  }
  out += ']';
}

void appendStep(std::string& out, const StepEntry& step) {
  JsonObject o(out);
  o.text("@type", "HowToStep");
  o.text("text", step.text);
  o.end();
}

// The steps of a section without a name go straight into the outer array, those of a named section
// into an object with an array of its own. firstItem runs across the sections: two unnamed steps
// followed by a named section give step, step, section, with a comma between neighbours. An
// unnamed section without steps adds nothing.
void appendInstructions(std::string& out, const Recipe& recipe, Units units) {
  out += '[';
  bool firstItem = true;
  for (const StepSection& section : procedureSections(recipe, units)) {
    if (section.name.empty()) {
      for (const StepEntry& step : section.steps) {
        if (!firstItem) out += ',';
        firstItem = false;
        appendStep(out, step);
      }
      continue;
    }
    if (!firstItem) out += ',';
    firstItem = false;
    JsonObject o(out);
    o.text("@type", "HowToSection");
    o.text("name", section.name);
    o.key("itemListElement");
    out += '[';
    for (size_t i = 0; i < section.steps.size(); ++i) {
      if (i > 0) out += ',';
      appendStep(out, section.steps[i]);
    }
    out += ']';
    o.end();
  }
  out += ']';
}

// The separator depends on out already having text, not on the position, so empty items at the
// front leave no separator before the first word.
std::string joined(const std::vector<std::string>& items, const char* by) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += by;
    out += item;
  }
  return out;
}

// Without a line break find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string jsonLdRecipe(const Recipe& recipe, const ExportOptions& options) {
  const Units units = options.units;
  std::string out;
  JsonObject o(out);
  o.text("@context", "https://schema.org");
  o.text("@type", "Recipe");
  const std::string name = recipe.header.name.plain();
  const std::string heading = title(recipe);
  // A recipe without a title goes by its UNIX name here, and the same name still follows as the
  // identifier.
  o.text("name", heading.empty() ? name : heading);
  o.textIfAny("alternativeHeadline", subtitle(recipe));
  o.textIfAny("description", introductionText(recipe, units));
  o.textIfAny("identifier", name);
  const std::string contributor = firstLine(contributorText(recipe));
  if (!contributor.empty()) {
    o.key("author");
    JsonObject author(out);
    author.text("@type", "Person");
    author.text("name", contributor);
    author.end();
  }
  const std::string source = oneLine(recipe.header.source.plain());
  if (!source.empty()) {
    o.key("isBasedOn");
    JsonObject based(out);
    based.text("@type", "CreativeWork");
    based.text("name", source);
    based.end();
  }
  const std::string date = oneLine(recipe.header.date.plain());
  const std::string iso = isoDate(date);
  // A date for which isoDate gives nothing is written as the recipe has it instead of being
  // dropped.
  o.textIfAny("datePublished", iso.empty() ? date : iso);
  const Yield y = yield(recipe);
  o.textIfAny("recipeYield", units == Units::Metric ? y.metric : y.imperial);
  const std::vector<std::string> categories = recipeCategories(options, recipe);
  if (!categories.empty()) {
    o.key("recipeCategory");
    appendTextList(out, categories);
  }
  o.textIfAny("keywords", joined(keywords(recipe), ", "));
  // Unlike recipeCategory, this key is written even when the list is empty; its value is then an
  // empty array.
  o.key("recipeIngredient");
  std::vector<std::string> ingredients;
  for (const IngredientEntry& entry : ingredientList(recipe))
    ingredients.push_back(entry.text(units));
  appendTextList(out, ingredients);
  o.key("recipeInstructions");
  appendInstructions(out, recipe, units);
  o.end();
  return out;
}

bool writeJsonLd(Collection& collection, const ExportOptions& options,
                 const Progress& progress, ExportSink& sink) {
  sink.pending() += '[';
  bool any = false;
  const bool complete =
      forEachSelected(collection, progress, [&](const Recipe& recipe, size_t) {
        std::string& out = sink.pending();
        // The separator goes before each object, so none is left over after the last: two recipes
        // give "[", A, ",", B, "]" on lines of their own, and no recipe gives "[]" on one line.
        out += any ? ",\n" : "\n";
        any = true;
        out += jsonLdRecipe(recipe, options);
        return sink.commit();
      });
  sink.pending() += any ? "\n]\n" : "]\n";
  // The closing bracket is committed before complete is looked at, so it is also offered to the
  // sink after a run that stopped early.
  return sink.commit() && complete;
}
