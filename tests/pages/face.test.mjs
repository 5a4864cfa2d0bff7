// The clock page in Chromium: the query, the zone, the once-a-second texts, the faces and their look.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { serve, launch } from './harness.mjs';
import { FACES, openFace, onlyFontsBlocked, shotColours, shotRegion, dialAt } from './face-util.mjs';

// A stand-in design engine: "jgood" decodes, anything else does not; mounts are recorded.
const STUB_DESIGN = `window.VMD = {
  decode(code) { return Promise.resolve(code === 'jgood' ? { v: 1, name: 'x', els: [] } : null); },
  mount(host, design, opts) {
    const root = document.createElement('div'); root.className = 'dz'; host.appendChild(root);
    window.__mounts = (window.__mounts || []).concat([JSON.parse(JSON.stringify(opts))]);
    return { root, design, set(o) { window.__sets = (window.__sets || []).concat([o]); }, destroy() { root.remove(); } };
  },
};`;

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const state = (page) =>
  page.evaluate(() => {
    const R = document.documentElement;
    const on = [...document.querySelectorAll('#stage .th.on')].map((e) => e.dataset.t);
    return {
      on,
      cls: [...R.classList].sort().join(' '),
      lang: R.lang,
      vm: window.VM.get(),
      vmLang: window.VM.lang(),
      tz: window.VM.tz(),
      body: getComputedStyle(document.body).backgroundColor,
      firstCell: document.querySelector('.wd .grid span')?.textContent,
    };
  });

test('the query picks the face, the root classes, the language and the page kind', async () => {
  const cases = [
    [
      '',
      {
        on: ['flip'],
        cls: 'desk desk-clock ov',
        lang: 'en-US',
        lng: 'en',
        body: 'rgba(0, 0, 0, 0)',
        h24: true,
        sec: true,
        date: true,
      },
    ],
    [
      'role=clock&face=swiss&embed=1',
      { on: ['swiss'], cls: 'desk desk-clock emb light ov', lang: 'en-US', lng: 'en', body: 'rgb(0, 0, 0)' },
    ],
    [
      'role=wall&face=Flip&embed=1&transparent=1',
      { on: ['flip'], cls: 'desk desk-wall ov', body: 'rgba(0, 0, 0, 0)' },
    ],
    [
      'role=mini&lang=KO&h24=0&sec=1&date=1&face=word&transparent=1',
      {
        on: ['word'],
        cls: 'desk desk-mini ov',
        lang: 'ko-KR',
        lng: 'ko',
        first: '지',
        h24: false,
        name: '단어 시계',
      },
    ],
    [
      'lang=EN&sec=0&date=0&face=lcd&embed=1',
      {
        on: ['lcd'],
        cls: 'desk desk-clock emb light nodate nosec ov',
        lng: 'en',
        sec: false,
        date: false,
        name: 'LCD',
      },
    ],
    ['lang=xx&face=p:paper&h24=yes', { on: ['flip'], lng: 'en', h24: true, first: 'I' }],
    ['face=rings&tz=Not%2FA_Zone&embed=0', { on: ['rings'], tz: 'UTC' }],
    ['face=analog&tz=Asia%2FSeoul', { on: ['analog'], tz: 'Asia/Seoul' }],
  ];
  const page0 = await openFace(browser, server.base, '');
  for (const [query, want] of cases) {
    await page0.goto(`${server.base}/face.html?${query}`);
    await page0.clock.runFor(50);
    const got = await state(page0);
    assert.deepEqual(got.on, want.on, query);
    if (want.cls) assert.equal(got.cls, want.cls, query);
    if (want.lang) assert.equal(got.lang, want.lang, query);
    if (want.lng) assert.equal(got.vmLang, want.lng, query);
    if (want.body) assert.equal(got.body, want.body, query);
    if (want.first) assert.equal(got.firstCell, want.first, query);
    if (want.tz) assert.equal(got.tz, want.tz, query);
    for (const k of ['h24', 'sec', 'date', 'name'])
      if (k in want) assert.equal(got.vm[k], want[k], `${query} ${k}`);
  }
  assert.deepEqual(page0.realErrors(), []);
  assert.ok(onlyFontsBlocked(page0), page0.blocked.join());
  await page0.context().close();
});

test('a zone whose date differs from the system zone; offsets and city names', async () => {
  // 20:30:05 UTC on Saturday is 05:30:05 on Sunday in Seoul.
  const time = '2026-03-14T20:30:05Z';
  const read = (page) =>
    page.evaluate(() => {
      const f = document.querySelector('.th.on');
      const t = (s) => f.querySelector(s).textContent;
      return { H: t('.H'), M: t('.M'), S: t('.S'), AP: t('.AP'), D: t('.D') };
    });
  let page = await openFace(browser, server.base, 'face=minimal&tz=Asia%2FSeoul&h24=1', { time });
  assert.deepEqual(await read(page), { H: '05', M: '30', S: '05', AP: '', D: 'Sunday, March 15' });
  assert.deepEqual(
    await page.evaluate(() => [
      VM.off('Asia/Seoul'),
      VM.off('UTC'),
      VM.off('Nowhere/Else'),
      VM.city('America/New_York'),
      VM.city('Asia/Seoul'),
    ]),
    ['GMT+9', 'GMT+0', '', 'New York', 'Seoul'],
  );
  await page.context().close();

  page = await openFace(browser, server.base, 'face=minimal&tz=Asia%2FSeoul&h24=0&lang=ko', { time });
  assert.deepEqual(await read(page), { H: '5', M: '30', S: '05', AP: '오전', D: '3월 15일 일요일' });
  await page.context().close();

  // A zone the platform rejects shows the system time (UTC here).
  page = await openFace(browser, server.base, 'face=minimal&tz=Mars%2FOlympus&h24=0', { time });
  assert.deepEqual(await read(page), { H: '8', M: '30', S: '05', AP: 'PM', D: 'Saturday, March 14' });
  await page.context().close();
});

// Counts text writes per element and per second, and display-frame requests.
function watchWrites() {
  const origRaf = window.requestAnimationFrame.bind(window);
  window.__rafCalls = 0;
  window.requestAnimationFrame = (cb) => {
    window.__rafCalls++;
    return origRaf(cb);
  };
  window.__writes = new Map();
  addEventListener('DOMContentLoaded', () => {
    let id = 0;
    new MutationObserver((list) => {
      for (const m of list) {
        const el = m.type === 'characterData' ? m.target.parentNode : m.target;
        if (m.type === 'childList' && !m.addedNodes.length) continue;
        if (m.type === 'childList' && [...m.addedNodes].some((n) => n.nodeType === 1)) continue; // built once
        el.__id = el.__id || ++id;
        const key = el.__id + '@' + Math.floor(Date.now() / 1000);
        window.__writes.set(key, (window.__writes.get(key) || 0) + 1);
      }
    }).observe(document.getElementById('stage'), { subtree: true, childList: true, characterData: true });
  });
}

// Over `ms` of the page's time, the display frames of its frame loop and those of them in which the
// second hand (found by `sel`) turned.
async function sweepFrames(page, sel, ms) {
  await page.evaluate((sel) => {
    const seen = { frames: 0, turned: 0, last: null };
    const look = () => {
      seen.frames++;
      const v = document.querySelector(sel).getAttribute('transform');
      if (v !== seen.last) seen.turned++;
      seen.last = v;
    };
    // Before or after the page's own callback in a frame, always the same: a frame in which the page
    // left the hand shows as a frame without a turn either way.
    const loop = () =>
      requestAnimationFrame(() => {
        look();
        loop();
      });
    seen.last = document.querySelector(sel).getAttribute('transform');
    loop();
    window.__sweep = seen;
  }, sel);
  await page.clock.runFor(ms);
  return page.evaluate(() => ({ frames: window.__sweep.frames, turned: window.__sweep.turned }));
}

test('texts are written at most once a second; only sweeping faces run a frame loop', async () => {
  const cases = [
    ['minimal', 'no-preference', false],
    ['dots', 'no-preference', false],
    ['word', 'no-preference', false],
    ['sky', 'no-preference', false],
    ['analog', 'no-preference', true],
    ['rings', 'no-preference', true],
    ['analog', 'reduce', false],
    ['analog&sec=0', 'no-preference', false],
  ];
  for (const [face, reducedMotion, frames] of cases) {
    const page = await openFace(browser, server.base, `face=${face}&embed=1`, {
      init: watchWrites,
      reducedMotion,
      time: '2026-03-14T15:42:27.300Z',
    });
    await page.clock.runFor(5000);
    const { max, total, raf, hand, hands, sec } = await page.evaluate(() => ({
      sec: new Date().getSeconds(),
      max: Math.max(0, ...window.__writes.values()),
      total: [...window.__writes.values()].reduce((a, b) => a + b, 0),
      raf: window.__rafCalls,
      hand: document.querySelector('.an .hand.S')?.getAttribute('transform'),
      hands: document.querySelectorAll('.an > canvas.dial, .an .hand.S').length,
    }));
    if (face.startsWith('analog'))
      assert.equal(hands, 2, 'the dial and its second hand survive the per-second texts');
    assert.ok(max <= 1, `${face}: an element was written ${max} times in one second`);
    if (face === 'minimal') assert.ok(total >= 5, `${face}: the seconds must tick (${total} writes)`);
    if (frames) assert.ok(raf > 100, `${face}/${reducedMotion}: expected a frame loop, got ${raf}`);
    else assert.equal(raf, 0, `${face}/${reducedMotion}: no frame loop expected`);
    // Without motion the second hand steps once a second, to the second shown.
    if (face === 'analog' && reducedMotion === 'reduce')
      assert.equal(hand, `rotate(${(sec * 6).toFixed(3)})`);
    await page.context().close();
  }
});

// Every frame turns the second hand, whatever else it draws: the dial again at each step of the minute
// hand, the whole dial at midnight for the new date.
test("the analog face and a design's dial turn the second hand in every frame", async () => {
  const cases = [
    ['face=analog&embed=1', null, '.an .hand.S'],
    ['embed=1', 'p:station', '.t-analog .hand.S'],
  ];
  for (const [query, design, sel] of cases) {
    const page = await openFace(browser, server.base, query, { time: '2026-03-14T23:59:58.300Z' });
    if (design) await page.evaluate((id) => window.VM.face(id), design);
    await page.clock.runFor(100);
    const { frames, turned } = await sweepFrames(page, sel, 3000);
    assert.ok(frames > 150, `${query} ${design}: ${frames} frames in 3 s`);
    assert.equal(turned, frames, `${query} ${design}: frames that turned the second hand`);
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
});

// The dial's still picture is drawn again only in the boxes of the hands that moved, and whole for a
// new date: after thousands of frames of such drawing, past midnight, it must look like the dial drawn
// at once at that moment. The two moments differ by a frame, so a hand's edge may sit a fraction of a
// pixel apart: a point passes that lies within what the other picture shows a pixel around it.
test('the analog dial drawn bit by bit past midnight looks like the dial drawn at once', async () => {
  const end = '2026-03-15T00:00:15.500Z';
  // The still picture alone: the second hand over it is where the last frame put it.
  const shot = async (page) => {
    await page.evaluate(() => (document.querySelector('.an svg.dial').style.visibility = 'hidden'));
    return (await page.screenshot()).toString('base64');
  };
  const running = await openFace(browser, server.base, 'face=analog&embed=1', {
    time: '2026-03-14T23:59:45.000Z',
  });
  await running.clock.runFor(Date.parse(end) - (await running.evaluate(() => Date.now())));
  const fresh = await openFace(browser, server.base, 'face=analog&embed=1', { time: end });
  const at = await dialAt(running, '.an .dial');
  const off = await running.evaluate(
    async ([a, b, at]) => {
      const read = async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const cx = new OffscreenCanvas(img.width, img.height).getContext('2d');
        cx.drawImage(img, 0, 0);
        return { w: img.width, px: cx.getImageData(0, 0, img.width, img.height).data };
      };
      const [p, q] = [await read(a), await read(b)];
      const side = at.k * 200,
        out = [];
      for (let y = Math.ceil(at.oy - side / 2) + 1; y < at.oy + side / 2 - 1; y++)
        for (let x = Math.ceil(at.ox - side / 2) + 1; x < at.ox + side / 2 - 1; x++)
          for (let c = 0; c < 3; c++) {
            const v = p.px[(y * p.w + x) * 4 + c];
            let lo = 255,
              hi = 0;
            for (let dy = -1; dy <= 1; dy++)
              for (let dx = -1; dx <= 1; dx++) {
                const u = q.px[((y + dy) * q.w + x + dx) * 4 + c];
                lo = Math.min(lo, u);
                hi = Math.max(hi, u);
              }
            if (v < lo - 8 || v > hi + 8) {
              out.push([x, y, v, lo, hi]);
              break;
            }
          }
      return out;
    },
    [await shot(running), await shot(fresh), at],
  );
  assert.equal(off.length, 0, `points unlike the dial drawn at once: ${JSON.stringify(off.slice(0, 12))}`);
  assert.deepEqual(running.realErrors(), []);
  for (const page of [running, fresh]) await page.context().close();
});

// The second hand's shadow as the face's look gives it, a drop shadow (0, 2.2) blurred 1.8 (a CSS
// blur: a deviation of 0.9) at 60 % black, drawn here by the engine's own filter over the same dial
// with the face's line hidden: the face's picture must match it point for point near the hand.
test("the second hand's shadow is the blurred drop shadow, at the face's sizes", async () => {
  for (const viewport of [
    { width: 1600, height: 900 },
    { width: 600, height: 229 },
    { width: 420, height: 160 },
  ]) {
    // 10:10:20: the second hand points at 120 degrees, over bare dial below and beside it.
    const page = await openFace(browser, server.base, 'face=analog&embed=1', {
      viewport,
      time: '2026-03-14T10:10:20Z',
    });
    const at = await dialAt(page, '.an .dial');
    const pts = [];
    const a = (120 * Math.PI) / 180;
    for (let r = 30; r <= 76; r += 2)
      for (let d = -7; d <= 7; d += 0.5) {
        // d across the hand, and further down the screen where the shadow falls.
        const x = Math.sin(a) * r + Math.cos(a) * d,
          y = -Math.cos(a) * r + Math.sin(a) * d;
        // Clear of the line's own edges, which the two draw alike but shade each its own way.
        for (const dy of [0, 2.2])
          if (Math.abs(x * Math.cos(a) + (y + dy) * Math.sin(a)) > 0.7 + 2 / at.k)
            pts.push([at.ox + x * at.k, at.oy + (y + dy) * at.k]);
      }
    const face = await shotColours(page, pts);
    await page.evaluate(() => {
      const turn = document.querySelector('.an .hand.S').getAttribute('transform');
      for (const e of document.querySelectorAll('.an .shade, .an .hand.S')) e.style.display = 'none';
      const NS = 'http://www.w3.org/2000/svg';
      const ref = document.createElementNS(NS, 'svg');
      ref.setAttribute('class', 'dial');
      ref.setAttribute('viewBox', '-100 -100 200 200');
      ref.innerHTML =
        '<filter id="ref" filterUnits="userSpaceOnUse" x="-100" y="-100" width="200" height="200">' +
        '<feDropShadow dx="0" dy="2.2" stdDeviation="0.9" flood-color="#000" flood-opacity="0.6"/></filter>' +
        '<g filter="url(#ref)"><line y1="22" y2="-82" stroke="#ffcc00" stroke-width="1.4" ' +
        `stroke-linecap="round" transform="${turn}"/></g>`;
      document.querySelector('.an').appendChild(ref);
    });
    await page.clock.runFor(20);
    const want = await shotColours(page, pts);
    const off = face.map((p, i) => Math.max(...p.map((v, c) => Math.abs(v - want[i][c]))));
    const worst = Math.max(...off);
    const size = `${viewport.width}x${viewport.height}`;
    // On this dark dial a shadow darkens by 17 levels at most. Two nested strokes in its place were
    // 0.38 to 0.41 levels off on average at the two larger sizes; the blurred picture is within 0.25
    // there. On the smallest dial both stay within 3 levels at every point.
    const mean = off.reduce((a, b) => a + b, 0) / off.length;
    const where = off.map((d, i) => [d, pts[i].map(Math.round), face[i], want[i]]).filter((x) => x[0] > 2);
    assert.ok(
      worst <= 3 && (viewport.width < 600 || mean <= 0.3),
      `${size}: the shadow is off by ${mean.toFixed(2)} levels of 255 on average, by up to ${worst}: ` +
        JSON.stringify(where.slice(0, 8)),
    );
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
});

// A window moved to a screen of another scale keeps its size in CSS pixels: the dial is painted again
// at the new ratio all the same, as sharp as the screen. (Chromium looks at its media queries again
// when the view changes: each step widens it by a pixel, which leaves the dial's box as it is.)
test('the analog dial is painted again at the pixel ratio of its screen', async () => {
  let viewport = { width: 1000, height: 600 };
  const page = await openFace(browser, server.base, 'face=analog&embed=1', { viewport });
  const cdp = await page.context().newCDPSession(page);
  const backing = () =>
    page.evaluate(() => {
      const c = document.querySelector('.an canvas.dial');
      // The rim at twelve o'clock, painted or not.
      const rim = c.getContext('2d').getImageData(c.width / 2, Math.round(c.width * 0.015), 1, 1).data[3];
      return { width: c.width, want: Math.round(c.clientWidth * devicePixelRatio), rim };
    });
  for (const deviceScaleFactor of [2, 1.5, 1]) {
    viewport = { ...viewport, width: viewport.width + 1 };
    await cdp.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor, mobile: false });
    let got;
    for (let i = 0; i < 50; i++) {
      await page.clock.runFor(50);
      got = await backing();
      if (got.width === got.want) break;
    }
    assert.equal(got.width, got.want, `at ${deviceScaleFactor}: the canvas's backing follows the ratio`);
    assert.equal(got.rim, 255, `at ${deviceScaleFactor}: the dial is painted`);
  }
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// The date window's letters in a picture `{ width, height, data }`: the grey of the brightest pixel, and
// the rows each glyph spans (glyphs split at columns without ink: pixels well above the dial's grey).
function dateLetters({ width, height, data }) {
  const grey = (x, y) =>
    (data[4 * (y * width + x)] + data[4 * (y * width + x) + 1] + data[4 * (y * width + x) + 2]) / 3;
  let bright = 0;
  const inkRows = (x) => {
    const rows = [];
    for (let y = 0; y < height; y++) {
      bright = Math.max(bright, grey(x, y));
      if (grey(x, y) > 60) rows.push(y);
    }
    return rows;
  };
  const glyphs = [];
  let rows = null;
  for (let x = 0; x <= width; x++) {
    const col = x < width ? inkRows(x) : [];
    if (col.length) rows = (rows || []).concat(col);
    else if (rows) {
      glyphs.push(Math.max(...rows) - Math.min(...rows) + 1);
      rows = null;
    }
  }
  return { bright: Math.round(bright), glyphs };
}

// The date at the mini clock's small sizes against the engine's own letters: the same date as a page
// text of its font, size and colour, centred where the dial's is over the dial drawn without a date.
// The dial's letters are as many, each as tall, and as bright within a few levels. A weekday with a T,
// whose stem a small drawing loses first.
test("the analog date's letters are as whole and as bright as a page text of their font, size and colour", async () => {
  for (const viewport of [
    { width: 420, height: 160 },
    { width: 600, height: 229 },
  ]) {
    const read = async (date, text) => {
      // Thursday 12 March, 10:10:20: no hand is near the date at six o'clock.
      const page = await openFace(browser, server.base, `face=analog&date=${date}&embed=1`, {
        viewport,
        time: '2026-03-12T10:10:20Z',
        timezoneId: 'UTC',
      });
      const at = await dialAt(page, '.an');
      if (text)
        await page.evaluate(
          ([k, text]) => {
            const line = document.createElement('div');
            line.style.cssText = `position:absolute;left:0;right:0;top:${150 * k}px;height:0;display:flex;align-items:center;justify-content:center`;
            const span = document.createElement('span');
            span.textContent = text;
            span.style.font = window.VMAnalog.FACE.font.replace('7.5px', 7.5 * k + 'px');
            span.style.letterSpacing = 0.8 * k + 'px';
            span.style.color = '#9a9aa2';
            span.style.whiteSpace = 'nowrap';
            line.appendChild(span);
            document.querySelector('.an').appendChild(line);
          },
          [at.k, text],
        );
      await page.clock.runFor(20);
      const x = Math.floor(at.ox - 30 * at.k),
        y = Math.floor(at.oy + 44 * at.k);
      const shot = await shotRegion(page, {
        x,
        y,
        width: Math.ceil(at.ox + 30 * at.k) - x,
        height: Math.ceil(at.oy + 56 * at.k) - y,
      });
      assert.deepEqual(page.realErrors(), []);
      await page.context().close();
      return dateLetters(shot);
    };
    const face = await read(1, ''),
      text = await read(0, '12 THU');
    const size = `${viewport.width}x${viewport.height}`;
    const seen = `the dial's ${JSON.stringify(face)}, the page text's ${JSON.stringify(text)}`;
    assert.equal(face.glyphs.length, 5, `${size}: ${seen}`);
    assert.deepEqual(face.glyphs.length, text.glyphs.length, `${size}: as many letters; ${seen}`);
    face.glyphs.forEach((h, i) => assert.ok(h >= text.glyphs[i] - 1, `${size}: letter ${i} whole; ${seen}`));
    assert.ok(Math.abs(face.bright - text.bright) <= 6, `${size}: as bright; ${seen}`);
  }
});

test('a hidden page draws nothing and runs no frame loop; shown again it draws the time at once', async () => {
  // The page's visibility as the web view reports it for a hidden window.
  const hideable = () => {
    Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => !!window.__hidden });
    window.__show = (on) => {
      window.__hidden = !on;
      document.dispatchEvent(new Event('visibilitychange'));
    };
  };
  const init = `(${hideable})();(${watchWrites})();`;
  for (const face of ['minimal', 'analog']) {
    const page = await openFace(browser, server.base, `face=${face}&embed=1`, {
      init,
      time: '2026-03-14T15:42:27.300Z',
    });
    await page.clock.runFor(2000);
    const seen = () =>
      page.evaluate(() => ({
        writes: [...window.__writes.values()].reduce((a, b) => a + b, 0),
        raf: window.__rafCalls,
        sec: document.querySelector('.th.on .S')?.textContent,
        hand: document.querySelector('.an .hand.S')?.getAttribute('transform'),
      }));
    await page.evaluate(() => window.__show(false));
    await page.clock.runFor(50);
    const hidden = await seen();
    await page.clock.runFor(5000);
    assert.deepEqual(await seen(), hidden, `${face}: a hidden page went on drawing`);
    await page.evaluate(() => window.__show(true));
    const shown = await seen();
    if (face === 'minimal') assert.match(shown.sec, /34/, 'the seconds of the moment it shows');
    else {
      assert.notEqual(shown.hand, hidden.hand, 'the second hand moves to the moment it shows');
      await page.clock.runFor(1000);
      assert.ok((await seen()).raf > shown.raf + 10, 'the frame loop runs again');
    }
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
});

test('the flip cards flip at a change, only where the digit changes', async () => {
  const flipping = (page) =>
    page.evaluate(() => [...document.querySelectorAll('.card')].map((c) => c.classList.contains('flip')));
  const digits = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('.card')].map((c) =>
        [...c.querySelectorAll('canvas')].map((cv) => cv.dataset.d).join(''),
      ),
    );
  let page = await openFace(browser, server.base, 'face=flip&h24=1&embed=1', {
    time: '2026-03-14T09:59:59.500Z',
  });
  assert.deepEqual(await flipping(page), [false, false, false, false, false, false]);
  assert.deepEqual(await digits(page), ['0000', '9999', '5555', '9999', '5555', '9999']);
  await page.clock.runFor(600);
  assert.deepEqual(await flipping(page), [true, true, true, true, true, true]);
  // Upper half new, lower half old, falling flap old, rising flap new.
  assert.deepEqual(await digits(page), ['1001', '0990', '0550', '0990', '0550', '0990']);
  await page.clock.runFor(700);
  assert.deepEqual(await flipping(page), [false, false, false, false, false, false]);
  // The static halves both show the new digit once the flip has ended.
  assert.deepEqual(
    (await digits(page)).map((d) => d.slice(0, 2)),
    ['11', '00', '00', '00', '00', '00'],
  );
  await page.context().close();

  page = await openFace(browser, server.base, 'face=flip&h24=1&embed=1', {
    time: '2026-03-14T12:34:59.500Z',
  });
  await page.clock.runFor(600);
  assert.deepEqual(await flipping(page), [false, false, false, true, true, true]);
  await page.context().close();

  page = await openFace(browser, server.base, 'face=flip&h24=1&embed=1', {
    time: '2026-03-14T09:59:59.500Z',
    reducedMotion: 'reduce',
  });
  await page.clock.runFor(600);
  assert.deepEqual(await flipping(page), [false, false, false, false, false, false]);
  assert.deepEqual(await digits(page), ['1111', '0000', '0000', '0000', '0000', '0000']);
  await page.context().close();
});

// The flip face's picture, read back from a screenshot: the glow behind the cards, each card's two
// halves with the dark line between them, its digit across both halves and its shadow below it.
test('the flip face shows its cards with their digits, shadows and the glow behind them', async () => {
  const page = await openFace(browser, server.base, 'face=flip&h24=1&embed=1', {
    time: '2026-03-14T10:08:30.000Z',
    viewport: { width: 960, height: 540 },
  });
  const cards = await page.evaluate(() =>
    [...document.querySelectorAll('.card')].map((c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    }),
  );
  assert.equal(cards.length, 6);
  const pts = [];
  for (const c of cards) {
    const mid = c.y + c.h / 2;
    pts.push(
      [c.x + 0.06 * c.w, c.y + 0.25 * c.h], // upper face beside the digit
      [c.x + 0.06 * c.w, c.y + 0.75 * c.h], // lower face
      [c.x + 0.06 * c.w, mid + 1], // the line between the halves
      [c.x + c.w / 2, c.y + c.h + 0.05 * c.w], // the shadow under the card
      [c.x + c.w / 2, c.y + c.h + 0.5 * c.w], // the background further down
    );
    // The centre column of each half: some of it is the digit.
    for (let k = 1; k < 20; k++)
      pts.push([c.x + c.w / 2, c.y + (k / 40) * c.h], [c.x + c.w / 2, mid + (k / 40) * c.h]);
  }
  pts.push([480, 540 * 0.4 - 150], [8, 8]); // the glow above the cards and a corner
  const px = await shotColours(page, pts);
  const per = 5 + 2 * 19;
  cards.forEach((c, i) => {
    const [upper, lower, seam, shadow, below, ...column] = px.slice(i * per, (i + 1) * per);
    const bright = (half) => column.filter((_, k) => k % 2 === half).some((p) => p[0] > 200);
    assert.ok(
      upper[0] >= 36 && upper[0] <= 60 && upper[0] > lower[0] + 6,
      `card ${i} upper ${upper} lower ${lower}`,
    );
    assert.ok(lower[0] >= 20 && lower[0] <= 36, `card ${i} lower ${lower}`);
    assert.ok(seam[0] < 14, `card ${i} seam ${seam}`);
    assert.ok(shadow[0] < below[0] - 3, `card ${i} shadow ${shadow} below ${below}`);
    assert.ok(bright(0) && bright(1), `card ${i}: the digit in both halves`);
  });
  const [glow, corner] = px.slice(-2);
  assert.ok(glow[0] > corner[0] + 12, `glow ${glow} corner ${corner}`);
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll('.card canvas')].map((cv) => cv.dataset.d).join(''),
    ),
    '111100000000888833330000',
  );
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();

  // A transparent window shows what is behind it and keeps no picture of the glow.
  const clear = await openFace(browser, server.base, 'face=flip&h24=1', {
    viewport: { width: 960, height: 540 },
  });
  assert.deepEqual(
    await clear.evaluate(() => {
      const bg = document.querySelector('.th > canvas.bg');
      return [getComputedStyle(bg).display, bg.width * bg.height];
    }),
    ['none', 0],
  );
  await clear.context().close();
});

// A web font that only a canvas uses: the clock windows' engine loads it when the canvas first draws,
// but announces nothing (no loadingdone event) when it has come. Here Chromium is made to keep as quiet,
// and a local font stands in for the font service's. The picture must end up as on a page where the
// font is announced.
test(
  'letters that only a canvas uses are drawn once they arrive, announced or not',
  { timeout: 240000 },
  async () => {
    const fonts = await serve({
      extra: {
        '/t/letters.ttf': {
          type: 'font/ttf',
          body: fs.readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf'),
        },
      },
    });
    const cases = [
      {
        name: 'flip cards',
        query: 'face=flip&h24=1&date=0&embed=1',
        family: 'Oswald',
        weight: '500',
        sel: '.card .l canvas',
      },
      {
        name: 'a design dial',
        query: 'embed=1',
        design: 'p:classic',
        family: 'Playfair Display',
        weight: '400',
        sel: '.t-analog canvas.dial',
      },
    ];
    try {
      for (const c of cases) await sameAsAnnounced(c);
    } finally {
      await fonts.close();
    }
    async function sameAsAnnounced(c) {
      const picture = async (font, quiet) => {
        const init = `(() => {
        if (${quiet}) {
          const add = FontFaceSet.prototype.addEventListener;
          FontFaceSet.prototype.addEventListener = function (type, ...rest) {
            if (type !== 'loadingdone') return add.call(this, type, ...rest);
          };
        }
        if (${font}) document.fonts.add(new FontFace(${JSON.stringify(c.family)}, 'url(/t/letters.ttf)', { weight: '${c.weight}' }));
      })();`;
        const start = Date.parse('2026-03-14T10:08:30.000Z');
        const page = await openFace(browser, fonts.base, c.query, {
          init,
          time: new Date(start).toISOString(),
        });
        if (c.design) await page.evaluate((id) => window.VM.face(id), c.design);
        const loaded = `document.fonts.check('${c.weight} 20px "${c.family}"', '0')`;
        for (let i = 0; i < 40 && font && !(await page.evaluate(loaded)); i++) {
          await page.clock.runFor(1000);
          await page.waitForTimeout(100);
        }
        // Every picture at the same moment, however long the font took: a dial's hands move each second.
        await page.clock.runFor(start + 45000 - (await page.evaluate(() => Date.now())));
        const pic = await page.evaluate((sel) => document.querySelector(sel).toDataURL(), c.sel);
        await page.context().close();
        return pic;
      };
      const told = await picture(true, false);
      assert.ok(told !== (await picture(false, false)), `${c.name}: the font changes the picture`);
      assert.ok(told === (await picture(true, true)), `${c.name}: drawn again in the font once it arrived`);
    }
  },
);

test('alarm and LCD digits, the PM lamp, the rings and the word grid', async () => {
  const segs = (page, face) =>
    page.evaluate(
      (f) =>
        [...document.querySelectorAll(`.th[data-t=${f}] .sg7 svg.dg`)].map((s) =>
          [...s.querySelectorAll('rect')].map((r) => (r.classList.contains('on') ? '1' : '0')).join(''),
        ),
      face,
    );
  const SEG = { ' ': '0000000', 0: '1111110', 1: '0110000', 3: '1111001', 5: '1011011', 9: '1111011' };
  const want = (s) => [...s].map((c) => SEG[c]);
  const page = await openFace(browser, server.base, 'face=alarm&h24=0&embed=1', {
    time: '2026-03-14T13:05:09.200Z',
  });
  assert.deepEqual(await segs(page, 'alarm'), want(' 10509'));
  assert.deepEqual(
    await page.evaluate(() => {
      const pm = document.querySelector('.pm');
      return [pm.classList.contains('lit'), getComputedStyle(pm).display !== 'none'];
    }),
    [true, true],
  );
  // The lamp's dot, #ff3a24: at full strength in the afternoon, at 18 % over the dark face in the morning.
  const dot = async (p) =>
    (
      await shotColours(p, [
        await p.evaluate(() => {
          const r = document.querySelector('.pm i').getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        }),
      ])
    )[0];
  const pm = await dot(page);
  assert.ok(
    [255, 58, 36].every((c, j) => Math.abs(pm[j] - c) < 12),
    `lit lamp ${pm}`,
  );
  const morning = await openFace(browser, server.base, 'face=alarm&h24=0&embed=1', {
    time: '2026-03-14T01:05:09.200Z',
  });
  const am = await dot(morning);
  assert.ok(am[0] > 35 && am[0] < 80 && am[1] < 30, `unlit lamp ${am}`);
  await morning.context().close();
  await page.goto(`${server.base}/face.html?face=alarm&h24=1&embed=1`);
  await page.clock.runFor(50);
  assert.deepEqual(await segs(page, 'alarm'), want('130509'));
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.pm')).display), 'none');
  await page.goto(`${server.base}/face.html?face=lcd&h24=0&embed=1`);
  await page.clock.runFor(50);
  assert.deepEqual(await segs(page, 'lcd'), want(' 10509'));
  assert.deepEqual(
    await page.evaluate(() => [...document.querySelectorAll('.panel .top span')].map((s) => s.textContent)),
    ['SAT', 'PM', '3/14'],
  );
  await page.context().close();

  const rings = async (q, time) => {
    const p = await openFace(browser, server.base, `face=rings&embed=1&${q}`, { time });
    const d = await p.evaluate(() => document.querySelector('.arc.hr').getAttribute('stroke-dasharray'));
    await p.context().close();
    return d;
  };
  assert.equal(await rings('h24=0', '2026-03-14T12:00:00.000Z'), '0.00 100');
  assert.equal(await rings('h24=1', '2026-03-14T12:00:00.000Z'), '50.00 100');
  assert.equal(await rings('h24=0', '2026-03-14T11:59:00.000Z'), '99.86 100');

  const lit = async (q, time) => {
    const p = await openFace(browser, server.base, `face=word&embed=1&${q}`, { time });
    const r = await p.evaluate(() => ({
      text: [...document.querySelectorAll('.wd .grid span.on')].map((s) => s.textContent).join(''),
      dots: document.querySelectorAll('.mdots i.on').length,
    }));
    await p.context().close();
    return r;
  };
  assert.deepEqual(await lit('lang=en&h24=1', '2026-03-14T10:34:00Z'), { text: 'ITISHALFPASTTEN', dots: 4 });
  assert.deepEqual(await lit('lang=ko&h24=0', '2026-03-14T15:45:00Z'), {
    text: '지금은오후세시사십오분',
    dots: 0,
  });
});

test('every face renders without errors or overflow, full size and mini size', async () => {
  const sizes = [
    [{ width: 1600, height: 900 }, 'role=clock&embed=1'],
    [{ width: 340, height: 130 }, 'role=mini&transparent=1'],
    [{ width: 600, height: 800 }, 'role=clock&embed=1'],
  ];
  for (const [viewport, base] of sizes) {
    const page = await openFace(browser, server.base, 'face=flip', { viewport });
    for (const face of FACES) {
      for (const extra of ['h24=1&sec=1&date=1', 'h24=0&sec=0&date=1']) {
        await page.goto(`${server.base}/face.html?${base}&face=${face}&${extra}`);
        await page.clock.runFor(1100);
        const bad = await page.evaluate(() => {
          const vw = innerWidth,
            vh = innerHeight,
            out = [];
          const f = document.querySelector('#stage .th.on');
          if (document.scrollingElement.scrollHeight > vh || document.scrollingElement.scrollWidth > vw)
            out.push('page scrolls');
          for (const e of f.querySelectorAll('*')) {
            if (e.closest('.blob, .orb, .hills, .stars, .an, .rg svg')) continue;
            const r = e.getBoundingClientRect();
            if (!r.width || !r.height) continue;
            if (r.left < -1 || r.top < -1 || r.right > vw + 1 || r.bottom > vh + 1) {
              out.push(
                `${e.tagName}.${e.getAttribute('class')} ${Math.round(r.left)},${Math.round(r.top)},${Math.round(r.right)},${Math.round(r.bottom)}`,
              );
            }
          }
          const face = f.querySelector('.an, .rg svg');
          if (face) {
            const r = face.getBoundingClientRect();
            if (r.left < -1 || r.top < -1 || r.right > vw + 1 || r.bottom > vh + 1) out.push('dial');
          }
          return out.slice(0, 4);
        });
        assert.deepEqual(bad, [], `${face} ${extra} at ${viewport.width}x${viewport.height}`);
      }
    }
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
});

test('a design code shows the design once it decodes; one that fails keeps flip', async () => {
  const withStub = async (query) => {
    const page = await openFace(browser, server.base, 'face=flip');
    await page.route('**/design.js', (route) =>
      route.fulfill({ contentType: 'text/javascript', body: STUB_DESIGN }),
    );
    await page.goto(`${server.base}/face.html?${query}`);
    await page.clock.runFor(100);
    return page;
  };
  let page = await withStub('role=clock&lang=ko&h24=0&d=jgood&tz=Asia%2FSeoul&embed=1');
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelector('.th.on').dataset.t,
      VM.get().t,
      VM.get().name,
      window.__mounts,
      document.querySelectorAll('.dhost .dz').length,
    ]),
    [
      'design',
      'd:__ov',
      '나만의 시계',
      [{ tz: 'Asia/Seoul', locale: 'ko-KR', h24: false, transparent: false }],
      1,
    ],
  );
  // Options reach the shown view without mounting it again.
  await page.evaluate(() => VM.set({ h24: true, sec: null }));
  assert.deepEqual(
    await page.evaluate(() => [window.__mounts.length, window.__sets.at(-1).h24, VM.get().sec]),
    [1, true, true],
  );
  await page.evaluate(() => VM.face('minimal'));
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelector('.th.on').dataset.t,
      document.querySelectorAll('.dhost .dz').length,
    ]),
    ['minimal', 0],
  );
  await page.context().close();

  page = await withStub('role=mini&d=jbad&transparent=1');
  assert.equal(await page.evaluate(() => document.querySelector('.th.on').dataset.t), 'flip');
  await page.context().close();

  page = await withStub('role=mini&d=jgood&face=sky&transparent=1');
  assert.deepEqual(await page.evaluate(() => window.__mounts[0].transparent), true);
  await page.context().close();
});

// The contract of a built-in face (faces/kit.js): mounted on a fresh copy of its markup it shows a time,
// and destroy takes away the parts it added and stops the watchers it started (of the screen's scale,
// of its box's size, of arriving fonts).
test('every built-in face mounts on its markup, shows a time, and destroy takes its parts away', async () => {
  const page = await openFace(browser, server.base, 'face=minimal&embed=1');
  const got = await page.evaluate(async (keys) => {
    // Every watcher started from here on, while it runs.
    const live = new Set();
    const scale = window.VMScale;
    window.VMScale = {
      watch(changed) {
        const token = {};
        live.add(token);
        const stop = scale.watch(changed);
        return () => {
          live.delete(token);
          stop();
        };
      },
    };
    window.ResizeObserver = class extends window.ResizeObserver {
      observe(e) {
        live.add(this);
        super.observe(e);
      }
      disconnect() {
        live.delete(this);
        super.disconnect();
      }
    };
    const fonts = document.fonts,
      listen = fonts.addEventListener.bind(fonts),
      unlisten = fonts.removeEventListener.bind(fonts);
    fonts.addEventListener = (type, fn) => {
      live.add(fn);
      listen(type, fn);
    };
    fonts.removeEventListener = (type, fn) => {
      live.delete(fn);
      unlisten(type, fn);
    };

    const html = await (await fetch('/face.html')).text();
    const markup = new DOMParser().parseFromString(html, 'text/html');
    const stage = document.getElementById('stage');
    const facePage = {
      settings: { face: 'minimal', h24: false, sec: true, date: true, lang: 'en' },
      fmt: (o) => new Intl.DateTimeFormat('en-US', o),
      dayPeriod: (d, h) => (h < 12 ? 'AM' : 'PM'),
      loc: () => 'en-US',
      reduced: () => false,
      stage,
    };
    const parts = (box) => [...box.querySelectorAll('*')].map((e) => e.tagName.toLowerCase()).join(' ');
    const out = {};
    for (const key of keys) {
      const box = document.importNode(markup.querySelector(`.th[data-t=${key}]`), true);
      box.classList.add('on');
      stage.appendChild(box);
      const before = parts(box),
        text = box.textContent;
      const face = window.VMFaceKit.kinds[key].mount(box, facePage);
      face.set({ h: 15, m: 42, s: 27, ms: 0, d: new Date(2026, 2, 14, 15, 42, 27), fresh: true });
      const shown = box.textContent !== text || parts(box) !== before;
      face.destroy();
      out[key] = { shown, restored: parts(box) === before, watching: live.size };
      live.clear();
      box.remove();
    }
    return out;
  }, FACES);
  for (const key of FACES) {
    assert.ok(got[key].shown, `${key} shows the time`);
    assert.ok(got[key].restored, `${key}: destroy takes away what mount added`);
    assert.equal(got[key].watching, 0, `${key}: destroy stops the watchers mount started`);
  }
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

test('VM: set, face, step and the vm:ui event', async () => {
  const page = await openFace(browser, server.base, 'face=flip&embed=1');
  const got = await page.evaluate(() => {
    let n = 0;
    addEventListener('vm:ui', () => n++);
    VM.set({ sec: false, date: 0 });
    const a = [VM.get().sec, VM.get().date, document.documentElement.classList.contains('nosec')];
    VM.face('nope');
    VM.face('analog');
    const b = VM.get().t;
    VM.step(1);
    const c = VM.get().t;
    VM.step(-2);
    const d = VM.get().t;
    return { a, b, c, d, n, mode: VM.mode, h24: VM.h24(), loc: VM.loc() };
  });
  assert.deepEqual(got.a, [false, false, true]);
  assert.equal(got.b, 'analog');
  assert.equal(got.n, 4); // set, face, step, step; the ignored key sends nothing
  assert.equal(got.mode, 'overlay');
  assert.equal(got.loc, 'en-US');
  assert.ok(got.c !== 'analog' && got.d !== got.c);
  await page.context().close();
});

test('with the real design engine and catalogue: a design address, catalogue keys and the face order', async () => {
  const page = await openFace(browser, server.base, 'role=clock&face=minimal&embed=1');
  const code = await page.evaluate(() => VMD.encode(VMC.get('p:paper').make()));
  assert.match(code, /^[jz][A-Za-z0-9_-]+$/);
  await page.goto(
    `${server.base}/face.html?role=clock&lang=en&h24=1&sec=1&date=1&d=${encodeURIComponent(code)}&embed=1`,
  );
  await page.clock.runFor(1500);
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelector('.th.on').dataset.t,
      VM.get().t,
      VM.get().name,
      document.querySelectorAll('.dhost .dz').length,
      document.querySelector('.dhost').textContent.includes(':'),
    ]),
    ['design', 'd:__ov', 'Custom', 1, true],
  );

  await page.goto(`${server.base}/face.html?role=clock&d=zz&face=nixie&embed=1`);
  await page.clock.runFor(500);
  assert.equal(await page.evaluate(() => document.querySelector('.th.on').dataset.t), 'nixie');

  const order = await page.evaluate(() => {
    VM.face('minimal');
    VM.step(1);
    const a = VM.get().t;
    VM.step(2);
    const b = VM.get().t;
    VM.face('minimal');
    VM.step(-1);
    const c = VM.get().t;
    VM.face('p:paper');
    const d = [VM.get().t, VM.get().name, document.querySelectorAll('.dhost .dz').length];
    return { a, b, c, d, last: VMC.LIST.at(-1).key };
  });
  assert.equal(order.a, 'swiss');
  assert.equal(order.b, 'p:paper'); // after the built-in faces of a category come its catalogue designs
  assert.equal(order.c, order.last);
  assert.deepEqual(order.d, ['p:paper', 'Paper', 1]);
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// The picture of the analog face: a screenshot, read back pixel by pixel along each hand's angle.
test('the analog face and a dial design draw their hour, minute and second hands where the time puts them', async () => {
  const white = (p) => p[0] > 200 && p[1] > 200 && p[2] > 200;
  const yellow = (p) => p[0] > 200 && p[1] > 150 && p[2] < 90;
  const black = (p) => p[0] < 60 && p[1] < 60 && p[2] < 60;
  const red = (p) => p[0] > 180 && p[1] < 80 && p[2] < 80;
  const cases = [
    {
      name: 'analog face',
      query: 'face=analog&embed=1',
      dial: '.an .dial',
      hand: white,
      second: yellow,
      shadow: true,
      moved: true,
    },
    {
      name: 'station design',
      query: 'embed=1',
      design: 'p:station',
      dial: '.t-analog svg',
      hand: black,
      second: red,
    },
    // The faces' seconds switch leaves a design's dial alone: its element has a switch of its own.
    {
      name: 'station design with the seconds switch off',
      query: 'embed=1&sec=0',
      design: 'p:station',
      dial: '.t-analog svg',
      hand: black,
      second: red,
    },
  ];
  for (const c of cases) {
    // About 02:40:50: hour hand near 80 degrees, minute hand near 245, second hand near 300; nothing at 150.
    const page = await openFace(browser, server.base, c.query, { time: '2026-03-14T02:40:50Z' });
    if (c.design) {
      await page.evaluate((id) => window.VM.face(id), c.design);
      await page.clock.runFor(50);
    }
    const at = await dialAt(page, c.dial);
    // The share of points from radius r0 to r1 (dial units) along an angle that pass a colour test.
    const along = async (deg, r0, r1, ok) => {
      const a = (deg * Math.PI) / 180,
        pts = [];
      for (let u = r0; u <= r1; u += 1)
        pts.push([at.ox + Math.sin(a) * u * at.k, at.oy - Math.cos(a) * u * at.k]);
      return (await shotColours(page, pts)).filter(ok).length / pts.length;
    };
    const min = at.min + at.sec / 60;
    const seen = {
      hour: await along(((at.h % 12) + min / 60) * 30, 16, 40, c.hand),
      minute: await along(min * 6, 20, 68, c.hand),
      second: await along(at.sec * 6, 20, 78, c.second),
      nothing: await along(150, 16, 68, (p) => c.hand(p) || c.second(p)),
    };
    assert.ok(seen.hour > 0.9, `${c.name}, hour hand: ${JSON.stringify(seen)}`);
    assert.ok(seen.minute > 0.9, `${c.name}, minute hand: ${JSON.stringify(seen)}`);
    assert.ok(seen.second > 0.9, `${c.name}, second hand: ${JSON.stringify(seen)}`);
    assert.equal(seen.nothing, 0, `${c.name}, no hand at 150 degrees: ${JSON.stringify(seen)}`);
    if (c.shadow) {
      // The hands' shadow falls 2.2 units down the screen: just below the hour hand (near 80 degrees,
      // about level) the dial is darker than as far above it.
      const a = (((at.h % 12) + min / 60) * 30 * Math.PI) / 180;
      const [below, above] = (
        await shotColours(
          page,
          [4.4, -4.4].map((dy) => [at.ox + Math.sin(a) * 30 * at.k, at.oy + (-Math.cos(a) * 30 + dy) * at.k]),
        )
      ).map((p) => p[0] + p[1] + p[2]);
      assert.ok(
        below < 0.75 * above,
        `${c.name}: the hour hand's shadow below it (${below} against ${above})`,
      );
    }
    if (c.moved) {
      // Seven minutes and twenty seconds on (02:48:10), the minute hand has left 245 degrees for 289
      // and nothing of it stays behind; the hour hand has moved on with it.
      await page.clock.fastForward(440000);
      await page.clock.runFor(50);
      const later = await dialAt(page, c.dial);
      const m2 = later.min + later.sec / 60;
      const moved = {
        minute: await along(m2 * 6, 20, 68, c.hand),
        hour: await along(((later.h % 12) + m2 / 60) * 30, 16, 40, c.hand),
        before: await along(min * 6, 20, 68, c.hand),
      };
      assert.ok(moved.minute > 0.9 && moved.hour > 0.9, `${c.name}, moved on: ${JSON.stringify(moved)}`);
      assert.equal(moved.before, 0, `${c.name}, moved on: ${JSON.stringify(moved)}`);
    }
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
});

// The picture of the rings face: each ring is lit up to the moment, its moving tip included, and dim
// beyond. Points are read on each ring's centre line; the round ends reach 5.5 units past an arc's end.
test('the rings face lights each ring, its moving tip included, up to where the time puts it', async () => {
  const page = await openFace(browser, server.base, 'face=rings&embed=1&h24=1', {
    time: '2026-03-14T15:42:27.500Z',
  });
  const at = await dialAt(page, '.rg');
  const m = at.min + at.sec / 60;
  const rings = [
    ['hour', 88, (at.h + m / 60) / 24, [255, 84, 112]],
    ['minute', 72, m / 60, [255, 210, 63]],
    ['second', 56, at.sec / 60, [61, 220, 151]],
  ];
  for (const [name, r, f, rgb] of rings) {
    const cap = Math.asin(5.5 / (2 * r)) / Math.PI; // the round end's reach, as a fraction of the turn
    // Past the last whole second's round end only the tip reaches: for the seconds ring it alone is lit there.
    const tip = name === 'second' ? Math.floor(at.sec) / 60 + cap + 0.003 : f;
    const pts = [f - 0.05, tip, f + cap / 2, f + 2 * cap].map((x) => [
      at.ox + Math.sin(x * 2 * Math.PI) * r * at.k,
      at.oy - Math.cos(x * 2 * Math.PI) * r * at.k,
    ]);
    const lit = (await shotColours(page, pts)).map((p) => rgb.every((c, j) => Math.abs(p[j] - c) < 40));
    assert.deepEqual(lit, [true, true, true, false], `${name} ring: before, in the tip, at its end, past it`);
  }
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// The picture of the swiss seconds bar: a #d8d8d4 track min(22cqw, 260px) wide and max(5px, .9cqh) high on the
// #f2f2ef face, filled #e10600 from the left over second/59 of its width. Read along the track's middle line.
test('the swiss face draws its seconds bar (the track, a red fill of second/59 of it), none with seconds off', async () => {
  const RED = [225, 6, 0],
    TRACK = [216, 216, 212],
    FACE = [242, 242, 239];
  const near = (p, rgb) => rgb.every((c, j) => Math.abs(p[j] - c) < 12);
  const name = (p) => (near(p, RED) ? 'red' : near(p, TRACK) ? 'track' : near(p, FACE) ? 'face' : String(p));
  const cases = [
    [{ width: 1600, height: 900 }, 0, 260, 8.1],
    [{ width: 1600, height: 900 }, 30, 260, 8.1],
    [{ width: 1000, height: 500 }, 59, 220, 5],
    [{ width: 600, height: 800 }, 45, 360, 7.2],
  ];
  for (const [viewport, s, width, height] of cases) {
    const time = `2026-03-14T10:00:${String(s).padStart(2, '0')}.100Z`;
    const page = await openFace(browser, server.base, 'face=swiss&embed=1', {
      viewport,
      time,
      reducedMotion: 'reduce',
    });
    const r = await page.evaluate(() => document.querySelector('.sw .bar').getBoundingClientRect().toJSON());
    const at = `${viewport.width}x${viewport.height} at second ${s}`;
    assert.ok(
      Math.abs(r.width - width) < 0.6 && Math.abs(r.height - height) < 0.6,
      `${at}: track ${r.width}x${r.height}`,
    );
    const y = r.top + r.height / 2,
      end = r.left + (width * s) / 59;
    const xs = [r.left + 1, end - 2, end + 2, r.right - 1].filter((x) => x >= r.left + 1 && x <= r.right - 1);
    const want = xs.map((x) => (x < end ? 'red' : 'track'));
    const got = (
      await shotColours(page, [...xs.map((x) => [x, y]), [r.left + 1, r.top - 2], [r.left + 1, r.bottom + 2]])
    ).map(name);
    assert.deepEqual(got, [...want, 'face', 'face'], `${at}: along the track, then above and below it`);
    assert.deepEqual(page.realErrors(), []);
    await page.context().close();
  }
  const page = await openFace(browser, server.base, 'face=swiss&embed=1&sec=0');
  assert.equal(
    await page.evaluate(() => document.querySelector('.sw .bar').getBoundingClientRect().width),
    0,
    'no bar with seconds off',
  );
  // The page's control bar, zone label and website footer stay hidden, even when nothing else hides them.
  assert.deepEqual(
    await page.evaluate(() => {
      document.body.append(document.createElement('footer'));
      return ['nav.bar', '#zone', 'footer'].map((q) => {
        const e = document.querySelector(q);
        e.hidden = false;
        return getComputedStyle(e).display;
      });
    }),
    ['none', 'none', 'none'],
  );
  await page.context().close();
});
