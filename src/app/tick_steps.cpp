/*
 * Decides, from values handed in, whether a timer phase or a ring is over and whether the saver
 * should open or close. No clock is read and nothing is shown here: the caller supplies the time
 * and acts on the answer. Only the timer and the armed flag are changed, and both carry meaning
 * from one pass to the next.
 */
#include "app/tick_steps.h"

#include <algorithm>

#include "core/app.h"

namespace vm {

std::optional<PhaseEnd> end_phase_if_due(std::optional<RunningTimer>& timer, std::int64_t now,
                                         const Timers& timers) {
  if (!timer || timer->paused || now < timer->end) return std::nullopt;
  if (timer->kind != "pomo") {
    timer.reset();
    return PhaseEnd{true, "time_up"};
  }
  std::uint32_t minutes;
  PhaseEnd done{false, {}};
  if (timer->phase == "work") {
    // With 4 rounds, rounds 1 to 3 lead to a break and round 4 to the long one (4 % 4 is 0). The
    // floor of 1 keeps a setting of 0 from dividing by zero.
    const std::uint32_t rounds = std::max<std::uint32_t>(timers.pomo_rounds, 1);
    if (timer->round % rounds != 0) {
      timer->phase = "break";
      minutes = timers.pomo_break;
    } else {
      timer->phase = "long";
      minutes = timers.pomo_long;
    }
    done.text_key = "work_done";
  } else {
    timer->phase = "work";
    minutes = timers.pomo_work;
    timer->round += 1;
    done.text_key = "break_done";
  }
  timer->total = static_cast<std::int64_t>(std::max<std::uint32_t>(minutes, 1)) * 60000;
  timer->end = now + timer->total;
  timer->left = timer->total;
  return done;
}

bool ring_expired(const Ring& ring, std::int64_t now) noexcept {
  return now - ring.since > 60000;
}

SaverMove saver_step(bool& armed, const SaverInputs& in) noexcept {
  if (in.showing) {
    if (!in.idle_s) return SaverMove::None;
    // Idle times from 0.8 up to 1.5 s leave the flag as it is.
    if (*in.idle_s >= 1.5) {
      armed = true;
    } else if (armed && *in.idle_s < 0.8) {
      armed = false;
      return SaverMove::Close;
    }
    return SaverMove::None;
  }
  armed = false;
  if (!in.idle_s || !in.enabled || in.off || !in.fs_empty) return SaverMove::None;
  const double limit = static_cast<double>(std::max<std::uint32_t>(in.idle_min, 1)) * 60.0;
  return *in.idle_s >= limit ? SaverMove::Open : SaverMove::None;
}

}  // namespace vm
