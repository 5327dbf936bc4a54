// Programs run in the foreground: how their end is reported, the signals
// they start with and those this process ignores meanwhile, and the back
// end giving the terminal up and taking it back.
#include "console/foreground.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "tests/support/harness.h"

namespace {

ForegroundProgram shell(const std::string& script) {
  return ForegroundProgram{"/bin/sh", {"sh", "-c", script}};
}

TEST(Foreground, TheEndOfTheProgramIsReported) {
  struct Case {
    ForegroundProgram program;
    bool started, succeeded;
    std::string failure;
  } cases[] = {
      {shell("exit 0"), true, true, ""},
      {shell("exit 3"), true, false, "exit status 3"},
      {shell("kill -TERM $$"), true, false, "killed by signal 15"},
      {ForegroundProgram{"/nonexistent/editor", {"editor"}}, false, false,
       std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.argv.back());
    ForegroundRun run = runAndWait(c.program);
    EXPECT_EQ(run.started, c.started);
    EXPECT_EQ(run.succeeded(), c.succeeded);
    EXPECT_EQ(describeFailure(run), c.failure);
  }
}

volatile sig_atomic_t Interrupted = 0;
void countInterrupt(int) { Interrupted = 1; }

TEST(Foreground, InterruptsReachTheProgramAloneAndStartAtTheirDefault) {
  struct sigaction handler {
  }, before{}, after{};
  handler.sa_handler = countInterrupt;
  sigemptyset(&handler.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &handler, &before), 0);
  Interrupted = 0;
  // The program interrupts this process, which ignores it meanwhile, and
  // then itself, which ends it: SIGINT was not ignored in it.
  ForegroundRun run = runAndWait(shell("kill -INT $PPID; kill -INT $$"));
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGINT);
  EXPECT_EQ(Interrupted, 0);
  // The handler is back.
  ASSERT_EQ(sigaction(SIGINT, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, countInterrupt);
}

TEST(Foreground, AnIgnoredSignalIsAtItsDefaultInTheProgram) {
  std::signal(SIGPIPE, SIG_IGN);
  ForegroundRun run = runAndWait(shell("kill -PIPE $$"));
  std::signal(SIGPIPE, SIG_DFL);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(WIFSIGNALED(run.status));
}

class ForegroundBackendTest : public ScreenTest {};

TEST_F(ForegroundBackendTest, TheTerminalIsGivenUpAndTakenBackAroundTheRun) {
  std::string dir = temporaryDirectory();
  ForegroundRun run =
      console_run_foreground(shell("echo ran > '" + dir + "/mark'"));
  EXPECT_TRUE(run.succeeded());
  EXPECT_EQ(readFile(dir + "/mark"), "ran\n");
  EXPECT_EQ(script().terminalGivenUpCount(), 1);
  EXPECT_EQ(script().terminalTakenBackCount(), 1);
  EXPECT_FALSE(script().terminalGivenUp());
  ASSERT_EQ(script().programsRun().size(), 1u);
  EXPECT_EQ(script().programsRun()[0].path, "/bin/sh");
}

TEST_F(ForegroundBackendTest, AStandInRunsWithTheTerminalGivenUp) {
  bool givenUp = false;
  script().standIn([&](const ForegroundProgram& program) {
    givenUp = script().terminalGivenUp();
    EXPECT_EQ(program.argv[0], "editor");
    ForegroundRun run;
    run.started = true;
    run.status = 2 << 8;  // exit status 2
    return run;
  });
  int presents = script().presents();
  ForegroundRun run =
      console_run_foreground(ForegroundProgram{"/usr/bin/editor", {"editor"}});
  EXPECT_TRUE(givenUp);
  EXPECT_EQ(describeFailure(run), "exit status 2");
  EXPECT_FALSE(script().terminalGivenUp());
  // The screen is shown again at once.
  EXPECT_GT(script().presents(), presents);
}

}  // namespace
