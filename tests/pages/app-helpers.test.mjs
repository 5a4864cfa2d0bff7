// Pure helpers of the main window, run in node on the page's own scripts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { DIST } from './harness.mjs';

// Values made inside the script's context, compared as plain data.
const plain = (v) => JSON.parse(JSON.stringify(v));
function load(lang = 'en') {
  const window = {};
  const ctx = vm.createContext({ window });
  for (const f of ['faces.js', 'rules/fmt.js'])
    vm.runInContext(fs.readFileSync(path.join(DIST, f), 'utf8'), ctx, { filename: f });
  for (const f of ['texts.js', 'util.js'])
    vm.runInContext(fs.readFileSync(path.join(DIST, 'app', f), 'utf8'), ctx, { filename: f });
  window.VMApp.L = lang;
  return window.VMApp;
}
const A = load();

test('t replaces every placeholder and falls back to the key', () => {
  const ko = load('ko');
  assert.equal(A.t('min_n', { n: 5 }), '5 min');
  assert.equal(ko.t('min_n', { n: 5 }), '5분');
  assert.equal(A.t('min_n'), '{n} min', 'a placeholder without a value stays');
  assert.equal(A.t('no_such_key'), 'no_such_key');
  const tx = { ...A.TX, twice: ['{v}/{v}', '{v} and {v}'] };
  A.TX = tx;
  assert.equal(A.t('twice', { v: 'x' }), 'x and x');
  delete A.TX.twice;
  assert.equal(ko.t('days').split(',').length, 7);
  assert.deepEqual(A.t('days').split(','), ['S', 'M', 'T', 'W', 'T', 'F', 'S']);
});

test('errMsg turns known codes into texts and shows anything else as the code', () => {
  const cases = [
    ['bad_email', 'Check the email address.'],
    ['network: connection refused', 'Can’t reach the internet.'],
    ['network', 'Can’t reach the internet.'],
    ['http_502', 'Something went wrong: http_502'],
    ['Command auth_send not found', 'Something went wrong: Command auth_send not found'],
    ['<img src=x onerror=alert(1)>', 'Something went wrong: <img src=x onerror=alert(1)>'],
    ['nick_taken', 'That nickname is taken.'],
    ['toString', 'Something went wrong: toString'],
    ['', 'Something went wrong: '],
  ];
  for (const [code, want] of cases) assert.equal(A.errMsg(code), want, code);
  assert.equal(A.errMsg(new Error('expired')), 'The code expired. Request a new one.');
  assert.equal(A.errMsg('bad_code'), 'Wrong code. ? tries left.');
});

test('text table: both languages, same placeholders, every key the scripts name exists', () => {
  for (const [k, row] of Object.entries(A.TX)) {
    assert.ok(Array.isArray(row) && row.length === 2 && row[0] && row[1], k);
    const ph = (s) => (s.match(/\{[a-z]+\}/g) || []).sort().join();
    assert.equal(ph(row[0]), ph(row[1]), 'placeholders of ' + k);
  }
  const src = fs
    .readdirSync(path.join(DIST, 'app'))
    .filter((f) => f.endsWith('.js'))
    .map((f) => fs.readFileSync(path.join(DIST, 'app', f), 'utf8'))
    .join('\n');
  const used = new Set();
  for (const m of src.matchAll(/\bt\('([a-z0-9_]+)'(?! \+)/g)) used.add(m[1]);
  for (const m of src.matchAll(/A\.(?:tile|head)\('([a-z0-9_]+)'(?:, '([a-z0-9_]+)')?/g)) {
    used.add(m[1]);
    if (m[2]) used.add(m[2]);
  }
  for (const m of src.matchAll(/\b(?:t|A\.tile)\([^()]*?\? '([a-z0-9_]+)' : '([a-z0-9_]+)'/g)) {
    used.add(m[1]);
    used.add(m[2]);
  }
  for (const p of ['design', 'mini', 'saver', 'timer', 'alarms', 'widgets', 'auto', 'keys', 'settings'])
    used.add('p_' + p);
  for (const n of A.SHORTCUT_NAMES) used.add('k_' + n);
  assert.ok(used.size > 150, 'the scan finds the keys');
  const missing = [...used].filter((k) => !Object.hasOwn(A.TX, k));
  assert.deepEqual(missing, []);
});

test('coerceSettings rounds whole numbers into their type and makes names texts', () => {
  const S = {
    look: { face: 'd:jxx', name: 42 },
    layout: { monitors: { 'DP-1': { look: { name: null } }, bare: { mode: 'off' } } },
    mini: { look: { name: 'ok' }, opacity: 'x', x: 10.6, y: null, w: -3, h: 1e12 },
    saver: { idle_min: 2.5, look: { name: ['a'] } },
    timers: { pomo_work: '30', pomo_break: -1, pomo_long: NaN, pomo_rounds: 4.49, timer_min: 5e9 },
    alarms: [{ id: 1710061020000.7, h: 7.5, m: 'abc' }, null],
    synced: 1.5,
    changed: '2',
  };
  A.coerceSettings(S);
  assert.deepEqual(plain(S.look), { face: 'd:jxx', name: '' });
  assert.equal(S.layout.monitors['DP-1'].look.name, '');
  assert.deepEqual(plain(S.layout.monitors.bare), { mode: 'off' });
  assert.deepEqual(plain(S.mini), { look: { name: 'ok' }, opacity: 1, x: 11, y: null, w: 0, h: 4294967295 });
  assert.equal(S.saver.idle_min, 3);
  assert.equal(S.saver.look.name, '');
  assert.deepEqual(plain(S.timers), {
    pomo_work: 30,
    pomo_break: 0,
    pomo_long: 15,
    pomo_rounds: 4,
    timer_min: 4294967295,
  });
  assert.deepEqual(plain(S.alarms[0]), { id: 1710061020001, h: 8, m: 0 });
  assert.equal(S.synced, 2);
  assert.equal(S.changed, 2);
});

test('paths create what is missing', () => {
  const o = {};
  A.setPath(o, 'layout/monitors/HDMI-1/look', { face: 'flip' });
  assert.deepEqual(plain(o), { layout: { monitors: { 'HDMI-1': { look: { face: 'flip' } } } } });
  assert.equal(A.getPath(o, 'layout/monitors/HDMI-1/look/face'), 'flip');
  assert.equal(A.getPath(o, 'layout/x/y/z'), undefined);
  A.setPath(o, 'alarms', [{ on: true }]);
  A.setPath(o, 'alarms/0/on', false);
  assert.equal(o.alarms[0].on, false);
});

test('face steps wrap around and treat designs as the first face', () => {
  assert.equal(A.stepFace('flip', 1), 'analog');
  assert.equal(A.stepFace('serif', 1), 'minimal');
  assert.equal(A.stepFace('minimal', -1), 'serif');
  assert.equal(A.stepFace('d:zAbc', 1), 'flip');
  assert.equal(A.stepFace('d:zAbc', -1), 'serif');
  assert.equal(A.stepFace('Flip', 1), 'flip');
});

test('monitor map geometry', () => {
  const one = A.mapGeometry([{ x: 0, y: 0, w: 1920, h: 1080 }], 600);
  assert.equal(one.W, 568);
  const b = one.boxes[0];
  // Scaled to the height: (104 - 12) / 1080, centred horizontally.
  const sc = 92 / 1080;
  assert.ok(Math.abs(b.width - (1920 * sc - 6)) < 1e-9);
  assert.ok(Math.abs(b.left - (568 - 1920 * sc) / 2) < 1e-9);
  assert.equal(b.top, 0);
  assert.ok(Math.abs(b.height - (1080 * sc - 6 + 12)) < 1e-9);
  // Side by side, the wide layout is limited by the width; unknown column width counts as 520.
  const two = A.mapGeometry(
    [
      { x: -1920, y: 0, w: 1920, h: 1080 },
      { x: 0, y: -200, w: 2560, h: 1440 },
    ],
    0,
  );
  assert.equal(two.W, 488);
  const sc2 = Math.min(448 / 4480, 92 / 1440);
  assert.ok(Math.abs(two.boxes[0].top - (200 * sc2 + (92 - 1440 * sc2) / 2)) < 1e-9);
  assert.ok(two.boxes[1].left > two.boxes[0].left + two.boxes[0].width);
  assert.equal(A.mapGeometry([], 900).boxes.length, 0);
  assert.equal(A.mapGeometry([{ x: 0, y: 0, w: 100, h: 100 }], 200).W, 300, 'never narrower than 300');
});

test('monitor selection keeps the chosen one, else the first non-primary', () => {
  const mons = [
    { key: 'A', primary: false },
    { key: 'B', primary: true },
  ];
  assert.equal(A.pickMonitor(mons, null), 'A');
  assert.equal(A.pickMonitor([{ key: 'A', primary: true }, { key: 'B' }], null), 'B');
  assert.equal(A.pickMonitor(mons, 'B'), 'B');
  assert.equal(A.pickMonitor([{ key: 'B', primary: true }], 'gone'), 'B');
  assert.equal(A.pickMonitor([], 'A'), null);
});

test('shortcut recorder keys on Linux and macOS', () => {
  const ev = (code, mods = {}) => ({
    code,
    key: code,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });
  const cases = [
    // [event, mac, result]
    [ev('KeyQ'), false, { act: 'ignore' }],
    [ev('KeyQ', { shiftKey: true }), false, { act: 'set', acc: 'Shift+Q' }],
    [ev('F5'), false, { act: 'set', acc: 'F5' }],
    [ev('F24'), true, { act: 'set', acc: 'F24' }],
    [ev('F25'), false, { act: 'ignore' }],
    [ev('KeyC', { ctrlKey: true, altKey: true }), false, { act: 'set', acc: 'CommandOrControl+Alt+C' }],
    [ev('KeyC', { metaKey: true, altKey: true }), false, { act: 'set', acc: 'Alt+C' }],
    [
      ev('ArrowLeft', { shiftKey: true, altKey: true, ctrlKey: true, metaKey: true }),
      true,
      { act: 'set', acc: 'CommandOrControl+Control+Alt+Shift+Left' },
    ],
    [
      ev('ArrowLeft', { shiftKey: true, altKey: true, ctrlKey: true }),
      false,
      { act: 'set', acc: 'CommandOrControl+Alt+Shift+Left' },
    ],
    [ev('Digit7', { ctrlKey: true }), false, { act: 'set', acc: 'CommandOrControl+7' }],
    [ev('Space', { altKey: true }), false, { act: 'set', acc: 'Alt+Space' }],
    [ev('PageDown', { ctrlKey: true }), false, { act: 'set', acc: 'CommandOrControl+PageDown' }],
    [ev('ControlLeft', { ctrlKey: true }), false, { act: 'ignore' }],
    [ev('Minus', { ctrlKey: true }), false, { act: 'ignore' }],
    [ev('Escape'), false, { act: 'cancel' }],
    [ev('Backspace'), false, { act: 'clear' }],
    [ev('Delete', { ctrlKey: true }), true, { act: 'clear' }],
  ];
  for (const [e, mac, want] of cases)
    assert.deepEqual(plain(A.recordKey(e, mac)), want, JSON.stringify([e.code, mac]));
});

test('key caps on Linux and macOS', () => {
  assert.equal(A.keyText('CommandOrControl+Alt+C', false), 'Ctrl + Alt + C');
  assert.equal(A.keyText('CommandOrControl+Control+Alt+Shift+Left', true), '⌘ ⌃ ⌥ ⇧ Left');
  assert.equal(A.keyText('Control+Shift+F5', false), 'Ctrl + Shift + F5');
  assert.equal(A.keyText('', false), '');
});

test('a new alarm is five minutes ahead on weekdays, the hour never carried', () => {
  const a = A.newAlarm(new Date(2026, 2, 10, 23, 57, 12));
  assert.equal(a.h, 23);
  assert.equal(a.m, 2);
  assert.deepEqual(plain(a.days), [false, true, true, true, true, true, false]);
  assert.equal(a.id, new Date(2026, 2, 10, 23, 57, 12).getTime());
  assert.equal(a.on, true);
  assert.equal(a.label, '');
  assert.equal(A.newAlarm(new Date(2026, 2, 10, 10, 58)).m, 3);
});

test('timer ring and e-mail and code checks', () => {
  assert.equal(A.timerView(null, 0).offset, A.RING_LEN);
  const running = A.timerView({ end: 1000 + 30000, left: 0, total: 60000, paused: false }, 1000);
  assert.equal(running.left, 30000);
  assert.ok(Math.abs(running.offset - A.RING_LEN / 2) < 1e-9);
  assert.equal(A.timerView({ end: 0, left: 60000, total: 60000, paused: true }, 999999).offset, 0);
  assert.equal(A.timerView({ end: 0, left: 5, total: 0, paused: true }, 0).offset, 0, 'total 0 counts as 1');
  for (const [s, ok] of [
    ['a@b.co', true],
    ['mina.k@mail.example.org', true],
    ['a@b.c', false],
    ['a@b', false],
    ['a b@c.de', false],
    ['@b.de', false],
    ['a@@b.de', false],
    ['a@b.d3', false],
  ]) {
    assert.equal(A.validEmail(s), ok, s);
  }
  assert.equal(A.codeDigits(' 123-456 '), '123456');
});
