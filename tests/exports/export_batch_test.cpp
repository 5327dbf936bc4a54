// The exports from the command line: what --to means for each, the folder
// of the Cooklang files, and the bytes that --unix and a UTF-8 collection
// leave alone or convert.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/exports/json_value.h"
#include "tests/output/output_support.h"

namespace {

// Runs the program with command line arguments and checks its exit status, its messages and the
// bytes of the files it writes. Relative names given to --to end up under dir, where the tests
// read them back with readFile or count them with filesIn. In the cases here, status 2 answers a
// command line that cannot be carried out as given, and 1 an export that fails or is refused. The
// encoding tests run one collection with and without --unix and compare the results.
class ExportBatch : public OutputTest {
 protected:
  int run(std::vector<std::string> args) {
    return runProgramWith(std::move(args));
  }
  // One run with its standard error caught.
  int runCatching(std::vector<std::string> args, std::string& err) {
    // googletest allows one capture of standard error at a time, so each one has to be ended by
    // GetCapturedStderr before the next begins. That is why the status is held in a variable and
    // returned last.
    testing::internal::CaptureStderr();
    const int status = run(std::move(args));
    err = testing::internal::GetCapturedStderr();
    return status;
  }
};

// Counts the direct entries of the folder, subfolders included, without descending into them. A
// folder that does not exist makes the iterator throw, which fails the test.
size_t filesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

bool validUtf8Text(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The first byte gives the length of the sequence. 0x80 to 0xBF can only continue a character,
    // and 0xC0 and 0xC1 could only begin an overlong form, so all of these yield 0 and are
    // rejected.
    const size_t length = b < 0x80    ? 1
                          : b >= 0xF0 ? 4
                          : b >= 0xE0 ? 3
                          : b >= 0xC2 ? 2
                                      : 0;
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past the end.
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    i += length;
  }
  return true;
}

TEST_F(ExportBatch, CooklangNeedsAFolderMakesItAndFillsIt) {
  std::string err;
  EXPECT_EQ(runCatching({"--output=cooklang", outputFixturePath()}, err), 2);
  EXPECT_EQ(err,
            "cuisinor: --output=cooklang writes a file per recipe: it needs "
            "--to=FOLDER\n");
  // Asking for the printer as well as a destination is refused as a command line error, even
  // though --to is present.
  EXPECT_EQ(runCatching({"--output=cooklang", "--to-printer", "--to=x",
                         outputFixturePath()},
                        err),
            2);
  EXPECT_EQ(
      runCatching({"--output=cooklang", "--to=book", outputFixturePath()}, err),
      0)
      << err;
  // One file for each of the fixture's eight recipes. The same count after a second run shows that
  // files are replaced and not added under new names.
  EXPECT_EQ(filesIn(dir + "/book"), 8u);
  // Again: the same names, the files replaced.
  EXPECT_EQ(
      runCatching({"--output=cooklang", "--to=book", outputFixturePath()}, err),
      0);
  EXPECT_EQ(filesIn(dir + "/book"), 8u);
  // An ordinary file already has the name of the folder, so the export fails while running: status
  // 1 with the system's reason, and not the 2 of a wrong command line.
  writeFile(dir, "plain", "x");
  EXPECT_EQ(runCatching(
                {"--output=cooklang", "--to=plain", outputFixturePath()}, err),
            1);
  EXPECT_EQ(err, "cuisinor: plain: Not a directory\n");
}

TEST_F(ExportBatch, CooklangRefusesTheFolderOfTheCollection) {
  std::filesystem::create_directory(dir + "/shelf");
  std::filesystem::copy_file(outputFixturePath(), dir + "/shelf/mine.rcp");
  std::string err;
  // The folder is written as shelf/. while the collection is given as shelf/mine.rcp, so comparing
  // the spelling of the two paths would not be enough to see that they meet.
  EXPECT_EQ(
      runCatching({"--output=cooklang", "--to=shelf/.", "shelf/mine.rcp"}, err),
      1);
  EXPECT_EQ(err, "cuisinor: shelf/.: it holds the collection file\n");
  // The collection must be the only entry left: the refusal has to come before the first recipe
  // file is written.
  EXPECT_EQ(filesIn(dir + "/shelf"), 1u);
  // Scaled, the collection read is a copy made from the file: the file is
  // still the source the folder must not take files beside.
  EXPECT_EQ(runCatching({"--scale=2", "--output=cooklang", "--to=shelf",
                         "shelf/mine.rcp"},
                        err),
            1);
  EXPECT_EQ(err, "cuisinor: shelf: it holds the collection file\n");
  EXPECT_EQ(filesIn(dir + "/shelf"), 1u);
}

TEST_F(ExportBatch, TheScaleOfTheRunReachesTheExports) {
  std::string err;
  ASSERT_EQ(
      runCatching({"--search=header:LENTIL", "--scale=2", "--output=jsonld",
                   "--to=scaled.json", sourcePath("data/sample.rcp")},
                  err),
      0)
      << err;
  EXPECT_NE(
      readFile(dir + "/scaled.json").find("\"2 cups red lentils, rinsed\""),
      std::string::npos);
}

TEST_F(ExportBatch, NoExportWritesOverTheCollection) {
  std::filesystem::copy_file(outputFixturePath(), dir + "/mine.rcp");
  // The whole content is kept for comparison, because an export that opened its output before
  // refusing would already have emptied the collection.
  const std::string before = readFile(dir + "/mine.rcp");
  for (const char* function : {"html", "jsonld", "mealmaster"}) {
    std::string err;
    EXPECT_EQ(runCatching({std::string("--output=") + function, "--to=mine.rcp",
                           "mine.rcp"},
                          err),
              1)
        << function;
    EXPECT_EQ(readFile(dir + "/mine.rcp"), before) << function;
  }
}

TEST_F(ExportBatch, Utf8ExportsAreNeverConvertedAgain) {
  const std::string sample = sourcePath("data/sample-utf8.rcp");
  for (const char* function : {"html", "jsonld"}) {
    const std::string plain = std::string(function) + ".out";
    const std::string unix = std::string(function) + ".unix";
    ASSERT_EQ(
        run({std::string("--output=") + function, "--to=" + plain, sample}), 0);
    ASSERT_EQ(run({std::string("--output=") + function, "--unix",
                   "--to=" + unix, sample}),
              0);
    // The plain output and the --unix output must match byte for byte, since text that is already
    // UTF-8 has nothing to convert.
    const std::string bytes = readFile(dir + "/" + plain);
    EXPECT_EQ(bytes, readFile(dir + "/" + unix)) << function;
    EXPECT_TRUE(validUtf8Text(bytes)) << function;
    // Valid UTF-8 is not proof enough: bytes converted a second time would still be valid but
    // spell other letters. Looking for the accented name itself catches that.
    EXPECT_NE(bytes.find("Cr\u00E8me br\u00FBl\u00E9e"), std::string::npos)
        << function;
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << function;
  }
  std::string error;
  EXPECT_TRUE(parseJson(readFile(dir + "/jsonld.out"), error)) << error;
}

TEST_F(ExportBatch, MealMasterIsCodePage437UnlessUnix) {
  const std::string sample = sourcePath("data/sample-utf8.rcp");
  ASSERT_EQ(run({"--output=mealmaster", "--to=a.mmf", sample}), 0);
  ASSERT_EQ(run({"--output=mealmaster", "--unix", "--to=b.mmf", sample}), 0);
  const std::string cp437 = readFile(dir + "/a.mmf");
  const std::string unix = readFile(dir + "/b.mmf");
  // In code page 437 è is 0x8A, û is 0x96 and é is 0x82. The literal breaks before the last e
  // because that letter would otherwise be taken as another digit of \x82.
  EXPECT_NE(cp437.find("Title: Cr\x8Ame br\x96l\x82"
                       "e\r\n"),
            std::string::npos);
  EXPECT_NE(unix.find("Title: Cr\u00E8me br\u00FBl\u00E9e\n"),
            std::string::npos);
  EXPECT_EQ(unix.find('\r'), std::string::npos);
}

TEST_F(ExportBatch, JsonLdOfTheCorpusIsOneArrayOfItsRecipes) {
  const std::string corpus = corpusCollection();
  // The corpus lies outside the source tree and may be absent, in which case the test is skipped
  // and not failed.
  if (corpus.empty()) GTEST_SKIP() << "corpus not found (../shared/corpus)";
  ASSERT_EQ(run({"--output=jsonld", "--to=corpus.json", corpus}), 0);
  std::string error;
  const auto json = parseJson(readFile(dir + "/corpus.json"), error);
  ASSERT_TRUE(json) << error;
  // The count is asserted before the loop, as an empty array would pass every check inside it.
  ASSERT_EQ(json->items.size(), 526u);
  for (const JsonValue& recipe : json->items) {
    EXPECT_EQ(recipe.textOf("@type"), "Recipe");
    EXPECT_FALSE(recipe.textOf("name").empty());
  }
}

}  // namespace
