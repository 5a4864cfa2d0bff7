// Starts the system sampler and the now-playing sampler, linked to the application.
#pragma once

namespace vm {

struct App;

// Each sampler measures only while its widget is on and a desk window exists, and ends when the
// application quits. False when a thread could not start.
[[nodiscard]] bool start_samplers(App& app);

}  // namespace vm
