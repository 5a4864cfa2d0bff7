// The desktop overlay on the clock page, driven through a fake bridge.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, emit, calls } from './harness.mjs';
import { openFace, until, shotRegion, cubicBezier } from './face-util.mjs';

const T0 = Date.parse('2026-03-14T15:42:27Z');
const WIDGETS = {
  battery: true,
  corner: 'br',
  cpu: true,
  media: true,
  mem: true,
  net: true,
  scope: 'clock',
  sys: true,
  temp: true,
};
const hello = (over = {}) => ({
  dim: false,
  lang: 'en',
  off: false,
  opacity: 1.0,
  role: 'clock',
  showWidgets: true,
  timer: null,
  widgets: WIDGETS,
  ...over,
});
const SYS = {
  t: 'sys',
  bat: 87.0,
  charging: false,
  cpu: 12.4,
  mem: 8 * 1024 ** 3,
  memTotal: 16 * 1024 ** 3,
  rx: 1536,
  tx: 512,
  temp: null,
};

let server, browser;
before(async () => {
  server = await serve({
    extra: {
      '/framed.html': {
        type: 'text/html',
        body: '<iframe src="/face.html?role=clock&embed=1" width="400" height="300"></iframe>',
      },
    },
  });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const open = (role, answer, query = '', opts = {}) =>
  openFace(
    browser,
    server.base,
    `role=${role}&face=minimal&${role === 'mini' ? 'transparent' : 'embed'}=1${query}`,
    {
      vm: { label: role === 'mini' ? 'mini' : `${role}-m0`, answers: { face_hello: answer, act: null } },
      ...opts,
    },
  );

const pill = (page) =>
  page.evaluate(() => {
    const p = document.getElementById('dk-timer');
    return {
      cls: p.className,
      time: p.querySelector('span').textContent,
      label: p.querySelector('small').textContent,
      shown: getComputedStyle(p).display !== 'none',
    };
  });
const box = (page) =>
  page.evaluate(() => {
    const b = document.getElementById('dk-w');
    return {
      cls: b.className,
      shown: getComputedStyle(b).display !== 'none',
      rows: [...b.children].map((r) => r.className),
      text: b.textContent,
      html: b.innerHTML,
    };
  });

test('the timer pill: running, paused, pomodoro phases, Korean, and never in the mini', async () => {
  const running = {
    kind: 'pomo',
    phase: 'work',
    round: 3,
    end: T0 + 65000,
    left: 0,
    total: 1500000,
    paused: false,
  };
  let page = await open('clock', hello({ timer: running }));
  assert.deepEqual(await pill(page), { cls: 'on', time: '01:05', label: 'Focus 3', shown: true });
  assert.deepEqual(await calls(page), [{ cmd: 'face_hello', args: {} }]);
  await page.clock.runFor(64500);
  assert.equal((await pill(page)).time, '00:01');
  await page.clock.runFor(5000); // past the end: stays at zero until the native side moves on
  assert.equal((await pill(page)).time, '00:00');
  await emit(page, 'desk', {
    t: 'state',
    timer: { kind: 'pomo', phase: 'long', round: 4, end: T0, left: 3909000, total: 0, paused: true },
  });
  assert.deepEqual(await pill(page), { cls: 'on brk paused', time: '1:05:09', label: 'Break', shown: true });
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.getElementById('dk-timer')).opacity),
    '0.6',
  );
  await emit(page, 'desk', { t: 'state', timer: null });
  assert.equal((await pill(page)).shown, false);
  // A "face" payload carries no timer and leaves it alone.
  await emit(page, 'desk', {
    t: 'state',
    timer: { kind: 'timer', phase: 'work', round: 0, end: T0 + 600000, left: 0, total: 0, paused: false },
  });
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: WIDGETS,
  });
  assert.equal((await pill(page)).label, 'Timer');
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();

  page = await open('clock', hello({ lang: 'ko', timer: running }));
  assert.equal((await pill(page)).label, '집중 3');
  await emit(page, 'desk', { t: 'state', timer: { ...running, phase: 'break' } });
  assert.deepEqual([(await pill(page)).label, (await pill(page)).cls], ['휴식', 'on brk']);
  await page.context().close();

  page = await open('mini', hello({ role: 'mini', timer: running, showWidgets: false }));
  assert.equal((await pill(page)).shown, false);
  await page.context().close();
});

test('the widgets box: rows, figures, hostile track titles as text, odd corners', async () => {
  const page = await open('clock', hello({ widgets: { ...WIDGETS, corner: 'x" onmouseover="alert(1)' } }));
  assert.equal((await box(page)).shown, false, 'nothing to show before the first samples');
  await emit(page, 'desk', SYS);
  let b = await box(page);
  assert.deepEqual([b.cls, b.rows], ['on bl', ['dk-sys']]);
  assert.equal(b.text, 'CPU12%RAM8.0GB / 16.0GBNET↓1.5KB/s ↑512B/sBAT87%');
  const hostile = {
    app: 'spotify',
    artist: '<b>Band</b> & Co',
    playing: true,
    title: '<img src=x onerror="window.__pwned=1">Song',
  };
  await emit(page, 'desk', { t: 'media', now: hostile });
  await emit(page, 'desk', { ...SYS, charging: true, cpu: null, temp: 61.0, bat: null });
  await page.clock.runFor(100);
  b = await box(page);
  assert.deepEqual(b.rows, ['dk-np', 'dk-sys']);
  assert.ok(b.text.startsWith('<img src=x onerror="window.__pwned=1">Song <b>Band</b> & Co'), b.text);
  assert.ok(b.text.endsWith('CPU0%RAM8.0GB / 16.0GBNET↓1.5KB/s ↑512B/sTEMP61°C'), b.text);
  assert.equal(
    await page
      .evaluate(() => [document.querySelectorAll('#dk-w .dk-np img, #dk-w .dk-np b').length, window.__pwned])
      .then(String),
    '0,',
  );
  assert.equal(await page.evaluate(() => document.querySelector('#dk-w').getAttribute('onmouseover')), null);

  // The widget switches decide the rows; the media row needs something playing.
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: { ...WIDGETS, sys: false, corner: 'tr' },
  });
  assert.deepEqual([(await box(page)).cls, (await box(page)).rows], ['on tr', ['dk-np']]);
  await emit(page, 'desk', { t: 'media', now: null });
  assert.equal((await box(page)).shown, false);
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: { ...WIDGETS, cpu: false, mem: false, net: false, temp: false, corner: 'tl' },
  });
  assert.equal((await box(page)).shown, false, 'no battery figure, nothing playing: no box');
  await emit(page, 'desk', { ...SYS, charging: true });
  assert.deepEqual([(await box(page)).cls, (await box(page)).text], ['on tl', '⚡87%']);
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 1,
    role: 'clock',
    showWidgets: false,
    widgets: WIDGETS,
  });
  assert.equal((await box(page)).shown, false);
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// Records every change under the widgets box, for counting what a sample touches.
const WATCH_BOX = () => {
  window.__changes = [];
  new MutationObserver((list) => {
    for (const m of list)
      window.__changes.push(m.type + ':' + (m.type === 'characterData' ? m.target.data : m.target.nodeName));
  }).observe(document.getElementById('dk-w'), {
    subtree: true,
    childList: true,
    characterData: true,
    attributes: true,
  });
};

test('a repeated sample touches no node of the widgets box; a new figure rewrites only its own text', async () => {
  const page = await open('clock', hello());
  await emit(page, 'desk', SYS);
  await emit(page, 'desk', {
    t: 'media',
    now: { app: 'spotify', artist: 'Band', playing: true, title: 'Song' },
  });
  const before = (await box(page)).html;
  await page.evaluate(WATCH_BOX);
  const changes = async () =>
    page.evaluate(() => {
      const c = window.__changes;
      window.__changes = [];
      return c;
    });
  await emit(page, 'desk', { ...SYS });
  await emit(page, 'desk', {
    t: 'media',
    now: { app: 'spotify', artist: 'Band', playing: true, title: 'Song' },
  });
  await emit(page, 'face', hello());
  await emit(page, 'desk', { ...SYS, cpu: 12.3, rx: 1537 }); // the same figures once rounded
  assert.deepEqual(await changes(), []);
  assert.equal((await box(page)).html, before);

  await emit(page, 'desk', { ...SYS, cpu: 57 });
  assert.deepEqual(await changes(), ['characterData:57%']);
  await emit(page, 'desk', {
    t: 'media',
    now: { app: 'spotify', artist: 'Band', playing: true, title: 'Next song' },
  });
  assert.deepEqual(await changes(), ['characterData:Next song']);
  // A new row or a figure more is drawn in full.
  await emit(page, 'desk', { ...SYS, cpu: 57, temp: 48.0 });
  assert.ok((await changes()).length > 1);
  assert.match((await box(page)).text, /^Next song Band.*CPU57%.*TEMP48°C$/);
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

const easeInOut = cubicBezier(0.42, 0, 0.58, 1);

// The playing bars, read from screenshots with their animations held at chosen moments: each bar's
// height follows an eased wave from 30 % of the box to all of it and back once a second, the second
// and third bar 0.35 s and 0.7 s ahead, and each is 3 px wide with its four corners rounded 1 px.
test('the playing bars rise and fall in eased waves, a third of a second apart, with rounded corners', async () => {
  const dpr = 4;
  const page = await open('clock', hello(), '', { deviceScaleFactor: dpr });
  await emit(page, 'desk', { t: 'media', now: { app: 'spotify', artist: '', playing: true, title: 'Song' } });
  const at = await page.evaluate(() => {
    const r = (e) => e.getBoundingClientRect();
    const box = r(document.querySelector('.dk-bars'));
    return {
      box: { x: box.left, y: box.top, w: box.width, h: box.height },
      bars: [...document.querySelectorAll('.dk-bars i')].map((e) => r(e).left - box.left),
    };
  });
  const H = at.box.h;
  const wave = (ms) => {
    const p = (((ms % 1000) + 1000) % 1000) / 500;
    return 0.3 + 0.7 * (p <= 1 ? easeInOut(p) : 1 - easeInOut(p - 1));
  };
  const ahead = [0, 350, 700];
  // The clip reaches 2 px beyond the bars on every side, over the box's plain background.
  const clip = { x: at.box.x - 2, y: at.box.y - 2, width: at.box.w + 4, height: H + 4 };
  // Each bar's height and painted area, from its coverage of the pixels (the red channel).
  const seen = [];
  const times = [0, 150, 250, 400, 500, 610, 800, 900]; // each bar is full at one of them
  for (const t of times) {
    await page.evaluate((t) => {
      for (const a of document.getAnimations().filter((a) => a.animationName === 'dkbar')) {
        a.pause();
        a.currentTime = t;
      }
    }, t);
    const shot = await shotRegion(page, clip);
    const red = (x, y) => shot.data[(y * shot.width + x) * 4];
    const bg = red(1, 1);
    const cover = (x, y) => (red(x, y) - bg) / (255 - bg);
    at.bars.forEach((left, i) => {
      // The bar's columns with half a pixel to spare on each side (the bars are over 2 px apart).
      const x0 = Math.floor((left + 1.5) * dpr),
        x1 = Math.ceil((left + 5.5) * dpr);
      const mid = Math.floor((left + 3.5) * dpr);
      const rows = [...Array(shot.height).keys()];
      const painted = rows.filter((y) => cover(mid, y) > 0.5);
      const middle = painted[painted.length >> 1];
      const cols = [...Array(x1 - x0).keys()].map((k) => x0 + k).filter((x) => cover(x, middle) > 0.5);
      // How much of the bar's top and bottom pixel rows of a CSS pixel its outer columns cover, against its
      // middle column: all of it with square corners, about half with corners rounded 1 px.
      const ends = [painted.slice(0, dpr), painted.slice(-dpr)].map((ys) => {
        const sum = (x) => ys.reduce((s, y) => s + cover(x, y), 0);
        return (sum(cols[0]) + sum(cols[cols.length - 1])) / 2 / sum(mid);
      });
      seen.push({
        t,
        i,
        h: rows.reduce((s, y) => s + cover(mid, y), 0) / dpr,
        width: cols.length / dpr,
        ends,
      });
    });
  }
  // The engine places the bar and its motion on whole device pixels: the full height is read from
  // the picture, and the wave is the part of the box (0.7 of it) the bar slides down from there.
  for (const { t, i, h, width, ends } of seen) {
    const full = seen.find((s) => s.i === i && wave(s.t + ahead[i]) === 1).h;
    const want = full - H * (1 - wave(t + ahead[i]));
    assert.ok(
      Math.abs(h - want) < 0.2,
      `bar ${i} at ${t} ms: ${h.toFixed(2)} px high, not ${want.toFixed(2)}`,
    );
    assert.equal(width, 3, `bar ${i} at ${t} ms`);
    assert.ok(
      ends.every((e) => e > 0.3 && e < 0.65),
      `bar ${i} at ${t} ms: corners at top and foot cover ${ends.map((e) => e.toFixed(2))}`,
    );
  }
  // The motion moves the bars and lays nothing out.
  const props = await page.evaluate(() =>
    document
      .getAnimations()
      .filter((a) => a.animationName === 'dkbar')
      .flatMap((a) => a.effect.getKeyframes().flatMap((k) => Object.keys(k)))
      .filter((k) => !['offset', 'computedOffset', 'easing', 'composite'].includes(k)),
  );
  assert.deepEqual([...new Set(props)], ['transform']);
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// The cover fades in real time (the stylesheet's transition), and the clock under the full cover is
// hidden once it has faded: what they show after their transitions have ended is what holds.
const coverSettled = (page) =>
  until(
    () =>
      page.evaluate(() =>
        ['dk-off', 'stage'].every((id) => document.getElementById(id).getAnimations().length === 0),
      ),
    'the cover to settle',
  );

test('covers, flash and the mini: opacity, widgets scope, no flash, drag and double-click', async () => {
  let page = await open('clock', hello({ dim: true }));
  const cover = () =>
    page.evaluate(() => [
      document.documentElement.classList.contains('dk-dim'),
      document.documentElement.classList.contains('dk-off'),
      getComputedStyle(document.getElementById('dk-off')).opacity,
    ]);
  await coverSettled(page);
  assert.deepEqual(await cover(), [true, false, '0.8']);
  await emit(page, 'face', {
    dim: true,
    off: true,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: WIDGETS,
  });
  await coverSettled(page);
  assert.deepEqual(await cover(), [true, true, '1']);
  await emit(page, 'desk', { t: 'ring', kind: 'alarm', label: 'Wake' });
  assert.deepEqual(
    await page.evaluate(() => {
      const f = document.getElementById('dk-flash');
      const a = f.getAnimations()[0];
      return [f.classList.contains('on'), a && a.animationName, a && a.effect.getTiming().iterations];
    }),
    [true, 'dkflash', 3],
  );
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).opacity), '1');
  await page.context().close();

  page = await open('mini', hello({ role: 'mini', opacity: 0.35, showWidgets: false }));
  await emit(page, 'desk', SYS);
  assert.equal((await box(page)).shown, false, 'the mini shows widgets only with scope "all"');
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).opacity), '0.35');
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 0.5,
    role: 'mini',
    showWidgets: true,
    widgets: WIDGETS,
  });
  assert.deepEqual([(await box(page)).shown, (await box(page)).cls], [true, 'on br']);
  await emit(page, 'desk', { t: 'ring', kind: 'timer', label: 'Time is up' });
  assert.equal(
    await page.evaluate(() => document.getElementById('dk-flash').classList.contains('on')),
    false,
  );
  await page.mouse.click(100, 60);
  assert.equal(await page.evaluate(() => window.__vmDrags), 1);
  await page.mouse.dblclick(120, 60);
  assert.equal(
    await page.evaluate(() => window.__vmDrags),
    2,
    'the double click drags on its first press only',
  );
  assert.deepEqual(
    (await calls(page)).filter((c) => c.cmd === 'act'),
    [{ cmd: 'act', args: { name: 'open' } }],
  );
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor),
    'rgba(0, 0, 0, 0)',
  );
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

test('the screen saver ends on each key or button press; the cursor hides at rest', async () => {
  const page = await open('saver', hello({ role: 'saver' }));
  const acts = async () => (await calls(page)).filter((c) => c.cmd === 'act');
  await page.keyboard.press('a');
  await page.keyboard.press('Space');
  await page.keyboard.down('b');
  await page.keyboard.down('b'); // held: the repeat is the same press
  await page.keyboard.up('b');
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  assert.deepEqual(await acts(), Array(4).fill({ cmd: 'act', args: { name: 'saver_off' } }));
  assert.equal(await page.evaluate(() => window.__vmDrags), 0);
  const idle = () => page.evaluate(() => document.documentElement.classList.contains('dk-idle'));
  await page.clock.runFor(5000);
  assert.equal(await idle(), false, 'visible until the mouse first moves');
  await page.mouse.move(10, 10);
  await page.mouse.move(20, 20);
  await page.clock.runFor(2900);
  assert.equal(await idle(), false);
  await page.clock.runFor(200);
  assert.equal(await idle(), true);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).cursor), 'none');
  await page.mouse.move(30, 30);
  assert.equal(await idle(), false);
  const prevented = await page.evaluate(
    () => !document.body.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
  );
  assert.equal(prevented, true);
  await page.context().close();
});

test('requests to the website service fail at once; a framed preview runs no overlay', async () => {
  let page = await open('clock', hello());
  const got = await page.evaluate(async (base) => {
    const rel = await fetch('/api/me/designs').then(
      () => 'resolved',
      (e) => e.message,
    );
    const req = await fetch(new Request(base + '/api/me/designs')).then(
      (r) => r.status,
      (e) => 'rejected ' + e.message,
    );
    const obj = await fetch({ url: '/api/x' }).then(
      () => 'resolved',
      (e) => e.message,
    );
    return { rel, req, obj };
  }, server.base);
  assert.deepEqual(got, { rel: 'offline', req: 404, obj: 'offline' });
  await page.context().close();

  page = await open('clock', hello());
  await page.goto(`${server.base}/framed.html`);
  const frame = page.frames().find((f) => f.url().includes('face.html'));
  await frame.waitForFunction(() => window.VM);
  // The bridge answers the top frame only: a framed page has none.
  assert.deepEqual(
    await frame.evaluate(() => [!!window.__VM__, !!document.getElementById('dk'), !!window.VM]),
    [false, false, true],
  );
  assert.deepEqual(await calls(page), []);
  await page.context().close();

  // Without the bridge (an ordinary browser) the overlay stays out of the way too.
  page = await openFace(browser, server.base, 'role=clock&face=minimal&embed=1');
  assert.deepEqual(
    await page.evaluate(() => [!!document.getElementById('dk'), document.documentElement.className]),
    [false, 'desk desk-clock ov emb'],
  );
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

test('under the full night cover the clock draws nothing; uncovered it shows the time at once', async () => {
  const page = await open('clock', hello());
  const sec = () => page.evaluate(() => document.querySelector('.th.on .S').textContent);
  assert.equal(await sec(), '27');
  await emit(page, 'face', hello({ off: true }));
  await coverSettled(page);
  await page.clock.runFor(1000);
  const covered = await sec();
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.getElementById('stage')).visibility),
    'hidden',
  );
  await page.clock.runFor(5000);
  assert.equal(await sec(), covered, 'the seconds went on changing under the cover');
  await emit(page, 'face', hello({ off: false }));
  assert.equal(await sec(), '33');
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});

// Counts the page's live 250 ms intervals: the pill's redraw.
const COUNT_EVERY = () => {
  const set = window.setInterval,
    clear = window.clearInterval,
    live = new Set();
  window.setInterval = (f, ms, ...a) => {
    const id = set(f, ms, ...a);
    if (ms === 250) live.add(id);
    return id;
  };
  window.clearInterval = (id) => {
    live.delete(id);
    return clear(id);
  };
  window.__every = () => live.size;
};

test('the pill redraws only while a running timer shows; under the full cover pill and widgets draw nothing', async () => {
  const running = {
    kind: 'timer',
    phase: 'work',
    round: 0,
    end: T0 + 600000,
    left: 0,
    total: 600000,
    paused: false,
  };
  const every = () => page.evaluate(() => window.__every());
  let page = await open('clock', hello(), '', { init: COUNT_EVERY });
  assert.equal(await every(), 0, 'no timer: nothing to redraw');
  await emit(page, 'desk', { t: 'state', timer: running });
  assert.equal(await every(), 1);
  await page.clock.runFor(2000);
  assert.equal((await pill(page)).time, '09:58');
  await emit(page, 'desk', { t: 'state', timer: { ...running, left: 598000, paused: true } });
  assert.deepEqual([await every(), (await pill(page)).cls], [0, 'on paused']);
  await emit(page, 'desk', { t: 'state', timer: running });
  await emit(page, 'desk', SYS);
  assert.equal((await box(page)).shown, true);

  await emit(page, 'face', {
    dim: false,
    off: true,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: WIDGETS,
  });
  // The cover fades over 1.2 s of real time, then the clock hides and the overlay is put away.
  const put = async () => [await every(), (await pill(page)).shown, (await box(page)).shown].join();
  for (let i = 0; i < 100 && (await put()) !== '0,false,false'; i++) await page.waitForTimeout(100);
  assert.deepEqual([await every(), (await pill(page)).shown, (await box(page)).shown], [0, false, false]);
  await emit(page, 'desk', { ...SYS, cpu: 50 });
  await page.clock.runFor(3000);
  assert.deepEqual([await every(), (await pill(page)).shown, (await box(page)).shown], [0, false, false]);
  await emit(page, 'face', {
    dim: false,
    off: false,
    opacity: 1,
    role: 'clock',
    showWidgets: true,
    widgets: WIDGETS,
  });
  assert.deepEqual(
    [await every(), (await pill(page)).time],
    [1, '09:55'],
    'uncovered, the pill shows the time left at once',
  );
  assert.match((await box(page)).text, /CPU50%/);
  await emit(page, 'desk', { t: 'state', timer: null });
  assert.deepEqual([await every(), (await pill(page)).shown], [0, false]);
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();

  page = await open('mini', hello({ role: 'mini', timer: running, showWidgets: false }), '', {
    init: COUNT_EVERY,
  });
  assert.equal(await every(), 0, 'the mini shows no pill');
  await page.context().close();
});
