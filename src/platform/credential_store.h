#pragma once
// The one secret the application keeps: the account session token, in the desktop's credential store.
// Calls may block (a D-Bus round trip, an unlock prompt): make them on a worker thread, holding no lock
// that the main thread or the tick takes. Each call takes the stop of the thread that makes it: once
// that is requested (the application is quitting), a call under way ends within about a second with
// an error, whatever the store does, and a later call fails at once.

#include <optional>
#include <stop_token>
#include <string>

namespace vm {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  struct Lookup {
    std::optional<std::string> token;  // none when no item is stored
    std::optional<std::string> error;  // the store could not be asked
  };
  [[nodiscard]] virtual Lookup lookup(std::stop_token stop) = 0;
  // Stores the token, replacing an earlier one; the error text when it could not be stored.
  [[nodiscard]] virtual std::optional<std::string> store(const std::string& token, std::stop_token stop) = 0;
  // Removes the item; a missing item counts as removed.
  [[nodiscard]] virtual std::optional<std::string> clear(std::stop_token stop) = 0;
};

}  // namespace vm
