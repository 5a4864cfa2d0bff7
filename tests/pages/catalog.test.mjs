// The design catalogue in plain Node, built by the real design engine: its shape, its look-ups, the
// designs surviving the engine's clean, and the photo stickers on disk matching the engine's list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { DIST } from './harness.mjs';

const ENGINE = fs.readFileSync(path.join(DIST, 'design.js'), 'utf8');
const CATALOG = fs.readFileSync(path.join(DIST, 'catalog.js'), 'utf8');

/** A fresh global with the engine (optionally altered first) and then the catalogue loaded. */
function load({ engine = true, alter } = {}) {
  const g = { TextEncoder, TextDecoder, btoa, atob, crypto, Intl, console };
  g.window = g;
  vm.createContext(g);
  if (engine) vm.runInContext(ENGINE, g);
  if (alter) alter(g);
  vm.runInContext(CATALOG, g);
  return g;
}
const g = load();
const { VMC, VMD } = g;
const plain = (x) => JSON.parse(JSON.stringify(x));

/** Paths where `want` holds a value that `got` does not repeat (members only `got` has are fine). */
function drift(want, got, at = '') {
  if (want === null || typeof want !== 'object') {
    return Object.is(want, got) ? [] : [`${at}: ${JSON.stringify(want)} -> ${JSON.stringify(got)}`];
  }
  if (got === null || typeof got !== 'object' || Array.isArray(want) !== Array.isArray(got)) {
    return [`${at}: ${JSON.stringify(want)} -> ${JSON.stringify(got)}`];
  }
  const out =
    Array.isArray(want) && want.length !== got.length
      ? [`${at}.length: ${want.length} -> ${got.length}`]
      : [];
  for (const k of Object.keys(want)) out.push(...drift(want[k], got[k], `${at}.${k}`));
  return out;
}

/** A design with its element ids replaced by their positions, so two builds can be compared. */
function byPosition(d) {
  const ids = d.els.map((e) => e.id);
  const pl = {};
  for (const [id, v] of Object.entries(d.pl)) pl[ids.indexOf(id)] = v;
  return { ...d, pl, els: d.els.map((e, i) => ({ ...e, id: i })) };
}

test('catalogue shape', async (t) => {
  await t.test('79 entries in category order with the expected count in each', () => {
    assert.deepEqual(plain(VMC.CATS), [
      'minimal',
      'retro',
      'neon',
      'gradient',
      'nature',
      'analog',
      'typo',
      'art',
      'data',
      'photo',
    ]);
    assert.equal(VMC.LIST.length, 79);
    const counts = {};
    for (const e of VMC.LIST) counts[e.cat] = (counts[e.cat] || 0) + 1;
    assert.deepEqual(counts, {
      minimal: 8,
      retro: 8,
      neon: 7,
      gradient: 8,
      nature: 8,
      analog: 6,
      typo: 8,
      art: 6,
      data: 4,
      photo: 16,
    });
    // Grouped: once a category ends it never comes back.
    const order = VMC.LIST.map((e) => e.cat).filter((c, i, a) => c !== a[i - 1]);
    assert.deepEqual(plain(order), plain(VMC.CATS));
  });

  await t.test('ids are unique and keys are "p:" plus the id', () => {
    assert.equal(new Set(VMC.LIST.map((e) => e.id)).size, 79);
    for (const e of VMC.LIST) {
      assert.equal(e.key, `p:${e.id}`);
      assert.ok(typeof e.name === 'string' && e.name.length > 0, e.id);
    }
    assert.deepEqual(plain(VMC.LIST.slice(0, 3).map((e) => e.name)), ['Paper', 'Ink', 'Mono']);
    assert.deepEqual(plain(VMC.LIST.slice(-2).map((e) => e.id)), ['ph-lighthouse', 'ph-camera']);
  });

  await t.test('get, has and catOf', () => {
    assert.equal(VMC.get('p:matrix').name, 'Matrix');
    for (const key of [
      'p:nothing',
      'flip',
      'matrix',
      'p:',
      '',
      null,
      undefined,
      42,
      'p:toString',
      '__proto__',
    ]) {
      assert.equal(VMC.get(key), undefined, String(key));
      assert.equal(VMC.has(key), false, String(key));
    }
    const cats = [
      ['p:matrix', 'neon'],
      ['p:ph-cat', 'photo'],
      ['p:focus-bar', 'data'],
      ['sky', 'nature'],
      ['flip', 'retro'],
      ['serif', 'minimal'],
      ['rings', 'data'],
      ['word', 'typo'],
      ['analog', 'analog'],
      ['aurora', 'gradient'],
      ['d:abc', 'minimal'],
      ['p:nothing', 'minimal'],
      ['constructor', 'minimal'],
      [null, 'minimal'],
    ];
    for (const [key, want] of cats) assert.equal(VMC.catOf(key), want, String(key));
  });

  await t.test('without the design engine nothing is published', () => {
    assert.equal(load({ engine: false }).VMC, undefined);
  });
});

test('catalogue designs', async (t) => {
  await t.test('every make gives a fresh design with new element ids', () => {
    for (const e of VMC.LIST) {
      const a = e.make();
      const b = e.make();
      assert.notEqual(a, b);
      assert.equal(new Set(a.els.map((x) => x.id)).size, a.els.length, e.id);
      for (const x of a.els) assert.ok(!b.els.some((y) => y.id === x.id), `${e.id} reuses an id`);
      a.els[0].x = -1;
      assert.notEqual(e.make().els[0].x, -1, `${e.id} shares state between builds`);
    }
  });

  await t.test(
    'clean keeps every design apart from filling defaults; only the three drawn past the limits change',
    () => {
      // Drawn past the engine's limits and kept as drawn; they load limited, like on every other engine.
      // 1977's ten gradient stops lose the last four to the limit of six.
      const limited = {
        mondrian: ['.els.3.ar: 60 -> 10'],
        'focus-bar': ['.els.1.s: 220 -> 200'],
        seventies: [
          '.bg.stops.length: 10 -> 6',
          '.bg.stops.6: ["#9a031e",75] -> undefined',
          '.bg.stops.7: ["#9a031e",85] -> undefined',
          '.bg.stops.8: ["#3b2414",85] -> undefined',
          '.bg.stops.9: ["#3b2414",100] -> undefined',
        ],
      };
      for (const e of VMC.LIST) {
        const d = plain(e.make());
        assert.deepEqual(drift(d, plain(VMD.clean(d))), limited[e.id] || [], e.id);
      }
    },
  );

  await t.test('Riso keeps both time elements blended by multiply', () => {
    const d = VMD.clean(VMC.get('p:riso').make());
    assert.deepEqual(plain(d.els.map((x) => [x.type, x.blend, x.color])), [
      ['time', 'multiply', '#ff48b0'],
      ['time', 'multiply', '#00a0e4'],
    ]);
  });

  await t.test('portrait lists attach to the elements in order', () => {
    const d = VMD.clean(VMC.get('p:dashboard').make());
    const at = (type) => plain(d.pl[d.els.find((x) => x.type === type).id]);
    assert.deepEqual(at('time'), { x: 8, y: 24, s: 15 });
    assert.deepEqual(at('analog'), { x: 50, y: 56, s: 48 });
    assert.equal(Object.keys(d.pl).length, 6);
    assert.deepEqual(plain(VMC.get('p:paper').make().pl), {});
  });

  await t.test('backgrounds sit over the catalogue base, photo templates over the engine default', () => {
    assert.deepEqual(plain(VMC.get('p:paper').make().bg), {
      kind: 'solid',
      color: '#f2efe9',
      angle: 160,
      stops: [
        ['#000000', 0],
        ['#222222', 100],
      ],
    });
    assert.deepEqual(plain(VMC.get('p:ph-hanok').make().bg.stops), [
      ['#f6efe2', 0],
      ['#e6d3b3', 100],
    ]);
    const shiba = plain(VMD.clean(VMC.get('p:ph-shiba').make()).bg);
    assert.deepEqual(shiba, { ...plain(VMD.clean({}).bg), color: '#ffd23f' });
  });

  await t.test('the first ten photo designs are the engine photo templates', () => {
    const photo = VMC.LIST.filter((e) => e.cat === 'photo').slice(0, 10);
    assert.deepEqual(plain(photo.map((e) => e.id)), plain(VMD.PHOTO_TEMPLATES.map((p) => p.id)));
    assert.deepEqual(plain(photo.map((e) => e.name)), plain(VMD.PHOTO_TEMPLATES.map((p) => p.name)));
    // The catalogue's own copies (used with an engine that has no templates) must build the same designs.
    const bare = load({
      alter: (h) => {
        delete h.VMD.PHOTO_TEMPLATES;
      },
    });
    for (const p of VMD.PHOTO_TEMPLATES) {
      const own = plain(VMD.clean(bare.VMC.get(`p:${p.id}`).make()));
      const engine = plain(VMD.clean(p.make()));
      assert.deepEqual(byPosition(own), byPosition(engine), p.id);
    }
  });
});

/** Width, height and transparency from a WebP file's header (VP8X, VP8L or VP8 chunk). */
function webpInfo(buf) {
  assert.equal(buf.toString('ascii', 0, 4), 'RIFF');
  assert.equal(buf.toString('ascii', 8, 12), 'WEBP');
  const chunk = buf.toString('ascii', 12, 16);
  const d = 20;
  if (chunk === 'VP8X') {
    return { w: 1 + buf.readUIntLE(d + 4, 3), h: 1 + buf.readUIntLE(d + 7, 3), alpha: (buf[d] & 0x10) !== 0 };
  }
  if (chunk === 'VP8L') {
    const bits = buf.readUInt32LE(d + 1);
    return { w: 1 + (bits & 0x3fff), h: 1 + ((bits >>> 14) & 0x3fff), alpha: ((bits >>> 28) & 1) === 1 };
  }
  assert.equal(chunk, 'VP8 ');
  return { w: buf.readUInt16LE(d + 6) & 0x3fff, h: buf.readUInt16LE(d + 8) & 0x3fff, alpha: false };
}

test('photo stickers', async (t) => {
  // Which catalogue design shows each sticker.
  const SHOWN_BY = {
    'cat-orange': 'ph-cat',
    'cat-white': 'ph-cloud',
    'cat-black': 'ph-peek',
    'kitten-grey': 'ph-kitten',
    shiba: 'ph-shiba',
    puppy: 'ph-puppy',
    rabbit: 'ph-bunny',
    car: 'ph-coupe',
    van: 'ph-van',
    sneaker: 'ph-kicks',
    camera: 'ph-camera',
    latte: 'ph-cafe',
    astronaut: 'ph-space',
    monstera: 'ph-plant',
    hanok: 'ph-hanok',
    lighthouse: 'ph-lighthouse',
  };

  await t.test('every sticker file has the listed pixel size and transparency', () => {
    assert.deepEqual(plain(VMD.STICKERS.map((s) => s.name)), Object.keys(SHOWN_BY));
    for (const s of VMD.STICKERS) {
      const file = path.join(DIST, 'ex', `${s.name}.webp`);
      assert.ok(fs.existsSync(file), `${s.name}.webp is missing`);
      assert.deepEqual(webpInfo(fs.readFileSync(file)), { w: s.w, h: s.h, alpha: true }, s.name);
    }
  });

  await t.test('each sticker is shown by its design and every referenced sticker exists', () => {
    const shown = {};
    for (const e of VMC.LIST) {
      for (const x of e.make().els.filter((y) => y.type === 'image')) {
        const name = x.src.replace(/^vm:/, '');
        assert.ok(
          VMD.STICKERS.some((s) => s.name === name),
          `${e.id} shows unknown ${x.src}`,
        );
        (shown[name] = shown[name] || []).push(e.id);
      }
    }
    assert.deepEqual(shown, Object.fromEntries(Object.entries(SHOWN_BY).map(([k, v]) => [k, [v]])));
  });
});
