/*
 * Covers the login item on Linux, an XDG autostart entry, from the text of one Exec argument up to
 * the file on disk. The text functions return nothing when a value cannot be written in an entry,
 * and the path function returns an empty path when no directory is known. The file tests work in a
 * temporary directory and tell three states apart: enabled, disabled, and not readable. Text made
 * by autostart_entry_text is what write_autostart_file stores and autostart_file_enabled later
 * compares with an executable.
 */
#include "platform/linux/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vm {
namespace {

namespace fs = std::filesystem;

TEST(AutostartEntry, QuotesExecArgumentsByTheDesktopEntryRules) {
  struct Case {
    const char* arg;
    const char* want;
  };
  // Two escapes apply in turn: quoting puts a backslash before a quote, backtick, dollar or
  // backslash, then the string escape doubles each backslash. One backslash thus becomes two, then
  // four, and this source doubles them again. Spaces and shell signs only need the quotes. A
  // percent sign is doubled because a single one starts a field code. An empty argument becomes a
  // pair of quotes so that it does not vanish.
  const Case cases[] = {
      {"/usr/bin/velmora", "/usr/bin/velmora"},
      {"--autostart", "--autostart"},
      {"/opt/My Apps/velmora", "\"/opt/My Apps/velmora\""},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},  // \" then the string escape of its backslash
      {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},  // four backslashes for one
      {"/opt/100%/v", "/opt/100%%/v"},
      {"/opt/it's", "\"/opt/it's\""},
      {"/opt/a;b&c|d", "\"/opt/a;b&c|d\""},
      {"/opt/line\nbreak", "\"/opt/line\\nbreak\""},
      {"/opt/\u00FCml\u00E4ut", "/opt/\u00FCml\u00E4ut"},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop_exec_arg(c.arg), std::optional<std::string>(c.want)) << c.arg;
  // These bytes never occur in UTF-8, so there is no valid entry text for them.
  EXPECT_FALSE(desktop_exec_arg("/opt/\xff\xfe"));
  // The length is given because a plain C string would end at the zero byte and test only
  // "/opt/a".
  EXPECT_FALSE(desktop_exec_arg(std::string("/opt/a\0b", 8)));
}

TEST(AutostartEntry, WholeEntryStartsTheExecutableWithItsArguments) {
  const auto text = autostart_entry_text("/home/u/My Apps/velmora", {"--autostart"});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text->find("\nType=Application\n"), std::string::npos);
  // The line breaks at both ends pin the whole line, so nothing may follow the arguments.
  EXPECT_NE(text->find("\nExec=\"/home/u/My Apps/velmora\" --autostart\n"), std::string::npos);
  // An empty argument can be quoted, but an empty executable is refused because there would be
  // nothing to start.
  EXPECT_FALSE(autostart_entry_text("", {"--autostart"}));
  // The last byte opens a two-byte UTF-8 character that never ends.
  EXPECT_FALSE(autostart_entry_text("/bin/v\xc3", {}));
}

TEST(AutostartEntry, PathFollowsTheXdgConfigDirectory) {
  EXPECT_EQ(autostart_path("/x/cfg", "/home/u"), fs::path("/x/cfg/autostart/velmora.desktop"));
  EXPECT_EQ(autostart_path(std::nullopt, "/home/u"), fs::path("/home/u/.config/autostart/velmora.desktop"));
  // A relative or empty value counts as unset and falls back to .config in the home directory.
  EXPECT_EQ(autostart_path("relative/cfg", "/home/u"), fs::path("/home/u/.config/autostart/velmora.desktop"));
  EXPECT_EQ(autostart_path("", "/home/u"), fs::path("/home/u/.config/autostart/velmora.desktop"));
  EXPECT_EQ(autostart_path(std::nullopt, std::nullopt), fs::path());
}

class AutostartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. The directory is cleared but not
    // created, so writing has to make the missing folders.
    dir_ = fs::temp_directory_path() / ("vm-autostart-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "autostart" / "velmora.desktop";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, file_;
};

TEST_F(AutostartFile, WriteQueryRemove) {
  // A missing file, even with its folder missing, means "off" and not "unknown".
  EXPECT_EQ(autostart_file_enabled(file_), std::optional<bool>(false));
  ASSERT_TRUE(write_autostart_file(file_, *autostart_entry_text("/usr/bin/velmora", {"--autostart"})));
  EXPECT_EQ(autostart_file_enabled(file_), std::optional<bool>(true));
  EXPECT_EQ(fs::directory_iterator(file_.parent_path())->path().filename(), "velmora.desktop")
      << "no temporary file may be left behind";
  EXPECT_TRUE(remove_autostart_file(file_));
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(remove_autostart_file(file_)) << "removing a missing entry is not a failure";
}

TEST_F(AutostartFile, EntrySwitchedOffByTheDesktopCountsAsDisabled) {
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    // Either line alone switches the entry off. The second pass overwrites the file of the first.
    ASSERT_TRUE(
        write_autostart_file(file_, std::string("[Desktop Entry]\nType=Application\n") + line + "\n"));
    EXPECT_EQ(autostart_file_enabled(file_), std::optional<bool>(false)) << line;
  }
}

// An entry left by another copy of the program (the build tree, an older install) is not this copy's
// login item, so an installed copy with the setting on writes its own path over it.
TEST_F(AutostartFile, CountsOnlyAnEntryThatStartsTheGivenExecutable) {
  struct Case {
    const char* written;
    const char* asked;
    bool enabled;
  } cases[] = {
      {"/usr/bin/velmora", "/usr/bin/velmora", true},
      {"/home/u/My Apps/bin/velmora", "/home/u/My Apps/bin/velmora", true},  // quoted in the file
      {"/home/u/src/velmora/build/velmora", "/usr/bin/velmora", false},
      {"/usr/bin/velmora2", "/usr/bin/velmora", false},
      {"/usr/bin/velmora", "/usr/bin/velmor", false},
      {"/home/u/My Apps/bin/velmora", "/home/u/My", false},
  };
  // The path must match as a whole: a longer or shorter name does not count, and neither does
  // "/home/u/My", which is what cutting the quoted path at its space would give.
  for (const auto& c : cases) {
    ASSERT_TRUE(write_autostart_file(file_, *autostart_entry_text(c.written, {"--autostart"})));
    EXPECT_EQ(autostart_file_enabled(file_, c.asked), std::optional<bool>(c.enabled))
        << c.written << " asked as " << c.asked;
  }
  // Here the path is followed by the end of the line instead of a space, and it must still match.
  ASSERT_TRUE(write_autostart_file(file_, *autostart_entry_text("/usr/bin/velmora", {})));
  EXPECT_EQ(autostart_file_enabled(file_, "/usr/bin/velmora"), std::optional<bool>(true)) << "no arguments";
}

TEST_F(AutostartFile, ReplacesASymlinkInsteadOfWritingThroughIt) {
  fs::create_directories(file_.parent_path());
  const fs::path target = dir_ / "elsewhere";
  { std::ofstream(target) << "keep"; }
  // Writing through the link would overwrite "keep" in the target. The link itself has to give way
  // to a regular file.
  fs::create_symlink(target, file_);
  ASSERT_TRUE(write_autostart_file(file_, "[Desktop Entry]\n"));
  std::ifstream in(target);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "keep");
  EXPECT_FALSE(fs::is_symlink(file_));
}

TEST_F(AutostartFile, FailsWhenTheDirectoryCannotBeMade) {
  // A regular file takes the folder's name, so creating the folder fails whatever rights the test
  // runs with. Looking up the entry then fails for a reason other than absence, hence no value
  // instead of false.
  fs::create_directories(dir_);
  { std::ofstream(dir_ / "autostart") << "a file where the directory belongs"; }
  EXPECT_FALSE(write_autostart_file(file_, "[Desktop Entry]\n"));
  EXPECT_EQ(autostart_file_enabled(file_), std::nullopt) << "the state cannot be read either";
}

}  // namespace
}  // namespace vm
