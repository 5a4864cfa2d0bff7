#include "account/account_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "base/file_io.h"
#include "base/json_emit.h"

namespace vm {
namespace {

using json = nlohmann::json;

// Written by this version beside the e-mail: the token is stored under that e-mail.
constexpr const char* kKeyringMember = "keyring";
constexpr const char* kPerAccount = "per-account";

bool read_member(const std::string& key, const json& v, Account& out) {
  if (key == "token" || key == "email") {
    if (!v.is_string()) return false;
    (key == "token" ? out.token : out.email) = v.get<std::string>();
  } else if (key == "nick") {
    if (v.is_string())
      out.nick = v.get<std::string>();
    else if (!v.is_null())
      return false;
  }
  return true;
}

}  // namespace

std::optional<Account> account_from_text(std::string_view text, bool* per_account) {
  // A repeated member at the top level makes the file invalid; nlohmann would keep the last one.
  bool repeated = false;
  std::set<std::string> seen;
  const json::parser_callback_t cb = [&](int depth, json::parse_event_t ev, json& parsed) {
    if (depth == 1 && ev == json::parse_event_t::key && !seen.insert(parsed.get<std::string>()).second)
      repeated = true;
    return true;
  };
  if (text.size() > 1 << 20) return std::nullopt;
  json v = json::parse(text, cb, false);
  if (v.is_discarded() || repeated) return std::nullopt;
  Account out;
  if (per_account) *per_account = false;
  if (v.is_object()) {
    for (const auto& [k, m] : v.items())
      if (!read_member(k, m, out)) return std::nullopt;
    if (per_account) *per_account = v.value(kKeyringMember, json()) == kPerAccount;
  } else if (v.is_array()) {
    static const char* const kOrder[] = {"token", "email", "nick"};
    if (v.size() > 3) return std::nullopt;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!read_member(kOrder[i], v[i], out)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  return out;
}

std::filesystem::path account_file_path(const std::filesystem::path& dir) {
  return dir / "account.json";
}

AccountFile read_account_file(const std::filesystem::path& dir) {
  AccountFile out;
  // The file holds an e-mail address and a nickname; anything near this size is not ours.
  constexpr std::size_t kMaxAccountFile = 1 << 20;
  const FileRead file = read_file(account_file_path(dir), kMaxAccountFile);
  if (file.status != FileRead::Status::ok || file.bytes.empty()) return out;
  out.exists = true;
  if (auto acc = account_from_text(file.bytes, &out.per_account)) out.account = std::move(*acc);
  return out;
}

namespace {

// Truncates `file` and writes `bytes` into it, for a file whose folder takes no new file. A regular file
// of this user that is read-only is made writable for the time of the write. 0, or the errno.
int overwrite_in_place(const std::filesystem::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  bool mode_changed = false;
  if (fd < 0 && errno == EACCES && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid() && ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0) {
    mode_changed = true;
    fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (::ftruncate(fd, 0) != 0) err = errno;
    for (std::size_t done = 0; !err && done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno != EINTR) err = errno;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    ::close(fd);
  }
  if (mode_changed) (void)::chmod(file.c_str(), st.st_mode & 07777);
  return err;
}

}  // namespace

bool write_account_file(const std::filesystem::path& dir, const Account& account, bool in_place) {
  if (!ensure_private_dir(dir)) return false;
  JsonWriter w(false);
  w.begin_object();
  w.key("email");
  w.string(account.email);
  w.key(kKeyringMember);
  w.string(kPerAccount);
  w.key("nick");
  if (account.nick)
    w.string(*account.nick);
  else
    w.null();
  w.end_object();
  std::string why;
  const auto file = account_file_path(dir);
  if (replace_file(file, dir / "account.json.tmp", w.text(), 0600, why)) return true;
  if (in_place) {
    const int err = overwrite_in_place(file, w.text());
    if (err == 0) return true;
    why += std::string("; in place: ") + std::strerror(err);
  }
  std::fprintf(stderr, "velmora: cannot write %s: %s\n", file.c_str(), why.c_str());
  return false;
}

FileKept remove_account_file(const std::filesystem::path& dir) {
  const auto file = account_file_path(dir);
  std::error_code ec;
  if (std::filesystem::remove(file, ec) || !ec) return FileKept::no;
  // A folder that cannot be written keeps its files, but the file itself is this user's: a file that
  // keeps a token must not sign the next start in again.
  const int err = overwrite_in_place(file, "");
  if (err == 0) return FileKept::no;
  std::fprintf(stderr, "velmora: cannot remove %s (%s) nor empty it (%s)\n", file.c_str(),
               ec.message().c_str(), std::strerror(err));
  return err == EROFS ? FileKept::read_only : FileKept::denied;
}

}  // namespace vm
