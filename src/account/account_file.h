#pragma once
// account.json: the signed-in e-mail and nickname (never the token, which lives in the credential
// store under that e-mail), mode 0600 in a 0700 directory. Files of older versions may still hold a
// `token` member, and their store item names no account.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/account.h"

namespace vm {

// The strict reader: an object with `token`, `email` (strings) and `nick` (string or null) in any order,
// other members ignored, a repeated member invalid; or an array of at most three of them in that
// order; nothing but whitespace around. None when the text is not such a document.
// `per_account`, when given, tells whether the file says its token is stored under its e-mail.
[[nodiscard]] std::optional<Account> account_from_text(std::string_view text, bool* per_account = nullptr);

// account.json in `dir`.
[[nodiscard]] std::filesystem::path account_file_path(const std::filesystem::path& dir);

struct AccountFile {
  bool exists = false;       // false for an empty file too: what a sign-out leaves where it cannot remove one
  Account account;           // token set only by an old-form file
  bool per_account = false;  // written by this version: the store item is that of its e-mail
};
// Reads account.json in `dir`; missing or invalid gives an empty account.
[[nodiscard]] AccountFile read_account_file(const std::filesystem::path& dir);

// Writes {"email":...,"keyring":"per-account","nick":...|null}; false when it could not be written. With
// `in_place`, a file in a folder this user cannot write is rewritten in place instead (see below).
bool write_account_file(const std::filesystem::path& dir, const Account& account, bool in_place = false);

// What stayed of account.json after remove_account_file.
enum class FileKept {
  no,         // removed, emptied or never there
  read_only,  // on a file system that takes no change at all
  denied,     // this user may neither remove nor change it
};
// Takes account.json away (missing counts as taken). In a folder this user cannot write, the file is
// emptied in place instead, which reads as no file; a read-only file of this user is first made
// writable for that.
[[nodiscard]] FileKept remove_account_file(const std::filesystem::path& dir);

}  // namespace vm
