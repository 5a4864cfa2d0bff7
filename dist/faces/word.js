// The word face: a grid of letters in which the words that tell the time light up, to five minutes, and
// four dots for the minutes between; the Korean page has a grid of its own.
// Plain script: defines the face in the page, and exports its rules (which words are lit when) to node.
(function (root) {
  'use strict';
  const EN = {
    rows: [
      'ITLISASTIME',
      'ACQUARTERDC',
      'TWENTYFIVEX',
      'HALFSTENFTO',
      'PASTERUNINE',
      'ONESIXTHREE',
      'FOURFIVETWO',
      'EIGHTELEVEN',
      'SEVENTWELVE',
      'TENSEOCLOCK',
    ],
    // [row, first column, length]
    words: {
      it: [0, 0, 2],
      is: [0, 3, 2],
      a: [1, 0, 1],
      quarter: [1, 2, 7],
      twenty: [2, 0, 6],
      mfive: [2, 6, 4],
      half: [3, 0, 4],
      mten: [3, 5, 3],
      to: [3, 9, 2],
      past: [4, 0, 4],
      h9: [4, 7, 4],
      h1: [5, 0, 3],
      h6: [5, 3, 3],
      h3: [5, 6, 5],
      h4: [6, 0, 4],
      h5: [6, 4, 4],
      h2: [6, 8, 3],
      h8: [7, 0, 5],
      h11: [7, 5, 6],
      h7: [8, 0, 5],
      h12: [8, 5, 6],
      h10: [9, 0, 3],
      oclock: [9, 5, 6],
    },
  };
  const KO = {
    rows: ['지금은오전후', '한두세네다섯', '여섯일곱여덟', '아홉열한두시', '자정이삼사오', '십오분정오임'],
    words: {
      now: [0, 0, 3],
      o: [0, 3, 1],
      am: [0, 4, 1],
      pm: [0, 5, 1],
      h1: [1, 0, 1],
      h2: [1, 1, 1],
      h3: [1, 2, 1],
      h4: [1, 3, 1],
      h5: [1, 4, 2],
      h6: [2, 0, 2],
      h7: [2, 2, 2],
      h8: [2, 4, 2],
      h9: [3, 0, 2],
      ten: [3, 2, 1],
      one11: [3, 3, 1],
      two12: [3, 4, 1],
      si: [3, 5, 1],
      midnight: [4, 0, 2],
      t2: [4, 2, 1],
      t3: [4, 3, 1],
      t4: [4, 4, 1],
      t5: [4, 5, 1],
      sip: [5, 0, 1],
      o5: [5, 1, 1],
      bun: [5, 2, 1],
      noon: [5, 3, 2],
    },
  };
  const EN_MIN = {
    5: ['mfive', 'past'],
    10: ['mten', 'past'],
    15: ['a', 'quarter', 'past'],
    20: ['twenty', 'past'],
    25: ['twenty', 'mfive', 'past'],
    30: ['half', 'past'],
    35: ['twenty', 'mfive', 'to'],
    40: ['twenty', 'to'],
    45: ['a', 'quarter', 'to'],
    50: ['mten', 'to'],
    55: ['mfive', 'to'],
  };

  /** English words lit at hour (0-23) and minute. */
  function en(hour, minute) {
    const m5 = minute - (minute % 5);
    let h = hour % 12;
    if (m5 > 30) h = (h + 1) % 12;
    if (h === 0) h = 12;
    const hw = 'h' + h;
    return m5 === 0 ? ['it', 'is', hw, 'oclock'] : ['it', 'is'].concat(EN_MIN[m5], [hw]);
  }

  /** Korean words lit at hour (0-23) and minute. */
  function ko(hour, minute) {
    const m5 = minute - (minute % 5);
    if (hour === 0 && m5 === 0) return ['now', 'midnight'];
    if (hour === 12 && m5 === 0) return ['now', 'noon'];
    const out = ['now', 'o', hour < 12 ? 'am' : 'pm'];
    const h12 = hour % 12 || 12;
    if (h12 <= 9) out.push('h' + h12);
    else {
      out.push('ten');
      if (h12 === 11) out.push('one11');
      if (h12 === 12) out.push('two12');
    }
    out.push('si');
    const t = Math.floor(m5 / 10);
    if (t >= 2) out.push('t' + t);
    if (t >= 1) out.push('sip');
    if (m5 % 10 === 5) out.push('o5');
    if (m5 > 0) out.push('bun');
    return out;
  }

  /** Lit minute dots (0-4): the minutes past the last multiple of five. */
  function dots(minute) {
    return minute % 5;
  }

  /** Set of "row,col" keys of the lit cells. */
  function cells(grid, words) {
    const lit = new Set();
    for (const w of words) {
      const [r, c, n] = grid.words[w];
      for (let i = 0; i < n; i++) lit.add(r + ',' + (c + i));
    }
    return lit;
  }

  /** The lit letters read row by row, words separated by blanks (for people and tests). */
  function read(grid, words) {
    return words
      .map((w) => {
        const [r, c, n] = grid.words[w];
        return Array.from(grid.rows[r])
          .slice(c, c + n)
          .join('');
      })
      .join(' ');
  }

  const rules = Object.freeze({ EN, KO, en, ko, dots, cells, read });

  function mount(face, page) {
    const kit = root.VMFaceKit;
    const korean = page.settings.lang === 'ko';
    const grid = korean ? KO : EN;
    const box = face.querySelector('.wd');
    box.classList.toggle('ko', korean);
    const letters = box.querySelector('.grid');
    const cellAt = new Map();
    grid.rows.forEach((row, r) =>
      Array.from(row).forEach((ch, c) => {
        const cell = kit.el('span', '', letters);
        cell.textContent = ch;
        cellAt.set(r + ',' + c, cell);
      }),
    );
    const minuteDots = Array.from(box.querySelectorAll('.mdots i'));
    return {
      set(t) {
        const lit = cells(grid, korean ? ko(t.h, t.m) : en(t.h, t.m));
        cellAt.forEach((e, key) => kit.toggle(e, 'on', lit.has(key)));
        const n = dots(t.m);
        minuteDots.forEach((e, i) => kit.toggle(e, 'on', i < n));
      },
      destroy() {
        letters.textContent = '';
        box.classList.remove('ko');
      },
    };
  }

  if (root.VMFaceKit) root.VMFaceKit.define('word', { mount });
  if (typeof module === 'object' && module.exports) module.exports = rules;
})(typeof window !== 'undefined' ? window : globalThis);
