// The dot-matrix face: the time as lit dots on a sign of 5-by-7 glyphs, sized to fill the stage's width
// or height, whichever is reached first.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const Digits = root.VMDigits;
    const box = face.querySelector('.mx');
    const stage = page.stage;
    const sign = { cols: 0, cells: [] };
    function fit() {
      if (!sign.cols) return;
      const w = stage.clientWidth || root.innerWidth,
        h = stage.clientHeight || root.innerHeight;
      box.style.setProperty('--d', Digits.dotSize(sign.cols, w, h) + 'px');
    }
    // The sign is built again only when its width changes (seconds shown or not).
    function show(text) {
      const m = Digits.dotMatrix(text);
      if (m.cols !== sign.cols) {
        sign.cols = m.cols;
        box.textContent = '';
        sign.cells = [];
        const cells = root.document.createDocumentFragment();
        for (let i = 0; i < m.cols * 7; i++) sign.cells.push(kit.el('i', '', cells));
        box.appendChild(cells);
        box.style.setProperty('--cols', m.cols);
        fit();
      }
      for (let r = 0; r < 7; r++)
        for (let c = 0; c < m.cols; c++) kit.toggle(sign.cells[r * m.cols + c], 'on', m.lit[r][c]);
    }
    // The page sends a resize when web fonts arrive too.
    root.addEventListener('resize', fit);
    const texts = kit.texts(face, page);
    return {
      set(t) {
        const s = page.settings;
        texts(t);
        show(Digits.dotText(Digits.seg(t.h, t.m, t.s, s.h24), s.sec));
      },
      destroy() {
        root.removeEventListener('resize', fit);
        box.textContent = '';
      },
    };
  }

  kit.define('dots', { mount });
})(window);
