// Storing the settings on disk: load, write through the temporary file or through a link (in place
// where the link's folder takes no files), failures that lose nothing and are logged once, the kept
// copy of an unreadable file, the write lock, and where the directory is.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ordinary_user.h"
#include "platform/clock.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"
#include "settings_test_docs.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vm-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // Folders closed by a test are opened again so that they can be removed.
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_directory() && !e.is_symlink())
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(SettingsFile, WritesIntoMissingDirectoriesAndReadsBack) {
  const fs::path dir = root_ / "a" / "b" / "velmora";
  const Settings doc = testdocs::extreme();
  EXPECT_TRUE(write_settings_file(dir, doc));
  EXPECT_EQ(slurp(dir / "settings.json"), settings_to_pretty_json(doc));
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
  EXPECT_EQ(load_settings(dir), doc);
}

// Runs `f` and gives what it printed on standard error.
template <class F>
std::string stderr_of(F&& f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SettingsFile, MissingFileGivesDefaultsSilently) {
  const std::string err = stderr_of([&] { EXPECT_EQ(load_settings(root_ / "nowhere"), default_settings()); });
  EXPECT_EQ(err, "");
  EXPECT_TRUE(write_settings_file(root_ / "nowhere", default_settings()));
}

// A file that is there but cannot be read is never written over while the process runs: not by the
// next save, not by the tick. (Permissions are covered end to end, as an ordinary user.)
TEST_F(SettingsFile, FileThatCannotBeReadIsKeptInPlace) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool copy_kept;
    const char* why;
  };
  const std::string big = "{\"look\":{\"face\":\"mine\"}}" + std::string(kMaxSettingsFileBytes, ' ');
  const std::vector<Case> cases = {
      {"directory",
       [](const fs::path& f) {
         fs::create_directory(f);
         put(f / "keep", "x");
       },
       false, "it is a directory"},
      {"too large", [&](const fs::path& f) { put(f, big); }, true, "larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root_ / c.name;
    fs::create_directory(dir);
    c.make(dir / "settings.json");
    const std::string err = stderr_of([&] { EXPECT_EQ(load_settings(dir), default_settings()); });
    EXPECT_NE(err.find((dir / "settings.json").string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(fs::exists(dir / "settings.json.bad"), c.copy_kept);
    EXPECT_FALSE(fs::exists(dir / "settings.json.bad.tmp"));

    std::mutex m;
    std::string last;
    EXPECT_FALSE(write_settings_file(dir, testdocs::extreme()));
    save_settings(dir, m, testdocs::extreme());
    EXPECT_FALSE(save_settings_if_changed(dir, m, testdocs::extreme(), last));
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
    if (c.copy_kept) {
      EXPECT_EQ(fs::file_size(dir / "settings.json"), big.size());
      EXPECT_EQ(slurp(dir / "settings.json.bad"), big);
    } else {
      EXPECT_EQ(slurp(dir / "settings.json" / "keep"), "x");
    }
  }
}

TEST_F(SettingsFile, InvalidFileIsKeptBesideBeforeItIsReplaced) {
  const std::string broken = "{\"general\":{},\"general\":{}}";
  put(root_ / "settings.json", broken);
  const std::string err = stderr_of([&] { EXPECT_EQ(load_settings(root_), default_settings()); });
  // Which file, why, and where the copy is.
  EXPECT_NE(err.find((root_ / "settings.json").string() +
                     " does not hold valid settings (duplicate field `general`"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find((root_ / "settings.json.bad").string()), std::string::npos) << err;
  EXPECT_EQ(slurp(root_ / "settings.json"), broken);  // left alone until the next write
  EXPECT_EQ(slurp(root_ / "settings.json.bad"), broken);
  EXPECT_TRUE(write_settings_file(root_, default_settings()));
  EXPECT_EQ(slurp(root_ / "settings.json.bad"), broken);
  EXPECT_EQ(load_settings(root_), default_settings());
}

TEST_F(SettingsFile, InvalidFileWithoutRoomForItsCopyIsNotWrittenOver) {
  const std::string broken = "[1]";
  put(root_ / "settings.json", broken);
  fs::create_directory(root_ / "settings.json.bad.tmp");  // the copy cannot be made
  put(root_ / "settings.json.bad.tmp" / "keep", "x");
  const std::string err = stderr_of([&] { EXPECT_EQ(load_settings(root_), default_settings()); });
  EXPECT_NE(err.find("no copy of it can be made"), std::string::npos) << err;
  EXPECT_FALSE(write_settings_file(root_, default_settings()));
  EXPECT_EQ(slurp(root_ / "settings.json"), broken);
}

TEST_F(SettingsFile, InterruptedWriteLeavesThePreviousFile) {
  Settings doc;
  doc.look.face = "bars";
  ASSERT_TRUE(write_settings_file(root_, doc));
  put(root_ / "settings.json.tmp", "{\"look\":{\"fa");  // a writer killed before its rename
  EXPECT_EQ(load_settings(root_), doc);
  doc.look.face = "ring";
  EXPECT_TRUE(write_settings_file(root_, doc));  // the stale temporary file is truncated and reused
  EXPECT_EQ(load_settings(root_), doc);
}

TEST_F(SettingsFile, ObstaclesFailWithoutLosingAnythingOrLeavingTheTemporaryFile) {
  Settings first;
  first.look.face = "first";
  Settings second;
  second.look.face = "second";

  // A directory where the temporary file goes: settings.json keeps the earlier document.
  ASSERT_TRUE(write_settings_file(root_, first));
  fs::create_directory(root_ / "settings.json.tmp");
  put(root_ / "settings.json.tmp" / "keep", "x");
  EXPECT_FALSE(write_settings_file(root_, second));
  EXPECT_EQ(load_settings(root_), first);
  EXPECT_EQ(slurp(root_ / "settings.json.tmp" / "keep"), "x");
  fs::remove_all(root_ / "settings.json.tmp");

  // A directory where settings.json goes: it and its contents stay, and the written temporary file
  // that could not be renamed is gone again.
  const fs::path other = root_ / "other";
  fs::create_directories(other / "settings.json");
  put(other / "settings.json" / "keep", "y");
  EXPECT_FALSE(write_settings_file(other, second));
  EXPECT_EQ(slurp(other / "settings.json" / "keep"), "y");
  EXPECT_FALSE(fs::exists(other / "settings.json.tmp"));

  // A file where the directory goes.
  put(root_ / "plain", "z");
  EXPECT_FALSE(write_settings_file(root_ / "plain" / "velmora", second));
  EXPECT_EQ(slurp(root_ / "plain"), "z");

  // A FIFO where the temporary file goes: the writer neither blocks nor writes.
  const fs::path fifo_dir = root_ / "fifo";
  fs::create_directory(fifo_dir);
  ASSERT_EQ(::mkfifo((fifo_dir / "settings.json.tmp").c_str(), 0600), 0);
  EXPECT_FALSE(write_settings_file(fifo_dir, second));
  EXPECT_FALSE(fs::exists(fifo_dir / "settings.json"));
}

TEST_F(SettingsFile, FailedWriteIsLoggedOnceWithItsReason) {
  const fs::path dir = root_ / "logged";
  fs::create_directories(dir / "settings.json");
  std::mutex m;
  Settings live;
  std::string last;
  const std::string err = stderr_of([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(save_settings_if_changed(dir, m, live, last));  // the tick, minute after minute
      save_settings(dir, m, live);
    }
  });
  EXPECT_EQ(lines(err), 1u) << err;
  EXPECT_NE(err.find(dir.string()), std::string::npos) << err;
  EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;

  // Once a write went through, the next failure is news again.
  fs::remove_all(dir / "settings.json");
  EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(write_settings_file(dir, live)); }), "");
  fs::remove(dir / "settings.json");
  fs::create_directories(dir / "settings.json");
  EXPECT_EQ(lines(stderr_of([&] { EXPECT_FALSE(write_settings_file(dir, live)); })), 1u);
}

TEST_F(SettingsFile, SymlinkAtTheTemporaryNameIsNotFollowed) {
  put(root_ / "victim", "untouched");
  fs::create_symlink(root_ / "victim", root_ / "settings.json.tmp");
  EXPECT_TRUE(write_settings_file(root_, default_settings()));
  EXPECT_EQ(slurp(root_ / "victim"), "untouched");
  EXPECT_FALSE(fs::is_symlink(root_ / "settings.json"));
  EXPECT_EQ(load_settings(root_), default_settings());
}

// Settings kept elsewhere (a dotfiles repository) and linked in: the save goes to the file at the
// end of the link, the link stays, and nothing is left beside either of them.
TEST_F(SettingsFile, LinkedFileIsSavedToItsTargetAndTheLinkStays) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir, const fs::path& dotfiles)> link;  // makes the link(s)
  };
  const std::vector<Case> cases = {
      {"absolute",
       [](const fs::path& dir, const fs::path& dots) {
         fs::create_symlink(dots / "velmora.json", dir / "settings.json");
         return dots / "velmora.json";
       }},
      {"relative",
       [](const fs::path& dir, const fs::path&) {
         fs::create_symlink("../dotfiles/velmora.json", dir / "settings.json");
         return dir / ".." / "dotfiles" / "velmora.json";
       }},
      // settings.json -> ../links/hop (relative) -> ../dotfiles/velmora.json (relative to hop's own
      // directory, not to the settings directory).
      {"chain",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directories(dir / ".." / "links");
         fs::create_symlink("../dotfiles/velmora.json", dir / ".." / "links" / "hop");
         fs::create_symlink("../links/hop", dir / "settings.json");
         return dir / ".." / "dotfiles" / "velmora.json";
       }},
  };
  Settings first;
  first.look.face = "first";
  Settings second = testdocs::extreme();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = root_ / c.name;
    const fs::path dir = base / "velmora";
    const fs::path dots = base / "dotfiles";
    fs::create_directories(dir);
    fs::create_directories(dots);
    put(dots / "velmora.json", settings_to_pretty_json(first));
    fs::permissions(dots / "velmora.json", fs::perms(0600));
    const fs::path target = c.link(dir, dots);
    const fs::path link_text = fs::read_symlink(dir / "settings.json");

    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(load_settings(dir), first); }), "");
    EXPECT_TRUE(write_settings_file(dir, second));
    ASSERT_TRUE(fs::is_symlink(dir / "settings.json"));
    EXPECT_EQ(fs::read_symlink(dir / "settings.json"), link_text);
    EXPECT_EQ(slurp(target), settings_to_pretty_json(second));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(load_settings(dir), second);
    // Only what was there before: the link, the target (and the chain's hop).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dots), fs::directory_iterator()), 1);
  }
}

// A link to a file not made yet (a dotfiles set-up on a new machine, or a file that went away while
// the app ran): the first save makes the file when its folder is there, and the link stays; with no
// folder to make it in, the link gives way to a plain file, said once on standard error. Either way
// the next start reads what was saved, and nothing is left beside either.
TEST_F(SettingsFile, LinkToAFileNotThereYetIsSavedWithoutLosingAnything) {
  struct Case {
    const char* name;
    const char* link;       // the link's text, from base/velmora/settings.json
    const char* target;     // where it leads, from base
    const char* make;       // folder made under base before the start ("" for none)
    bool target_was_there;  // there at the start and removed while the app ran
    bool link_stays;
  };
  const std::vector<Case> cases = {
      {"folder there", "../dotfiles/velmora.json", "dotfiles/velmora.json", "dotfiles", false, true},
      {"chain to a missing hop", "../links/hop", "links/hop", "links", false, true},
      {"removed while running", "../dotfiles/velmora.json", "dotfiles/velmora.json", "dotfiles", true, true},
      {"no folder", "../unmounted/velmora.json", "unmounted/velmora.json", "", false, false},
      {"no folder, absolute", "", "gone/deeper/velmora.json", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = root_ / c.name;
    const fs::path dir = base / "velmora";
    const fs::path target = base / c.target;
    fs::create_directories(dir);
    if (*c.make) fs::create_directories(base / c.make);
    if (c.target_was_there) put(target, settings_to_pretty_json(default_settings()));
    const fs::path link_text = *c.link ? fs::path(c.link) : target;
    fs::create_symlink(link_text, dir / "settings.json");

    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(load_settings(dir), default_settings()); }), "");
    if (c.target_was_there) fs::remove(target);
    std::mutex m;
    std::string last;
    const std::string err = stderr_of([&] {
      EXPECT_TRUE(save_settings_if_changed(dir, m, testdocs::extreme(), last));
      save_settings(dir, m, testdocs::extreme());
    });
    EXPECT_EQ(fs::is_symlink(dir / "settings.json"), c.link_stays);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    if (c.link_stays) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(fs::read_symlink(dir / "settings.json"), link_text);
      EXPECT_EQ(slurp(target), settings_to_pretty_json(testdocs::extreme()));
      EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
    } else {
      EXPECT_EQ(lines(err), 1u) << err;
      EXPECT_NE(err.find((dir / "settings.json").string() + " was a link to " + link_text.string()),
                std::string::npos)
          << err;
      EXPECT_NE(err.find(fs::weakly_canonical(target.parent_path()).string() + " does not exist"),
                std::string::npos)
          << err;
      EXPECT_FALSE(fs::exists(target.parent_path()));
    }
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(load_settings(dir), testdocs::extreme()); }), "");
  }
}

// A link into a folder the user may not write (a shared or managed dotfiles folder): the file at the
// end of the link is rewritten in place, the link stays, and nothing is left anywhere; a link to a
// file that is not there and cannot be made in that folder gives way to a plain file.
TEST_F(SettingsFile, LinkIntoAFolderTheUserCannotWriteIsSaved) {
  struct Case {
    const char* name;
    bool target_there;
  };
  const Case cases[] = {{"file there", true}, {"file not there", false}};
  fs::permissions(root_, fs::perms(0711));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = root_ / c.name;
    const fs::path dir = base / "velmora";
    const fs::path dots = base / "dotfiles";
    const fs::path target = dots / "velmora.json";
    fs::create_directories(dir);
    fs::create_directories(dots);
    if (c.target_there) {
      put(target, settings_to_pretty_json(default_settings()));
      fs::permissions(target, fs::perms(0644));
      test::give_to_ordinary_user(target);
    }
    fs::create_symlink("../dotfiles/velmora.json", dir / "settings.json");
    test::give_to_ordinary_user(dir);
    fs::permissions(base, fs::perms(0755));
    fs::permissions(dots, fs::perms(0555));

    const int status = test::run_as_ordinary_user([&] {
      if (::access(dots.c_str(), W_OK) == 0) return 10;  // not a permission test
      if (load_settings(dir) != default_settings()) return 11;
      return write_settings_file(dir, testdocs::extreme()) ? 0 : 12;
    });
    ASSERT_EQ(status, 0) << "10: the folder is writable, 11: not read, 12: not saved";
    EXPECT_EQ(fs::is_symlink(dir / "settings.json"), c.target_there);
    EXPECT_EQ(slurp(dir / "settings.json"), settings_to_pretty_json(testdocs::extreme()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dots), fs::directory_iterator()), c.target_there ? 1 : 0);
    EXPECT_EQ(load_settings(dir), testdocs::extreme());
  }
}

// A save in place stopped at any byte of its writes, as a kill there would stop it (a file-size
// limit ends the process at that byte): every next start reads a whole document, the old one or the
// new one, and the save that is not stopped puts the new one in place.
TEST_F(SettingsFile, RewriteInPlaceStoppedAtAnyByteLeavesAWholeDocument) {
  Settings before;
  before.look.face = "before";
  const Settings after = testdocs::extreme();
  const std::size_t size = settings_to_pretty_json(after).size();
  fs::permissions(root_, fs::perms(0711));
  const fs::path dir = root_ / "velmora";
  const fs::path dots = root_ / "dotfiles";
  fs::create_directories(dir);
  fs::create_directories(dots);
  put(dots / "velmora.json", settings_to_pretty_json(before));
  fs::create_symlink("../dotfiles/velmora.json", dir / "settings.json");
  test::give_to_ordinary_user(dir);
  test::give_to_ordinary_user(dots / "velmora.json");
  fs::permissions(dots, fs::perms(0555));

  constexpr int kStops = 16;
  for (int stop = 0; stop <= kStops; ++stop) {
    SCOPED_TRACE(stop);
    const rlim_t limit = stop < kStops ? static_cast<rlim_t>(size * stop / kStops) : RLIM_INFINITY;
    const int status = test::run_as_ordinary_user([&] {
      const rlimit r{limit, limit};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 10;
      return write_settings_file(dir, after) ? 0 : 11;
    });
    EXPECT_EQ(status, stop < kStops ? 128 + SIGXFSZ : 0);
    Settings got;
    stderr_of([&] { got = load_settings(dir); });
    EXPECT_TRUE(got == before || got == after)
        << "read neither document: the face is \"" << got.look.face << "\"";
    EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
  }
  EXPECT_EQ(slurp(dots / "velmora.json"), settings_to_pretty_json(after));
  EXPECT_FALSE(fs::exists(dir / "settings.json.pending"));
}

// What a cut-off rewrite in place leaves, found by the next start: the whole copy is read whatever
// the target holds, the next save puts the document in place and removes the copy; a copy that does
// not read is passed over.
TEST_F(SettingsFile, CopyOfACutOffRewriteIsReadUntilASaveSucceeds) {
  const fs::path dir = root_ / "velmora";
  fs::create_directories(dir);
  fs::create_directories(root_ / "dotfiles");
  fs::create_symlink("../dotfiles/velmora.json", dir / "settings.json");
  const std::string whole = settings_to_pretty_json(testdocs::extreme());
  put(root_ / "dotfiles" / "velmora.json", whole.substr(0, whole.size() / 2));
  put(dir / "settings.json.pending", whole);

  std::string err = stderr_of([&] { EXPECT_EQ(load_settings(dir), testdocs::extreme()); });
  EXPECT_NE(err.find((dir / "settings.json.pending").string()), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
  Settings next;
  next.look.face = "next";
  EXPECT_TRUE(write_settings_file(dir, next));
  EXPECT_FALSE(fs::exists(dir / "settings.json.pending"));
  EXPECT_EQ(load_settings(dir), next);

  put(dir / "settings.json.pending", whole.substr(0, whole.size() / 2));
  err = stderr_of([&] { EXPECT_EQ(load_settings(dir), next); });
  EXPECT_NE(err.find("is not a whole settings document"), std::string::npos) << err;
  EXPECT_TRUE(write_settings_file(dir, next));
  EXPECT_FALSE(fs::exists(dir / "settings.json.pending"));
}

// That copy is made only beside a settings.json that is a link, and only as a file of its own: one
// beside a plain settings.json (or none), and one that is itself a link to a document elsewhere, are
// passed over; the first is left as it is, and nothing is ever read or written through the second.
TEST_F(SettingsFile, CopyOfACutOffSaveIsReadOnlyWhereOneIsMade) {
  struct Case {
    const char* name;
    const char* settings;  // "plain", "link" or "" for none
    bool copy_is_link;
  };
  const Case cases[] = {
      {"beside a plain file", "plain", false},
      {"with no file", "", false},
      {"a link, beside a plain file", "plain", true},
      {"a link, beside a link", "link", true},
  };
  Settings mine;
  mine.look.face = "mine";
  Settings elsewhere;
  elsewhere.look.face = "elsewhere";
  Settings next;
  next.look.face = "next";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = root_ / c.name;
    const fs::path dir = base / "velmora";
    const fs::path copy = dir / "settings.json.pending";
    fs::create_directories(dir);
    const std::string settings = c.settings;
    if (settings == "plain") put(dir / "settings.json", settings_to_pretty_json(mine));
    if (settings == "link") {
      put(base / "dotfiles.json", settings_to_pretty_json(mine));
      fs::create_symlink("../dotfiles.json", dir / "settings.json");
    }
    const fs::path outside = base / "outside.json";
    put(outside, settings_to_pretty_json(elsewhere));
    if (c.copy_is_link)
      fs::create_symlink(outside, copy);
    else
      put(copy, settings_to_pretty_json(elsewhere));

    const std::string err = stderr_of([&] {
      EXPECT_EQ(load_settings(dir).look.face, (settings.empty() ? default_settings() : mine).look.face);
    });
    EXPECT_NE(err.find(copy.string() + " is"), std::string::npos) << err;
    EXPECT_NE(err.find("passed over"), std::string::npos) << err;
    EXPECT_TRUE(write_settings_file(dir, next));
    EXPECT_EQ(fs::is_symlink(dir / "settings.json"), settings == "link");
    EXPECT_EQ(fs::exists(fs::symlink_status(copy)), settings != "link");  // a link's copy goes at a save
    EXPECT_EQ(slurp(outside), settings_to_pretty_json(elsewhere));
    stderr_of([&] { EXPECT_EQ(load_settings(dir).look.face, "next"); });
  }
}

// A save through a link stopped at any byte of its write, as a kill there would stop it (a file-size
// limit ends the process at that byte): the user's folder holds their file, whole (the old document
// or the new one, or none yet), and never a file of ours; also when that folder is on another file
// system than the settings (a tmpfs at /dev/shm, where there is one), where no rename from the
// settings directory reaches it.
TEST_F(SettingsFile, SaveThroughALinkStoppedAtAnyByteLeavesNothingInTheUsersFolder) {
  Settings before;
  before.look.face = "before";
  const Settings after = testdocs::extreme();
  const std::size_t size = settings_to_pretty_json(after).size();
  struct Case {
    std::string name;
    bool target_there;
    fs::path dots;
  };
  std::vector<Case> cases = {{"file there", true, root_ / "there" / "dotfiles"},
                             {"file not there yet", false, root_ / "not there" / "dotfiles"}};
  struct stat tmp_fs {
  }, shm_fs{};
  std::string other_fs = "/dev/shm/vm-settings-XXXXXX";
  if (::stat(root_.c_str(), &tmp_fs) == 0 && ::stat("/dev/shm", &shm_fs) == 0 &&
      tmp_fs.st_dev != shm_fs.st_dev && ::mkdtemp(other_fs.data()) != nullptr) {
    cases.push_back({"there, on another file system", true, fs::path(other_fs) / "there"});
    cases.push_back({"not there yet, on another file system", false, fs::path(other_fs) / "not there"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root_ / c.name / "velmora";
    const fs::path& dots = c.dots;
    const bool target_there = c.target_there;
    fs::create_directories(dir);
    fs::create_directories(dots);
    if (target_there) put(dots / "velmora.json", settings_to_pretty_json(before));
    fs::create_symlink(dots / "velmora.json", dir / "settings.json");

    constexpr int kStops = 8;
    for (int stop = 0; stop <= kStops; ++stop) {
      SCOPED_TRACE(stop);
      const rlim_t limit = stop < kStops ? static_cast<rlim_t>(size * stop / kStops) : RLIM_INFINITY;
      const int status = test::run_in_child([&] {
        const rlimit r{limit, limit};
        return ::setrlimit(RLIMIT_FSIZE, &r) == 0 && write_settings_file(dir, after) ? 0 : 1;
      });
      EXPECT_EQ(status, stop < kStops ? 128 + SIGXFSZ : 0);
      const bool made = fs::exists(dots / "velmora.json");
      EXPECT_EQ(std::distance(fs::directory_iterator(dots), fs::directory_iterator()), made ? 1 : 0);
      Settings got;
      stderr_of([&] { got = load_settings(dir); });
      EXPECT_TRUE(got == after || got == (target_there ? before : default_settings()))
          << "read neither document: the face is \"" << got.look.face << "\"";
      EXPECT_FALSE(fs::exists(dir / "settings.json.bad"));
    }
    EXPECT_EQ(slurp(dots / "velmora.json"), settings_to_pretty_json(after));
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  if (cases.size() > 2) fs::remove_all(other_fs);
}

// One bound for the reader and the writer: a document that fits is written and read back, one that
// would be a byte longer is not written at all, and the file on disk keeps the last one that fitted.
TEST_F(SettingsFile, WriterNeverProducesAFileTheReaderRefuses) {
  Settings doc;
  const std::size_t base = settings_to_pretty_json(doc).size();
  doc.look.name = std::string(kMaxSettingsFileBytes - base, 'n');
  const std::string at_limit = settings_to_pretty_json(doc);
  ASSERT_EQ(at_limit.size(), kMaxSettingsFileBytes);

  std::mutex m;
  std::string last;
  EXPECT_TRUE(save_settings_if_changed(root_, m, doc, last));
  EXPECT_EQ(fs::file_size(root_ / "settings.json"), kMaxSettingsFileBytes);
  EXPECT_EQ(load_settings(root_), doc);

  Settings over = doc;
  over.look.name += 'n';
  const std::string err = stderr_of([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(save_settings_if_changed(root_, m, over, last));
      save_settings(root_, m, over);
    }
  });
  EXPECT_EQ(lines(err), 1u) << err;
  EXPECT_NE(err.find("more than 16 MiB"), std::string::npos) << err;
  EXPECT_TRUE(slurp(root_ / "settings.json") == at_limit);  // (not printed: 16 MiB)
  EXPECT_FALSE(fs::exists(root_ / "settings.json.tmp"));
  EXPECT_EQ(last, settings_to_compact_json(doc));

  // The reader's side of the same bound: one byte past it (a valid document) is not read.
  put(root_ / "settings.json", at_limit + " ");
  const std::string refused = stderr_of([&] { EXPECT_EQ(load_settings(root_), default_settings()); });
  EXPECT_NE(refused.find("larger than 16 MiB"), std::string::npos) << refused;
}

TEST_F(SettingsFile, ConcurrentSavesNeverLeaveAnUnreadableFile) {
  std::mutex settings_mutex;
  Settings live;
  std::atomic<bool> stop{false};
  std::atomic<int> bad_reads{0};

  std::thread editor([&] {
    for (int i = 0; i < 400; ++i) {
      std::lock_guard lock(settings_mutex);
      live.synced = i;
      live.look.face = std::string(static_cast<std::size_t>(i % 50) * 2000, 'f');
      if (i % 3 == 0) live.alarms.push_back(Alarm{});
      if (i % 7 == 0) live.alarms.clear();
    }
  });
  std::thread checker([&] {
    while (!stop) {
      std::ifstream in(root_ / "settings.json", std::ios::binary);
      if (!in) continue;  // not written yet
      std::stringstream ss;
      ss << in.rdbuf();
      if (!settings_from_text(ss.str())) ++bad_reads;
    }
  });
  std::vector<std::thread> savers;
  for (int t = 0; t < 4; ++t)
    savers.emplace_back([&] {
      for (int i = 0; i < 40; ++i) save_settings(root_, settings_mutex, live);
    });
  editor.join();
  for (auto& s : savers) s.join();
  save_settings(root_, settings_mutex, live);
  stop = true;
  checker.join();

  EXPECT_EQ(bad_reads, 0);
  EXPECT_EQ(load_settings(root_), live);
}

TEST_F(SettingsFile, PeriodicWriteRecordsOnlySuccessfulWrites) {
  std::mutex m;
  Settings live;
  std::string last;
  EXPECT_TRUE(save_settings_if_changed(root_, m, live, last));
  EXPECT_EQ(last, settings_to_compact_json(live));
  EXPECT_FALSE(save_settings_if_changed(root_, m, live, last));  // unchanged: not written again

  live.look.face = "bars";
  fs::create_directory(root_ / "settings.json.tmp");
  EXPECT_FALSE(save_settings_if_changed(root_, m, live, last));
  EXPECT_EQ(last, settings_to_compact_json(default_settings()));  // the failed write is not recorded
  fs::remove(root_ / "settings.json.tmp");
  EXPECT_TRUE(save_settings_if_changed(root_, m, live, last));
  EXPECT_EQ(load_settings(root_), live);
}

TEST_F(SettingsFile, DirectoryResolution) {
  const fs::path tmp = root_ / "tmp";
  fs::create_directory(tmp);
  EXPECT_EQ(resolve_settings_dir("/x/config", "/home/u", tmp), fs::path("/x/config/velmora"));
  EXPECT_EQ(resolve_settings_dir("relative", "/home/u", tmp), fs::path("/home/u/.config/velmora"));
  EXPECT_EQ(resolve_settings_dir("", "/home/u", tmp), fs::path("/home/u/.config/velmora"));
  // No private directory can be had: none, rather than one that failed its checks.
  put(root_ / "a-file", "");
  EXPECT_FALSE(resolve_settings_dir(std::nullopt, std::nullopt, root_ / "a-file").has_value());
  EXPECT_FALSE(resolve_settings_dir(std::nullopt, std::nullopt, root_ / "missing").has_value());

  const fs::path mine = tmp / ("velmora-" + std::to_string(::geteuid()));
  EXPECT_EQ(resolve_settings_dir(std::nullopt, std::nullopt, tmp), mine);
  struct stat st {};
  ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Opened up by someone: closed again. Replaced by a symlink: not used.
  ::chmod(mine.c_str(), 0777);
  EXPECT_EQ(resolve_settings_dir(std::nullopt, std::nullopt, tmp), mine);
  ASSERT_EQ(::lstat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove(mine);
  fs::create_directory(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", mine);
  const fs::path chosen = resolve_settings_dir(std::nullopt, "", tmp).value_or("");
  EXPECT_NE(chosen, mine);
  EXPECT_EQ(chosen.parent_path(), tmp);
  ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SettingsClock, NowMs) {
  using namespace std::chrono;
  EXPECT_EQ(now_ms_at(system_clock::time_point(seconds(-5))), 0);
  EXPECT_EQ(now_ms_at(system_clock::time_point(microseconds(1999999))), 1999);
  EXPECT_EQ(now_ms_at(system_clock::time_point(seconds(1700000000))), 1700000000000);
  EXPECT_GT(now_ms(), 1700000000000);
  // The clock the application runs on follows the same rule.
  const SystemClock before_1970([] { return system_clock::time_point(seconds(-5)); });
  EXPECT_EQ(before_1970.now_ms(), 0);
  EXPECT_GT(SystemClock().now_ms(), 1700000000000);
}

TEST(SettingsClone, IsADeepCopy) {
  Settings a = testdocs::extreme();
  Settings b = clone_settings(a);
  EXPECT_EQ(a, b);
  b.layout.monitors.begin()->second.look.face = "changed";
  b.alarms[0].days.push_back(true);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, testdocs::extreme());

  // Everything but the monitor table, every other member included.
  Settings want = testdocs::extreme();
  want.layout.monitors.clear();
  ASSERT_FALSE(a.layout.monitors.empty());
  EXPECT_EQ(clone_settings_but_monitors(a), want);
  EXPECT_EQ(clone_settings_but_monitors(a).layout.on_start, a.layout.on_start);
}

}  // namespace
}  // namespace vm
