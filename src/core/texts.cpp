/*
 * Keeps the native texts and chooses their language. app_lang combines the setting with the
 * system's preference, ui_lang reduces them to "ko" or "en", and tr looks the text up.
 * Placeholders such as {n} and {v} are still in what tr returns; replace_all can fill them.
 * show_notification expects finished text and only decides whether to pass it on.
 */
#include "core/texts.h"

#include <array>

#include "core/app.h"
#include "platform/desktop.h"

namespace vm {

namespace {

struct Text {
  std::string_view key, en, ko;
};

// tr searches by key, so the row order is free. The count must follow the rows: one row too many
// does not compile, and one too few leaves an entry with an empty key.
constexpr std::array<Text, 20> kTexts{{
    {"open", "Open Velmora", "Velmora 열기"},
    {"clocks", "Monitor clocks", "모니터 시계"},
    {"mini", "Mini clock", "미니 시계"},
    {"through", "Mini clock click-through", "미니 시계 클릭 통과"},
    {"timers", "Timer", "타이머"},
    {"pomo", "Start Pomodoro", "뽀모도로 시작"},
    {"timer", "{n}-minute timer", "타이머 {n}분"},
    {"pause", "Pause / resume", "멈춤 / 계속"},
    {"stop", "Stop", "끝내기"},
    {"next", "Next design", "다음 디자인"},
    {"saver", "Start screen saver now", "화면보호기 지금 실행"},
    {"update", "Install update ({v})", "업데이트 설치 ({v})"},
    {"quit", "Quit", "종료"},
    {"alarm", "Alarm", "알람"},
    {"time_up", "Time's up", "타이머가 끝났어요"},
    {"work_done", "Focus done. Take a break", "집중 시간이 끝났어요. 잠깐 쉬어요"},
    {"break_done", "Break over. Back to focus", "쉬는 시간이 끝났어요. 다시 집중해요"},
    {"update_ready", "Version {v} is available. Install it from the tray menu or settings",
     "새 버전 {v}이(가) 있어요. 트레이 메뉴나 설정에서 설치할 수 있어요"},
    {"update_failed", "The update could not be installed", "업데이트를 설치하지 못했어요"},
    {"still_running", "Velmora keeps running in the tray", "Velmora은 트레이에서 계속 실행 중이에요"},
}};

}  // namespace

std::string ui_lang(std::string_view lang, const std::optional<std::string>& system_first) {
  // Only these exact spellings fix the language; "KO" or "ko-KR" as a setting falls through to the
  // system's choice.
  if (lang == "ko" || lang == "en") return std::string(lang);
  // The size test also guards the reads of s[0] and s[1] below.
  if (!system_first || system_first->size() < 2) return "en";
  const auto& s = *system_first;
  const bool ko = (s[0] == 'k' || s[0] == 'K') && (s[1] == 'o' || s[1] == 'O');
  return ko ? "ko" : "en";
}

std::string app_lang(const App& app, Desktop& desktop) {
  // Copies out just the language string; the desktop is asked after the access to the settings has
  // ended.
  const std::string lang = app.settings.with([](const Settings& s) { return s.general.lang; });
  return ui_lang(lang, desktop.preferred_language());
}

std::string tr(std::string_view lang, std::string_view key) {
  // This prefix test is case-sensitive, unlike the system check in ui_lang: "ko-KR" gives Korean,
  // "KO" gives English.
  const bool ko = lang.substr(0, 2) == "ko";
  for (const auto& t : kTexts) {
    if (t.key == key) return std::string(ko ? t.ko : t.en);
  }
  return std::string(key);
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // find matches an empty string at every position, so the loop would never end.
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Steps over the inserted text, so replacing "a" by "aa" in "a" ends at "aa" instead of
    // growing forever.
    pos += to.size();
  }
  return text;
}

void show_notification(const App& app, Desktop& desktop, const std::string& title, const std::string& body) {
  const bool on = app.settings.with([](const Settings& s) { return s.general.notify; });
  if (!on) return;
  // The shell hands the request to its notification worker, so a slow or absent notification
  // service never holds up the tick or a command.
  desktop.notify(title, body);
}

}  // namespace vm
