// The screen's scale (device pixels per CSS pixel) as it changes: a window moved to a monitor of another
// scale, or the scale changed while the page runs. A picture painted at `devicePixelRatio` is sized to it
// when its box resizes, but a new scale resizes no box, so its owner is told here to paint it again.
(function () {
  'use strict';

  // Calls `changed` after every change of devicePixelRatio until the returned function is called. A
  // media query matches one ratio, so a new one is asked for the ratio of each change.
  function watch(changed) {
    if (!window.matchMedia) return () => {};
    let query = null;
    const onChange = () => {
      arm();
      changed();
    };
    function arm() {
      if (query) query.removeEventListener('change', onChange);
      query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', onChange);
    }
    arm();
    return () => query.removeEventListener('change', onChange);
  }

  window.VMScale = Object.freeze({ watch });
})();
