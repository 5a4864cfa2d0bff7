// Putting a new program in place of the running one: whole or not at all, and never in a directory the
// user may not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>
#include <string>
#include <thread>

#include "ordinary_user.h"
#include "update/installer.h"
#include "update_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

int entries(const fs::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(ReplaceExecutable, PutsTheWholeNewProgramInPlace) {
  test::TempDir dir;
  const fs::path exe = dir.path() / "velmora";
  test::put(exe, "old program");
  fs::permissions(exe, fs::perms::owner_read | fs::perms::owner_write);
  struct stat before {};
  ASSERT_EQ(::stat(exe.c_str(), &before), 0);

  const std::string bytes("new\0program\xff", 12);
  EXPECT_EQ(replace_executable(exe, bytes), std::nullopt);
  EXPECT_EQ(test::slurp(exe), bytes);
  struct stat after {};
  ASSERT_EQ(::stat(exe.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0755u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file renamed over the old, not rewritten in place
  EXPECT_EQ(entries(dir.path()), 1);       // no temporary file left
}

TEST(ReplaceExecutable, AMissingProgramIsAnError) {
  test::TempDir dir;
  const auto err = replace_executable(dir.path() / "gone", "x");
  ASSERT_TRUE(err);
  EXPECT_EQ(*err, "Could not install the update: the running program was not found at " +
                      (dir.path() / "gone").string());
  EXPECT_EQ(entries(dir.path()), 0);
}

// A system install: the directory belongs to someone else (checked as an ordinary user).
TEST(ReplaceExecutable, ADirectoryTheUserCannotWriteIsLeftToThePackageManager) {
  test::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directory(bin);
  const fs::path exe = bin / "velmora";
  test::put(exe, "installed by the system");
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  const fs::path report = fs::temp_directory_path() / ("vm-update-report-" + std::to_string(::getpid()));

  const int status = test::run_as_ordinary_user([&] {
    const auto err = replace_executable(exe, "new program");
    const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0 && err) (void)!::write(fd, err->data(), err->size());
    return err ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the install went ahead";
  EXPECT_EQ(
      test::slurp(report),
      "Velmora is installed in " + bin.string() +
          ", which this user cannot change. Updates for this copy come from the system's package manager");
  fs::remove(report);
  EXPECT_EQ(test::slurp(exe), "installed by the system");
  EXPECT_EQ(entries(bin), 1);
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Installs killed between naming their file and the rename leave program-sized files beside the
// executable; the next install removes them, and nothing else: not a user's file of a name like
// theirs, not a copy of one, not a file an install is writing, not another user's.
TEST(UpdateLeftovers, TheNextInstallRemovesOnlyWhatKilledInstallsLeft) {
  test::TempDir dir;
  const fs::path d = dir.path();
  test::put(d / "velmora", "old program");
  const std::string left = test::leave_update_leftover(d, "half a program");
  const std::string also_left = test::leave_update_leftover(d, "another");

  std::set<std::string> kept = {"velmora"};
  // The user's own (any six letters once counted as an install's), names of the old random form, and
  // copies of leftovers under names taken from other files' numbers.
  for (const char* other : {".velmora-update-backup", ".velmora-update-aB3xY9", ".velmora-update-keep",
                            "velmora-update-123", ".velmora-update-"}) {
    test::put(d / other, "the user's");
    kept.insert(other);
  }
  fs::copy_file(d / left, d / "copy");
  fs::rename(d / also_left, d / "moved");
  fs::rename(d / "copy", d / also_left);  // a copy at a leftover's name: another file, another number
  kept.insert({also_left, "moved"});
  // A directory and a link named with their own numbers are not an install's file either.
  const auto by_own_number = [&](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    const std::string name = ".velmora-update-" + std::to_string(st.st_ino);
    fs::rename(p, d / name);
    kept.insert(name);
  };
  fs::create_directory(d / "dir");
  by_own_number(d / "dir");
  fs::create_symlink(d / "velmora", d / "link");
  by_own_number(d / "link");
  // An install under way in another process holds the lock on its file until the rename.
  const std::string writing = test::leave_update_leftover(d, "being written");
  const int writer = ::open((d / writing).c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  kept.insert(writing);
  // Someone else's file (only root can give one away; CI runs as root).
  if (::geteuid() == 0) {
    const std::string other = test::leave_update_leftover(d, "another user's");
    ASSERT_EQ(::chown((d / other).c_str(), 65534, 65534), 0);
    kept.insert(other);
  }

  EXPECT_EQ(replace_executable(d / "velmora", "new program"), std::nullopt);
  EXPECT_EQ(names_in(d), kept);
  EXPECT_EQ(test::slurp(d / "velmora"), "new program");
  ::close(writer);
  EXPECT_EQ(remove_update_leftovers(d), 1);  // written no more: a leftover now
}

// An install's own file is locked from the moment it is made, so a clean-up at the same moment (a
// second start, another install) never takes it for a leftover.
TEST(UpdateLeftovers, AnInstallUnderWayIsNeverTakenForALeftover) {
  test::TempDir dir;
  const fs::path exe = dir.path() / "velmora";
  test::put(exe, "old program");
  std::atomic<bool> done{false};
  std::thread cleaner([&] {
    while (!done) (void)remove_update_leftovers(dir.path());
  });
  const std::string program(8 << 20, 'p');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(replace_executable(exe, program + std::to_string(i)), std::nullopt);
  done = true;
  cleaner.join();
  EXPECT_EQ(test::slurp(exe), program + "4");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"velmora"});
}

// An install killed at any byte of the new program (a file-size limit ends the process there, as a
// kill would) leaves the old program in place and nothing beside it.
TEST(UpdateLeftovers, AnInstallKilledWhileWritingLeavesNothing) {
  test::TempDir dir;
  const fs::path exe = dir.path() / "velmora";
  test::put(exe, "old program");
  const std::string program(1 << 20, 'p');
  for (const rlim_t limit :
       {rlim_t{0}, rlim_t{4096}, rlim_t{program.size() / 2}, rlim_t{program.size() - 1}}) {
    SCOPED_TRACE(limit);
    const int status = test::run_in_child([&] {
      const rlimit r{limit, limit};
      return ::setrlimit(RLIMIT_FSIZE, &r) == 0 && !replace_executable(exe, program) ? 0 : 1;
    });
    EXPECT_EQ(status, 128 + SIGXFSZ);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"velmora"});
    EXPECT_EQ(test::slurp(exe), "old program");
  }
}

}  // namespace
}  // namespace vm
