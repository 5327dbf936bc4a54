// The files that recipes in other formats are read from: the format of a
// file told by its content (the name's extension only breaking ties), and
// the files of a folder, in name order, recursively.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RecipeFormat { MealMaster, Cooklang, JsonLd };

// The format's name as the program shows it ("MealMaster", "Cooklang",
// "JSON-LD").
std::string_view formatName(RecipeFormat format);

// How much of a file's beginning detectFormat looks at.
constexpr size_t FormatHeadBytes = size_t{1} << 20;

// The format of a file from its first bytes: a MealMaster header line, a
// web page or JSON text (which may hold schema.org recipes), or Cooklang
// (a name ending in ".cook", or Cooklang's marks in text); nothing for a
// file of none of these (binary, or plain text such as a README).
std::optional<RecipeFormat> detectFormat(std::string_view head,
                                         std::string_view fileName);

struct SourceFile {
  std::string path;
  RecipeFormat format;
};

struct SourceFiles {
  std::vector<SourceFile> files;
  // When there are none: the path and the reason, for the user.
  std::string error;
};

// The files of a path: the path itself when it is a regular file, every
// regular file under it when it is a folder (in name order, a folder's
// files and folders together, each folder where its name falls; links to
// folders are not followed), those of no known format passed over; in a
// folder only names ending in ".cook" are taken as Cooklang.
SourceFiles findSourceFiles(const std::string& path);
