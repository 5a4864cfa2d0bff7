// The language table, the icon table and the network error texts, loaded as the pages load them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { DIST } from './harness.mjs';
import { FACES } from './face-util.mjs';

const read = (f) => fs.readFileSync(path.join(DIST, f), 'utf8');

/** Loads the given page scripts into a fresh global with a root element and a network state. */
function load(files, { lang = null, online = true, before } = {}) {
  const g = {
    document: { documentElement: { getAttribute: (n) => (n === 'data-lang' ? lang : null) } },
    navigator: { onLine: online },
  };
  g.window = g;
  vm.createContext(g);
  for (const f of files) {
    if (before && before[f]) before[f](g);
    vm.runInContext(read(f), g, { filename: f });
  }
  return g;
}

test('language table', async (t) => {
  const { I18N } = load(['i18n.js', 'i18n-studio.js']);

  await t.test('languages come in table order with their own names and locales', () => {
    const table = [
      ['en', 'English', 'en-US'],
      ['ko', '한국어', 'ko-KR'],
      ['ja', '日本語', 'ja-JP'],
      ['zh', '简体中文', 'zh-CN'],
      ['zh-TW', '繁體中文', 'zh-TW'],
      ['es', 'Español', 'es-ES'],
      ['fr', 'Français', 'fr-FR'],
      ['de', 'Deutsch', 'de-DE'],
      ['pt', 'Português', 'pt-BR'],
      ['it', 'Italiano', 'it-IT'],
      ['ru', 'Русский', 'ru-RU'],
      ['vi', 'Tiếng Việt', 'vi-VN'],
      ['id', 'Bahasa Indonesia', 'id-ID'],
    ];
    assert.deepEqual(
      Object.entries(I18N).map(([code, l]) => [code, l.n, l.loc]),
      table,
    );
  });

  await t.test('face names in English and Korean', () => {
    const names = (code) => FACES.map((k) => I18N[code].ui[k]);
    assert.deepEqual(names('en'), [
      'Minimal',
      'Flip',
      'Analog',
      'Aurora',
      'Nixie',
      'Words',
      'Swiss',
      'Alarm',
      'LCD',
      'Dots',
      'Sky',
      'Rings',
      'Serif',
    ]);
    assert.deepEqual(names('ko'), [
      '미니멀',
      '플립',
      '아날로그',
      '오로라',
      '닉시',
      '단어 시계',
      '스위스',
      '알람',
      'LCD',
      '도트',
      '하늘',
      '링',
      '세리프',
    ]);
    assert.equal(I18N.en.ui.custom, 'Custom');
    assert.equal(I18N.ko.ui.custom, '나만의 시계');
  });

  await t.test('every language names every face, designs without a name and the controls', () => {
    const keys = Object.keys(I18N.en.ui);
    for (const k of [...FACES, 'custom', 'sec', 'date', 'tz', 'lang', 'share', 'fs', 'exit', 'moreMenu']) {
      assert.ok(keys.includes(k), k);
    }
    for (const [code, l] of Object.entries(I18N)) {
      assert.deepEqual(Object.keys(l.ui), keys, code);
      for (const k of keys) assert.ok(typeof l.ui[k] === 'string' && l.ui[k].trim() !== '', `${code} ${k}`);
    }
  });

  await t.test('category names are added to the languages the table carries, and to no other', () => {
    for (const [code, l] of Object.entries(I18N)) assert.equal(Object.keys(l.cats).length, 10, code);
    assert.equal(I18N.en.cats.typo, 'Type');
    assert.equal(I18N.ko.cats.gradient, '그라데이션');
    const g = load(['i18n.js', 'i18n-studio.js'], {
      before: {
        'i18n-studio.js': (h) => {
          delete h.I18N.vi;
        },
      },
    });
    assert.equal('vi' in g.I18N, false);
    assert.equal(Object.keys(g.I18N).length, 12);
    // A page without the table loses nothing but the names.
    assert.doesNotThrow(() => load(['i18n-studio.js']));
  });
});

test('icons', async (t) => {
  const { ICONS, ico } = load(['icons.js']);

  await t.test('the 70 icons are drawn from plain shapes only', () => {
    const names = [
      'maximize',
      'lock',
      'lock-open',
      'arrow-left-right',
      'globe',
      'image',
      'code',
      'tablet',
      'plus',
      'lightbulb',
      'hourglass',
      'gamepad-2',
      'party-popper',
      'cake',
      'tree-pine',
      'tree-palm',
      'sparkles',
      'graduation-cap',
      'clapperboard',
      'music',
      'heart',
      'rocket',
      'plane',
      'trophy',
      'gem',
      'gift',
      'star',
      'flame',
      'frown',
      'eye',
      'hand-heart',
      'message-square',
      'coins',
      'pause',
      'play',
      'coffee',
      'triangle-alert',
      'mail',
      'check',
      'x',
      'map-pin',
      'circle',
      'circle-dot',
      'arrow-right',
      'arrow-left',
      'smartphone',
      'sun',
      'calendar-heart',
      'list-todo',
      'volume-2',
      'skip-forward',
      'skip-back',
      'square',
      'radio',
      'timer',
      'send',
      'dumbbell',
      'baby',
      'briefcase-business',
      'tent',
      'car',
      'book-open',
      'eye-off',
      'moon',
      'monitor',
      'circle-check',
      'sun-moon',
      'qr-code',
      'link',
      'clock',
    ];
    assert.deepEqual(Object.keys(ICONS).sort(), names.slice().sort());
    for (const [name, markup] of Object.entries(ICONS)) {
      assert.match(
        markup,
        /^(<(path|rect|circle|ellipse|line|polyline|polygon)( [a-z][a-z0-9-]*="[^"<>]*")+\/>)+$/,
        name,
      );
    }
  });

  await t.test('ico wraps an icon in its stroked SVG element', () => {
    const svg = ico('clock');
    const head =
      '<svg class="ico" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
      'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">';
    assert.ok(svg.startsWith(head), svg);
    assert.ok(svg.endsWith('</svg>'));
    const inner = svg.slice(head.length, -'</svg>'.length);
    assert.equal((inner.match(/<circle /g) || []).length, 1);
    assert.equal((inner.match(/<(line|path) /g) || []).length, 2, 'two hands');
    assert.ok(ico('clock', 'big').startsWith('<svg class="ico big" '));
    assert.ok(ico('x', '"><script>').startsWith('<svg class="ico &quot;&gt;&lt;script&gt;" '));
  });

  await t.test('an unknown name gives the empty text', () => {
    for (const name of ['nothing', '', 'toString', '__proto__', 'constructor', null, undefined, 3]) {
      assert.equal(ico(name), '', String(name));
    }
  });
});

test('network error texts', () => {
  const OFF_EN = 'You’re offline. Check your connection and try again.';
  const RATE_EN = 'Too many tries in a short time. Please try again in about an hour.';
  const OFF_KO = '인터넷 연결이 끊겼어요. 연결을 확인한 뒤 다시 해 주세요.';
  const RATE_KO = '짧은 시간에 너무 많이 시도했어요. 1시간쯤 뒤에 다시 해 주세요.';
  const cases = [
    // lang, online, status, expected
    [null, true, 429, RATE_EN],
    [null, true, '429', RATE_EN],
    [null, true, 500, 'fallback'],
    [null, true, undefined, 'fallback'],
    [null, false, 429, OFF_EN],
    [null, false, 200, OFF_EN],
    [null, false, undefined, OFF_EN],
    ['en', true, 429, RATE_EN],
    ['ko', true, 429, RATE_KO],
    ['ko', false, 429, OFF_KO],
    ['ko', true, 404, 'fallback'],
    ['xx', true, 429, RATE_EN],
    ['xx', false, 0, OFF_EN],
    ['ja', true, 429, 'fallback'],
    ['ja', false, 429, 'fallback'],
  ];
  for (const [lang, online, status, want] of cases) {
    const { vmErr } = load(['i18n.js', 'icons.js'], { lang, online });
    assert.equal(vmErr('fallback', status), want, `${lang} ${online ? 'online' : 'offline'} ${status}`);
  }
});
