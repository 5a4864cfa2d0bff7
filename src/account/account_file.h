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

struct AccountFile {
  bool exists = false;
  Account account;  // token set only by an old-form file
};
// Reads account.json in `dir`; missing or invalid gives an empty account.
[[nodiscard]] AccountFile read_account_file(const std::filesystem::path& dir);

// Writes {"email":...,"nick":...|null}; false when it could not be written.
bool write_account_file(const std::filesystem::path& dir, const Account& account);
// Removes account.json (missing counts as removed).
void remove_account_file(const std::filesystem::path& dir);

}  // namespace vm
