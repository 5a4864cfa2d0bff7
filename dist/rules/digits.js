// Digit strings and glyphs for the faces built of separate digits: split-flap cards and nixie tubes
// (six-digit string), seven-segment digits (segment string) and the dot-matrix sign.
// Plain script: publishes `VMDigits` in the page and exports it to node.
(function (root) {
  'use strict';
  const pad2 = (n) => (n < 10 ? '0' : '') + n;
  const hour12 = (h) => h % 12 || 12;

  /** Two-digit hour (1-12 in 12-hour mode, still padded), minute and second. */
  function six(h, m, s, h24) {
    return pad2(h24 ? h : hour12(h)) + pad2(m) + pad2(s);
  }

  /** As `six`, but a 12-hour hour below 10 starts with a blank instead of "0". */
  function seg(h, m, s, h24) {
    const hh = h24 ? h : hour12(h);
    return (!h24 && hh < 10 ? ' ' + hh : pad2(hh)) + pad2(m) + pad2(s);
  }

  // Lit bars a..g of each digit; a blank lights none.
  const SEG = {
    0: '1111110',
    1: '0110000',
    2: '1101101',
    3: '1111001',
    4: '0110011',
    5: '1011011',
    6: '1011111',
    7: '1110000',
    8: '1111111',
    9: '1111011',
    ' ': '0000000',
  };
  // Bars as [x, y, width, height] in a 64 by 100 box.
  const BARS = [
    [12, 2, 36, 8],
    [48, 10, 8, 38],
    [48, 52, 8, 38],
    [12, 90, 36, 8],
    [4, 52, 8, 38],
    [4, 10, 8, 38],
    [12, 46, 36, 8],
  ];

  function segBars(ch) {
    return SEG[ch] || SEG[' '];
  }

  // 5-by-7 glyphs, row by row; "1" is a lit dot.
  const GLYPHS = {
    0: '01110 10001 10011 10101 11001 10001 01110',
    1: '00100 01100 00100 00100 00100 00100 01110',
    2: '01110 10001 00001 00010 00100 01000 11111',
    3: '11111 00010 00100 00010 00001 10001 01110',
    4: '00010 00110 01010 10010 11111 00010 00010',
    5: '11111 10000 11110 00001 00001 10001 01110',
    6: '00110 01000 10000 11110 10001 10001 01110',
    7: '11111 00001 00010 00100 01000 01000 01000',
    8: '01110 10001 10001 01110 10001 10001 01110',
    9: '01110 10001 10001 01111 00001 00010 01100',
    ' ': '00000 00000 00000 00000 00000 00000 00000',
    ':': '00 11 11 00 11 11 00',
  };
  const glyph = (ch) => (GLYPHS[ch] || GLYPHS[' ']).split(' ');

  /** Text of the dot sign: hour, ":", minute and, with seconds, ":" and second. */
  function dotText(segStr, sec) {
    return segStr.slice(0, 2) + ':' + segStr.slice(2, 4) + (sec ? ':' + segStr.slice(4, 6) : '');
  }

  /** The dot matrix of a text: {cols, rows: 7, lit: rows of booleans}; one empty column between glyphs. */
  function dotMatrix(text) {
    const lit = [[], [], [], [], [], [], []];
    Array.from(text).forEach((ch, i) => {
      const g = glyph(ch);
      for (let r = 0; r < 7; r++) {
        if (i > 0) lit[r].push(false);
        for (const b of g[r]) lit[r].push(b === '1');
      }
    });
    return { cols: lit[0].length, rows: 7, lit };
  }

  /** Dot size in pixels for a matrix of `cols` columns on a stage of width w and height h. */
  function dotSize(cols, w, h) {
    const d = Math.min((w * 0.86) / (cols * 1.3), (h * 0.34) / (7 * 1.3));
    return Math.max(0, Math.round(d * 10) / 10);
  }

  const api = Object.freeze({ six, seg, SEG, BARS, segBars, GLYPHS, dotText, dotMatrix, dotSize });
  root.VMDigits = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
