// The flip face: split-flap cards for the hours, minutes and seconds, the day period and date below. The
// cards and the face's glow are drawn by flip.js beside this folder; the cards turn when a digit
// changes, unless reduced motion is asked for.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const cards = root.VMFlip.mount(face);
    const texts = kit.texts(face, page);
    return {
      set(t) {
        texts(t);
        cards.set(root.VMDigits.six(t.h, t.m, t.s, page.settings.h24), !page.reduced());
      },
      destroy: cards.destroy,
    };
  }

  kit.define('flip', { mount });
})(window);
