// Keeping the display awake while clocks are on screen: one process-wide slot behind its own lock, so
// the tick and the exit path never take or release the desktop's inhibition twice.
#pragma once

namespace vm {

class Desktop;

// On: takes the inhibition unless it is held already. Off: releases it when held. Never fails; a
// desktop without an inhibition service simply stays as it is.
void set_keep_awake(Desktop& desktop, bool on);

}  // namespace vm
