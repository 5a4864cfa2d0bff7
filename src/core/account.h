#pragma once
// The signed-in account as the application keeps it in memory.

#include <optional>
#include <string>

namespace vm {

struct Account {
  std::string token;  // session token; empty when signed out. Never sent to a page.
  std::string email;
  std::optional<std::string> nick;
  bool operator==(const Account&) const = default;
};

}  // namespace vm
