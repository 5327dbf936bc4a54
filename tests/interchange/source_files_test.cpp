// Telling the format of a file by its content, and the files of a folder
// in name order.
#include "interchange/source_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

// Runs detectFormat over the opening bytes of a file and its name. The name matters where the text
// gives no sign: "Boil the water." carries no mark of a format, so it is Tea.cook that makes it
// Cooklang, while a MealMaster header wins over the name x.cook.
TEST(SourceFiles, TheFormatIsToldByTheContent) {
  struct Case {
    const char* what;
    std::string head;
    const char* name;
    std::optional<RecipeFormat> format;
  };
  // The binary head gives its length, 1 + 3 + 2 = 6 bytes, because a plain literal would end the
  // string at the first NUL. It is split after \x7F since the E that follows is a hex digit and
  // would be read into the escape.
  const Case cases[] = {
      {"a MealMaster header",
       "From the BBS\n\nMMMMM----- Recipe via Meal-Master (tm) v8.02\n",
       "recipes.txt", RecipeFormat::MealMaster},
      {"a MealMaster file named .cook",
       "---------- Recipe via Meal-Master (tm) v8.05\n", "x.cook",
       RecipeFormat::MealMaster},
      {"a saved page", "\xEF\xBB\xBF<!DOCTYPE html><html>", "page.htm",
       RecipeFormat::JsonLd},
      {"a page without a doctype", "<html lang=en>", "page",
       RecipeFormat::JsonLd},
      {"JSON", "  [{\"@type\": \"Recipe\"}]", "export.txt",
       RecipeFormat::JsonLd},
      {"a .cook file", "Boil the water.\n", "Tea.cook", RecipeFormat::Cooklang},
      {"Cooklang marks", "Mix @flour{250%g} in a #bowl{}.\n", "notes.txt",
       RecipeFormat::Cooklang},
      {"a Cooklang timer", "Wait ~{5%minutes}.\n", "wait",
       RecipeFormat::Cooklang},
      {"older Cooklang metadata", ">> servings: 2\nStir.\n", "a",
       RecipeFormat::Cooklang},
      {"a README", "# Recipes\nWrite to me@example.org {soon}.\n", "README.md",
       std::nullopt},
      {"binary",
       std::string("\x7F"
                   "ELF\0\0",
                   6),
       "a.out", std::nullopt},
      {"an XML file", "<?xml version=\"1.0\"?><recipes/>", "r.xml",
       std::nullopt},
      {"nothing", "", "empty", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detectFormat(c.head, c.name), c.format) << c.what;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before a test looks for it.
void write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(
      std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SourceFiles, AFolderIsReadInNameOrderAndWhatIsNoRecipeIsPassedOver) {
  std::string dir = temporaryDirectory();
  write(dir + "/b.mmf", "MMMMM----- Recipe via Meal-Master (tm) v8.02\n");
  write(dir + "/a/2.cook", "Stir.\n");
  write(dir + "/a/1.cook", "Boil.\n");
  // This text holds a proper Cooklang mark, yet the file is missing from the expected names: in a
  // folder README.md is passed over in spite of its content.
  write(dir + "/a/README.md", "Mark an ingredient as @salt{1%tsp}.\n");
  // Tells two orders apart: '-' sorts before '/' as a byte, so comparing whole paths as strings
  // would put a-b/page.html ahead of a/1.cook. The expected order goes folder by folder.
  write(dir + "/a-b/page.html", "<!DOCTYPE html>");
  write(dir + "/c/d/e/deep.json", "{}");
  // A link to a folder is not followed, or the files of a would be listed again under z-link.
  std::filesystem::create_directory_symlink(dir + "/a", dir + "/z-link");
  // Opening a FIFO for reading blocks until a writer comes, so a search that opened it would hang
  // the test.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);

  SourceFiles found = findSourceFiles(dir);
  EXPECT_EQ(found.error, "");
  std::vector<std::string> names;
  for (const SourceFile& f : found.files)
    names.push_back(f.path.substr(dir.size() + 1) + " " +
                    std::string(formatName(f.format)));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "a/1.cook Cooklang", "a/2.cook Cooklang",
                       "a-b/page.html JSON-LD", "b.mmf MealMaster",
                       "c/d/e/deep.json JSON-LD"}));

  SourceFiles one = findSourceFiles(dir + "/b.mmf");
  ASSERT_EQ(one.files.size(), 1u);
  EXPECT_EQ(one.files[0].format, RecipeFormat::MealMaster);
}

TEST(SourceFiles, NothingFoundNamesThePathAndTheReason) {
  std::string dir = temporaryDirectory();
  write(dir + "/empty/README", "nothing here\n");
  write(dir + "/notes.txt", "Buy milk.\n");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  // Each path fails for a different reason, and the message begins with the path as it was given.
  const Case cases[] = {
      {dir + "/empty",
       dir + "/empty: no file in the folder holds recipes in a known format "
             "(MealMaster, Cooklang, a web page or JSON with schema.org "
             "recipes)"},
      {dir + "/notes.txt",
       dir + "/notes.txt: not a recipe file in a known format (MealMaster, "
             "Cooklang, a web page or JSON with schema.org recipes)"},
      {dir + "/fifo", dir + "/fifo: not a regular file or a folder"},
      {dir + "/missing", dir + "/missing: No such file or directory"},
  };
  for (const Case& c : cases) {
    SourceFiles found = findSourceFiles(c.path);
    EXPECT_TRUE(found.files.empty()) << c.path;
    EXPECT_EQ(found.error, c.error);
  }
}

}  // namespace
