// Web fonts that only a canvas uses. The engine loads such a font when a canvas first draws with it,
// meanwhile drawing with a fallback, but announces nothing when it arrives (no loadingdone event), so a
// picture painted once keeps the fallback letters. A watcher asks for the font itself and says when it
// has come, so the picture can be painted again.
(function () {
  'use strict';
  const doc = document;

  // Returns ask(font, text): `font` a canvas font ('500 20px Oswald, sans-serif'), `text` the letters
  // drawn. When the faces they need are not loaded yet, loads them and calls `arrived` once they are.
  // It looks at most once a second, so it may be asked in every frame. Asking again while they load
  // does nothing; a font that fails leaves the fallback.
  function watcher(arrived) {
    let waiting = false,
      next = 0;
    return function ask(font, text) {
      if (waiting || !font || !doc.fonts || !doc.fonts.check) return;
      const now = Date.now();
      if (now < next) return;
      next = now + 1000;
      try {
        if (doc.fonts.check(font, text)) return;
      } catch (e) {
        return; // not a font the engine can read
      }
      waiting = true;
      doc.fonts.load(font, text).then(
        () => {
          waiting = false;
          arrived();
        },
        () => {
          waiting = false;
        },
      );
    };
  }

  window.VMLetters = Object.freeze({ watcher });
})();
