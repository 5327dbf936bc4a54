// The open collection: its file and name, the recipe index with the
// selection and the current recipe, the keyword table, the recipes' names,
// what following the file found, and the rows of the recipe laid out last.
// The program holds one for the collection it shows; a run from the
// command line holds one for the file it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/display_lines.h"
#include "collection/made_collection.h"
#include "collection/recipe_index.h"

struct Progress;

// What is wrong with the collection's name; the open file, as indexed,
// stays readable in either case.
enum class FollowProblem : uint8_t {
  None,
  Gone,        // no file has the name any more
  Unreadable,  // the file at the name cannot be opened, or is no file
};

struct FollowState {
  FollowProblem problem = FollowProblem::None;  // the name's problem now
  // Counts the scans that following made; whoever shows the collection
  // compares it with the count it showed last.
  uint32_t reindexCount = 0;
};

struct Collection {
  Collection() = default;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  // Releases the tables and closes the file.
  ~Collection();

  LineReader file;
  // As given (shown by the list and printed in output headers); empty: no
  // collection chosen.
  std::string name;
  RecipeIndexState index;
  KeywordTableState keywords;
  // A 64-bit key of each recipe's UNIX name, in file order
  // (collection/recipe_names.h).
  std::vector<uint64_t> nameKeys;
  FollowState follow;
  // The rows of the recipe laid out last: the viewer's, which the output
  // runs lay their recipes out in too.
  DisplayLineTableState rows;
  // Set when the file read was made from other files (another format, or
  // scaled amounts): what it was made from, and how to make it again.
  std::optional<MadeFrom> made;
  // How the collection files named are read (--encoding): as the scan
  // finds, or as the user says.  The text made from files of other formats
  // is always read as found (MadeFrom::collectionBytes).
  CollectionEncoding encoding = CollectionEncoding::Detect;
};

// Reads the file once from its present position, building the index, the
// keyword table and the names, every recipe selected; a fresh row table.
// Tells progress every ten recipes and at the end.
void scanCollection(Collection& collection, const Progress& progress);
// Frees the tables and closes the file; the name stays.
void releaseCollection(Collection& collection);
