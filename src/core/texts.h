#pragma once
// The native side's own texts in English and Korean, and the rule that picks the language.

#include <optional>
#include <string>
#include <string_view>

namespace vm {

struct App;
class Desktop;

// "ko" or "en": `lang` "ko"/"en" fixes it; anything else follows the system's first preferred
// language (Korean when it begins with "ko" in any letter case, else English).
[[nodiscard]] std::string ui_lang(std::string_view lang, const std::optional<std::string>& system_first);
// ui_lang of the live settings, asked afresh (the system's languages may change while we run).
[[nodiscard]] std::string app_lang(const App& app, Desktop& desktop);
// The text of `key` in Korean when `lang` begins with "ko", else English; an unknown key answers itself.
[[nodiscard]] std::string tr(std::string_view lang, std::string_view key);
// Replaces every occurrence of `from` in `text` by `to`.
[[nodiscard]] std::string replace_all(std::string text, std::string_view from, std::string_view to);
// Shows a desktop notification when the General member notify is on. Never blocks and never fails.
void show_notification(const App& app, Desktop& desktop, const std::string& title, const std::string& body);

}  // namespace vm
