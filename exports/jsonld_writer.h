// schema.org recipes in JSON-LD: each recipe a Recipe object with its name,
// subtitle (alternativeHeadline), introduction (description), UNIX name
// (identifier), ingredients, instructions as HowToSteps (in HowToSections
// where the recipe names its sections), yield, keywords, categories from
// its code letters, the contributor as author, the source as isBasedOn and
// the date.  Figures follow ExportOptions::units.
#pragma once

#include <string>

#include "exports/export_run.h"

// The Recipe object of one recipe, on one line, with its "@context".
std::string jsonLdRecipe(const Recipe& recipe, const ExportOptions& options);

// The selected recipes as one JSON array, an object a line, UTF-8 with LF
// line ends.  False when the sink failed.
bool writeJsonLd(Collection& collection, const ExportOptions& options,
                 const Progress& progress, ExportSink& sink);
