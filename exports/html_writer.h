// The selected recipes as one web page: a self-contained UTF-8 HTML
// document (its style sheet inside, no script, nothing fetched) with a
// table of contents and one article per recipe: the title and subtitle,
// the codes, keywords, source and date, the ingredients as a table (the
// imperial and the metric column where the recipe gives metric figures),
// the headings, numbered steps and text in their fonts, and the recipe's
// schema.org Recipe in JSON-LD.  Printed, each recipe starts a page and
// the contents are left out; on a narrow screen the page keeps to its
// width.  Every character of a recipe is written as text: none becomes
// markup.
#pragma once

#include <string>
#include <unordered_set>

#include "exports/export_run.h"

// The article of one recipe; id is its anchor.
std::string htmlArticle(const Recipe& recipe, const ExportOptions& options,
                        const std::string& id);

// The whole page, LF line ends.  False when the sink failed.
bool writeHtml(Collection& collection, const ExportOptions& options,
               const Progress& progress, ExportSink& sink);

// An anchor made from a UNIX name: "r-" and its letters and digits in
// lower case, "-" for anything else; used ones get "-2", "-3"...
std::string anchorFor(const std::string& name,
                      std::unordered_set<std::string>& used);
