#pragma once
// The one secret the application keeps: the account session token, in the desktop's credential store,
// one item per account (its e-mail address), so the token taken at start is always that of the account
// account.json names. Calls may block (a D-Bus round trip, an unlock prompt): make them on a worker
// thread, holding no lock that the main thread or the tick takes. Each call takes the stop of the thread
// that makes it: once that is requested (the application is quitting), a call under way ends within
// about a second with an error, whatever the store does, and a later call fails at once.

#include <optional>
#include <stop_token>
#include <string>

namespace vm {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  struct Lookup {
    std::optional<std::string> token;  // none when no item is stored
    std::optional<std::string> error;  // the store could not be asked, or its item stayed locked
  };
  // The token stored for `account`; another account's item is never an answer.
  [[nodiscard]] virtual Lookup lookup(const std::string& account, std::stop_token stop) = 0;
  // Stores the token for `account`, replacing that account's earlier one, and removes an item of an
  // earlier version (which names no account); the error text when the token could not be stored.
  [[nodiscard]] virtual std::optional<std::string> store(const std::string& account, const std::string& token,
                                                         std::stop_token stop) = 0;
  // Removes the item of `account` and any that names no account; a missing item counts as removed. An
  // item left in place (a locked store whose unlock was refused) is an error.
  [[nodiscard]] virtual std::optional<std::string> clear(const std::string& account,
                                                         std::stop_token stop) = 0;
  // Earlier versions kept one item that names no account: stores its token for `account` and removes it.
  // Answers that token (also when it could not be moved), or none when there is no such item.
  [[nodiscard]] virtual Lookup adopt_unnamed(const std::string& account, std::stop_token stop) = 0;
};

}  // namespace vm
