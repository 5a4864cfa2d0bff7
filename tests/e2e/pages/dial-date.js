// The analog dial's date at the mini clock's small sizes, beside a page text of the same font, size and
// colour over the same dial. Each dial sits where the clock page puts it in a mini window of that size
// (centred, 86 % of the smaller side across, at the same fractions of a pixel); only a band around its
// date is shown. The dates are fixed, each with a T (the stroke a small drawing loses first is its
// stem) at another place within a pixel. The title reports, once all are painted,
// "done fNAME:CX,CY,K tNAME:CX,CY,K ..." for each date (NAME its window's width and the date without
// its space, f its dial, t the page text's): the dial's centre in window pixels and its pixels per unit.
(function () {
  'use strict';
  const DATES = ['17 THU', '12 THU', '1 TUE', '28 SAT', '30 TUE', '9 THU'];
  const SIZES = [
    [420, 160],
    [600, 229],
  ];

  // A dial placed as in a mini window of w x h at (left, top), shown in a band from 40 to 62 units
  // below its centre, whose top is at `top`.
  function dialIn(parent, left, top, w, h) {
    const side = 0.86 * Math.min(w, h),
      k = side / 200,
      y0 = (h - side) / 2;
    // The whole pixels of the window above the band.
    const cut = Math.floor(y0 + 140 * k);
    const band = document.createElement('div');
    band.style.cssText = `position:absolute;left:${left}px;top:${top}px;width:${w}px;height:${Math.ceil(22 * k)}px;overflow:hidden`;
    parent.appendChild(band);
    const box = document.createElement('div');
    box.style.cssText = `position:absolute;left:${(w - side) / 2}px;top:${y0 - cut}px;width:${side}px;height:${side}px`;
    band.appendChild(box);
    return { box, at: [left + w / 2, top + y0 - cut + side / 2, k], height: Math.ceil(22 * k) };
  }

  function run() {
    const out = [];
    let top = 0;
    for (const [w, h] of SIZES)
      for (const date of DATES) {
        const name = w + date.replace(' ', '');
        // The dial draws the date.
        const face = dialIn(document.body, 0, top, w, h);
        window.VMAnalog.mount(face.box, window.VMAnalog.FACE).set({ h: 305, m: 60, s: 120, key: date });
        // A dial without a date, and the page text over it where the date goes: centred on (0, 50).
        const ref = dialIn(document.body, w, top, w, h);
        window.VMAnalog.mount(ref.box, window.VMAnalog.FACE).set({ h: 305, m: 60, s: 120, key: '' });
        const k = ref.at[2];
        const line = document.createElement('div');
        line.style.cssText =
          `position:absolute;left:0;right:0;top:${150 * k}px;height:0;` +
          'display:flex;align-items:center;justify-content:center';
        const text = document.createElement('span');
        text.textContent = date;
        text.style.font = window.VMAnalog.FACE.font.replace('7.5px', 7.5 * k + 'px');
        text.style.letterSpacing = 0.8 * k + 'px';
        text.style.color = '#9a9aa2';
        text.style.whiteSpace = 'nowrap';
        line.appendChild(text);
        ref.box.appendChild(line);
        const at = (d) => d.at.map((v) => +v.toFixed(5)).join(',');
        out.push(`f${name}:${at(face)}`, `t${name}:${at(ref)}`);
        top += face.height + 2;
      }
    // Two frames: the canvases painted and shown.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        document.title = 'done ' + out.join(' ');
      }),
    );
  }
  document.addEventListener('DOMContentLoaded', run);
})();
