// Cooklang: one .cook file per recipe.  YAML front matter holds the title,
// the subtitle (description), the yield (servings), the keywords (tags),
// the categories of the code letters (course), the source, the contributor
// (author) and the date.  Each step is a paragraph; an ingredient is
// written inline, "@name{figure%unit}(note)", at the first place where a
// step names it as it is written (whole words, case and all), and the
// ingredients that no step names make up the first paragraph, one a line.
// Section headings are "== name ==" lines, the introduction and the notes
// "> " lines.  Figures follow ExportOptions::units; ½ ¼ ¾ are written 1/2
// 1/4 3/4.  Cooklang has no escapes: a character of the text that it would
// read as markup ("@", "#" or "~" before a word, "--", "[-", ">" or "=" at
// the start of a paragraph, "\" at the end of a line) is written as its
// full-width form (U+FF20...) or, for the second "-", as U+2010.
#pragma once

#include <string>
#include <unordered_set>

#include "exports/export_run.h"

// The text of the .cook file of one recipe, UTF-8 with LF line ends.
std::string cooklangRecipe(const Recipe& recipe, const ExportOptions& options);

// The file name of a recipe in a folder: its title (else its UNIX name,
// else "recipe") with "/", "\", control characters and the characters
// that some file systems refuse as "-", at most 100 bytes, and ".cook";
// " (2)", " (3)"... before ".cook" where the name, in any case, is taken.
std::string cooklangFileName(const Recipe& recipe,
                             std::unordered_set<std::string>& usedFolded);

// Every selected recipe into the folder, a file each.  False when a file
// could not be written (the folder said why).
bool writeCooklang(Collection& collection, const ExportOptions& options,
                   const Progress& progress, ExportFolder& folder);
