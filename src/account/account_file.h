#pragma once
// account.json: the signed-in e-mail and nickname (never the token, which lives in the credential
// store), mode 0600 in a 0700 directory. Files of older versions may still hold a `token` member.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/account.h"

namespace vm {

// The strict reader: an object with `token`, `email` (strings) and `nick` (string or null) in any order,
// other members ignored, a repeated member invalid; or an array of at most three of them in that
// order; nothing but whitespace around. None when the text is not such a document.
[[nodiscard]] std::optional<Account> account_from_text(std::string_view text);

// account.json in `dir`.
[[nodiscard]] std::filesystem::path account_file_path(const std::filesystem::path& dir);

struct AccountFile {
  bool exists = false;  // false for an empty file too: what a sign-out leaves where it cannot remove one
  Account account;      // token set only by an old-form file
};
// Reads account.json in `dir`; missing or invalid gives an empty account.
[[nodiscard]] AccountFile read_account_file(const std::filesystem::path& dir);

// Writes {"email":...,"nick":...|null}; false when it could not be written.
bool write_account_file(const std::filesystem::path& dir, const Account& account);
// Takes account.json away (missing counts as taken). In a folder this user cannot write, the file is
// emptied in place instead, which reads as no file; the caller reads what is left when both fail.
void remove_account_file(const std::filesystem::path& dir);

}  // namespace vm
