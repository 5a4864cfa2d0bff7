// Putting a new program in place of the running one: whole or not at all, and never in a directory the
// user may not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

// A system install: the directory belongs to someone else. Root may write anywhere, so as root the
// check runs in a child process that has become an ordinary user.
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

  EXPECT_EQ(test::run_as_ordinary_user([&] {
              const auto err = replace_executable(exe, "new program");
              const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
              if (fd >= 0 && err) (void)!::write(fd, err->data(), err->size());
              return err ? 0 : 1;
            }),
            0)
      << "the install went ahead";
  EXPECT_EQ(
      test::slurp(report),
      "Velmora is installed in " + bin.string() +
          ", which this user cannot change. Updates for this copy come from the system's package manager");
  fs::remove(report);
  EXPECT_EQ(test::slurp(exe), "installed by the system");
  EXPECT_EQ(entries(bin), 1);
}

}  // namespace
}  // namespace vm
