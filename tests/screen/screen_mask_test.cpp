// The run decoder, the screen-mask loader, the data-file paths and the help
// viewer.
#include "screen/screen_mask.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "collection/allocator.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/video.h"
#include "screen/help.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;
using Bytes = std::vector<uint8_t>;

// --- unpackRuns ---

// Decodes into a buffer of exactly count bytes, so that the address
// sanitizer sees any write past it; the input is an exact-size copy too.
Bytes unpack(const Bytes& body, size_t count, size_t* produced = nullptr) {
  Bytes in(body);
  // The fill value marks bytes that the decoder never wrote; the test of corrupt bodies looks for
  // it after the produced part.
  Bytes out(count, 0xEE);
  size_t n = unpackRuns(in.data(), in.size(), out.data(), count);
  if (produced) *produced = n;
  return out;
}

TEST(UnpackRuns, RepeatAndLiteralRuns) {
  // A first byte below 0x80 repeats the next byte that many times, so 0x05 0x41 gives five A's.
  // From 0x80 on, 256 minus the byte is a count of literal bytes: 0xFD is 253, so three bytes
  // follow.
  EXPECT_EQ(unpack({0x05, 0x41, 0xFD, 0x42, 0x43, 0x44}, 8),
            Bytes({'A', 'A', 'A', 'A', 'A', 'B', 'C', 'D'}));
  EXPECT_EQ(unpack({0x7F, 0x20}, 127), Bytes(127, 0x20));
  // A repeat of zero writes nothing; 0xFF is a literal of one byte.
  EXPECT_EQ(unpack({0x00, 0x41, 0xFF, 0x5A, 0x02, 0x30}, 3),
            Bytes({'Z', '0', '0'}));
  // 0x80 copies 128 bytes.
  Bytes body{0x80};
  for (int i = 0; i < 128; ++i) body.push_back(uint8_t(i));
  // The literal run must come out as it stands in the body, without the control byte at its head.
  Bytes expected(body.begin() + 1, body.end());
  EXPECT_EQ(unpack(body, 128), expected);
}

TEST(UnpackRuns, CorruptBodiesStayInsideTheirBuffers) {
  // The field produced is the number of bytes that may be written. The body 0x03 0x41 0x05 gives
  // three, since its last byte has nothing to repeat. A literal of 128 with three bytes left gives
  // those three, and a repeat of 127 into a count of 100 stops at 100.
  struct Case {
    const char* name;
    Bytes body;
    size_t count;
    size_t produced;
  } cases[] = {
      {"empty body", {}, 10, 0},
      {"repeat without its byte", {0x03, 0x41, 0x05}, 10, 3},
      {"literal longer than the body", {0x80, 1, 2, 3}, 10, 3},
      {"repeat beyond the count", {0x7F, 0x20}, 100, 100},
      {"literal beyond the count", {0x80, 1, 2, 3, 4, 5, 6}, 4, 4},
      {"runs end early", {0x02, 0x41}, 4000, 2},
  };
  for (const Case& c : cases) {
    size_t produced = 0;
    Bytes out = unpack(c.body, c.count, &produced);
    EXPECT_EQ(produced, c.produced) << c.name;
    // What is not produced is left as it was.
    for (size_t i = produced; i < c.count; ++i)
      EXPECT_EQ(out[i], 0xEE) << c.name;
  }
}

TEST(UnpackRuns, RandomBodiesNeverOverrun) {
  // The fixed seed gives the same bodies in every run, so a failure can be repeated.
  std::mt19937 random(1991);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 299 and counts from 0 to 499, so empty bodies and empty buffers occur
    // too.
    Bytes body(random() % 300);
    for (auto& b : body) b = uint8_t(random());
    size_t count = random() % 500;
    size_t produced = 0;
    unpack(body, count, &produced);
    // The returned count is checked here; a write past the buffer itself is for the address
    // sanitizer to find, thanks to the exact size in unpack.
    EXPECT_LE(produced, count);
  }
}

// --- The loader ---

// A packed body of literal runs of up to 128 bytes.
Bytes packLiterals(const Bytes& image) {
  Bytes body;
  for (size_t at = 0; at < image.size(); at += 128) {
    size_t n = std::min<size_t>(128, image.size() - at);
    // With n from 1 to 128 the control byte lies between 255 and 128, so it is never taken for a
    // repeat. An image of 4000 bytes makes 31 full runs and one of 32, whose control byte is 224.
    body.push_back(uint8_t(256 - n));
    body.insert(body.end(), image.begin() + long(at),
                image.begin() + long(at + n));
  }
  return body;
}

std::string maskFile(const Bytes& body) {
  std::string text = "CSNRMASK\x01";
  // The NUL is added by itself because a string made from a literal ends at the first NUL. The
  // header is thus ten bytes: eight letters, 0x01 and 0x00.
  text += '\0';
  text.append(body.begin(), body.end());
  return text;
}

// Points the data directory at a temporary one, so the loader finds there just the files a test
// puts in it. HelpTest builds on it for its help texts.
class ScreenMaskTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    dir = temporaryDirectory();
    testProgram().settings.dataDirectory = dir;
  }
  // A mask whose cell i shows character c and attribute a.
  void writeMask(const char* name, uint8_t c, uint8_t a) {
    Bytes image(4000);
    // The image holds 2000 characters and then 2000 attributes, not pairs. Neither 7 nor 3 divides
    // the 80 columns, so neighbouring rows start with different values and a shifted row shows up
    // in the comparison.
    for (size_t i = 0; i < 2000; ++i) {
      image[i] = uint8_t(c + i % 7);
      image[2000 + i] = uint8_t(a + i % 3);
    }
    writeFile(dir, name, maskFile(packLiterals(image)));
  }
  std::string dir;
};

TEST_F(ScreenMaskTest, ColourMaskFillsPageZeroCellByCell) {
  writeMask("CUISINOR.EGA", 'A', 0x10);
  // The second mask has other letters, so the characters on the screen tell which file was loaded.
  writeMask("CUISINOR.HRC", 'a', 0x70);
  testProgram().settings.outputStyle = OutputStyle::Monochrome;
  EXPECT_EQ(loadScreenMask(testProgram().settings), 0);
  for (int16_t row = 0; row < 25; ++row)
    for (int16_t col = 0; col < 80; ++col) {
      // Cell i of the mask is column i % 80 of row i / 80, with its character at i and its
      // attribute at 2000 + i of the unpacked image.
      int i = row * 80 + col;
      ASSERT_EQ(SB::charAt(col, row), 'A' + i % 7) << col << "," << row;
      ASSERT_EQ(SB::attrAt(col, row), 0x10 + i % 3) << col << "," << row;
    }
  EXPECT_EQ(testProgram().settings.colourScreen, 1);
  // The style was Monochrome before the call: on a colour screen the loader changes it to Colour.
  EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Colour);
  EXPECT_EQ(ScreenAttributes.titleAttribute, 0xE0);
  EXPECT_EQ(ScreenAttributes.statusAttribute, 0x5E);
  EXPECT_EQ(MouseDriver.viewerPointer.cursorMask, 0x0E0F);
  // With blinking off, bit 7 of an attribute such as 0xE0 gives a bright background instead of
  // blinking text.
  EXPECT_EQ(VideoHardware.blink, 0);
}

TEST_F(ScreenMaskTest, ModeSevenMeansMonochrome) {
  for (OutputStyle style :
       {OutputStyle::Text, OutputStyle::Monochrome, OutputStyle::Colour}) {
    resetVideo(7);
    // The load of the round before has changed the settings, so each round starts from fresh ones.
    // That also drops the data directory, which has to be set again.
    testProgram().settings = SettingsState();
    testProgram().settings.dataDirectory = dir;
    // Both masks are there, so the choice of the monochrome one comes from the video mode and not
    // from which file exists.
    writeMask("CUISINOR.EGA", 'A', 0x10);
    writeMask("CUISINOR.HRC", 'a', 0x07);
    testProgram().settings.outputStyle = style;
    EXPECT_EQ(loadScreenMask(testProgram().settings), 0);
    EXPECT_EQ(SB::charAt(0, 0), 'a');
    EXPECT_EQ(testProgram().settings.colourScreen, 0);
    // Text stays as it was chosen; Monochrome and Colour both end as Monochrome.
    EXPECT_EQ(testProgram().settings.outputStyle,
              style == OutputStyle::Text ? OutputStyle::Text
                                         : OutputStyle::Monochrome);
    EXPECT_EQ(ScreenAttributes.titleAttribute, 0x70);
    EXPECT_EQ(ScreenAttributes.statusAttribute, 0x70);
    EXPECT_EQ(MouseDriver.viewerPointer.cursorMask, 0x0F0F);
  }
}

TEST_F(ScreenMaskTest, AShortBodyIsAccepted) {
  // Repeat runs only: 2000 characters and 2000 attributes in 64 bytes.
  Bytes body;
  // 0x7D repeats 125 times, and 16 runs of 125 make the 2000 characters; the second loop does the
  // same for the attributes.
  for (int i = 0; i < 16; ++i) body.insert(body.end(), {0x7D, 'x'});
  for (int i = 0; i < 16; ++i) body.insert(body.end(), {0x7D, 0x1F});
  writeFile(dir, "CUISINOR.EGA", maskFile(body));
  EXPECT_EQ(loadScreenMask(testProgram().settings), 0);
  EXPECT_EQ(SB::rowRaw(24), std::string(80, 'x'));
  // The last cell takes the last byte of the unpacked image, so the body was decoded to its end.
  EXPECT_EQ(SB::attrAt(79, 24), 0x1F);
}

TEST_F(ScreenMaskTest, TheBuiltMasksDecodeToAFullScreen) {
  for (uint8_t mode : {uint8_t{3}, uint8_t{7}}) {
    resetVideo(mode);
    testProgram().settings = SettingsState();
    // These are the masks in the build tree, not ones made by the test, so the check asks only
    // that the row is not blank and leaves the wording free.
    testProgram().settings.dataDirectory = binaryPath("data");
    EXPECT_EQ(loadScreenMask(testProgram().settings), 0);
    // Row 24 carries the labels of the mouse zones.
    EXPECT_NE(SB::cells(23, 24, 35), std::string(35, ' ')) << int(mode);
  }
}

TEST_F(ScreenMaskTest, AMissingMaskEndsWithItsMessage) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // With no mask to open, loadScreenMask ends the program instead of returning; runUntilEnd hands
  // back the exit status so that the test can go on.
  int status = runUntilEnd([] { loadScreenMask(testProgram().settings); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nError opening screen mask\n");
  // The path tried, why, and where data files are looked for.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cuisinor: " + dir +
                "/CUISINOR.EGA: No such file or directory\n"
                "cuisinor: data files are looked for in CSNRPATH (" +
                dir + ") only\n");
  EXPECT_EQ(status, 1);
}

// A regular file whose reads fail: the process's own memory at offset 0,
// which is never mapped.
TEST_F(ScreenMaskTest, AReadErrorEndsWithItsMessage) {
  std::filesystem::create_symlink("/proc/self/mem", dir + "/CUISINOR.EGA");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = runUntilEnd([] { loadScreenMask(testProgram().settings); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nError reading data\n");
  std::string err = testing::internal::GetCapturedStderr();
  // Only the first line is compared, the one with the path and the reason; further lines may
  // follow it.
  EXPECT_EQ(err.substr(0, err.find('\n')),
            "cuisinor: " + dir + "/CUISINOR.EGA: Input/output error");
  EXPECT_EQ(status, 1);
}

TEST_F(ScreenMaskTest, WithoutCsnrpathDataFilesAreLookedForInEveryPlace) {
  testProgram().settings.dataDirectory.clear();
  std::string places = dataFilePlaces(testProgram().settings.dataDirectory);
  // A search with rfind from position 0 can match only at the start, so this asks that the current
  // directory is named first.
  EXPECT_EQ(places.rfind("the current directory, ", 0), 0u) << places;
  EXPECT_NE(places.find(binaryPath("data")), std::string::npos) << places;
  EXPECT_NE(places.find("CSNRPATH"), std::string::npos) << places;
}

// Only a regular file is a mask: a directory, a FIFO without a writer (which
// would hang the start) or a device cannot be opened as one.
TEST_F(ScreenMaskTest, AFileOfAnotherKindCannotBeOpened) {
  std::filesystem::create_directory(dir + "/directory");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  for (std::string target :
       {dir + "/directory", dir + "/fifo", std::string("/dev/zero")}) {
    // Removes the link and not its target. In the first round there is none yet, which remove
    // reports by its result and not by an exception.
    std::filesystem::remove(dir + "/CUISINOR.EGA");
    std::filesystem::create_symlink(target, dir + "/CUISINOR.EGA");
    testing::internal::CaptureStdout();
    int status = runUntilEnd([] { loadScreenMask(testProgram().settings); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nError opening screen mask\n")
        << target;
    EXPECT_EQ(status, 1) << target;
  }
}

TEST_F(ScreenMaskTest, NoRoomForTheBuffersIsReported) {
  writeMask("CUISINOR.EGA", 'A', 0x10);
  // 7999 is one byte short of what the load needs and 8000 is just enough. Too little room makes
  // the call return 1, where a missing mask ends the program.
  for (size_t limit : {size_t{100}, size_t{7999}}) {
    resetAllocationBudget(limit);
    EXPECT_EQ(loadScreenMask(testProgram().settings), 1);
  }
  resetAllocationBudget(8000);
  EXPECT_EQ(loadScreenMask(testProgram().settings), 0);
}

// --- Data-file paths ---

TEST(DataFilePath, JoinsTheDataDirectory) {
  testProgram().settings = SettingsState();
  // A slash at the end of the directory is not doubled, a relative directory stays relative, and a
  // directory of 301 characters is not cut.
  struct Case {
    std::string directory, expected;
  } cases[] = {
      {"/opt/csnr", "/opt/csnr/CUISINOR.EGA"},
      {"/opt/csnr/", "/opt/csnr/CUISINOR.EGA"},
      {"data", "data/CUISINOR.EGA"},
      {"/" + std::string(300, 'd'),
       "/" + std::string(300, 'd') + "/CUISINOR.EGA"},
  };
  for (const Case& c : cases) {
    testProgram().settings.dataDirectory = c.directory;
    EXPECT_EQ(
        dataFilePath(testProgram().settings.dataDirectory, "CUISINOR.EGA"),
        c.expected);
  }
  // The settings are shared by the whole test program and no fixture restores them here, so the
  // test puts fresh ones back.
  testProgram().settings = SettingsState();
}

TEST(DataFilePath, WithoutADirectoryTheCurrentOneComesFirst) {
  testProgram().settings = SettingsState();
  testProgram().settings.dataDirectory.clear();
  std::string dir = temporaryDirectory();
  // The working directory belongs to the whole process; it is put back at the end so that later
  // tests still find their relative paths.
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // Not in the current directory: the build tree's data folder.
  EXPECT_EQ(std::filesystem::canonical(dataFilePath(
                testProgram().settings.dataDirectory, "CUISINOR.H1")),
            std::filesystem::canonical(binaryPath("data/CUISINOR.H1")));
  writeFile(dir, "CUISINOR.H1", "here\n");
  // Once the file exists in the current directory its bare name comes back, and the build tree's
  // copy is passed over.
  EXPECT_EQ(dataFilePath(testProgram().settings.dataDirectory, "CUISINOR.H1"),
            "CUISINOR.H1");
  std::filesystem::current_path(before);
  testProgram().settings = SettingsState();
}

// --- Help ---

class HelpTest : public ScreenMaskTest {
 protected:
  // A screen with something in every cell, different attributes included.
  void fillScreen() {
    for (int16_t row = 0; row < 25; ++row) {
      // Row r is filled with the letter r places after A and has attribute 0x10 + r, so row 0
      // shows A and row 24 shows Y. The tests look for those two rows to see that help left them
      // alone.
      uint8_t attr = uint8_t(0x10 + row);
      std::string text(80, char('A' + row));
      scr_put_string(0, row, text.c_str(), &attr, 0);
    }
  }
  Bytes page() {
    Bytes image(4000);
    // The copy holds characters and attributes, 2 times 2000 bytes, so comparing two copies also
    // finds a colour that was not restored.
    scr_save_page(0, image.data());
    return image;
  }
};

TEST_F(HelpTest, AThreeLineHelpFillsThreeRowsAndIsUndone) {
  // Blanks, tabs and the CR at the end of a line are dropped, while the leading tab of the third
  // line stays and takes one cell.
  writeFile(dir, "CUISINOR.H1", "first line  \t\r\nsecond\n\tthird\r\n");
  fillScreen();
  Bytes before = page();
  // The script is laid down before the call, because showHelpFile returns only after its input.
  // The checks in then run while the help is on the screen, and the key afterwards closes it.
  script()
      .then([] {
        EXPECT_EQ(SB::row(1), "first line");
        EXPECT_EQ(SB::rowRaw(1).substr(10), std::string(70, ' '));
        EXPECT_EQ(SB::row(2), "second");
        EXPECT_EQ(SB::row(3), "\tthird");
        for (int16_t row = 4; row <= 23; ++row)
          EXPECT_EQ(SB::row(row), "") << row;
        EXPECT_EQ(SB::attrAt(5, 2), normalAttribute);
        EXPECT_EQ(SB::attrAt(5, 20), normalAttribute);
        EXPECT_EQ(SB::row(0), std::string(80, 'A'));
        EXPECT_EQ(SB::row(24), std::string(80, 'Y'));
      })
      .key('x');
  showHelpFile(testProgram().settings.dataDirectory, "1");
  EXPECT_EQ(page(), before);
  // Nothing pending shows that the script ran to its end; without this, checks that never ran
  // would pass unnoticed.
  EXPECT_EQ(script().pending(), 0u);
}

TEST_F(HelpTest, LongHelpShowsTwentyThreeLinesCutAtColumnEighty) {
  std::string text;
  // 30 lines are more than the 23 rows from 1 to 23, and 300 characters more than 80 columns. Row
  // 1 shows a's and row 23 w's, so the rest of a long line must not run on into the next row.
  for (int i = 0; i < 30; ++i)
    text += std::string(300, char('a' + i % 26)) + "\n";
  writeFile(dir, "CUISINOR.H4", text);
  fillScreen();
  Bytes before = page();
  script()
      .then([] {
        for (int16_t row = 1; row <= 23; ++row)
          EXPECT_EQ(SB::row(row), std::string(80, char('a' + (row - 1) % 26)))
              << row;
        EXPECT_EQ(SB::row(24), std::string(80, 'Y'));
        EXPECT_EQ(SB::row(0), std::string(80, 'A'));
      })
      .click(40, 24);
  showHelpFile(testProgram().settings.dataDirectory, "4");
  EXPECT_EQ(page(), before);
}

TEST_F(HelpTest, AMissingHelpFileDoesNothing) {
  fillScreen();
  Bytes before = page();
  script().key('x');
  showHelpFile(testProgram().settings.dataDirectory, "3");
  EXPECT_EQ(page(), before);
  // The key is still waiting, so the call returned without reading any input.
  EXPECT_EQ(script().pending(), 1u);
}

// Only a regular file is a help text: a FIFO without a writer, a device
// without end or a directory named in its place does nothing, as a missing
// file does (and nothing waits).
TEST_F(HelpTest, AHelpFileOfAnotherKindDoesNothing) {
  std::filesystem::create_directory(dir + "/directory");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  fillScreen();
  Bytes before = page();
  for (std::string target :
       {dir + "/directory", dir + "/fifo", std::string("/dev/zero"),
        std::string("/dev/null")}) {
    std::filesystem::remove(dir + "/CUISINOR.H1");
    std::filesystem::create_symlink(target, dir + "/CUISINOR.H1");
    script().key('x');
    showHelpFile(testProgram().settings.dataDirectory, "1");
    EXPECT_EQ(page(), before) << target;
    EXPECT_EQ(script().pending(), 1u) << target;
    // Takes the unread key away again; otherwise the next round would find two pending instead of
    // one.
    script().waitInput(0);
    kbd_read();
  }
}

// A line longer than the program could hold (a sparse file: 1 GiB of NUL
// bytes) is read past in pieces: the address space given to the process is
// far below it, and the lines after it are still shown.
TEST(HelpDeathTest, ALineOfAGibibyteIsReadPastInPieces) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space";
#else
  std::string dir = temporaryDirectory();
  std::string path = dir + "/CUISINOR.H1";
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string head = "first " + std::string(100, 'x');
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
  // The second write starts 1 GiB into the file. The gap before it takes up almost no disk space
  // and reads as NUL bytes, all of them part of the first line.
  const off_t after = off_t(1) << 30;
  ASSERT_EQ(::pwrite(fd, "\nsecond line\n", 13, after), 13);
  ::close(fd);
  // The block runs in a child process, so the memory limit cannot reach the other tests. Failed
  // expectations in the child would not count in the parent, so the result goes into a flag and
  // comes back as the exit code, 0 or 2.
  EXPECT_EXIT(
      {
        resetTestState();
        ScriptedBackend backend;
        console_set_backend(&backend);
        testProgram().settings.dataDirectory = dir;
        // What the process holds now and 256 MiB more.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
          // The first number in statm is the size of the whole address space in pages; the limit
          // below multiplies it by the page size.
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max =
            rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) +
            (rlim_t(256) << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        bool shown = false;
        backend
            .then([&] {
              // "first " and 74 x's fill the 80 columns. The second row shows that reading went on
              // correctly behind the long line.
              shown = SB::row(1) == "first " + std::string(74, 'x') &&
                      SB::row(2) == "second line";
            })
            .key('x');
        showHelpFile(testProgram().settings.dataDirectory, "1");
        std::_Exit(shown ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// "Any key or click goes back": a click anywhere, not only where the
// pointer may go.
TEST_F(HelpTest, AClickAnywhereEndsTheHelp) {
  writeFile(dir, "CUISINOR.H1", "help\n");
  ms_reset();
  ms_preset(1);  // the viewer's pointer: row 24 only
  // All three rows lie outside row 24, the only one the pointer may enter under this preset.
  for (int16_t row : {int16_t{1}, int16_t{12}, int16_t{0}}) {
    script().then([] { EXPECT_EQ(SB::row(1), "help"); }).click(5, row, row % 2);
    showHelpFile(testProgram().settings.dataDirectory, "1");
    EXPECT_EQ(script().pending(), 0u) << row;
    EXPECT_EQ(SB::row(1), "") << row;
  }
}

TEST_F(HelpTest, TheMousePointerIsHiddenWhileHelpIsShown) {
  writeFile(dir, "CUISINOR.H2", "help\n");
  ms_reset();
  ms_preset(1);
  // The pointer must be visible beforehand, or finding it hidden during the help would prove
  // nothing.
  ASSERT_TRUE(ms_pointer_visible());
  script().then([] { EXPECT_FALSE(ms_pointer_visible()); }).key(Key::Esc);
  showHelpFile(testProgram().settings.dataDirectory, "2");
  EXPECT_TRUE(ms_pointer_visible());
}

}  // namespace
