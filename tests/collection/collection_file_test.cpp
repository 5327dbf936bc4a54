// The collection reader: line pieces, exact offsets, seeks served from the
// window, and end of file for a file that shrinks while it is open.
#include "collection/collection_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/files.h"
#include "tests/support/harness.h"

namespace {

struct Piece {
  size_t count;
  int32_t offsetAfter;
};

class ReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (reader.isOpen()) reader.close();
  }
  std::string open(const std::string& text, size_t capacity = 0) {
    std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
    reader.windowCapacity = capacity;
    EXPECT_TRUE(reader.open(path.c_str()));
    return path;
  }
  std::vector<Piece> readAll() {
    std::vector<Piece> pieces;
    char buffer[LineBufferSize];
    while (size_t n = reader.readLine(buffer))
      pieces.push_back({n, reader.tell()});
    return pieces;
  }
  LineReader reader;
};

TEST_F(ReaderTest, LongLineArrivesInPiecesOf199WithExactOffsets) {
  std::string line(449, 'x');
  open(line + "\n" + "ab\r\n" + "tail");
  std::vector<Piece> got = readAll();
  std::vector<std::pair<size_t, int32_t>> want = {
      {199, 199}, {199, 398}, {52, 450}, {4, 454}, {4, 458}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].count, want[i].first) << i;
    EXPECT_EQ(got[i].offsetAfter, want[i].second) << i;
  }
}

TEST_F(ReaderTest, LineEndsAndNulBytesAreKept) {
  open(std::string("a\r\nb\0c\nend", 10));
  char buffer[LineBufferSize];
  ASSERT_EQ(reader.readLine(buffer), 3u);
  EXPECT_EQ(std::string(buffer), "a\r\n");
  ASSERT_EQ(reader.readLine(buffer), 4u);  // the NUL counts
  EXPECT_EQ(std::string(buffer, 4), std::string("b\0c\n", 4));
  EXPECT_EQ(std::strlen(buffer), 1u);
  ASSERT_EQ(reader.readLine(buffer), 3u);
  EXPECT_EQ(std::string(buffer), "end");
  EXPECT_EQ(reader.readLine(buffer), 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(reader.tell(), 10);
}

TEST_F(ReaderTest, SmallDestinationCutsAtCapacityMinusOne) {
  open("abcdefgh\n");
  char buffer[4];
  std::vector<std::string> pieces;
  while (reader.readLine(buffer, sizeof buffer)) pieces.push_back(buffer);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "gh\n"}));
}

TEST_F(ReaderTest, LinesAcrossWindowBoundariesAreWhole) {
  // A window of 7 bytes forces every line to be put together from reads.
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\n";
  open(text, 7);
  char buffer[LineBufferSize];
  std::string back;
  while (reader.readLine(buffer)) back += buffer;
  EXPECT_EQ(back, text);
  EXPECT_EQ(reader.tell(), int32_t(text.size()));
}

TEST_F(ReaderTest, SeekInsideTheWindowDoesNotReadAgain) {
  std::string path = open("first\nsecond\nthird\n");
  char buffer[LineBufferSize];
  reader.readLine(buffer);
  reader.readLine(buffer);
  size_t reads = reader.fileReads;
  // Replace the file's bytes: what comes back must be the window's.
  writeFile(path.substr(0, path.rfind('/')), "c.rcp", "XXXXXXXXXXXXXXXXXXX");
  for (int32_t at : {6, 0, 13, 19}) {
    reader.seek(at);
    EXPECT_EQ(reader.tell(), at);
  }
  reader.seek(6);
  reader.readLine(buffer);
  EXPECT_EQ(std::string(buffer), "second\n");
  reader.seek(0);
  reader.readLine(buffer);
  EXPECT_EQ(std::string(buffer), "first\n");
  EXPECT_EQ(reader.fileReads, reads);
}

TEST_F(ReaderTest, SeekOutsideTheWindowReadsFromThere) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += "row " + std::to_string(10000 + i) + "\n";  // 10 bytes each
  open(text, 1024);
  char buffer[LineBufferSize];
  for (int32_t row : {1500, 3, 1999, 700, 701, 0}) {
    reader.seek(row * 10);
    EXPECT_EQ(reader.tell(), row * 10);
    ASSERT_EQ(reader.readLine(buffer), 10u);
    EXPECT_EQ(std::string(buffer), "row " + std::to_string(10000 + row) + "\n");
    EXPECT_EQ(reader.tell(), row * 10 + 10);
  }
  reader.seek(int32_t(text.size()) + 100);  // past the end
  EXPECT_EQ(reader.tell(), int32_t(text.size()) + 100);
  EXPECT_EQ(reader.readLine(buffer), 0u);
  reader.seek(-5);  // refused; the position stays
  EXPECT_EQ(reader.tell(), int32_t(text.size()) + 100);
}

TEST_F(ReaderTest, FileTruncatedWhileOpenEndsLikeEndOfFile) {
  std::string text(300000, 'a');
  for (size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
  std::string path = open(text);
  char buffer[LineBufferSize];
  ASSERT_EQ(reader.readLine(buffer), 100u);
  ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
  size_t total = 100;
  while (size_t n = reader.readLine(buffer)) total += n;
  // The first window was already read; nothing beyond it comes.
  EXPECT_EQ(total, DefaultWindowCapacity);
  EXPECT_EQ(reader.readLine(buffer), 0u);
  reader.seek(200000);  // outside the window, beyond the new end
  EXPECT_EQ(reader.readLine(buffer), 0u);
  reader.seek(500);
  EXPECT_EQ(reader.readLine(buffer), 100u);
}

// Passing over lines inside the window must find exactly the lines, and
// pieces of long lines, that reading every line and testing it finds.
TEST_F(ReaderTest, ReadLineStartingWithMatchesReadingEveryLine) {
  std::mt19937 random(20251221);
  const std::vector<std::string> heads = {".RH", ".KY", ".RZ",   ".R",  ".",
                                          "",    "x",   ".KY\t", " .RH"};
  for (int round = 0; round < 30; ++round) {
    std::string text;
    int lines = 1 + int(random() % 200);
    for (int l = 0; l < lines; ++l) {
      std::string line = heads[random() % heads.size()];
      size_t length = random() % 4 == 0 ? 150 + random() % 500 : random() % 40;
      while (line.size() < length) {
        auto pick = random() % 50;
        // Long lines carry prefixes at places where pieces may start.
        line += pick == 0   ? std::string(".RH")
                : pick == 1 ? std::string(".KY")
                : pick == 2 ? std::string(1, '\0')
                            : std::string(1, char('a' + pick % 26));
      }
      text += line;
      if (l + 1 < lines || random() % 2) text += random() % 3 ? "\n" : "\r\n";
    }
    std::vector<std::pair<int64_t, std::string>> want, got;
    for (size_t capacity : {size_t{0}, size_t{7}, size_t{64}, size_t{300}}) {
      SCOPED_TRACE(capacity);
      want.clear();
      got.clear();
      open(text, capacity);
      char buffer[LineBufferSize];
      while (size_t n = reader.readLine(buffer)) {
        if (std::memcmp(buffer, ".RH", 3) == 0 ||
            std::memcmp(buffer, ".KY", 3) == 0)
          want.push_back(
              {reader.offset() - int64_t(n), std::string(buffer, n)});
      }
      reader.seek(0);
      while (size_t n = reader.readLineStartingWith(buffer, LineBufferSize,
                                                    ".RH", ".KY"))
        got.push_back({reader.offset() - int64_t(n), std::string(buffer, n)});
      EXPECT_EQ(got, want) << "round " << round;
      EXPECT_EQ(reader.offset(), int64_t(text.size()));
      reader.close();
    }
  }
}

TEST_F(ReaderTest, APieceOfALongLineThatBeginsWithThePrefixIsFound) {
  // A line of n bytes and no line feed before ".RH": the reader cuts it into
  // pieces of 199, and a piece that begins with the prefix counts as a line
  // of its own.  The line sits among shorter lines, at every place in a
  // 64-byte block, so that the scan's blocks meet it everywhere.
  for (size_t n :
       {size_t{127}, size_t{128}, size_t{190}, size_t{197}, size_t{198},
        size_t{199}, size_t{200}, size_t{397}, size_t{398}, size_t{597}}) {
    for (size_t shift = 0; shift < 64; shift += 7) {
      std::string text = std::string(shift, 'a') + "\n";
      for (int i = 0; i < 40; ++i) text += "short line\n";
      text += std::string(n, 'x') + ".RH rest\nx\n.KY k\n";
      // Lines after it, so that the scan's blocks go on past it.
      for (int i = 0; i < 40; ++i) text += "short line\n";
      for (size_t capacity : {size_t{0}, size_t{300}, size_t{1024}}) {
        open(text, capacity);
        std::vector<std::pair<int64_t, std::string>> want, got;
        char buffer[LineBufferSize];
        while (size_t k = reader.readLine(buffer)) {
          if (std::memcmp(buffer, ".RH", 3) == 0 ||
              std::memcmp(buffer, ".KY", 3) == 0)
            want.push_back(
                {reader.offset() - int64_t(k), std::string(buffer, k)});
        }
        reader.seek(0);
        while (size_t k = reader.readLineStartingWith(buffer, LineBufferSize,
                                                      ".RH", ".KY"))
          got.push_back({reader.offset() - int64_t(k), std::string(buffer, k)});
        EXPECT_EQ(got, want)
            << "line of " << n << " shift " << shift << " window " << capacity;
        reader.close();
      }
    }
  }
}

TEST_F(ReaderTest, OpenRefusesMissingFilesAndDirectories) {
  EXPECT_FALSE(reader.open("/nonexistent/cuisinor/file"));
  EXPECT_FALSE(reader.open(temporaryDirectory().c_str()));
  EXPECT_FALSE(reader.isOpen());
  char buffer[LineBufferSize];
  EXPECT_EQ(reader.readLine(buffer), 0u);
}

// Only a regular file is read: a FIFO without a writer must not make the
// open wait, and a device would feed the reader without end.  errno says
// why, for the caller's message.
TEST_F(ReaderTest, OpenTakesOnlyARegularFileAndSaysWhy) {
  std::string dir = temporaryDirectory();
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int error;
  } cases[] = {{dir + "/missing", ENOENT},
               {dir + "/fifo", NotARegularFile},
               {dir, NotARegularFile},
               {"/dev/zero", NotARegularFile},
               {"/dev/null", NotARegularFile}};
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(reader.open(c.path.c_str())) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_FALSE(reader.isOpen()) << c.path;
  }
  EXPECT_STREQ(fileErrorText(NotARegularFile), "Not a regular file");
  // A file already open stays open when another cannot be opened.
  open("x\n");
  EXPECT_FALSE(reader.open("/dev/zero"));
  EXPECT_TRUE(reader.isOpen());
}

// Whatever the file holds, every read of it lets the screen be shown, which
// is where the ending signals and Ctrl+C are acted on: a scan of a file
// without a single recipe line draws as often as one of recipes.
TEST(ReaderScreen, EveryReadOfTheFileLetsTheScreenBeShown) {
  resetTestState();
  ScriptedBackend backend;
  console_set_backend(&backend);
  std::string text;
  while (text.size() < (size_t{1} << 20)) text += "no recipe line here\n";
  std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
  testCollection().file.windowCapacity = 4096;
  // Each read of the file finds the screen due (as after 50 ms).
  testCollection().file.fillHook = [](const LineReader&) {
    ConsoleLink.lastPresentMs = 0;
  };
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  int before = backend.presents();
  scanCollection(testCollection(), testProgress());
  EXPECT_EQ(testIndex().recipeCount, 0);
  EXPECT_GE(testCollection().file.fileReads, 256u);
  EXPECT_GE(size_t(backend.presents() - before),
            testCollection().file.fileReads);
  console_set_backend(nullptr);
  resetTestState();
}

TEST_F(ReaderTest, OpenRecordsTheFileIdentity) {
  std::string path = open("x\n");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(reader.device, info.st_dev);
  EXPECT_EQ(reader.inode, info.st_ino);
}

TEST(CollectionLine, ReadsTheCollectionFileIntoTheBufferGiven) {
  std::string path =
      writeFile(temporaryDirectory(), "c.rcp", ".RH a\r\n.KY b\r\n");
  ASSERT_TRUE(testCollection().file.open(path.c_str()));
  char line[LineBufferSize];
  EXPECT_EQ(testCollection().file.readLine(line), 7u);
  EXPECT_EQ(std::string(line), ".RH a\r\n");
  EXPECT_EQ(testCollection().file.readLine(line), 7u);
  EXPECT_EQ(testCollection().file.readLine(line), 0u);
  EXPECT_EQ(line[0], 0);
  testCollection().file.close();
}

}  // namespace
