// The design model in plain Node: conversions, validators, structure rules, clean's guarantees and the
// design code in both forms. The engine script is loaded into a fresh global, with and without the
// compression streams.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import zlib from 'node:zlib';
import { DIST } from './harness.mjs';
import { rng, randomValue, richDesign as rich, mutate } from './design-fuzz.mjs';

const SRC = fs.readFileSync(path.join(DIST, 'design.js'), 'utf8');
function engine({ streams = true } = {}) {
  const g = { TextEncoder, TextDecoder, btoa, atob, crypto, Intl, console };
  if (streams) Object.assign(g, { CompressionStream, DecompressionStream });
  vm.createContext(g);
  vm.runInContext(SRC, g);
  return g.VMD;
}
const V = engine();
const plain = (x) => JSON.parse(JSON.stringify(x));
const cleanEl = (type, m) => plain(V.clean({ els: [{ type, id: 'e1', ...m }] }).els[0]);
const cleanBg = (bg) => plain(V.clean({ bg }).bg);

test('conversions and validators', async (t) => {
  await t.test('numbers follow Number() and the limits', () => {
    const cases = [
      ['abc', 50],
      [null, 0],
      [false, 0],
      ['', 0],
      [[], 0],
      [{}, 50],
      [undefined, 50],
      [500, 150],
      ['12', 12],
      [' 7 ', 7],
      ['1e2', 100],
      [true, 1],
      [Infinity, 50],
      ['Infinity', 50],
      [NaN, 50],
      [-80, -50],
    ];
    for (const [x, want] of cases) assert.equal(cleanEl('text', { x }).x, want, `x ${JSON.stringify(x)}`);
    assert.equal(cleanEl('time', { s: 0 }).s, 0.3);
    assert.equal(cleanEl('time', {}).s, 24);
    assert.equal(cleanEl('date', { s: 'x' }).s, 3.6);
  });

  await t.test('colours are anchored: trailing CSS never passes', () => {
    const kept = [
      ' #FFF ',
      '#12345678',
      '#abc',
      'rgb(1,2,3)',
      'RGBA( 1 , 2.5 , 3 , .5 )',
      'rgb(10%,20%,30%)',
      'hsl(120deg, 50%, 50%)',
      'hsla(120, 50%, 50%, 0.3)',
      'TRANSPARENT',
    ];
    for (const c of kept) assert.equal(cleanEl('text', { color: c }).color, c.trim(), c);
    const refused = [
      'red',
      '#12',
      '#123456789',
      '#ggg',
      'rgb(1,2)',
      'rgb(1,2,3,4,5)',
      'hsl(1,2,3)',
      '#fff;background:url(https://evil.example/a.png)',
      '#fff) url(https://evil.example/b.png',
      'rgb(1,2,3) url(x)',
      'rgb(1,2,3);}body{display:none',
      'var(--x)',
      'expression(alert(1))',
      'transparent !important',
      '#fff\n;x:y',
      42,
      null,
      { toString: () => '#fff' },
    ];
    for (const c of refused) assert.equal(cleanEl('text', { color: c }).color, '#ffffff', String(c));
    assert.equal(cleanEl('shape', { fill: 'url(x)' }).fill, 'rgba(255,255,255,.12)');
    assert.equal(cleanBg({ color: 'red' }).color, '#0b0b0e');
  });

  await t.test('background positions', () => {
    for (const [pos, want] of [
      ['10% 20%', '10% 20%'],
      ['0% 100%', '0% 100%'],
      ['1000% 1%', '50% 50%'],
      ['5%  5%', '50% 50%'],
      ['left top', '50% 50%'],
      ['10% 20%; x', '50% 50%'],
      ['10% 20%)', '50% 50%'],
    ]) {
      assert.equal(cleanBg({ pos }).pos, want, pos);
    }
  });

  await t.test('image references', () => {
    const kept = [
      'data:image/png;base64,iVBORw0KGgo=',
      'data:image/webp;base64,UklGRg==',
      'data:image/jpg;base64,/9j/',
      'vm:cat-orange',
      'vm:lighthouse',
      '/i/abcdefghijkl.webp',
      '/i/0123456789abcdefghij.png',
    ];
    for (const src of kept) assert.equal(cleanEl('image', { src }).src, src, src);
    const refused = [
      'data:image/svg+xml;base64,PHN2Zz48c2NyaXB0Lz48L3N2Zz4=',
      'data:image/png;base64,abc"><svg>',
      'data:image/png,iVBOR',
      'DATA:image/png;base64,iVBOR',
      'data:text/html;base64,PGI+',
      'javascript:alert(1)',
      'https://evil.example/x.png',
      '//evil.example/x.png',
      'http://127.0.0.1/x.png',
      'vm:dragon',
      'vm:constructor',
      'vm:../secret',
      'vm:cat-orange/../../etc',
      'vm:Cat-Orange',
      '/ex/cat-orange.webp',
      '/i/../../etc/passwd.png',
      '/i/abcdefghijkl.webp?x=1',
      '/i/ABCDEFGHIJKL.webp',
      '/i/short.webp',
      '/i/abcdefghijkl.svg',
      ' vm:car',
      7,
    ];
    for (const src of refused) assert.equal(cleanEl('image', { src }).src, '', String(src));
    const big = 'data:image/png;base64,' + 'A'.repeat(6000000);
    assert.equal(cleanEl('image', { src: big }).src, '');
    assert.deepEqual(
      cleanBg({ img: 'javascript:x', slides: ['https://e.x/a.png', 'vm:car', 'nope', 'vm:van'] }),
      { ...cleanBg({}), slides: ['vm:car', 'vm:van'] },
    );
    const many = Array.from({ length: 12 }, (_, i) => (i % 2 ? 'bad' : 'vm:car'));
    assert.equal(cleanBg({ slides: many.concat(Array(10).fill('vm:van')) }).slides.length, 8);
  });

  await t.test('fonts: families, design fonts and their sources', () => {
    const fonts = [{ id: 'abc', n: 'Mine', src: 'data:font/woff2;base64,d09GMg==' }];
    const font = (f) => plain(V.clean({ fonts, els: [{ type: 'text', font: f }] }).els[0].font);
    for (const f of ['Inter', 'Zen Maru Gothic', 'g:Roboto Slab', 'g:X1', 'u:abc']) assert.equal(font(f), f);
    for (const f of [
      'Comic Sans',
      'inter',
      'g:Roboto;}',
      'g: x',
      'g:R',
      'g:Roboto:wght@400',
      'u:nope',
      'u:ABC',
      'Inter"; src:url(https://evil.example/f)',
      null,
      3,
    ])
      assert.equal(font(f), 'Inter Tight', String(f));
    const src = (s) => V.clean({ fonts: [{ id: 'f1', src: s }] }).fonts.length;
    for (const s of [
      'data:font/woff2;base64,AAAA',
      'DATA:FONT/WOFF2;BASE64,AAAA',
      'data:application/vnd.ms-opentype;base64,AA==',
      '/i/abcdefghijkl.woff2',
    ])
      assert.equal(src(s), 1, s);
    for (const s of [
      'data:text/css;base64,AAAA',
      'data:font/woff2,AAAA',
      'data:font/woff2;base64,AA"A',
      'https://evil.example/f.woff2',
      '/i/abcdefghijkl.css',
      '',
    ])
      assert.equal(src(s), 0, s);
  });

  await t.test('choices, flags, texts, zones and dates', () => {
    assert.equal(cleanEl('time', { sep: '-' }).sep, ':');
    assert.equal(cleanEl('time', { sep: '' }).sep, '');
    assert.equal(cleanEl('time', { pad: 0 }).pad, true);
    assert.equal(cleanEl('time', { pad: false }).pad, false);
    assert.equal(cleanEl('time', { blink: 1 }).blink, true);
    assert.equal(V.clean({ h24: 'no' }).h24, true);
    assert.equal(V.clean({ h24: false }).h24, false);
    assert.equal(cleanEl('text', { blend: 'plus-lighter' }).blend, 'normal');
    assert.equal(cleanEl('widget', { tz: 'Mars/Base' }).tz, 'America/New_York');
    assert.equal(cleanEl('widget', { tz: 'Asia/Seoul;x' }).tz, 'America/New_York');
    assert.equal(cleanEl('widget', { tz: 'Asia/Kolkata' }).tz, 'Asia/Kolkata');
    assert.equal(cleanEl('widget', { date: '2025-1-1' }).date, '');
    assert.equal(cleanEl('widget', { date: '2025-01-01' }).date, '2025-01-01');
    assert.equal(cleanEl('widget', { kind: 'cal', v: 'card' }).v, 'month');
    assert.equal(cleanEl('text', {}).text, '');
    assert.equal(cleanEl('text', { text: 'x'.repeat(300) }).text.length, 200);
    assert.equal(V.clean({ name: 12345 }).name, '12345');
    // A cut through a surrogate pair must not leave half a character behind.
    const name = V.clean({ name: 'a'.repeat(59) + '🌙' }).name;
    assert.equal(name, 'a'.repeat(59) + '\ufffd');
    assert.deepEqual(cleanEl('text', { sh: 1, glow: true, st: 'x', plate: {}, grad: 0 }), {
      ...cleanEl('text', {}),
      sh: { c: 'rgba(0,0,0,.4)', b: 0.06, x: 0, y: 0.03 },
      glow: { c: '#ffffff', b: 0.2 },
      st: { c: '#ffffff', w: 0.02 },
      plate: { c: 'rgba(255,255,255,.1)', p: 0.2, r: 0.15, blur: 0, bc: 'transparent' },
    });
  });
});

test('structure rules', async (t) => {
  await t.test('the empty design', () => {
    const want = {
      v: 1,
      name: '',
      h24: true,
      pl: {},
      els: [],
      bg: {
        kind: 'solid',
        color: '#0b0b0e',
        angle: 160,
        stops: [
          ['#2b1055', 0],
          ['#d16ba5', 100],
        ],
        img: '',
        fit: 'cover',
        pos: '50% 50%',
        blur: 0,
        bright: 100,
        sat: 100,
        dim: 0,
        anim: 'none',
        animColor: '#ffffff',
        speed: 1,
        amount: 0.5,
        vignette: 0,
        grain: 0,
        slides: [],
        every: 10,
      },
      fonts: [],
    };
    for (const x of [{}, null, undefined, 5, 'text', [], true])
      assert.equal(JSON.stringify(V.clean(x)), JSON.stringify(want));
  });

  await t.test('at most 40 entries are considered; unknown types are dropped, not replaced', () => {
    const els = Array.from({ length: 45 }, (_, i) => ({ type: i === 3 ? 'video' : 'text', id: 'e' + i }));
    els[5] = 'not an object';
    const got = V.clean({ els }).els.map((e) => e.id);
    assert.equal(got.length, 38);
    assert.equal(got.at(-1), 'e39');
    assert.ok(!got.includes('e3'));
  });

  await t.test(
    'ids: duplicates and missing ones get fresh ids; a portrait entry follows the first owner',
    () => {
      const d = V.clean({
        els: [
          { type: 'text', id: 'a1' },
          { type: 'time', id: 'a1' },
          { type: 'sec' },
          { type: 'sec', id: 'BAD' },
        ],
        pl: { a1: { x: 1, y: 2, s: 3 } },
      });
      const ids = d.els.map((e) => e.id);
      assert.equal(ids[0], 'a1');
      assert.equal(new Set(ids).size, 4);
      for (const id of ids.slice(1)) assert.match(id, /^[a-z0-9]{7}$/);
      assert.deepEqual(plain(d.pl), { a1: { x: 1, y: 2, s: 3 } });
    },
  );

  await t.test('portrait map: own entries of kept elements only, no prototype tricks', () => {
    const raw = JSON.parse(
      '{"els":[{"type":"text","id":"constructor"},{"type":"text","id":"tostring"},' +
        '{"type":"text","id":"valueof"}],"pl":{"__proto__":{"x":1},"constructor":{"x":"7","s":0},"gone":{"x":1},"valueof":0}}',
    );
    const d = V.clean(raw);
    assert.deepEqual(plain(d.pl), { constructor: { x: 7, y: 50, s: 0.3 } });
    assert.equal(Object.getPrototypeOf(d.pl), Object.getPrototypeOf(V.clean({}).pl));
    // "constructor" is a valid id that every plain object inherits a member for.
    assert.deepEqual(plain(V.clean({ els: [{ type: 'text', id: 'constructor' }], pl: {} }).pl), {});
  });

  await t.test('gradient stops', () => {
    const def = [
      ['#2b1055', 0],
      ['#d16ba5', 100],
    ];
    assert.deepEqual(cleanBg({ stops: [['#fff', 0]] }).stops, def);
    assert.deepEqual(cleanBg({ stops: 'x' }).stops, def);
    const eight = Array.from({ length: 8 }, (_, i) => ['#00000' + i, i * 10]);
    assert.deepEqual(cleanBg({ stops: eight }).stops, eight.slice(0, 6));
    assert.deepEqual(cleanBg({ stops: [['red', 'x'], [null, 500], 7] }).stops, [
      ['#000000', 0],
      ['#000000', 100],
      ['#000000', 0],
    ]);
  });

  await t.test('fonts: first four entries, no duplicate ids, no entry without a source', () => {
    const s = 'data:font/woff2;base64,AAAA';
    const d = V.clean({
      fonts: [
        { id: 'a', src: s, n: '' },
        { id: 'a', src: s },
        { id: 'b' },
        { src: s, n: 'N'.repeat(50) },
        { id: 'c', src: s },
      ],
    });
    assert.equal(d.fonts.length, 2);
    assert.deepEqual(plain(d.fonts[0]), { id: 'a', n: 'Font', src: s });
    assert.match(d.fonts[1].id, /^[a-z0-9]{7}$/);
    assert.equal(d.fonts[1].n.length, 40);
  });
});

test('the element factory agrees with clean for every type', () => {
  assert.equal(V.ELTYPES.length, 10);
  for (const type of V.ELTYPES) {
    const e = V.el(type, type === 'shape' ? { fill: '#123456' } : {});
    assert.match(e.id, /^[a-z0-9]{7}$/);
    assert.equal(e.s, V.TYPES[type].s);
    assert.equal(JSON.stringify(V.clean({ els: [e] }).els[0]), JSON.stringify(e), type);
  }
  assert.equal(V.el('widget', {}).w, 500);
  assert.equal(V.el('text', {}).text, 'Hello');
  assert.equal(V.el('shape', {}).r, 0.08);
  assert.equal(V.el('time', { y: 40, fmt: 'hms' }).fmt, 'hms');
  assert.notEqual(V.el('time', {}).id, V.el('time', {}).id);
});

test('photo templates are clean designs with the stickers they name', () => {
  assert.deepEqual(plain(V.PHOTO_TEMPLATES.map((t) => t.id)), [
    'ph-coupe',
    'ph-cat',
    'ph-van',
    'ph-shiba',
    'ph-space',
    'ph-kicks',
    'ph-peek',
    'ph-cloud',
    'ph-plant',
    'ph-kitten',
  ]);
  assert.deepEqual(plain(V.STICKERS.map((s) => s.name)), [
    'cat-orange',
    'cat-white',
    'cat-black',
    'kitten-grey',
    'shiba',
    'puppy',
    'rabbit',
    'car',
    'van',
    'sneaker',
    'camera',
    'latte',
    'astronaut',
    'monstera',
    'hanok',
    'lighthouse',
  ]);
  for (const t of V.PHOTO_TEMPLATES) {
    const d = t.make();
    assert.equal(JSON.stringify(V.clean(d)), JSON.stringify(d), t.id);
    assert.ok(
      d.els.some((e) => e.type === 'image' && e.src.startsWith('vm:')),
      t.id,
    );
  }
  const cat = V.PHOTO_TEMPLATES[1].make();
  assert.deepEqual(plain(cat.pl[cat.els[2].id]), { x: 50, y: 72, s: 60 });
  assert.deepEqual(plain(V.PHOTO_TEMPLATES[0].make().bg.stops), [
    ['#0f1020', 0],
    ['#2a1840', 60],
    ['#ff5e62', 100],
  ]);
});

// ---- clean over random and hostile input --------------------------------------------------------
const richDesign = () => rich(V.el);
function hostileValues() {
  const trap = new Proxy(
    {},
    {
      get() {
        throw new Error('trap');
      },
      ownKeys() {
        throw new Error('keys');
      },
      getOwnPropertyDescriptor() {
        throw new Error('desc');
      },
    },
  );
  const getter = {
    get els() {
      throw new Error('getter');
    },
  };
  const sym = {
    els: [{ type: 'text', x: Symbol('x'), text: Symbol('t'), name: Symbol('n'), color: Symbol('c') }],
    name: Symbol('n'),
  };
  const evil = {
    els: [
      {
        type: 'text',
        text: {
          toString() {
            throw new Error('toString');
          },
        },
        x: {
          valueOf() {
            throw new Error('v');
          },
        },
      },
    ],
    pl: trap,
    bg: trap,
    fonts: [trap],
  };
  const cyc = { els: [] };
  cyc.els.push({ type: 'text', self: cyc });
  cyc.bg = cyc;
  return [
    trap,
    getter,
    sym,
    evil,
    cyc,
    { els: new Array(1e6) },
    { els: [trap, { type: 'time', grad: trap, sh: trap }] },
    Object.create(null),
    { els: [{ type: 'text', x: 10n }] },
  ];
}

test('clean never throws and is idempotent over random, mutated and hostile input', () => {
  const r = rng(20261216);
  const inputs = hostileValues();
  for (let i = 0; i < 400; i++) inputs.push(randomValue(r));
  const base = richDesign();
  for (let i = 0; i < 400; i++) inputs.push(mutate(r, base));
  for (const [i, x] of inputs.entries()) {
    const once = V.clean(x);
    const text = JSON.stringify(once);
    assert.equal(JSON.stringify(V.clean(once)), text, `input ${i}`);
    assert.equal(JSON.stringify(V.clean(JSON.parse(text))), text, `input ${i} through JSON`);
    assert.ok(once.els.length <= 40 && once.fonts.length <= 4);
  }
});

test('design codes', async (t) => {
  const r = rng(7);
  const designs = [richDesign(), {}, ...Array.from({ length: 40 }, () => mutate(r, richDesign()))];

  for (const streams of [true, false]) {
    await t.test(streams ? 'raw deflate form' : 'plain form when compression is unavailable', async () => {
      const E = engine({ streams });
      for (const raw of designs) {
        // Cleaned first, so that ids a design lacks are drawn once and both sides compare the same ids.
        const d = E.clean(raw);
        const code = await E.encode(d);
        assert.match(code, streams ? /^z[A-Za-z0-9_-]+$/ : /^j[A-Za-z0-9_-]+$/);
        const back = await E.decode(code);
        assert.equal(JSON.stringify(back), JSON.stringify(E.stripImages(E.clean(d))));
        // Each form is readable by an engine of the other kind too, when it can inflate.
        if (!streams) assert.equal(JSON.stringify(await V.decode(code)), JSON.stringify(back));
      }
      const fixed = V.clean(richDesign());
      assert.equal(await E.encode(fixed), await E.encode(fixed));
    });
  }

  await t.test('stripImages keeps stickers and gallery pictures, drops what lives only on the device', () => {
    const d = V.clean(richDesign());
    const inlineImg = d.els[6].id;
    d.pl = { [inlineImg]: { x: 1, y: 1, s: 1 }, [d.els[0].id]: { x: 2, y: 2, s: 2 } };
    const s = plain(V.stripImages(d));
    assert.equal(s.bg.img, '');
    assert.deepEqual(s.bg.slides, ['vm:van', '/i/abcdefghijklm.jpg']);
    assert.deepEqual(
      s.els.map((e) => e.type),
      ['time', 'date', 'ampm', 'text', 'shape', 'image', 'analog', 'bar', 'widget', 'sec'],
    );
    assert.equal(s.els[5].src, 'vm:car');
    assert.deepEqual(Object.keys(s.pl), [d.els[0].id]);
    assert.deepEqual(
      s.fonts.map((f) => f.id),
      ['f2'],
    );
    assert.equal(s.els[3].font, 'Inter Tight');
    assert.equal(s.els[9].font, 'u:f2');
    assert.equal(d.bg.img.startsWith('data:'), true, 'the input is not changed');
  });

  await t.test('a plain code made by the native side keeps its Korean texts', async () => {
    // {"v":1,"name":"서울의 밤 🌙","h24":false,"els":[{"type":"text","id":"k1","text":"안녕, 세상","font":"Noto Sans KR"}],
    //  "bg":{"kind":"solid","color":"#101820"}} as UTF-8, URL-safe Base64 without padding.
    const code =
      'jeyJ2IjoxLCJuYW1lIjoi7ISc7Jq47J2YIOuwpCDwn4yZIiwiaDI0IjpmYWxzZSwiZWxzIjpbeyJ0eXBlIjoidGV4dCIsImlkIjoiazEiLCJ0ZXh0' +
      'Ijoi7JWI64WVLCDshLjsg4EiLCJmb250IjoiTm90byBTYW5zIEtSIn1dLCJiZyI6eyJraW5kIjoic29saWQiLCJjb2xvciI6IiMxMDE4MjAifX0';
    for (const E of [V, engine({ streams: false })]) {
      const d = await E.decode(code);
      assert.equal(d.name, '서울의 밤 🌙');
      assert.equal(d.h24, false);
      assert.equal(d.els[0].text, '안녕, 세상');
      assert.equal(d.els[0].font, 'Noto Sans KR');
      assert.equal(d.bg.color, '#101820');
    }
  });

  await t.test('bad codes give null, never a throw', async () => {
    const b64 = (s) => Buffer.from(s).toString('base64url');
    assert.equal(JSON.stringify(await V.decode('j' + b64('5'))), JSON.stringify(V.clean({})));
    const good = await V.encode(richDesign());
    const cases = [
      'zz',
      '',
      'z',
      'j***',
      'j' + b64('{"els":['),
      'j' + b64('{"a":1}') + '=====',
      'q' + b64('{}x'),
      good.slice(0, Math.floor(good.length / 2)),
      good.slice(0, -3),
      null,
      42,
      { toString: () => good },
      'j' + b64('['.repeat(200000)),
    ];
    for (const c of cases) assert.equal(await V.decode(c), null, String(c).slice(0, 40));
    // Padding is restored before decoding, whatever the length of the Base64 part.
    assert.equal((await V.decode('j' + b64('{"name":"ab"}'))).name, 'ab');
    assert.equal((await V.decode('x' + b64('{"name":"abc"}'))).name, 'abc');
    // 'z' cannot be read without an inflater.
    assert.equal(await engine({ streams: false }).decode(good), null);
  });

  await t.test('oversized codes and inflation bombs give null', async () => {
    const bomb = 'z' + zlib.deflateRawSync(Buffer.alloc(17 * 1024 * 1024, 0x20)).toString('base64url');
    assert.ok(bomb.length < 100000);
    assert.equal(await V.decode(bomb), null);
    const fits =
      'z' + zlib.deflateRawSync(Buffer.from(' '.repeat(1024 * 1024) + '{"name":"ok"}')).toString('base64url');
    assert.equal((await V.decode(fits)).name, 'ok');
    assert.equal(await V.decode('j' + 'A'.repeat(16 * 1024 * 1024 + 1)), null);
  });

  await t.test('a bomb stops being inflated soon after the output passes the cap', async () => {
    // An inflater that counts the compressed bytes it was given.
    let fed = 0;
    class CountingInflater {
      constructor(format) {
        const real = new DecompressionStream(format);
        const w = real.writable.getWriter();
        this.readable = real.readable;
        this.writable = new WritableStream({
          write(chunk) {
            fed += chunk.length;
            return w.write(chunk);
          },
          close() {
            return w.close();
          },
          abort(e) {
            return w.abort(e);
          },
        });
      }
    }
    const g = {
      TextEncoder,
      TextDecoder,
      btoa,
      atob,
      crypto,
      Intl,
      console,
      CompressionStream,
      DecompressionStream: CountingInflater,
    };
    vm.createContext(g);
    vm.runInContext(SRC, g);
    // 256 MiB of spaces in about 250 KB: one flushed, unfinished block of a MiB repeated, then the final
    // block. Some 16 KB of it inflate to the 16 MiB cap.
    const mib = zlib.deflateRawSync(Buffer.alloc(1024 * 1024, 0x20), {
      finishFlush: zlib.constants.Z_SYNC_FLUSH,
    });
    const bytes = Buffer.concat([...Array(256).fill(mib), zlib.deflateRawSync(Buffer.alloc(0))]);
    assert.equal(
      zlib.inflateRawSync(bytes.subarray(0, mib.length * 3), { finishFlush: zlib.constants.Z_SYNC_FLUSH })
        .length,
      3 * 1024 * 1024,
      'the fixture inflates',
    );
    assert.equal(await g.VMD.decode('z' + bytes.toString('base64url')), null);
    assert.ok(fed < 64 * 1024, `${fed} of ${bytes.length} compressed bytes were inflated`);
    fed = 0;
    const fits = zlib.deflateRawSync(Buffer.from(' '.repeat(3 * 1024 * 1024) + '{"name":"ok"}'));
    assert.equal((await g.VMD.decode('z' + fits.toString('base64url'))).name, 'ok');
    assert.equal(fed, fits.length, 'a code within the cap is read to its end');
  });
});
