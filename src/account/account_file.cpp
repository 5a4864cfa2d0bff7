#include "account/account_file.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "base/file_io.h"
#include "base/json_emit.h"

namespace vm {
namespace {

using json = nlohmann::json;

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

std::optional<Account> account_from_text(std::string_view text) {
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
  if (v.is_object()) {
    for (const auto& [k, m] : v.items())
      if (!read_member(k, m, out)) return std::nullopt;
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
  if (auto acc = account_from_text(file.bytes)) out.account = std::move(*acc);
  return out;
}

bool write_account_file(const std::filesystem::path& dir, const Account& account) {
  if (!ensure_private_dir(dir)) return false;
  JsonWriter w(false);
  w.begin_object();
  w.key("email");
  w.string(account.email);
  w.key("nick");
  if (account.nick)
    w.string(*account.nick);
  else
    w.null();
  w.end_object();
  std::string why;
  const auto file = account_file_path(dir);
  if (replace_file(file, dir / "account.json.tmp", w.text(), 0600, why)) return true;
  std::fprintf(stderr, "velmora: cannot write %s: %s\n", file.c_str(), why.c_str());
  return false;
}

void remove_account_file(const std::filesystem::path& dir) {
  const auto file = account_file_path(dir);
  std::error_code ec;
  if (std::filesystem::remove(file, ec) || !ec) return;
  // A folder that cannot be written keeps its files, but the file itself may still be writable: an
  // old-form file must not keep its token for the next start to sign in with.
  std::error_code trunc;
  std::filesystem::resize_file(file, 0, trunc);
  if (!trunc) return;
  std::fprintf(stderr, "velmora: cannot remove %s (%s) nor empty it (%s)\n", file.c_str(),
               ec.message().c_str(), trunc.message().c_str());
}

}  // namespace vm
