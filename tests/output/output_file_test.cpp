// Output over files that must keep what the user did not ask to change:
// their other links, owner, group, mode and attributes; a writable file in
// a directory that takes no new file; a name as long as the system allows;
// and links planted by another user in a sticky directory.  Cases that
// need another user run, when the tests run as root, in a child process
// that has become `nobody`; elsewhere they are skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/output_stream.h"
#include "tests/output/output_files.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string OldText = "the old contents\n";
const std::string NewText = "the new contents, longer than the old ones\n";

// What one run gave; also the exit status of a child that made it.
enum Outcome : int {
  Done = 0,
  WriteFailed = 1,
  CommandFailed = 2,
  Refused = 3,      // openOutputFile said no
  CannotSwitch = 4  // the child could not become the other user
};

// One whole run through the stream: open, write text, close.
int writeRun(const std::string& path, const std::string& text) {
  OutputStream stream;
  if (!openOutputFile(stream, path.c_str())) return Refused;
  outputWrite(stream, text);
  return int(closeOutput(stream));
}

struct Ids {
  uid_t uid;
  gid_t gid;
};

// The user that stands for somebody else: nobody, when these tests run as
// root and can become it.
std::optional<Ids> otherUser() {
  if (::geteuid() != 0) return std::nullopt;
  const struct passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0) return std::nullopt;
  return Ids{entry->pw_uid, entry->pw_gid};
}

// Runs body in a child process, as user when one is given; returns what
// body returned.
int runAs(const std::optional<Ids>& user, const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 ||
                 ::setuid(user->uid) != 0)) {
      ::_exit(CannotSwitch);
    }
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child ||
      !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

struct stat statOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(OutputFileKeeps, EveryLinkOfAHardLinkedFile) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "a.txt", OldText);
  ASSERT_EQ(::link((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()), 0);
  const ino_t inode = statOf(dir + "/a.txt").st_ino;

  EXPECT_EQ(writeRun(dir + "/a.txt", NewText), Done);
  EXPECT_EQ(readFile(dir + "/a.txt"), NewText);
  EXPECT_EQ(readFile(dir + "/b.txt"), NewText) << "the other name";
  EXPECT_EQ(statOf(dir + "/b.txt").st_ino, inode);
  EXPECT_EQ(statOf(dir + "/a.txt").st_nlink, 2u);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.txt", "b.txt"}));

  // Shorter text leaves no tail of the longer one.
  EXPECT_EQ(writeRun(dir + "/b.txt", OldText), Done);
  EXPECT_EQ(readFile(dir + "/a.txt"), OldText);
}

// A run that fails, or is abandoned, before the copy leaves both names as
// they were and nothing beside them.
TEST(OutputFileKeeps, AHardLinkedFileWhenTheRunFails) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "a.txt", OldText);
  ASSERT_EQ(::link((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()), 0);
  {
    SmallFileLimit limit;
    EXPECT_EQ(writeRun(dir + "/a.txt", std::string(1000, 'x')), WriteFailed);
  }
  {
    OutputStream stream;
    ASSERT_TRUE(openOutputFile(stream, (dir + "/a.txt").c_str()));
    outputWrite(stream, NewText);
    EXPECT_EQ(closeOutput(stream, false), OutputResult::WriteFailed);
  }
  EXPECT_EQ(readFile(dir + "/a.txt"), OldText);
  EXPECT_EQ(readFile(dir + "/b.txt"), OldText);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The copy into the target checks for room before it changes a byte: a
// copy that cannot be made is a write error and the old file stays whole.
TEST(OutputFileKeeps, AHardLinkedFileWhenTheCopyCannotBeMade) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "a.txt", OldText);
  ASSERT_EQ(::link((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()), 0);
  OutputStream stream;
  ASSERT_TRUE(openOutputFile(stream, (dir + "/a.txt").c_str()));
  // A full buffer is written to the temporary file at once.
  ASSERT_TRUE(outputWrite(stream, std::string(OutputBufferSize, 'x')));
  {
    SmallFileLimit limit;  // the target may not grow to the new size
    EXPECT_EQ(closeOutput(stream), OutputResult::WriteFailed);
  }
  EXPECT_TRUE(outputFailed(stream));
  // (Compared as a truth: a fault would show a quarter megabyte.)
  EXPECT_TRUE(readFile(dir + "/a.txt") == OldText);
  EXPECT_TRUE(readFile(dir + "/b.txt") == OldText);
}

TEST(OutputFileKeeps, ItsExtendedAttributes) {
  std::string dir = temporaryDirectory();
  std::string path = writeFile(dir, "tagged.txt", OldText);
  const char value[] = "kept";
  if (::setxattr(path.c_str(), "user.cuisinor-test", value, 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  EXPECT_EQ(writeRun(path, NewText), Done);
  EXPECT_EQ(readFile(path), NewText);
  char got[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.cuisinor-test", got, sizeof got), 4);
  EXPECT_STREQ(got, value);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"tagged.txt"});
}

// Files that a rename would change, written by a user who may write them:
// the run copies into them in place, keeping owner, group, mode and inode.
struct KeptCase {
  const char* what;
  mode_t directoryMode;
  bool rootsFile;   // the file belongs to root, else to the writer
  bool rootsGroup;  // the file is in root's group, else in the writer's
  mode_t fileMode;
};

const KeptCase KeptCases[] = {
    {"another owner's writable file", 0777, true, true, 0666},
    {"the writer's own file in another group", 0777, false, true, 0664},
    {"a writable file in a read-only directory", 0555, false, false, 0640},
    {"another owner's writable file in a sticky directory", 01777, true, true,
     0666},
};

TEST(OutputFileKeeps, OwnerGroupAndModeWhateverTheDirectoryAllows) {
  const std::optional<Ids> other = otherUser();
  const Ids writer =
      other.value_or(Ids{::geteuid(), ::getegid()});  // without root: self
  int ran = 0;
  for (const KeptCase& c : KeptCases) {
    SCOPED_TRACE(c.what);
    if (!other && (c.rootsFile || c.rootsGroup)) continue;  // needs root
    std::string dir = temporaryDirectory() + "/area";
    fs::create_directory(dir);
    std::string path = writeFile(dir, "file.txt", OldText);
    ASSERT_EQ(::chown(path.c_str(), c.rootsFile ? 0 : writer.uid,
                      c.rootsGroup ? 0 : writer.gid),
              0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.directoryMode), 0);
    const struct stat before = statOf(path);

    int outcome = runAs(other, [&] {
      if (::access(dir.c_str(), X_OK) != 0) return int(CannotSwitch);
      return writeRun(path, NewText);
    });
    ::chmod(dir.c_str(), 0755);  // so that it can be cleaned up
    if (outcome == CannotSwitch) {
      GTEST_SKIP() << "the other user cannot reach " << dir;
    }
    ++ran;
    EXPECT_EQ(outcome, Done);
    EXPECT_EQ(readFile(path), NewText);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"file.txt"})
        << "no temporary file left";
  }
  if (ran == 0) GTEST_SKIP() << "needs root to act as another user";
}

// Where the new file can be given everything, it still replaces the old
// one: the owner and mode are given to it, for root writing a user's file.
TEST(OutputFileKeeps, TheOwnerOfAFileRootReplaces) {
  const std::optional<Ids> other = otherUser();
  if (!other) GTEST_SKIP() << "needs root";
  std::string dir = temporaryDirectory();
  std::string path = writeFile(dir, "theirs.txt", OldText);
  ASSERT_EQ(::chown(path.c_str(), other->uid, other->gid), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(writeRun(path, NewText), Done);
  EXPECT_EQ(readFile(path), NewText);
  const struct stat after = statOf(path);
  EXPECT_EQ(after.st_uid, other->uid);
  EXPECT_EQ(after.st_gid, other->gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"theirs.txt"});
}

// A file mounted on the target's name cannot be replaced by a rename that
// nothing foretold: the finished text is copied into it instead.  The mount
// lives in a mount namespace of a child of its own.
TEST(OutputFileKeeps, AFileMountedOnItsName) {
  std::string dir = temporaryDirectory();
  std::string mounted = writeFile(dir, "mounted.txt", OldText);
  std::string target = writeFile(dir, "target.txt", "under the mount\n");
  int outcome = runAs(std::nullopt, [&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(mounted.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) !=
            0) {
      return int(CannotSwitch);
    }
    return writeRun(target, NewText);
  });
  if (outcome == CannotSwitch) GTEST_SKIP() << "cannot mount here";
  EXPECT_EQ(outcome, Done);
  EXPECT_EQ(readFile(mounted), NewText);
  EXPECT_EQ(readFile(target), "under the mount\n");
  EXPECT_EQ(filesIn(dir),
            (std::vector<std::string>{"mounted.txt", "target.txt"}));
}

TEST(OutputFileNames, AsLongAsTheSystemAllowsAreWritten) {
  std::string dir = temporaryDirectory();
  long longest = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 0);
  const std::string existing(size_t(longest), 'e');
  const std::string created(size_t(longest), 'n');
  writeFile(dir, existing, OldText);

  EXPECT_EQ(writeRun(dir + "/" + existing, NewText), Done);
  EXPECT_EQ(readFile(dir + "/" + existing), NewText);
  EXPECT_EQ(writeRun(dir + "/" + created, NewText), Done);
  EXPECT_EQ(readFile(dir + "/" + created), NewText);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{existing, created}));
}

// Links in a sticky, world-writable directory are followed only when they
// belong to the user or to the directory's owner, at every step of the
// path; a refused link is refused like a file that cannot be opened.
struct LinkCase {
  const char* what;
  const char* output;  // the path named as the output, in the area
  bool followed;
};

TEST(OutputFileLinks, PlantedInAStickyDirectoryAreNotFollowed) {
  const std::optional<Ids> other = otherUser();
  if (!other) GTEST_SKIP() << "needs root to plant another user's link";
  std::string area = temporaryDirectory();
  auto directory = [&](const char* name, mode_t mode, uid_t owner) {
    std::string path = area + "/" + name;
    fs::create_directory(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, 0), 0);
  };
  auto link = [&](const char* target, const char* name, uid_t owner) {
    std::string path = area + "/" + name;
    ASSERT_EQ(::symlink(target, path.c_str()), 0) << name;
    ASSERT_EQ(::lchown(path.c_str(), owner, other->gid), 0) << name;
  };
  directory("tmp", 01777, 0);              // like /tmp: root's
  directory("theirs", 01777, other->uid);  // sticky, another user's
  directory("shared", 0777, 0);            // world-writable, not sticky
  fs::create_directory(area + "/real");
  link("../victim.txt", "tmp/planted", other->uid);
  link("../victim.txt", "tmp/mine", 0);
  link("../victim.txt", "theirs/mine", 0);
  link("../victim.txt", "theirs/owners", other->uid);
  link("../victim.txt", "shared/planted", other->uid);
  link("planted", "tmp/mine-to-planted", 0);
  link("../real", "tmp/planted-dir", other->uid);
  link("../real/absent.txt", "tmp/planted-absent", other->uid);

  const LinkCase cases[] = {
      {"another user's link in root's sticky directory", "tmp/planted", false},
      {"the user's own link", "tmp/mine", true},
      {"the user's own link in another user's sticky directory", "theirs/mine",
       true},
      {"the directory owner's link", "theirs/owners", true},
      {"another user's link where the directory is not sticky",
       "shared/planted", true},
      {"the user's link that leads to a planted one", "tmp/mine-to-planted",
       false},
      {"a planted link to a directory on the way", "tmp/planted-dir/v.txt",
       false},
      {"a planted link to a file yet to be made", "tmp/planted-absent", false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(area, "victim.txt", OldText);
    writeFile(area + "/real", "v.txt", OldText);
    EXPECT_EQ(writeRun(area + "/" + c.output, NewText),
              c.followed ? Done : Refused);
    EXPECT_EQ(readFile(area + "/victim.txt"), c.followed ? NewText : OldText);
    EXPECT_EQ(readFile(area + "/real/v.txt"), OldText);
    EXPECT_FALSE(fs::exists(area + "/real/absent.txt"));
  }
  // Every link is still a link, and nothing was left beside them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> left = {
      {"tmp",
       {"mine", "mine-to-planted", "planted", "planted-absent", "planted-dir"}},
      {"theirs", {"mine", "owners"}},
      {"shared", {"planted"}},
  };
  for (const auto& [name, links] : left) {
    EXPECT_EQ(filesIn(area + "/" + name), links) << name;
    for (const std::string& l : links) {
      EXPECT_TRUE(fs::is_symlink(area + "/" + name + "/" + l)) << l;
    }
  }
}

// A link to a file yet to be made makes it where the link points, and only
// when the run succeeds.
TEST(OutputFileLinks, ToAFileYetToBeMadeMakeItWhenTheRunSucceeds) {
  std::string dir = temporaryDirectory();
  fs::create_directory(dir + "/sub");
  fs::create_symlink("sub/new.txt", dir + "/link.txt");
  {
    SmallFileLimit limit;
    EXPECT_EQ(writeRun(dir + "/link.txt", std::string(1000, 'x')), WriteFailed);
  }
  EXPECT_TRUE(fs::is_empty(dir + "/sub")) << "nothing made by a failed run";

  EXPECT_EQ(writeRun(dir + "/link.txt", NewText), Done);
  EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
  EXPECT_EQ(readFile(dir + "/sub/new.txt"), NewText);
  EXPECT_EQ(filesIn(dir + "/sub"), std::vector<std::string>{"new.txt"});
}

size_t openDescriptors() {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Every way a run can go closes what it opened: a new file, a replaced
// file, a copied one, a refused one, a failed and an abandoned run.
TEST(OutputFileRuns, LeaveNoDescriptorOpen) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "a.txt", OldText);
  ASSERT_EQ(::link((dir + "/a.txt").c_str(), (dir + "/b.txt").c_str()), 0);
  writeFile(dir, "single.txt", OldText);
  const size_t before = openDescriptors();
  EXPECT_EQ(writeRun(dir + "/new.txt", NewText), Done);
  EXPECT_EQ(writeRun(dir + "/single.txt", NewText), Done);
  EXPECT_EQ(writeRun(dir + "/a.txt", NewText), Done);
  EXPECT_EQ(writeRun(dir + "/missing/x.txt", NewText), Refused);
  {
    SmallFileLimit limit;
    EXPECT_EQ(writeRun(dir + "/b.txt", std::string(1000, 'x')), WriteFailed);
  }
  {
    OutputStream stream;
    ASSERT_TRUE(openOutputFile(stream, (dir + "/single.txt").c_str()));
  }
  EXPECT_EQ(openDescriptors(), before);
}

// The descriptors of /proc are opened by the kernel: a pipe gets the bytes,
// a regular file open under another name is written in place.
TEST(OutputFileLinks, OfProcNameOpenFiles) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EXPECT_EQ(writeRun("/dev/fd/" + std::to_string(pipeFds[1]), NewText), Done);
  ::close(pipeFds[1]);
  std::string got(200, '\0');
  ssize_t length = ::read(pipeFds[0], got.data(), got.size());
  ::close(pipeFds[0]);
  got.resize(size_t(std::max<ssize_t>(length, 0)));
  EXPECT_EQ(got, NewText);

  std::string dir = temporaryDirectory();
  std::string path = writeFile(dir, "open.txt", OldText);
  int file = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  EXPECT_EQ(writeRun("/proc/self/fd/" + std::to_string(file), NewText), Done);
  ::close(file);
  EXPECT_EQ(readFile(path), NewText);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"open.txt"});
}

}  // namespace
