#pragma once
// The conductor's contracts as the events to the pages need them.

#include "core/events.h"
#include "platform/shell.h"

namespace vm {

[[nodiscard]] inline PageTargets page_targets(const Contracts& desk) {
  return {desk.pages, desk.windows, desk.monitors};
}

}  // namespace vm
