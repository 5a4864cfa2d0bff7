#include "app/tick_steps.h"

#include <gtest/gtest.h>

#include "core/app.h"

namespace vm {
namespace {

RunningTimer pomo(std::int64_t end) {
  return RunningTimer{
      .kind = "pomo", .phase = "work", .round = 1, .end = end, .left = 0, .total = 0, .paused = false};
}

// Drives a pomodoro through n phase ends, noticing each end `late` ms after it was due.
std::vector<std::string> phases(Timers t, int n, std::int64_t late = 0) {
  std::optional<RunningTimer> timer = pomo(1000);
  std::vector<std::string> seen;
  for (int i = 0; i < n; ++i) {
    const std::int64_t now = timer->end + late;
    const auto end = end_phase_if_due(timer, now, t);
    EXPECT_TRUE(end);
    EXPECT_FALSE(end->countdown);
    EXPECT_EQ(timer->end, now + timer->total) << "the next phase counts from the notice";
    EXPECT_EQ(timer->left, timer->total);
    seen.push_back(timer->phase + std::to_string(timer->round) + "/" + std::to_string(timer->total / 60000));
  }
  return seen;
}

TEST(PhaseEnd, PomodoroSequenceWithFourRounds) {
  Timers t;  // 25 / 5 / 15, 4 rounds
  EXPECT_EQ(phases(t, 10, 730),
            (std::vector<std::string>{"break1/5", "work2/25", "break2/5", "work3/25", "break3/5", "work4/25",
                                      "long4/15", "work5/25", "break5/5", "work6/25"}));
}

TEST(PhaseEnd, ZeroRoundsMeansOneAndZeroMinutesMeanOne) {
  Timers t;
  t.pomo_rounds = 0;
  t.pomo_work = 0;
  t.pomo_long = 0;
  EXPECT_EQ(phases(t, 4), (std::vector<std::string>{"long1/1", "work2/1", "long2/1", "work3/1"}));
}

TEST(PhaseEnd, WorkDoneAndBreakDoneKeys) {
  std::optional<RunningTimer> timer = pomo(1000);
  EXPECT_EQ(end_phase_if_due(timer, 1000, Timers{})->text_key, "work_done");
  EXPECT_EQ(end_phase_if_due(timer, timer->end, Timers{})->text_key, "break_done");
}

TEST(PhaseEnd, CountdownEndsOnceAndPausedNeverEnds) {
  std::optional<RunningTimer> timer = RunningTimer{
      .kind = "timer", .phase = "work", .round = 1, .end = 5000, .left = 0, .total = 5000, .paused = false};
  EXPECT_FALSE(end_phase_if_due(timer, 4999, Timers{}));
  const auto end = end_phase_if_due(timer, 5000, Timers{});
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->countdown);
  EXPECT_EQ(end->text_key, "time_up");
  EXPECT_FALSE(timer);
  EXPECT_FALSE(end_phase_if_due(timer, 9000, Timers{}));

  std::optional<RunningTimer> paused = pomo(5000);
  paused->paused = true;
  EXPECT_FALSE(end_phase_if_due(paused, INT64_MAX, Timers{}));
  EXPECT_EQ(paused->phase, "work");
}

TEST(RingExpiry, KeptAtExactlySixtySeconds) {
  const Ring r{.kind = "alarm", .label = "", .id = 1, .since = 10'000};
  EXPECT_FALSE(ring_expired(r, 70'000));
  EXPECT_TRUE(ring_expired(r, 70'001));
}

// One idle reading per second; the letters are what the saver step answered.
std::string run_saver(const std::vector<std::optional<double>>& idle, bool showing_at_start,
                      SaverInputs base = {}) {
  bool armed = false;
  bool showing = showing_at_start;
  std::string out;
  for (const auto& i : idle) {
    SaverInputs in = base;
    in.idle_s = i;
    in.showing = showing;
    switch (saver_step(armed, in)) {
      case SaverMove::Open:
        out += 'O';
        showing = true;
        break;
      case SaverMove::Close:
        out += 'C';
        showing = false;
        break;
      case SaverMove::None:
        out += showing ? (armed ? 'a' : 's') : '.';
        break;
    }
  }
  return out;
}

TEST(SaverStep, ScriptedIdleSeries) {
  SaverInputs on;
  on.enabled = true;
  on.idle_min = 1;
  // Opened by idle: the user is still, so it is armed at once and the first input closes it.
  EXPECT_EQ(run_saver({30.0, 59.9, 60.0, 61.0, 62.0, 0.2, 0.1}, false, on), "..OaaC.");
  // Opened from the tray while the mouse moves: not closed until the user was still for 1.5 s; an idle
  // time between 0.8 and 1.5 s neither arms nor closes.
  EXPECT_EQ(run_saver({0.2, 0.5, 1.0, 1.49, 1.5, 2.5, 0.9, 0.7, 0.1}, true), "ssssaaaC.");
  // Without an idle source it neither opens nor closes.
  EXPECT_EQ(run_saver({std::nullopt, std::nullopt}, true, on), "ss");
  EXPECT_EQ(run_saver({std::nullopt, std::nullopt}, false, on), "..");
}

TEST(SaverStep, OpensOnlyWhenEnabledOnAndNoFullScreen) {
  SaverInputs in;
  in.enabled = true;
  in.idle_min = 0;  // counts as one minute
  EXPECT_EQ(run_saver({59.0, 60.0}, false, in), ".O");
  SaverInputs off = in;
  off.off = true;
  SaverInputs fs = in;
  fs.fs_empty = false;
  SaverInputs disabled = in;
  disabled.enabled = false;
  for (const auto& blocked : {off, fs, disabled}) EXPECT_EQ(run_saver({600.0, 6000.0}, false, blocked), "..");
  SaverInputs ten = in;
  ten.idle_min = 10;
  EXPECT_EQ(run_saver({599.9, 600.0}, false, ten), ".O");
}

}  // namespace
}  // namespace vm
