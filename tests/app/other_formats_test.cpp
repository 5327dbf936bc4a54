// Collections named in other formats: a MealMaster file, a folder of
// Cooklang files and a saved web page are read wherever a collection is
// named, written for good with TROFF output, followed when they change, and
// never written over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/collection_follow.h"
#include "collection/progress.h"
#include "run/open_collection.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return sourcePath("tests/fixtures/interchange/" + name);
}

class OtherFormats : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    dir = temporaryDirectory();
  }
  // A command-line run: its status, standard output and standard error.
  int run(std::vector<std::string> args, std::string* out = nullptr,
          std::string* err = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProgramWith(std::move(args));
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return status;
  }
  // A folder of the two Cooklang fixtures and a README beside them.
  std::string cookFolder() {
    const std::string folder = dir + "/cook";
    fs::create_directories(folder);
    for (const char* name : {"Garlic Bread.cook", "Lemonade.cook"})
      fs::copy_file(fixture(name), folder + "/" + name);
    writeFile(folder, "README", "Recipes of the family, in Cooklang.\n");
    return folder;
  }
  std::string dir;
};

// The index lists what was read: each format's recipes by their titles.
TEST_F(OtherFormats, EachFormatIsReadWhereACollectionIsNamed) {
  struct Case {
    std::string path;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {fixture("archive.mmf"), {"Quick Tomato Soup", "Plain Rice"}},
      {cookFolder(), {"Garlic Bread", "Old-Fashioned Lemonade"}},
      {fixture("recipes.html"), {}},
      {fixture("recipe.json"), {}},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(run({"--output=index", "--unix", c.path}, &out, &err), 0)
        << c.path << "\n"
        << err;
    EXPECT_NE(out.find("INDEX (no ordering)"), std::string::npos) << c.path;
    // At least one recipe line (a line with the recipe number 0001).
    EXPECT_NE(out.find(" 0001 "), std::string::npos) << c.path << "\n" << out;
    for (const std::string& title : c.titles)
      EXPECT_NE(out.find(title), std::string::npos) << c.path << ": " << title;
  }
}

TEST_F(OtherFormats, NothingOfAKnownFormatIsAnErrorNamingThePath) {
  const std::string empty = dir + "/empty";
  fs::create_directories(empty);
  writeFile(empty, "notes.txt", "nothing to cook here\n");
  std::string out, err;
  EXPECT_EQ(run({"--output=text", empty}, &out, &err), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("cuisinor: " + empty + ": ", 0), 0u) << err;
  EXPECT_NE(err.find("known format"), std::string::npos) << err;
  // A FIFO is refused as it always was, without being read.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(run({"--output=text", fifo}, &out, &err), 1);
  EXPECT_NE(err.find("Not a regular file"), std::string::npos) << err;
}

// TROFF output of a converted source is the conversion for good: the
// collection it writes gives the same index as the source.
TEST_F(OtherFormats, TroffOutputWritesTheConvertedCollection) {
  const std::string mine = dir + "/mine.rcp";
  std::string err;
  ASSERT_EQ(run({"--output=troff", "--to=" + mine, fixture("archive.mmf")},
                nullptr, &err),
            0)
      << err;
  const std::string text = readFile(mine);
  EXPECT_NE(text.find(".RH "), std::string::npos);
  std::string fromSource, fromCollection;
  ASSERT_EQ(run({"--output=index", "--order=title", fixture("archive.mmf")},
                &fromSource),
            0);
  ASSERT_EQ(run({"--output=index", "--order=title", mine}, &fromCollection), 0);
  // The file name in each line differs: compare the titles' column.
  const auto titles = [](const std::string& index) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = index.find("\r\n", at)) != std::string::npos) {
      at += 2;
      out.push_back(index.substr(at, 38));
    }
    return out;
  };
  EXPECT_EQ(titles(fromCollection), titles(fromSource));
}

// No output may overwrite a source file or write into a source folder.
TEST_F(OtherFormats, SourcesAreNeverWrittenOver) {
  const std::string mmf = dir + "/archive.mmf";
  fs::copy_file(fixture("archive.mmf"), mmf);
  const std::string before = readFile(mmf);
  std::string err;
  EXPECT_EQ(run({"--output=troff", "--to=" + mmf, mmf}, nullptr, &err), 1);
  EXPECT_NE(err.find("Is the collection being read"), std::string::npos) << err;
  EXPECT_EQ(readFile(mmf), before);
  // Beside a source file, a new file is no source.
  EXPECT_EQ(
      run({"--output=troff", "--to=" + dir + "/mine.rcp", mmf}, nullptr, &err),
      0)
      << err;
  const std::string folder = cookFolder();
  EXPECT_EQ(run({"--output=text", "--to=" + folder + "/out.txt", folder},
                nullptr, &err),
            1);
  EXPECT_FALSE(fs::exists(folder + "/out.txt"));
}

// A made collection is followed through its sources: a recipe added to the
// folder is read at the next look, and the editor's places follow.
TEST(MadeCollection, FollowsItsSourcesAndKnowsWhereEachRecipeIs) {
  const std::string folder = temporaryDirectory() + "/cook";
  fs::create_directories(folder);
  fs::copy_file(fixture("Lemonade.cook"), folder + "/Lemonade.cook");
  Collection collection;
  collection.name = folder;
  const OpenedCollection opened =
      openCollectionNamed(folder, collection.file, collection.made, "");
  ASSERT_TRUE(opened.opened) << opened.problem;
  ASSERT_TRUE(collection.made);
  EXPECT_EQ(collection.made->kind, "Cooklang");
  scanCollection(collection, NoProgress);
  ASSERT_EQ(collection.index.recipeCount, 1);
  EXPECT_FALSE(followCollection(collection, NoProgress).reindexed);

  writeFile(folder, "Apple Tea.cook",
            ">> title: Apple Tea\nSteep @apples{2} in @water{1%l}.\n");
  const FollowReport report = followCollection(collection, NoProgress);
  EXPECT_TRUE(report.reindexed);
  EXPECT_EQ(collection.index.recipeCount, 2);
  ASSERT_EQ(collection.made->places.size(), 2u);
  // In name order: the new file comes first.
  EXPECT_EQ(collection.made->places[0].file, folder + "/Apple Tea.cook");
  EXPECT_EQ(collection.made->places[1].file, folder + "/Lemonade.cook");

  // The MealMaster archive's recipes start where their header lines stand.
  Collection archive;
  ASSERT_TRUE(openCollectionNamed(fixture("archive.mmf"), archive.file,
                                  archive.made, "")
                  .opened);
  std::vector<int64_t> headers;
  std::ifstream in(fixture("archive.mmf"), std::ios::binary);
  int64_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find("Recipe via Meal-Master") != std::string::npos)
      headers.push_back(number);
  }
  ASSERT_EQ(archive.made->places.size(), headers.size());
  for (size_t i = 0; i < headers.size(); ++i)
    EXPECT_EQ(archive.made->places[i].line, headers[i]) << i;
}

}  // namespace
