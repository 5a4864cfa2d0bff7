#pragma once
#include <string_view>

namespace vm {
// The version this build reports (user agent, update check).
constexpr std::string_view kAppVersion = VM_VERSION;
}  // namespace vm
