// The nixie face: six glowing tubes for the hour, minute and second digits, each with a dim "8" behind
// its digit as an unlit tube shows its other cathodes; the seconds tubes and their separator carry class
// sg, which the stylesheet hides without seconds.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const row = face.querySelector('.tubes');
    const before = row.childNodes.length;
    const digits = [];
    for (let i = 0; i < 6; i++) {
      if (i === 2 || i === 4) {
        const sep = kit.el('div', 'nsep' + (i === 4 ? ' sg' : ''), row);
        kit.el('i', '', sep);
        kit.el('i', '', sep);
      }
      const tube = kit.el('div', 'tube' + (i >= 4 ? ' sg' : ''), row);
      kit.el('i', 'gh', tube).textContent = '8';
      digits.push(kit.el('b', 'dg', tube));
    }
    const texts = kit.texts(face, page);
    return {
      set(t) {
        texts(t);
        const six = root.VMDigits.six(t.h, t.m, t.s, page.settings.h24);
        digits.forEach((e, i) => kit.put(e, six[i]));
      },
      destroy: () => kit.trim(row, before),
    };
  }

  kit.define('nixie', { mount });
})(window);
