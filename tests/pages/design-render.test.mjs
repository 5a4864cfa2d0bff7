// The renderer in Chromium: hostile designs stay inert, elements sit where the design puts them, texts
// follow the clock, particles keep their cap, views stop when their host goes, fonts load as asked.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage } from './harness.mjs';
import { hostRoutes, quietFonts, mountIn } from './design-host.mjs';
import { rng, randomValue, mutate } from './design-fuzz.mjs';
import { shotColours, dialAt, until } from './face-util.mjs';

let server, browser;
before(async () => {
  server = await serve({ extra: hostRoutes({ catalog: false }) });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(opts = {}) {
  const page = await newPage(browser, server.base, opts);
  page.outside = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(server.base + '/') && !r.url().startsWith('data:')) page.outside.push(r.url());
  });
  if (!opts.fonts) await quietFonts(page);
  if (opts.clock) await page.clock.install({ time: opts.clock });
  if (opts.fixed) await page.clock.setFixedTime(opts.fixed);
  await page.goto(server.base + '/t/design.html');
  await page.evaluate(() => {
    window.__csp = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.__csp.push(e.violatedDirective + ' ' + e.blockedURI),
    );
  });
  return page;
}
// Where the web-font stylesheets a design asks for come from.
const FONT_SHEETS = 'https://fonts.googleapis.com/css2?';
// Resolves after `n` display frames of the page, the frame loop's among them.
const nextFrame = (page, n = 1) =>
  page.evaluate(
    (n) =>
      new Promise((done) => {
        const step = () => (--n > 0 ? requestAnimationFrame(step) : done());
        requestAnimationFrame(step);
      }),
    n,
  );
const texts = (page) =>
  page.evaluate(() => window.__view.design.els.map((e) => window.__view.node(e.id).textContent));

test('a hostile design renders inert: no markup, no script, no outside request, no style injection', async () => {
  const page = await open();
  const evil = 'https://evil.example';
  const design = {
    name: '<img src=x onerror="window.__pwned=1">',
    bg: {
      kind: 'linear',
      color: `red;background:url(${evil}/bg.png)`,
      stops: [
        [`url(${evil}/s.png)`, 0],
        [`#fff) , url(${evil}/t.png`, 100],
      ],
      img: `${evil}/img.png`,
      slides: ['javascript:alert(1)', `data:image/svg+xml;base64,PHN2Zy8+`, `//evil.example/x.png`],
      animColor: `#fff;background:url(${evil}/a.png)`,
      pos: `1% 1%;background:url(${evil}/p.png)`,
    },
    els: [
      {
        type: 'text',
        id: 't1',
        text: '<script>window.__pwned=2</script><img src=x onerror="window.__pwned=3"><b id="inj">x</b>',
        color: `#fff;background-image:url(${evil}/c.png)`,
        font: `Inter"; src: url(${evil}/f.woff2)`,
        sh: { c: `#000) drop-shadow(0 0 0 url(${evil}/sh.png)` },
        plate: { c: `url(${evil}/pl.png)`, bc: '#fff;x:y' },
      },
      {
        type: 'widget',
        id: 'w1',
        kind: 'todo',
        label: '<b id="inj2">label</b><script>window.__pwned=4</script>',
        accent: `red;--x:url(${evil}/ac.png)`,
      },
      {
        type: 'widget',
        id: 'w2',
        kind: 'weather',
        label: '<img src=x onerror="window.__pwned=5">',
        tz: '../../etc',
      },
      { type: 'image', id: 'i1', src: `${evil}/i.png` },
      { type: 'image', id: 'i2', src: 'vm:../../../etc/passwd' },
      {
        type: 'shape',
        id: 's1',
        fill: `#000;background:url(${evil}/f.png)`,
        bc: `url(${evil}/bc.png)`,
        bw: 0.1,
      },
      { type: 'time', id: 'x1', font: `g:Roboto&family=Evil:wght@400` },
      {
        type: 'analog',
        id: 'a1',
        num: true,
        font: `g:A"}</style><script>window.__pwned=6</script>`,
        face: 'url(x)',
      },
    ],
    fonts: [
      { id: 'f1', src: `${evil}/font.woff2` },
      { id: 'f2', src: 'data:text/css;base64,Ym9keXt9' },
    ],
  };
  const fontSheets = { asked: [], answered: [] };
  page.on('request', (r) => r.url().startsWith(FONT_SHEETS) && fontSheets.asked.push(r.url()));
  page.on('requestfinished', (r) => r.url().startsWith(FONT_SHEETS) && fontSheets.answered.push(r.url()));
  await mountIn(page, design, {});
  // What the design loads comes later: it must still be inert once every web-font stylesheet it asked
  // for has been answered and the page has drawn after that.
  await until(
    () => fontSheets.asked.length > 0 && fontSheets.asked.every((u) => fontSheets.answered.includes(u)),
    "the design's font stylesheets",
  );
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const got = await page.evaluate(() => {
    const root = window.__view.root;
    return {
      pwned: window.__pwned,
      injected: document.querySelectorAll(
        '#inj, #inj2, script:not([src]), img, b, iframe, object, link[href*="evil"]',
      ).length,
      tags: [...new Set([...root.querySelectorAll('*')].map((n) => n.tagName.toLowerCase()))].sort(),
      styles: [...document.querySelectorAll('[style]')].map((n) => n.getAttribute('style')).join('\n'),
      text: window.__view.node('t1').textContent,
      label: window.__view.node('w1').textContent,
      csp: window.__csp,
    };
  });
  assert.equal(got.pwned, undefined);
  assert.equal(got.injected, 0);
  assert.deepEqual(
    // The dial's canvas and the svg image of its second hand's dot are the engine's own pictures.
    got.tags.filter(
      (t) => !['div', 'span', 'svg', 'circle', 'line', 'g', 'text', 'path', 'canvas', 'image'].includes(t),
    ),
    [],
  );
  assert.ok(!/evil|javascript|url\(/.test(got.styles), got.styles);
  assert.equal(got.text, design.els[0].text);
  assert.ok(got.label.includes('<b id="inj2">label</b>'));
  assert.deepEqual(got.csp, []);
  assert.deepEqual(
    page.outside.filter(
      (u) =>
        !/^https:\/\/fonts\.googleapis\.com\/css2\?family=[A-Za-z0-9+]+(:[a-z,@0-9.;]+)?&display=swap$/.test(
          u,
        ),
    ),
    [],
  );
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('random and mutated designs mount, draw and go without errors or outside requests', async () => {
  const page = await open();
  const r = rng(1216);
  const base = await page.evaluate(() => JSON.parse(JSON.stringify(window.VMD.clean({}))));
  const designs = [];
  for (let i = 0; i < 120; i++) designs.push(i % 2 ? randomValue(r) : null);
  const rich = await page.evaluate(() => {
    const E = VMD.el;
    return [
      E('time', {}),
      E('widget', { kind: 'cal' }),
      E('widget', { kind: 'todo' }),
      E('widget', { kind: 'dday', v: 'count' }),
      E('widget', { kind: 'city', v: 'analog' }),
      E('analog', { num: true }),
      E('bar', {}),
      E('shape', { k: 'ring' }),
      E('image', { src: 'vm:car' }),
    ];
  });
  for (let i = 0; i < designs.length; i++) {
    if (designs[i] === null)
      designs[i] = mutate(r, {
        ...base,
        els: rich,
        bg: { ...base.bg, anim: ['snow', 'aurora', 'flow', 'bokeh'][i % 4] },
      });
  }
  const failed = await page.evaluate(async (designs) => {
    const host = document.getElementById('host');
    const bad = [];
    for (const [i, d] of designs.entries()) {
      try {
        const v = VMD.mount(host, d, {
          tz: i % 3 ? '' : 'Asia/Seoul',
          locale: i % 5 ? 'en-US' : 'ko-KR',
          h24: i % 2 ? null : false,
        });
        v._v.step(16);
        v.update(d);
        v.set({ transparent: i % 4 === 0 });
        v.destroy();
      } catch (e) {
        bad.push(i + ': ' + e);
      }
    }
    return bad;
  }, designs);
  assert.deepEqual(failed, []);
  assert.deepEqual(page.errors, []);
  const configured =
    /^https:\/\/(fonts\.googleapis\.com\/css2\?|geocoding-api\.open-meteo\.com\/v1\/search\?count=1&name=[A-Za-z%0-9.'-]+$|api\.open-meteo\.com\/v1\/forecast\?latitude=)/;
  assert.deepEqual(
    page.outside.filter((u) => !configured.test(u)),
    [],
  );
  await page.context().close();
});

test('placement: centre, size in hundredths of the smaller side, portrait entries on tall views', async () => {
  const design = {
    els: [
      { type: 'time', id: 't1', s: 24 },
      { type: 'text', id: 'l1', text: 'L', x: 10, y: 20, al: 'left' },
      // "constructor" is a valid id that every plain object also answers to: it has no portrait entry.
      { type: 'shape', id: 'constructor', x: 25, y: 75, s: 10, ar: 0.5 },
    ],
    pl: { t1: { x: 50, y: 30, s: 26 } },
  };
  const measure = async (viewport) => {
    const page = await open({ viewport });
    await mountIn(page, design, {});
    const r = await page.evaluate(() =>
      ['t1', 'l1', 'constructor'].map((id) => {
        const n = window.__view.node(id),
          b = n.getBoundingClientRect();
        return {
          cx: b.left + b.width / 2,
          cy: b.top + b.height / 2,
          left: b.left,
          w: b.width,
          h: b.height,
          fs: parseFloat(getComputedStyle(n).fontSize),
        };
      }),
    );
    await page.context().close();
    return r;
  };
  const wide = await measure({ width: 1600, height: 900 });
  assert.ok(Math.abs(wide[0].cx - 800) < 1 && Math.abs(wide[0].cy - 450) < 1);
  assert.ok(Math.abs(wide[0].fs - 216) < 0.5);
  assert.ok(Math.abs(wide[1].left - 160) < 1, 'left-aligned text starts at its x');
  assert.ok(
    Math.abs(wide[2].w - 90) < 0.5 && Math.abs(wide[2].h - 45) < 0.5 && Math.abs(wide[2].cx - 400) < 1,
  );
  const tall = await measure({ width: 600, height: 1000 });
  assert.ok(Math.abs(tall[0].cy - 300) < 1 && Math.abs(tall[0].fs - 156) < 0.5);
  assert.ok(Math.abs(tall[2].cy - 750) < 1, 'an element without an entry keeps its place');
});

test('texts follow the view time, zone, locale and 24-hour choice', async () => {
  const page = await open({ fixed: new Date('2026-03-10T09:05:07Z') });
  const els = [
    { type: 'time', fmt: 'hms', sep: '.', pad: false },
    { type: 'time', fmt: 'hms', sep: '.' },
    { type: 'time', fmt: 'h', pad: false },
    { type: 'ampm' },
    { type: 'date', df: 'iso' },
    { type: 'date', df: 'full' },
    { type: 'date', df: 'num' },
    { type: 'sec' },
    { type: 'text', text: 'two\nlines' },
  ];
  const run = async (opts, h24) => {
    await mountIn(page, { h24, els }, opts);
    const t = await until(async () => {
      const t = await texts(page);
      return t.every(Boolean) && t;
    }, 'the texts');
    await page.evaluate(() => window.__view.destroy());
    return t;
  };
  assert.deepEqual(await run({}, false), [
    '9.05.07',
    '09.05.07',
    '9',
    'AM',
    '2026-03-10',
    'Tuesday, March 10',
    '03/10/2026',
    '07',
    'two\nlines',
  ]);
  assert.deepEqual((await run({ h24: true }, false)).slice(0, 4), ['9.05.07', '09.05.07', '9', 'AM']);
  const seoul = await run({ tz: 'Asia/Seoul', locale: 'ko-KR', h24: false }, true);
  assert.deepEqual(seoul.slice(0, 5), ['6.05.07', '06.05.07', '6', '오후', '2026-03-10']);
  assert.deepEqual(
    (await run({ tz: 'Not/AZone' }, true)).slice(0, 1),
    ['9.05.07'],
    'an unknown zone falls back to the system zone',
  );
  await page.context().close();
});

test('a ticking time is written into the nodes it shows: seconds and blinking separators follow the clock', async () => {
  const page = await open({ clock: new Date('2026-03-10T09:04:00Z'), timezoneId: 'UTC' }); // room for a slow start
  await page.clock.pauseAt(new Date('2026-03-10T09:05:07.100Z'));
  await mountIn(
    page,
    {
      h24: true,
      els: [
        { type: 'time', id: 't', fmt: 'hms', sep: ':', blink: true },
        { type: 'sec', id: 's' },
      ],
    },
    {},
  );
  const look = () =>
    page.evaluate(() => {
      const tx = window.__view.node('t').querySelector('.dz-tx');
      window.__nodes = window.__nodes || [...tx.childNodes];
      return {
        text: tx.textContent,
        sec: window.__view.node('s').textContent,
        seps: [...tx.querySelectorAll('.dz-sep')].map((n) => n.style.opacity),
        same:
          [...tx.childNodes].every((n, i) => n === window.__nodes[i]) &&
          tx.childNodes.length === window.__nodes.length,
      };
    });
  const seen = [];
  for (let i = 0; i < 4; i++) {
    seen.push(await look());
    await page.clock.runFor(1000);
  }
  assert.deepEqual(
    seen.map((x) => x.text),
    ['09:05:07', '09:05:08', '09:05:09', '09:05:10'],
  );
  assert.deepEqual(
    seen.map((x) => x.sec),
    ['07', '08', '09', '10'],
  );
  assert.ok(
    seen.every((x) => x.same),
    'the same nodes, rewritten',
  );
  const dim = seen.map((x) => x.seps[0] === '0.15');
  assert.ok(
    seen.every((x) => x.seps[0] === x.seps[1]),
    'both separators blink together',
  );
  assert.deepEqual(
    dim.slice(1),
    dim.slice(0, 3).map((d) => !d),
    'the separators blink every second',
  );
  await page.context().close();
});

test('widgets: countdown, city difference, calendar and to-do', async () => {
  const page = await open({ fixed: new Date('2027-12-31T10:00:00Z'), timezoneId: 'Europe/London' });
  const els = [
    { type: 'widget', kind: 'dday', v: 'line' },
    { type: 'widget', kind: 'city', tz: 'Asia/Kolkata', label: 'Delhi' },
    { type: 'widget', kind: 'cal', v: 'month', wk: 'mon' },
    { type: 'widget', kind: 'dday', v: 'count', date: '2028-01-02' },
    { type: 'widget', kind: 'todo', v: 'check' },
  ];
  // A view writes its texts as it mounts.
  await mountIn(page, { els }, { locale: 'en-US' });
  let t = await texts(page);
  assert.equal(t[0], 'D-12028-01-01');
  assert.equal(t[1], 'Delhi15:30+5.5h');
  assert.ok(t[2].startsWith('December 2027MTWTFSS'), t[2]);
  assert.equal(t[3], '2028-01-021d 14:00:00');
  assert.equal(t[4], 'To-do');
  await page.clock.setFixedTime(new Date('2028-01-01T10:00:00Z'));
  await page.evaluate(() => {
    localStorage.setItem(
      'velmora-x',
      JSON.stringify({ todo: ' milk \n\nbread\n', done: ['bread'], other: 1 }),
    );
    VMD._.redrawAll();
  });
  await nextFrame(page);
  t = await texts(page);
  assert.equal(t[0], 'D-3662029-01-01', 'a leap year ahead counts 366 days');
  assert.equal(t[4], 'milkbread');
  await page.evaluate(() =>
    window.__view.node(window.__view.design.els[4].id).querySelector('.todo').click(),
  );
  await nextFrame(page);
  const x = await page.evaluate(() => JSON.parse(localStorage.getItem('velmora-x')));
  assert.deepEqual(x, { todo: ' milk \n\nbread\n', done: ['bread', 'milk'], other: 1 });
  assert.equal(await page.evaluate(() => window.__view.root.querySelectorAll('.todo.done').length), 2);
  await page.context().close();
});

test('weather: cached geocoding, one shared fetch, no NaN, no fetch for zones without a city', async () => {
  const page = await open({ fixed: new Date('2026-06-01T12:00:00Z') });
  const hits = { geo: [], wx: [] };
  await page.route('https://geocoding-api.open-meteo.com/**', (r) => {
    hits.geo.push(r.request().url());
    r.fulfill({
      contentType: 'application/json',
      body: JSON.stringify({ results: [{ latitude: 48.85, longitude: 2.35 }] }),
    });
  });
  await page.route('https://api.open-meteo.com/**', (r) => {
    hits.wx.push(r.request().url());
    const current =
      hits.wx.length === 1 ? { temperature_2m: 21.4, weather_code: 61, is_day: 1 } : { weather_code: 3 };
    r.fulfill({
      contentType: 'application/json',
      body: JSON.stringify({ current, daily: { temperature_2m_max: [24.2], temperature_2m_min: [11.6] } }),
    });
  });
  const w = (m) => ({ type: 'widget', kind: 'weather', ...m });
  await page.evaluate(() => {
    for (const id of ['a', 'b']) {
      const d = document.createElement('div');
      d.id = id;
      document.body.append(d);
    }
  });
  await page.evaluate(
    (d) => {
      window.__a = VMD.mount(document.getElementById('a'), d, { tz: 'Europe/Paris', locale: 'en-GB' });
      window.__b = VMD.mount(document.getElementById('b'), d, { tz: 'Europe/Paris', locale: 'en-GB' });
    },
    { els: [w({ v: 'card' }), w({ v: 'line', label: 'Home' })] },
  );
  const text = (v) => page.evaluate((v) => window[v].root.textContent, v);
  await until(async () => (await text('__a')).includes('21°'), 'the forecast');
  assert.equal(await text('__a'), '21°Home · 24° / 12°'.replace('Home', 'Paris') + '21°Paris');
  assert.equal(await text('__b'), await text('__a'));
  assert.equal(hits.geo.length, 1);
  assert.equal(hits.wx.length, 1);
  assert.match(hits.geo[0], /\/v1\/search\?count=1&name=Paris$/);
  assert.match(
    hits.wx[0],
    /\/v1\/forecast\?latitude=48\.85&longitude=2\.35&current=temperature_2m,weather_code,is_day&daily=temperature_2m_max,temperature_2m_min&forecast_days=1&timezone=auto$/,
  );
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('vm-geo:Paris'))), {
    lat: 48.85,
    lon: 2.35,
  });

  // Fahrenheit for en-US, from the stored place; a forecast without a temperature shows "--°".
  await page.evaluate(() =>
    VMD.mount(
      document.getElementById('b'),
      { els: [{ type: 'widget', kind: 'weather' }] },
      { tz: 'Europe/Paris', locale: 'en-US' },
    ),
  );
  await until(() => hits.wx.length === 2, 'the second forecast');
  assert.match(hits.wx[1], /&temperature_unit=fahrenheit$/);
  await until(
    async () =>
      (await text('__b')).length &&
      (await page.evaluate(() => document.getElementById('b').lastChild.textContent)).startsWith(
        '--°Paris · 24°',
      ),
    'the empty temperature',
  );
  assert.ok(!(await page.evaluate(() => document.body.textContent)).includes('NaN'));
  assert.equal(hits.geo.length, 1, 'the geocoding cache answers');

  // A zone whose city is not a place name never fetches.
  await page.evaluate(() =>
    VMD.mount(
      document.getElementById('a'),
      { els: [{ type: 'widget', kind: 'weather', loc: false }] },
      { tz: 'Etc/GMT+3' },
    ),
  );
  // Until the widget's attempt for that zone has ended: a request it made would be counted by then.
  await until(
    () =>
      page.evaluate(() =>
        [...VMD._.weatherCache].some(([key, entry]) => key.startsWith('tz:Etc/GMT+3') && !entry.busy),
      ),
    'the weather of a zone without a city',
  );
  assert.equal(await page.evaluate(() => document.getElementById('a').lastChild.textContent), '--°GMT+3');
  assert.equal(hits.geo.length + hits.wx.length, 3);
  await page.context().close();
});

test('weather: a request that hangs times out and is tried again five minutes later', async () => {
  const page = await open({ clock: new Date('2026-06-01T12:00:00Z') });
  let geo = 0;
  await page.route('https://geocoding-api.open-meteo.com/**', (r) => {
    geo++;
    if (geo === 1) return; // never answered
    r.fulfill({
      contentType: 'application/json',
      body: '{"results":[{"latitude":35.68,"longitude":139.69}]}',
    });
  });
  await page.route('https://api.open-meteo.com/**', (r) =>
    r.fulfill({
      contentType: 'application/json',
      body: '{"current":{"temperature_2m":30,"weather_code":0,"is_day":1},"daily":{"temperature_2m_max":[31],"temperature_2m_min":[25]}}',
    }),
  );
  await mountIn(
    page,
    { els: [{ type: 'widget', kind: 'weather', v: 'line' }] },
    { tz: 'Asia/Tokyo', locale: 'en-GB' },
  );
  await page.clock.runFor(1000);
  await until(() => geo === 1, 'the first request');
  await page.clock.runFor(15000);
  await page.clock.runFor(4 * 60000 + 30000);
  assert.equal(geo, 1, 'no retry within five minutes');
  assert.equal(await page.evaluate(() => window.__view.root.textContent), '--°Tokyo');
  // Second by second, so that the retry gets real time to be answered before its own time limit.
  await until(async () => {
    await page.clock.runFor(1000);
    return geo === 2;
  }, 'the retry');
  await until(async () => {
    await page.clock.runFor(200);
    return (await page.evaluate(() => window.__view.root.textContent)) === '30°Tokyo';
  }, 'the retried forecast');
  await page.context().close();
});

test('particles: the count follows the area and never passes 600', async () => {
  const page = await open({ viewport: { width: 1920, height: 1080 } });
  await mountIn(page, { bg: { anim: 'snow', amount: 1 } }, {});
  const count = () => page.evaluate(() => [...VMD._.views][0].parts.list.length);
  await until(async () => (await count()) === 207, '207 flakes');
  await page.setViewportSize({ width: 3840, height: 2160 });
  await until(async () => (await count()) === 600, 'the cap');
  await nextFrame(page, 30);
  assert.equal(await count(), 600);
  await page.evaluate(() => window.__view.update({ bg: { anim: 'rain', amount: 1 } }));
  await until(async () => (await count()) === 600, 'rain at the cap');
  await page.context().close();
});

test('views: transparent, background animations, slideshow, in-place update, removal', async () => {
  const page = await open({ reducedMotion: 'no-preference' });
  const layers = () =>
    page.evaluate(() =>
      [...window.__view.root.querySelectorAll('.l')].map((l) => [
        l.className,
        l.getAttribute('style') || '',
        l.childElementCount,
      ]),
    );
  await mountIn(
    page,
    {
      bg: { kind: 'linear', img: 'vm:car', anim: 'snow', vignette: 0.5, dim: 0.3, grain: 0.5 },
      els: [{ type: 'text', text: 'x' }],
    },
    { transparent: true },
  );
  assert.deepEqual(
    await layers(),
    ['bg', 'im', 'an', 'dim', 'vig', 'gr'].map((k) => ['l ' + k, '', 0]),
  );
  await page.evaluate(() => window.__view.set({ transparent: false }));
  const painted = await layers();
  assert.match(
    painted[0][1],
    /linear-gradient\(160deg, rgb\(43, 16, 85\) 0%|linear-gradient\(160deg, #2b1055 0%/,
  );
  assert.match(painted[1][1], /blur\(0cqmin\)/);
  assert.equal(painted[2][2], 1, 'a canvas for the particles');
  assert.match(painted[4][1], /radial-gradient/);

  const anim = (bg) =>
    page.evaluate((bg) => {
      window.__view.update({ bg });
      return getComputedStyle(window.__view.root.querySelector('.l.bg')).animationName;
    }, bg);
  assert.equal(await anim({ kind: 'solid', anim: 'flow' }), 'none');
  assert.equal(await anim({ kind: 'linear', anim: 'flow' }), 'dz-flow');
  assert.equal(await anim({ kind: 'solid', anim: 'pulse' }), 'dz-pulse');

  // Same ids and types: restyled in place, the nodes stay.
  await page.evaluate(() => window.__view.update({ els: [{ type: 'text', id: 'k', text: 'a' }] }));
  await page.evaluate(() => {
    window.__k = window.__view.node('k');
    window.__view.update({ els: [{ type: 'text', id: 'k', text: 'b', color: '#ff0000' }] });
  });
  await until(() => page.evaluate(() => window.__view.node('k')?.textContent === 'b'), 'the update');
  const same = await page.evaluate(() => [window.__k === window.__view.node('k'), window.__k.textContent]);
  assert.deepEqual(same, [true, 'b']);

  await page.evaluate(() => {
    window.__view.root.parentNode.remove();
  });
  await until(() => page.evaluate(() => VMD._.views.size === 0), 'the view to stop');
  await page.context().close();
});

test('one frame loop serves every view, and none runs while nothing moves between seconds', async () => {
  const page = await open();
  await page.evaluate(() => {
    window.__raf = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => {
      window.__raf++;
      return raf(f);
    };
  });
  const rafsOver = (ms) =>
    page.evaluate(async (ms) => {
      const a = window.__raf,
        t0 = performance.now();
      let frames = 0;
      await new Promise((r) => {
        const f = () => {
          frames++;
          if (performance.now() - t0 < ms) requestAnimationFrame(f);
          else r();
        };
        requestAnimationFrame(f);
      });
      return { engine: window.__raf - a - frames, frames };
    }, ms);
  await page.evaluate(() => {
    for (let i = 0; i < 12; i++) {
      const h = document.createElement('div');
      h.className = 'still';
      document.body.append(h);
      VMD.mount(
        h,
        {
          els: [
            { type: 'time', fmt: 'hms' },
            { type: 'bar', unit: 'day' },
            { type: 'analog', secOn: false },
          ],
        },
        {},
      );
    }
  });
  const still = await rafsOver(1500);
  assert.ok(still.engine <= 3, `a still page asked for ${still.engine} frames`);
  const sec = await page.evaluate(() => document.querySelector('.still .t-time').textContent);
  await until(
    async () => (await page.evaluate(() => document.querySelector('.still .t-time').textContent)) !== sec,
    'the next second',
  );
  await page.evaluate(() => {
    for (let i = 0; i < 12; i++)
      VMD.mount(document.body.appendChild(document.createElement('div')), { els: [{ type: 'analog' }] }, {});
  });
  const moving = await rafsOver(1500);
  assert.ok(
    moving.engine <= moving.frames + 2,
    `${moving.engine} engine frames for ${moving.frames} display frames`,
  );
  assert.ok(moving.engine >= moving.frames / 2, 'a sweeping hand is drawn every frame');

  // A hidden page (its window closed to the tray) stops the loop and picks it up when it shows.
  const show = (on) =>
    page.evaluate((on) => {
      Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => !on });
      document.dispatchEvent(new Event('visibilitychange'));
    }, on);
  const shownText = () => page.evaluate(() => document.querySelector('.still .t-time').textContent);
  await show(false);
  const before = await shownText();
  const hidden = await rafsOver(1500);
  assert.ok(hidden.engine <= 1, `a hidden page asked for ${hidden.engine} frames`);
  assert.equal(await shownText(), before, 'a hidden page wrote the time');
  await show(true);
  const again = await rafsOver(500);
  assert.ok(again.engine >= again.frames / 2, 'the loop runs again once the page shows');
  assert.notEqual(await shownText(), before);
  await page.context().close();
});

test('slideshow: pictures cross-fade every period unless the view is not live', async () => {
  const page = await open({ clock: new Date('2026-01-01T00:00:00Z') });
  const shown = () =>
    page.evaluate(() => [...document.querySelectorAll('.dz-pic')].map((p) => p.classList.contains('on')));
  await mountIn(page, { bg: { img: 'vm:car', slides: ['vm:van'], every: 3 } }, {});
  assert.deepEqual(await shown(), [true, false]);
  await page.clock.runFor(3000);
  assert.deepEqual(await shown(), [false, true]);
  await page.clock.runFor(3000);
  assert.deepEqual(await shown(), [true, false]);
  await page.evaluate(() => window.__view.set({ live: false }));
  await page.clock.runFor(9000);
  assert.deepEqual(await shown(), [true, false]);
  await page.context().close();
});

test('reduced motion stops the style animations', async () => {
  const page = await open({ reducedMotion: 'reduce' });
  await mountIn(page, { bg: { kind: 'linear', anim: 'aurora', grain: 1 } }, {});
  const names = await page.evaluate(() =>
    [...window.__view.root.querySelectorAll('.l, .l *')].map((n) => getComputedStyle(n).animationName),
  );
  assert.ok(
    names.every((n) => n === 'none'),
    names.join(),
  );
  await page.context().close();
});

test('fonts: catalogue families, the web-font ladder, and design fonts that never collide', async () => {
  const page = await open({ fonts: true });
  const asked = [];
  await page.route('https://fonts.googleapis.com/**', (r) => {
    const u = r.request().url();
    asked.push(decodeURIComponent(u.slice(u.indexOf('?') + 1)));
    if (u.includes('Grand+Test') && u.includes('wght@300;400;500;700;900')) {
      return r.fulfill({
        contentType: 'text/css',
        body:
          "@font-face { font-family: 'Grand Test'; font-style: normal; font-weight: 300; " +
          "src: url(https://fonts.gstatic.com/s/gt/v1/a.woff2) format('woff2'); unicode-range: U+0000-00FF; }\n" +
          'body { display: none }\n@font-face { font-family: x; src: url(https://evil.example/f.woff2); }',
      });
    }
    if (u.includes('Space+Grotesk')) return r.fulfill({ contentType: 'text/css', body: '' });
    return r.fulfill({ status: 400, body: 'no' });
  });
  await page.route('https://fonts.gstatic.com/**', (r) => r.fulfill({ status: 404, body: '' }));
  await mountIn(
    page,
    {
      els: [
        { type: 'time', font: 'Space Grotesk' },
        { type: 'text', font: 'g:Grand Test' },
        { type: 'text', font: 'g:Nope' },
      ],
    },
    {},
  );
  await until(() => asked.filter((a) => a.includes('Nope')).length === 5, 'the whole ladder');
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll('link[rel=stylesheet]')]
        .map((l) => l.href)
        .filter((h) => h.includes('googleapis')),
    ),
    ['https://fonts.googleapis.com/css2?family=Space+Grotesk:wght@300..700&display=swap'],
  );
  assert.deepEqual(
    asked.filter((a) => a.includes('Grand')),
    [
      'family=Grand+Test:ital,wght@0,100..900;1,100..900&display=swap',
      'family=Grand+Test:wght@100..900&display=swap',
      'family=Grand+Test:wght@300;400;500;700;900&display=swap',
    ],
  );
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.fonts].filter((f) => f.family.includes('Grand')).map((f) => [f.weight, f.unicodeRange]),
    ),
    [['300', 'U+0-FF']],
  );
  assert.equal(await page.evaluate(() => [...document.fonts].some((f) => f.family === 'x')), false);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).display), 'block');
  // A family that failed is not asked for again: the family after it in the same design is asked for,
  // and by then it would have been.
  await page.evaluate(() =>
    VMD.mount(
      document.body,
      {
        els: [
          { type: 'text', font: 'g:Nope' },
          { type: 'text', font: 'g:Later' },
        ],
      },
      {},
    ),
  );
  await until(() => asked.some((a) => a.includes('Later')), 'the family after it');
  assert.equal(asked.filter((a) => a.includes('Nope')).length, 5);

  const fam = await page.evaluate(() => {
    const f = (b) => ({
      fonts: [{ id: 'abc', src: 'data:font/woff2;base64,' + b }],
      els: [{ type: 'text', id: 't', font: 'u:abc' }],
    });
    const a = VMD.mount(document.body, f('AAAA'), {}),
      b = VMD.mount(document.body, f('BBBB'), {});
    return [a, b].map((v) => getComputedStyle(v.node('t').querySelector('.dz-tx')).fontFamily.split(',')[0]);
  });
  assert.match(fam[0], /^"?vmu-abc-/);
  assert.notEqual(fam[0], fam[1]);
  await page.context().close();
});

// Analog dials read back from screenshots, on a white face with black ticks, blue hands and a red
// second hand, at about 02:40:50: hour hand near 80 degrees, minute hand near 245, second hand near 305.
test('analog dials: numerals, ticks and hands as the element asks, drawn again when it changes', async () => {
  const page = await open({ fixed: '2026-03-14T02:40:50Z' });
  const base = {
    type: 'analog',
    id: 'a',
    s: 80,
    face: '#ffffff',
    ring: '#ffffff',
    tick: '#000000',
    hand: '#0000ff',
    secc: '#ff0000',
  };
  const dark = (p) => p.every((c) => c < 90);
  const grey = (p) => p.every((c) => c > 60 && c < 190);
  const blue = (p) => p[2] > 200 && p[0] < 90 && p[1] < 90;
  const red = (p) => p[0] > 200 && p[1] < 90 && p[2] < 90;
  const white = (p) => p.every((c) => c > 240);
  const green = (p) => p[1] > 240 && p[0] < 40 && p[2] < 40;
  const at = () => dialAt(page, '.t-analog svg');
  const toPage = (d, deg, u) => {
    const a = (deg * Math.PI) / 180;
    return [d.ox + Math.sin(a) * u * d.k, d.oy - Math.cos(a) * u * d.k];
  };
  // A point of the face away from every hand, tick and numeral.
  const faceIs = async (ok) => ok((await shotColours(page, [toPage(await at(), 150, 40)]))[0]);

  const cases = [
    { els: { num: true, minor: false, secOn: true }, numerals: 12, minor: 0, second: 1 },
    { els: { num: false, minor: true, secOn: false }, numerals: 0, minor: 48, second: 0 },
  ];
  for (const c of cases) {
    await mountIn(page, { els: [{ ...base, ...c.els }] }, {});
    await until(() => faceIs(white), 'the dial');
    const d = await at();
    // Each numeral's box (a glyph of size 13 on its baseline at radius 64 + 4.5), and the same boxes
    // turned half an hour, where nothing is written.
    const glyphs = async (turn) => {
      let seen = 0;
      for (let h = 1; h <= 12; h++) {
        const a = ((h * 30 + turn) * Math.PI) / 180,
          pts = [];
        const cx = Math.sin(a) * 64,
          cy = -Math.cos(a) * 64;
        for (let x = -4; x <= 4; x += 0.5)
          for (let y = -5; y <= 4; y += 0.5) pts.push([d.ox + (cx + x) * d.k, d.oy + (cy + y) * d.k]);
        if ((await shotColours(page, pts)).some(dark)) seen++;
      }
      return seen;
    };
    const minorPts = [];
    for (let i = 0; i < 60; i++) if (i % 5) minorPts.push(toPage(d, i * 6, 87.5));
    const majorPts = [];
    for (let i = 0; i < 60; i += 5) majorPts.push(toPage(d, i * 6, 83.5));
    const along = async (deg, r0, r1, ok) => {
      const pts = [];
      for (let u = r0; u <= r1; u += 1) pts.push(toPage(d, deg, u));
      return (await shotColours(page, pts)).filter(ok).length / pts.length;
    };
    const min = d.min + d.sec / 60;
    const seen = {
      numerals: await glyphs(0),
      between: await glyphs(15),
      major: (await shotColours(page, majorPts)).filter(dark).length,
      minor: (await shotColours(page, minorPts)).filter(grey).length,
      hour: await along(((d.h % 12) + min / 60) * 30, 16, 40, blue),
      minute: await along(min * 6, 20, 68, blue),
      second: await along(d.sec * 6, 24, 78, red),
    };
    const what = JSON.stringify(c.els) + ' ' + JSON.stringify(seen);
    assert.equal(seen.numerals, c.numerals, what);
    assert.equal(seen.between, 0, what);
    assert.equal(seen.major, 12, what);
    assert.equal(seen.minor, c.minor, what);
    assert.ok(seen.hour > 0.9 && seen.minute > 0.9, what);
    assert.ok(c.second ? seen.second > 0.9 : seen.second === 0, what);
    await page.evaluate(() => window.__view.destroy());
  }

  // A new colour draws the dial again.
  await mountIn(page, { els: [base] }, {});
  await until(() => faceIs(white), 'the dial');
  for (const face of ['#00ff00', '#ff00ff', '#00ff00']) {
    await page.evaluate(
      (face) => window.__view.update({ els: [{ ...window.__view.design.els[0], face }] }),
      face,
    );
  }
  await until(() => faceIs(green), 'the dial in its new colour');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
