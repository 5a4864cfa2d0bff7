// What the two samplers need from the application, and the thread that drives them. The samplers
// see the application only through these links, which the conductor fills in at start-up and tests
// replace with their own.
#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/background.h"
#include "settings/settings.h"

namespace vm {

struct SamplerLinks {
  std::function<Widgets()> widgets;                      // a copy taken under the settings lock
  std::function<bool()> any_desk_window;                 // a clock, wallpaper, saver or mini window exists
  std::function<void(const nlohmann::json&)> emit_desk;  // the "desk" event to every window
  std::function<bool()> stopping;                        // the application is quitting
};

// Starts a thread on `owner` that runs `begin` once, then `pass` after every `period` until `stopping`
// answers true or the owner stops. False when the system could not start a thread.
[[nodiscard]] bool start_sampler_thread(BackgroundThreads& owner, std::chrono::milliseconds period,
                                        std::function<bool()> stopping, std::function<void()> begin,
                                        std::function<void()> pass);

}  // namespace vm
