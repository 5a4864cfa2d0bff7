#pragma once
// Small services of the desktop session. None of them blocks the caller.

#include <optional>
#include <string>

namespace vm {

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual void notify(const std::string& title, const std::string& body) = 0;
  // Opens an http or https address in the default browser; anything else is refused (false).
  virtual bool open_url(const std::string& url) = 0;
  // The user's first preferred language as the system gives it ("ko_KR.UTF-8", "en-US", ...); none
  // when unknown.
  virtual std::optional<std::string> preferred_language() = 0;
  // Seconds since the last user input; none when the desktop offers no idle source.
  virtual std::optional<double> idle_seconds() = 0;
  // Keeps the display awake (no screen blanking or suspend) while on; released when the process dies.
  virtual void set_keep_awake(bool on) = 0;
};

}  // namespace vm
