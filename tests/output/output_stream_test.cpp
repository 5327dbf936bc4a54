// Where output goes and what a failure leaves: the collection file is never
// overwritten, a failed run leaves an existing file as it was, devices and
// FIFOs are written directly, write errors are reported, and the print
// command receives exactly the bytes a file would.
#include "output/output_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "console/scripted.h"
#include "menus/output_menu.h"
#include "output/output_functions.h"
#include "tests/output/output_files.h"
#include "tests/output/output_support.h"

namespace {

using S = ScriptedBackend;
namespace fs = std::filesystem;

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The old value is copied into a string first,
  // because the pointer from getenv may not survive the setenv that follows.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
      rereadTestEnvironment();
    } else {
      ::unsetenv(name);
      rereadTestEnvironment();
    }
  }
  // Puts back the old value, or removes the variable if it was not set before. The environment is
  // reread here as well, so the next test does not see this one's setting.
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
      rereadTestEnvironment();
    } else {
      ::unsetenv(name_.c_str());
      rereadTestEnvironment();
    }
  }

 private:
  std::string name_, old_;
  // Keeps a variable that was unset apart from one that was set to an empty string; old_ is empty
  // in both cases.
  bool had_ = false;
};

class OutputDestination : public OutputTest {
 protected:
  // Expects the press-key box with text during the next run.
  void expectMessage(const std::string& text) {
    // Only queues the check and the key that closes the box, so it must be called before the run
    // it belongs to. The text is captured by value because the check runs after this method has
    // returned.
    script()
        .then([text] {
          EXPECT_NE(S::row(19).find(text), std::string::npos) << S::row(19);
        })
        .key(Key::Enter);
  }
  // The result is what the print command saved as printed.txt. That relative name ends up in dir
  // because the command inherits the working directory; callers whose command saves nothing ignore
  // the result.
  std::string runToPrinter(OutputFunctionKind function) {
    testProgram().output.function = function;
    testProgram().output.destination = OutputDestinationKind::Printer;
    startOutput(testScreens(), testProgram().output);
    return readFile(dir + "/printed.txt");
  }
};

TEST_F(OutputDestination, TheOpenCollectionFileIsRefusedAndLeftUnchanged) {
  std::string source = readFile(outputFixturePath());
  // Works on a copy of the fixture, so a run that did overwrite its input would not damage the
  // source tree.
  writeFile(dir, "coll.rcp", source);
  loadCollection(dir + "/coll.rcp", "coll.rcp");
  ::link((dir + "/coll.rcp").c_str(), (dir + "/same.rcp").c_str());
  // Three ways to reach one file: its name, the name with a leading ./ and a hard link. Comparing
  // names would miss the last two.
  for (const char* name : {"coll.rcp", "./coll.rcp", "same.rcp"}) {
    expectMessage("Error opening output file");
    runToFile(OutputFunctionKind::Troff, name);
    EXPECT_EQ(readFile(dir + "/coll.rcp"), source) << name;
  }
  // The refused runs must not leave a temporary file beside the collection either.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"coll.rcp", "same.rcp"}));
  // The collection is still readable as before.
  EXPECT_EQ(testIndex().recipeCount, 8);
}

TEST_F(OutputDestination, UnopenablePathsAreReported) {
  fs::create_directory(dir + "/sub");
  // A file in a directory that does not exist, a directory, and the working directory itself.
  // startToFile is used since there is no output file to read back.
  for (const char* name : {"missing/out.txt", "sub", "."}) {
    expectMessage("Error opening output file");
    startToFile(OutputFunctionKind::Text, name);
  }
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(dir + "/sub"));
}

TEST_F(OutputDestination, AFailingRunLeavesTheExistingFileAsItWas) {
  writeFile(dir, "keep.txt", "the old contents\n");
  ::chmod((dir + "/keep.txt").c_str(), 0640);
  {
    // The limit lasts until the closing brace. The later run, which is expected to succeed, needs
    // it gone.
    SmallFileLimit limit;
    expectMessage("Error writing output");
    runToFile(OutputFunctionKind::Text, "keep.txt");
  }

  EXPECT_EQ(readFile(dir + "/keep.txt"), "the old contents\n");
  struct stat info;
  ASSERT_EQ(::stat((dir + "/keep.txt").c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits with set-id and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"keep.txt"})
      << "no temporary file left";

  // A run that succeeds replaces it, keeping its mode.
  std::string text = runToFile(OutputFunctionKind::Text, "keep.txt");
  EXPECT_EQ(text.compare(0, 6, "Page: "), 0);
  ASSERT_EQ(::stat((dir + "/keep.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"keep.txt"});
}

TEST_F(OutputDestination, AFailingRunCreatesNoNewFile) {
  {
    SmallFileLimit limit;
    expectMessage("Error writing output");
    runToFile(OutputFunctionKind::Troff, "new.txt");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

// Memory running out in the middle of a run ends the program; the file it
// was replacing is still the old one and no temporary file stays behind.
TEST_F(OutputDestination, AnEndInTheMiddleOfARunLeavesTheOldFile) {
  writeFile(dir, "keep.txt", "the old contents\n");
  // The limit equals what is already in use, so the next allocation counted against it fails. It
  // is set after the collection was loaded, so that the failure falls inside the run.
  AllocationBudget.limit = AllocationBudget.used;  // no room for any row
  script()
      .then([] {
        EXPECT_NE(S::row(19).find("FATAL MEMORY ALLOCATION ERROR"),
                  std::string::npos);
      })
      .key(Key::Enter);
  // runUntilEnd catches the end of the program and hands back its exit status, here 1. The key
  // queued above closes the fatal error box; without it the run could not get that far.
  EXPECT_EQ(
      runUntilEnd([&] { runToFile(OutputFunctionKind::Text, "keep.txt"); }), 1);
  EXPECT_EQ(readFile(dir + "/keep.txt"), "the old contents\n");
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"keep.txt"});
}

TEST_F(OutputDestination, NewFilesTakeTheUmaskAndLinksStayLinks) {
  // A new file gets 0666 without the mask bits, so 027 gives 0640. The mask holds for the whole
  // process and is put back right after the run.
  mode_t oldMask = ::umask(027);
  runToFile(OutputFunctionKind::Troff, "new.txt");
  ::umask(oldMask);
  struct stat info;
  ASSERT_EQ(::stat((dir + "/new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  fs::create_directory(dir + "/real");
  writeFile(dir + "/real", "target.txt", "old");
  // The target is relative to the directory of the link, so it leads to dir/real/target.txt.
  fs::create_symlink("real/target.txt", dir + "/link.txt");
  std::string troff = runToFile(OutputFunctionKind::Troff, "link.txt");
  // The link must still be a link and its target must hold the new bytes. Renaming a finished file
  // over link.txt would replace the link and leave the target old.
  EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
  EXPECT_EQ(readFile(dir + "/real/target.txt"), troff);
  EXPECT_EQ(filesIn(dir + "/real"), std::vector<std::string>{"target.txt"});
}

TEST_F(OutputDestination, DevicesAreWrittenDirectly) {
  startToFile(OutputFunctionKind::Text, "/dev/null");  // no message
  expectMessage("Error writing output");
  // /dev/full accepts the open and fails each write with a full device, so the error is one of
  // writing, not of opening.
  startToFile(OutputFunctionKind::Text, "/dev/full");
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST_F(OutputDestination, FifoWithAReaderGetsTheBytesWithoutOneIsRefused) {
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  // Nobody reads: refused at once instead of waiting for a reader.
  expectMessage("Error opening output file");
  startToFile(OutputFunctionKind::Troff, "fifo");

  // Opened without blocking, as a plain open for reading would wait for a writer that starts later
  // on this same thread. The reader must be there before the run, or the FIFO is refused as above.
  int reader = ::open((dir + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The run ends before the reading starts, so the whole output has to fit into the pipe's buffer.
  // A much larger fixture would break this test.
  startToFile(OutputFunctionKind::Troff, "fifo");
  std::string got;
  char buffer[4096];
  ssize_t n;
  // read returns 0 once the buffer is drained and the run has closed its end, which ends the loop.
  while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
    got.append(buffer, size_t(n));
  ::close(reader);
  EXPECT_EQ(got, runToFile(OutputFunctionKind::Troff, "troff.txt"));
}

TEST_F(OutputDestination, PrintCommandReceivesExactlyTheBytes) {
  writePrinterFile(TestPrinterFile);
  // The command saves its input and then prints to both standard output and standard error, to
  // show that neither reaches the screen.
  ScopedEnv printer("CSNRPRINTER",
                    "cat > printed.txt; echo noise; echo more >&2");
  for (OutputFunctionKind function :
       {OutputFunctionKind::Printer, OutputFunctionKind::Index,
        OutputFunctionKind::Troff, OutputFunctionKind::Text}) {
    std::string printed = runToPrinter(function);
    // Two empty results would compare equal below, so the printed one must hold something.
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed, runToFile(function, "file.txt")) << int(function);
  }
  // What the command printed went to /dev/null, not onto the screen.
  EXPECT_EQ(S::screenText().find("noise"), std::string::npos);
}

TEST_F(OutputDestination, PrintCommandFailuresAreReported) {
  {
    // The shell itself starts and then fails to find the command, so this counts as a failed
    // command, not as one that could not be started.
    ScopedEnv printer("CSNRPRINTER", "no-such-print-command-here");
    expectMessage("Print command failed");
    runToPrinter(OutputFunctionKind::Text);
  }
  {
    // All bytes are taken here, yet the exit status 3 alone is enough for the message.
    ScopedEnv printer("CSNRPRINTER", "cat > printed.txt; exit 3");
    expectMessage("Print command failed");
    runToPrinter(OutputFunctionKind::Text);
  }
  {
    // Without CSNRPRINTER the command is lp, looked up in PATH.
    ScopedEnv printer("CSNRPRINTER", nullptr);
    // PATH names just the test directory, which holds no lp, so the command cannot be started at
    // all.
    ScopedEnv path("PATH", dir.c_str());
    expectMessage("Cannot start print command");
    runToPrinter(OutputFunctionKind::Text);
  }
}

TEST_F(OutputDestination, ACommandThatStopsReadingGivesAWriteErrorNotAnEnd) {
  // A collection large enough to fill the pipe many times over.
  std::string recipe = readFile(outputFixturePath());
  // Drops what stands before the first .RH, so that the repeated part consists of recipes. Copies
  // are added until the collection holds at least 2 MiB.
  recipe = recipe.substr(recipe.find(".RH"));
  recipe += "\n";
  std::string big;
  while (big.size() < (size_t{2} << 20)) big += recipe;
  writeFile(dir, "big.rcp", big);
  loadCollection(dir + "/big.rcp", "big.rcp");

  // head takes 10 bytes and exits, so later writes go to a pipe without a reader. By default that
  // raises SIGPIPE, which would kill the test program.
  ScopedEnv printer("CSNRPRINTER", "head -c 10 > /dev/null");
  expectMessage("Error writing output");
  runToPrinter(OutputFunctionKind::Troff);
  // Still alive, and SIGPIPE is back to what it was.
  struct sigaction now;
  // With a null new action sigaction changes nothing and reports the handler now in force.
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(OutputStreamWrites, LargeAndSmallWritesArriveInOrder) {
  std::string dir = temporaryDirectory();
  std::string expected;
  {
    OutputStream stream;
    ASSERT_TRUE(openOutputFile(stream, (dir + "/w.bin").c_str()));
    // Sizes step by 997 and wrap at 70000: piece 0 is empty, piece 70 has 69790 bytes and piece 71
    // has 787. Piece 7 gets two buffer sizes on top, so it cannot fit the buffer. The letter
    // changes from piece to piece, so swapped pieces show up.
    for (int i = 0; i < 300; ++i) {
      std::string piece(
          size_t(i) * 997 % 70000 + (i == 7 ? OutputBufferSize * 2 : 0),
          char('a' + i % 26));
      expected += piece;
      EXPECT_TRUE(outputWrite(stream, piece));
    }
    // The file is compared after closing, since bytes may wait in the buffer until then.
    EXPECT_EQ(closeOutput(stream), OutputResult::Done);
  }
  EXPECT_EQ(readFile(dir + "/w.bin"), expected);
}

TEST(OutputStreamWrites, AnAbandonedStreamLeavesNothing) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "old.txt", "old");
  {
    OutputStream stream;
    ASSERT_TRUE(openOutputFile(stream, (dir + "/old.txt").c_str()));
    // The write alone must not touch old.txt; without closeOutput the destructor drops the new
    // bytes and whatever temporary file held them.
    outputWrite(stream, "new", 3);
  }  // destroyed without closing
  EXPECT_EQ(readFile(dir + "/old.txt"), "old");
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"old.txt"});
}

}  // namespace
