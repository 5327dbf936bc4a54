// Opening the collection a user named: a collection file as it is, or a
// file of another known format (MealMaster, Cooklang, a saved web page or
// JSON with schema.org recipes), or a folder of such files, converted into
// a collection made from them (collection/made_collection.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/made_collection.h"

struct OpenedCollection {
  bool opened = false;
  // When nothing was opened: errno of a file that could not be opened (0
  // when problem says why instead), or the reason a file or folder gave no
  // recipe ("FILE: holds no ...").
  int error = 0;
  std::string problem;
  // Recipes passed over because they could not be read whole, each with
  // its place ("FILE:LINE: what").
  std::vector<std::string> warnings;
};

// Opens path into file; made is what a converted collection was made from,
// or empty for a collection file.  The caller puts them in its Collection
// (whose name is then path).  Nothing is changed when nothing opens.
OpenedCollection openCollectionNamed(const std::string& path, LineReader& file,
                                     std::optional<MadeFrom>& made,
                                     const std::string& temporaryDirectory);
// The text a made collection's kind is shown with ("MealMaster", "Cooklang,
// JSON-LD").
std::string madeKindText(const std::optional<MadeFrom>& made);
