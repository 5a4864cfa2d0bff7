// The clock page's pure rules, loaded from the same plain scripts the page runs, and its list of faces.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { createRequire } from 'node:module';
import { DIST } from './harness.mjs';
import { FACES } from './face-util.mjs';

const require = createRequire(import.meta.url);
const W = require('../../dist/faces/word.js');
const G = require('../../dist/rules/digits.js');
const SKY = require('../../dist/faces/sky.js');
const RINGS = require('../../dist/faces/rings.js');
const F = require('../../dist/rules/fmt.js');

test('the page lists the built-in faces in order, each drawn by a file of its own that the clock page loads', () => {
  const page = {};
  vm.runInNewContext(fs.readFileSync(path.join(DIST, 'faces.js'), 'utf8'), { window: page });
  assert.deepEqual([...page.VMFaces], FACES);
  const html = fs.readFileSync(path.join(DIST, 'face.html'), 'utf8');
  for (const k of FACES) {
    assert.ok(fs.existsSync(path.join(DIST, 'faces', k + '.js')), `faces/${k}.js`);
    assert.match(html, new RegExp(`<script src="/faces/${k}\\.js"></script>`), k);
  }
});

test('English word clock lights the right words', () => {
  const cases = [
    [10, 34, 'IT IS HALF PAST TEN', 4],
    [10, 35, 'IT IS TWENTY FIVE TO ELEVEN', 0],
    [23, 58, 'IT IS FIVE TO TWELVE', 3],
    [0, 0, 'IT IS TWELVE OCLOCK', 0],
    [12, 45, 'IT IS A QUARTER TO ONE', 0],
    [7, 15, 'IT IS A QUARTER PAST SEVEN', 0],
    [4, 59, 'IT IS FIVE TO FIVE', 4],
  ];
  for (const [h, m, text, dots] of cases) {
    assert.equal(W.read(W.EN, W.en(h, m)), text, `${h}:${m}`);
    assert.equal(W.dots(m), dots, `${h}:${m} dots`);
  }
  // The minute FIVE and the hour FIVE are different cells.
  assert.notDeepEqual(W.EN.words.mfive, W.EN.words.h5);
});

test('Korean word clock lights the right syllables', () => {
  const cases = [
    [0, 3, ['now', 'midnight'], 3],
    [0, 7, ['now', 'o', 'am', 'ten', 'two12', 'si', 'o5', 'bun'], 2],
    [12, 2, ['now', 'noon'], 2],
    [12, 5, ['now', 'o', 'pm', 'ten', 'two12', 'si', 'o5', 'bun'], 0],
    [15, 45, ['now', 'o', 'pm', 'h3', 'si', 't4', 'sip', 'o5', 'bun'], 0],
    [11, 55, ['now', 'o', 'am', 'ten', 'one11', 'si', 't5', 'sip', 'o5', 'bun'], 0],
    [9, 10, ['now', 'o', 'am', 'h9', 'si', 'sip', 'bun'], 0],
    [13, 0, ['now', 'o', 'pm', 'h1', 'si'], 0],
  ];
  for (const [h, m, words, dots] of cases) {
    assert.deepEqual(W.ko(h, m), words, `${h}:${m}`);
    assert.equal(W.dots(m), dots);
  }
  assert.equal(W.read(W.KO, W.ko(15, 45)), '지금은 오 후 세 시 사 십 오 분');
  // Every word of both grids lies inside its row, and the last Korean syllable is never lit.
  for (const g of [W.EN, W.KO]) {
    for (const [r, c, n] of Object.values(g.words)) assert.ok(c + n <= Array.from(g.rows[r]).length);
  }
  for (let h = 0; h < 24; h++) for (let m = 0; m < 60; m++) assert.ok(!W.cells(W.KO, W.ko(h, m)).has('5,5'));
});

test('digit strings in 12 and 24 hours', () => {
  const cases = [
    // h, m, s, h24, six, seg
    [13, 5, 9, false, '010509', ' 10509'],
    [13, 5, 9, true, '130509', '130509'],
    [0, 0, 0, false, '120000', '120000'],
    [0, 0, 0, true, '000000', '000000'],
    [9, 59, 59, false, '095959', ' 95959'],
    [10, 0, 0, false, '100000', '100000'],
    [23, 59, 58, true, '235958', '235958'],
  ];
  for (const [h, m, s, h24, six, seg] of cases) {
    assert.equal(G.six(h, m, s, h24), six);
    assert.equal(G.seg(h, m, s, h24), seg);
  }
  assert.equal(G.segBars(' '), '0000000');
  assert.equal(G.segBars('8'), '1111111');
  assert.equal(G.segBars('7'), '1110000');
});

test('dot matrix columns and lit cells', () => {
  const text = G.dotText(G.seg(9, 5, 0, false), false);
  assert.equal(text, ' 9:05');
  const m = G.dotMatrix(text);
  assert.equal(m.cols, 26);
  assert.equal(m.lit.length, 7);
  assert.ok(m.lit.every((row) => row.length === 26));
  assert.ok(
    m.lit.every((row) => row.slice(0, 6).every((x) => !x)),
    'the blank and its gap stay dark',
  );
  // Colon sits at columns 12-13 and lights rows 1, 2, 4, 5.
  assert.deepEqual(
    m.lit.map((row) => row[12]),
    [false, true, true, false, true, true, false],
  );
  assert.equal(G.dotMatrix(G.dotText('123456', true)).cols, 5 * 6 + 2 * 2 + 7);
  assert.equal(
    G.dotSize(26, 1600, 900),
    Math.round(Math.min((1600 * 0.86) / (26 * 1.3), (900 * 0.34) / 9.1) * 10) / 10,
  );
});

test('sky colours and the sun and moon', () => {
  assert.deepEqual(SKY.colors(0), { top: 'rgb(10,16,48)', bottom: 'rgb(28,40,80)' });
  assert.deepEqual(SKY.colors(12), { top: 'rgb(62,142,224)', bottom: 'rgb(169,214,247)' });
  // 23:59 is almost at the end of the 20-24 segment; the last row is never a segment start.
  assert.equal(SKY.segment(23 + 59 / 60), 7);
  assert.equal(SKY.segment(24), 7);
  const late = SKY.colors(23 + 59 / 60);
  assert.equal(late.top, 'rgb(10,16,48)');
  assert.equal(SKY.colors(22).top, 'rgb(15,21,56)'); // halfway between #141a40 and #0a1030
  assert.equal(SKY.segment(0), 0);
  assert.equal(SKY.colors(2.5).top, 'rgb(15,21,58)'); // halfway between #0a1030 and #141a44
  const near = (a, b) => assert.ok(Math.abs(a - b) < 1e-9, `${a} ~ ${b}`);
  const six = SKY.body(6);
  assert.equal(six.kind, 'sun');
  near(six.left, 8);
  near(six.top, 80);
  const noon = SKY.body(12);
  near(noon.left, 50);
  near(noon.top, 20);
  const night = SKY.body(0);
  assert.equal(night.kind, 'moon');
  near(night.left, 50);
  near(night.top, 20);
  assert.equal(SKY.body(18).kind, 'moon');
  near(SKY.body(18).left, 8);
});

test('ring fractions and dash patterns', () => {
  const f12 = RINGS.fractions(12, 0, 0, false);
  assert.equal(RINGS.dash(f12.hour), '0.00 100');
  assert.equal(RINGS.dash(RINGS.fractions(11, 59, 0, false).hour), '99.86 100');
  assert.equal(RINGS.dash(RINGS.fractions(12, 0, 0, true).hour), '50.00 100');
  const f = RINGS.fractions(6, 30, 30, true);
  assert.equal(RINGS.dash(f.minute), '50.83 100');
  assert.equal(RINGS.dash(f.second), '50.00 100');
  assert.equal(RINGS.dash(RINGS.fractions(0, 0, 59.999, true).second), '100.00 100');
});

test('mmss and bytes, shared by the overlay and the main window', () => {
  const mm = [
    [0, '00:00'],
    [-5000, '00:00'],
    [1, '00:01'],
    [1000, '00:01'],
    [1001, '00:02'],
    [24 * 60000 + 59000, '24:59'],
    [3599000, '59:59'],
    [3599001, '1:00:00'],
    [3909000, '1:05:09'],
    [36061000, '10:01:01'],
    [null, '00:00'],
  ];
  for (const [ms, text] of mm) assert.equal(F.mmss(ms), text, String(ms));
  const by = [
    [null, '—'],
    [undefined, '—'],
    [0, '0B'],
    [512, '512B'],
    [1023, '1023B'],
    [1536, '1.5KB'],
    [500000, '488KB'],
    [16 * 1024 ** 3, '16.0GB'],
    [1024 ** 5 * 3, '3072TB'],
    [NaN, '—'],
  ];
  for (const [n, text] of by) assert.equal(F.bytes(n), text, String(n));
});
