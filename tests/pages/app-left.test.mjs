// The clock column: preview, face bar, monitor map and the selected monitor's controls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, emit, calls } from './harness.mjs';
import { openApp, closeApp, getAll, look, sets, STILL_FACE, REAL_FACE_PATH } from './app-fixture.mjs';

const ctx = {};
before(async () => {
  const s = await serve({ extra: STILL_FACE });
  ctx.base = s.base;
  ctx.close = s.close;
  ctx.browser = await launch();
});
after(async () => {
  await ctx.browser?.close();
  await ctx.close?.();
});

const mon = (key, x, y, w, h, primary = false) => ({
  key,
  label: 'm',
  name: key,
  x,
  y,
  w,
  h,
  scale: 1,
  primary,
});
const boxes = (page) =>
  page.$$eval('#monMap .mon', (els) =>
    els.map((e) => ({
      key: e.dataset.key,
      cls: e.className,
      text: e.querySelector('.mtxt').textContent,
      l: parseFloat(e.style.left),
      t: parseFloat(e.style.top),
      w: parseFloat(e.style.width),
      title: e.title,
    })),
  );

test('one monitor: centred in the map and selected', async () => {
  const page = await openApp(ctx, { all: getAll({ monitors: [mon('eDP-1', 0, 0, 1920, 1200, true)] }) });
  const [b] = await boxes(page);
  const mapW = await page.$eval('#monMap', (e) => parseFloat(e.style.width));
  assert.ok(Math.abs(b.l + (b.w + 6) / 2 - mapW / 2) < 0.01, 'centred');
  assert.equal(b.t, 0);
  assert.match(b.cls, /\bsel\b/);
  assert.match(b.cls, /\boff\b/);
  assert.equal(b.text, 'Off');
  assert.equal(b.title, 'eDP-1');
  assert.match(await page.textContent('.mon-title'), /1\. eDP-1\s+1920×1200/);
  await closeApp(page);
});

test('selection: the non-primary monitor first; an unplugged selection falls back', async () => {
  const three = [
    mon('HDMI-1', 0, 0, 1920, 1080),
    mon('DP-1', 1920, 0, 2560, 1440, true),
    mon('DP-2', 4480, 0, 1920, 1080),
  ];
  const page = await openApp(ctx, { all: getAll({ monitors: three }) });
  const sel = async () => (await boxes(page)).filter((b) => /\bsel\b/.test(b.cls)).map((b) => b.key);
  assert.deepEqual(await sel(), ['HDMI-1']);
  await page.click('#monMap .mon[data-key="DP-2"]');
  assert.deepEqual(await sel(), ['DP-2']);
  assert.equal((await sets(page)).length, 0, 'selecting saves nothing');
  await page.evaluate(() => {
    window.__vmAnswers.get_all.monitors = window.__vmAnswers.get_all.monitors.slice(0, 2);
  });
  await emit(page, 'desk', { t: 'monitors' });
  await page.waitForFunction(() => document.querySelectorAll('#monMap .mon').length === 2);
  assert.deepEqual(await sel(), ['HDMI-1']);
  await closeApp(page);
});

test("map classes and screens follow each monitor's configuration", async () => {
  const all = getAll({ rt: { fs: ['DP-1'] } });
  all.settings.look = look({ face: 'swiss' });
  all.settings.layout.monitors = {
    'DP-1': { mode: 'wallpaper', same: true, look: look({ face: 'nixie' }) },
    'HDMI-1': { mode: 'clock', same: false, look: look({ face: 'lcd' }) },
    gone: { mode: 'clock', same: true, look: look() },
  };
  const page = await openApp(ctx, { all });
  const [a, b] = await boxes(page);
  assert.match(a.cls, /\bwall\b/);
  assert.match(a.cls, /\bfs\b/);
  assert.doesNotMatch(a.cls, /\boff\b/);
  assert.equal(a.text, 'Wallpaper');
  assert.equal(b.text, '12:34');
  const bg = await page.$$eval('#monMap .mscreen', (els) => els.map((e) => e.style.background));
  assert.match(bg[0], /242, 242, 239|#f2f2ef/i, "same: the default look's swatch");
  assert.match(bg[1], /181, 191, 168|#b5bfa8/i, "own: its own look's swatch");
  // Positions follow the shared geometry.
  const geo = await page.evaluate(() =>
    window.VMApp.mapGeometry(window.VMApp.state.monitors, document.getElementById('left').clientWidth),
  );
  assert.ok(Math.abs(b.l - geo.boxes[1].left) < 0.01 && Math.abs(b.t - geo.boxes[1].top) < 0.01);
  await closeApp(page);
});

test('a monitor without configuration gets one with the default look of that moment', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tog[data-k=h24]');
  await page.click('.mon-sel .sw button[data-v=wallpaper]');
  await page.clock.runFor(200);
  const s = await sets(page);
  assert.equal(s.length, 1);
  assert.deepEqual(s[0].args.settings.layout.monitors['HDMI-1'], {
    mode: 'wallpaper',
    same: true,
    look: look({ h24: false }),
  });
  assert.equal((await boxes(page))[1].text, 'Wallpaper');
  // Own look: the chip appears and opens the picker for that path.
  await page.click('.which[data-which=mon] button[data-v=false]');
  await page.click('.look-chip');
  assert.equal(await page.isVisible('#modal .picker'), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#modal'), true);
  await closeApp(page);
});

test('turning seconds off copies the time options into every separate look', async () => {
  const all = getAll();
  all.settings.look.tz = 'Asia/Seoul';
  all.settings.layout.monitors = {
    'DP-1': { mode: 'clock', same: false, look: look({ face: 'lcd', name: 'x', tz: 'Europe/Paris' }) },
  };
  all.settings.mini.look = look({ face: 'd:jabc', name: 'Mine' });
  all.settings.saver.look = look({ face: 'analog' });
  const page = await openApp(ctx, { all, clock: true });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(200);
  const S = (await sets(page))[0].args.settings;
  for (const lk of [S.look, S.layout.monitors['DP-1'].look, S.mini.look, S.saver.look]) {
    assert.deepEqual([lk.sec, lk.h24, lk.date, lk.tz], [false, true, true, 'Asia/Seoul']);
  }
  assert.deepEqual(
    [S.layout.monitors['DP-1'].look.face, S.mini.look.face, S.mini.look.name],
    ['lcd', 'd:jabc', 'Mine'],
    'faces and names stay',
  );
  await closeApp(page);
});

test('previous and next step through the built-in faces; a design steps from the start', async () => {
  const all = getAll();
  all.settings.look = look({ face: 'd:zQUJD', name: 'Neon <b>x</b>' });
  const page = await openApp(ctx, { all, clock: true });
  assert.equal(await page.textContent('#faceName'), 'Neon <b>x</b>');
  await page.click('#nextFace');
  assert.deepEqual(
    await page.evaluate(() => [window.VMApp.settings.look.face, window.VMApp.settings.look.name]),
    ['flip', ''],
  );
  await page.click('#prevFace');
  await page.clock.runFor(200);
  assert.equal((await sets(page))[0].args.settings.look.face, 'minimal');
  await page.evaluate(() => {
    window.VMApp.settings.look.face = 'd:zQUJD';
  });
  await page.click('#prevFace');
  assert.equal(await page.evaluate(() => window.VMApp.settings.look.face), 'serif');
  await closeApp(page);
});

test('preview: the address from face_path, fetched again only when the look changes', async () => {
  const page = await openApp(ctx, { extra: { face_path: REAL_FACE_PATH } });
  const src = () => page.getAttribute('#lscreen iframe.pv', 'src');
  await page.waitForFunction(() => document.querySelector('#lscreen iframe.pv')?.getAttribute('src'));
  assert.equal(await src(), '/face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=flip&embed=1');
  const fp = async () => (await calls(page)).filter((c) => c.cmd === 'face_path');
  assert.deepEqual((await fp())[0].args, { look: look(), role: 'clock' });
  await page.click('#monMap .mon[data-key="DP-1"]');
  assert.equal((await fp()).length, 1, 'redrawing the column keeps the cached address');
  await page.evaluate(() => {
    window.__vmFail.face_path = 'boom';
  });
  await page.click('#nextFace');
  await page.waitForFunction(
    () =>
      document.querySelector('#lscreen iframe.pv').getAttribute('src').includes('flip&embed=1') &&
      document
        .querySelector('#lscreen iframe.pv')
        .getAttribute('src')
        .startsWith('/face.html?role=clock&face='),
  );
  assert.equal(await src(), '/face.html?role=clock&face=flip&embed=1');
  assert.equal((await fp()).length, 2);
  assert.equal((await fp())[1].args.look.face, 'analog');
  await closeApp(page);
});

test('preview: a language switch redraws it in the new language', async () => {
  // The native side builds the address with the language it runs in, as get_all reports it.
  const nativeLang = () => {
    const inv = window.__vmAnswer;
    window.__vmAnswer = (cmd, args) =>
      cmd === 'face_path'
        ? Promise.resolve(inv(cmd, args)).then((p) =>
            p.replace('lang=en', 'lang=' + window.__vmAnswers.get_all.lang),
          )
        : inv(cmd, args);
  };
  const page = await openApp(ctx, { extra: { face_path: REAL_FACE_PATH }, init: nativeLang, live: true });
  const date = () => page.frameLocator('#lscreen iframe.pv').locator('.th.on .D').first().textContent();
  await page.waitForFunction(() => document.querySelector('#lscreen iframe.pv')?.getAttribute('src'));
  assert.match(await date(), /^[A-Z][a-z]+day, [A-Z][a-z]+ \d+$/);
  await page.evaluate(() => {
    window.__vmAnswers.get_all.lang = 'ko';
  });
  await page.click('.tab[data-pane=settings]');
  await page.selectOption('select[data-path="general/lang"]', 'ko');
  await page.waitForFunction(() =>
    document.querySelector('#lscreen iframe.pv').getAttribute('src').includes('lang=ko'),
  );
  await page.waitForFunction(() =>
    /^\d+월 \d+일 .요일$/.test(
      document.querySelector('#lscreen iframe.pv').contentDocument?.querySelector('.th.on .D')?.textContent ||
        '',
    ),
  );
  await closeApp(page);
});

test('identify, the start toggle and the clocks-off note', async () => {
  const all = getAll({ rt: { clocks: false } });
  all.settings.layout.monitors = { 'HDMI-1': { mode: 'clock', same: true, look: look() } };
  const page = await openApp(ctx, { all });
  assert.equal(
    await page.textContent('#lmon .note'),
    'Monitor clocks are off. Turn on the switch above to show them.',
  );
  await page.click('#identify');
  await page.click('#onStartTog');
  assert.equal(await page.textContent('#onStartTog'), 'Show on launch');
  await page.waitForFunction(() => window.__vmCalls.some((c) => c.cmd === 'set_settings'));
  const c = await calls(page);
  assert.deepEqual(c.find((x) => x.cmd === 'identify').args, {});
  assert.equal(c.find((x) => x.cmd === 'set_settings').args.settings.layout.on_start, false);
  await closeApp(page);
});
