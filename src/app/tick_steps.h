// The decisions the tick makes in one pass, as functions of their inputs alone: phase ends of the
// countdown timer and the pomodoro, the end of a ring, and the idle screen saver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace vm {

struct RunningTimer;
struct Ring;

// What ended in this pass. `text_key` is the key of the notification text ("time_up", "work_done",
// "break_done"); `countdown` tells a finished countdown (which rings) from a pomodoro phase change.
struct PhaseEnd {
  bool countdown = false;
  std::string text_key;
};

// Ends the running phase when it is due at `now`: a countdown is removed; a pomodoro moves on to its
// next phase, counted from `now` (the moment the end was noticed, not the old end). A long break
// follows every max(pomo_rounds, 1)-th work round; 0 minutes count as 1. A paused timer never ends.
[[nodiscard]] std::optional<PhaseEnd> end_phase_if_due(std::optional<RunningTimer>& timer, std::int64_t now,
                                                       const Timers& timers);

// A ring ends once it has lasted more than 60000 ms; at exactly 60000 ms it is kept.
[[nodiscard]] bool ring_expired(const Ring& ring, std::int64_t now) noexcept;

enum class SaverMove { None, Open, Close };

struct SaverInputs {
  std::optional<double> idle_s;  // seconds since the last input; none when the desktop gives no idle source
  bool showing = false;          // the screen saver is up
  bool enabled = false;          // Saver.enabled
  std::uint32_t idle_min = 10;   // Saver.idle_min
  bool off = false;              // the schedule has the clocks off
  bool fs_empty = true;          // no monitor shows a full-screen application
};

// The saver opens after the idle minutes (at least one); while it shows, it is armed once the user has
// been still for 1.5 s and closes at the first input after that (idle below 0.8 s). Without an idle
// source it neither opens nor closes. `armed` is the tick's own state between passes.
[[nodiscard]] SaverMove saver_step(bool& armed, const SaverInputs& in) noexcept;

}  // namespace vm
