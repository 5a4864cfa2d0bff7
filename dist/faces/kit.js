// What the built-in faces of the clock page share: the register they enter themselves in, the builders
// of their parts and the text slots most of them show. Every face is one file in this folder that calls
// `VMFaceKit.define(key, { mount, sweeps })`:
//   mount(face, page) -> { set(t), destroy() }
//     `face` is the face's element on the stage (its fixed markup is in face.html); `page` gives the
//     page's settings (`settings.h24`, `.sec`, `.date`, `.lang`), its formatters (`fmt(options)`,
//     `dayPeriod(date, hour)`, `loc()`), `reduced()` (reduced motion asked for) and `stage`.
//   set(t) shows the time t = { h, m, s, ms, d, fresh }: hour, minute, second and milliseconds
//     in the page's zone, `d` the Date of the whole second, `fresh` when the second or the settings
//     changed.
//   destroy() takes away what mount added and stops the watchers it started.
// A face with `sweeps` moves between seconds: the page calls its `set` in every frame while seconds are
// shown (and motion is not reduced); every other face is called once a second, always `fresh`.
(function (root) {
  'use strict';
  const doc = root.document;
  const kinds = {};

  function define(key, kind) {
    kinds[key] = Object.freeze({ mount: kind.mount, sweeps: !!kind.sweeps });
  }

  function el(tag, cls, parent) {
    const e = doc.createElement(tag);
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
  }
  function svg(tag, attrs, parent) {
    const e = doc.createElementNS('http://www.w3.org/2000/svg', tag);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  // Writers that leave an unchanged part alone, so a second where nothing changed repaints nothing.
  function put(e, v) {
    if (e.__v !== v) {
      e.__v = v;
      e.textContent = v;
    }
  }
  function toggle(e, c, on) {
    if (e.classList.contains(c) !== on) e.classList.toggle(c, on);
  }
  // Takes away the children a face added to `parent`, from `from` (the count it had before) on.
  function trim(parent, from) {
    while (parent.childNodes.length > from) parent.lastChild.remove();
  }

  const pad2 = (n) => (n < 10 ? '0' : '') + n;
  const DATE = { weekday: 'long', month: 'long', day: 'numeric' };

  // The face's text slots by their class: hour (.H, "7" or "07"; .HH always two digits), minute (.M),
  // second (span.S), day period (.AP, empty on the 24-hour clock) and date (.D, empty without it).
  // Returns show(t).
  function texts(face, page) {
    const all = (sel) => Array.from(face.querySelectorAll(sel));
    const slots = {
      H: all('.H'),
      HH: all('.HH'),
      M: all('.M'),
      S: all('span.S'),
      AP: all('.AP'),
      D: all('.D'),
    };
    return function show(t) {
      const s = page.settings;
      const h12 = t.h % 12 || 12;
      const period = s.h24 ? '' : page.dayPeriod(t.d, t.h);
      const date = s.date ? page.fmt(DATE).format(t.d) : '';
      slots.H.forEach((e) => put(e, s.h24 ? pad2(t.h) : String(h12)));
      slots.HH.forEach((e) => put(e, pad2(s.h24 ? t.h : h12)));
      slots.M.forEach((e) => put(e, pad2(t.m)));
      slots.S.forEach((e) => put(e, pad2(t.s)));
      slots.AP.forEach((e) => put(e, period));
      slots.D.forEach((e) => put(e, date));
    };
  }

  // A face whose whole picture is its text slots; the rest of its look is the stylesheet's.
  function textFace(face, page) {
    const show = texts(face, page);
    return { set: show, destroy() {} };
  }

  // Seven-segment digits in `row`: hour and minute, a colon between them, and the seconds in a group of
  // class sg. Returns show(text) for the segment string of `VMDigits.seg`.
  function segments(row) {
    const Digits = root.VMDigits;
    const before = row.childNodes.length;
    const digits = [];
    const digit = (parent) => {
      const s = svg('svg', { class: 'dg', viewBox: '0 0 64 100', 'aria-hidden': 'true' }, parent);
      const g = svg('g', { transform: 'translate(9 0) skewX(-6)' }, s);
      const bars = Digits.BARS.map(([x, y, w, h]) => svg('rect', { x, y, width: w, height: h, rx: 4 }, g));
      digits.push({ bars, shown: null });
    };
    digit(row);
    digit(row);
    const colon = svg('svg', { class: 'cl', viewBox: '0 0 20 100', 'aria-hidden': 'true' }, row);
    svg('circle', { cx: 12, cy: 32, r: 5 }, colon);
    svg('circle', { cx: 8, cy: 68, r: 5 }, colon);
    digit(row);
    digit(row);
    const secs = el('div', 'sgs sg', row);
    digit(secs);
    digit(secs);
    return {
      show(text) {
        digits.forEach((d, i) => {
          const ch = text[i];
          if (d.shown === ch) return;
          d.shown = ch;
          const on = Digits.segBars(ch);
          d.bars.forEach((r, k) => r.classList.toggle('on', on[k] === '1'));
        });
      },
      remove: () => trim(row, before),
    };
  }

  root.VMFaceKit = Object.freeze({ define, kinds, el, svg, put, toggle, trim, texts, textFace, segments });
})(window);
