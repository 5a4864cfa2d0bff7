#include "sysinfo/sampler.h"

#include <system_error>
#include <thread>

namespace vm {

bool start_sampler_thread(std::chrono::milliseconds period, std::function<bool()> stopping,
                          std::function<void()> begin, std::function<void()> pass) {
  try {
    std::thread([period, stopping = std::move(stopping), begin = std::move(begin), pass = std::move(pass)] {
      if (begin) begin();
      for (;;) {
        std::this_thread::sleep_for(period);
        if (stopping && stopping()) return;
        pass();
      }
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace vm
