// Settings panes: shortcuts with the key recorder, saver and wallpaper, widgets, automation, settings.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, emit, calls } from './harness.mjs';
import { openApp, closeApp, getAll, sets, acts, STILL_FACE } from './app-fixture.mjs';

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

const pane = (page, p) => page.click(`.tab[data-pane=${p}]`);
const keyOf = (page, name) => page.evaluate((n) => window.VMApp.settings.shortcuts[n], name);
const capsOf = (page, name) =>
  page.$$eval(`.kbox[data-key=${name}] kbd`, (els) => els.map((e) => e.textContent));

test('recorder on Linux: modifiers in order, plain keys ignored, Escape and Backspace', async () => {
  const page = await openApp(ctx, { clock: true });
  await pane(page, 'keys');
  assert.deepEqual(await capsOf(page, 'main'), ['Ctrl', 'Alt', 'C']);
  await page.click('.kbox[data-key=mini]');
  assert.equal(await page.textContent('.kbox[data-key=mini]'), 'Press keys…');
  await page.keyboard.press('q');
  assert.equal(await page.evaluate(() => window.VMApp.recording), 'mini', 'Q alone records nothing');
  await page.keyboard.press('Shift+KeyQ');
  assert.equal(await keyOf(page, 'mini'), 'Shift+Q');
  await page.click('.kbox[data-key=pomo]');
  await page.keyboard.press('Shift+Alt+Control+ArrowLeft');
  assert.equal(await keyOf(page, 'pomo'), 'CommandOrControl+Alt+Shift+Left');
  assert.deepEqual(await capsOf(page, 'pomo'), ['Ctrl', 'Alt', 'Shift', 'Left']);
  await page.click('.kbox[data-key=timer]');
  await page.keyboard.press('F5');
  assert.equal(await keyOf(page, 'timer'), 'F5');
  await page.click('.kbox[data-key=stop]');
  await page.keyboard.press('Escape');
  assert.equal(await keyOf(page, 'stop'), 'CommandOrControl+Alt+X');
  assert.equal(await page.evaluate(() => window.VMApp.recording), null);
  await page.click('.kbox[data-key=next]');
  await page.keyboard.press('Backspace');
  assert.equal(await keyOf(page, 'next'), '');
  assert.equal(await page.textContent('.kbox[data-key=next]'), 'None');
  await page.click('.kbox[data-key=saver]');
  await page.click('.kbox[data-key=saver]');
  assert.equal(await page.evaluate(() => window.VMApp.recording), null, 'a second click stops');
  await page.click('.kbox[data-key=saver]');
  await pane(page, 'mini');
  await page.keyboard.press('Control+KeyK');
  assert.equal(await keyOf(page, 'saver'), 'CommandOrControl+Alt+S', 'opening another pane stops recording');
  await page.clock.runFor(200);
  const s = await sets(page);
  assert.deepEqual(s.at(-1).args.settings.shortcuts, {
    main: 'CommandOrControl+Alt+C',
    clocks: 'CommandOrControl+Alt+F',
    mini: 'Shift+Q',
    pomo: 'CommandOrControl+Alt+Shift+Left',
    timer: 'F5',
    stop: 'CommandOrControl+Alt+X',
    next: '',
    saver: 'CommandOrControl+Alt+S',
  });
  await closeApp(page);
});

test('recorder on macOS: Command, Control, Option, Shift', async () => {
  const page = await openApp(ctx, {
    init: () => Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' }),
  });
  await pane(page, 'keys');
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains('mac')), true);
  assert.deepEqual(await capsOf(page, 'main'), ['⌘', '⌥', 'C']);
  await page.click('.kbox[data-key=main]');
  await page.keyboard.press('Meta+Control+Alt+Shift+ArrowLeft');
  assert.equal(await keyOf(page, 'main'), 'CommandOrControl+Control+Alt+Shift+Left');
  assert.deepEqual(await capsOf(page, 'main'), ['⌘', '⌃', '⌥', '⇧', 'Left']);
  await pane(page, 'widgets');
  assert.match(await page.textContent('#pane'), /macOS asks for permission once/);
  await closeApp(page);
});

test('badShortcuts marks the bindings the system refused; reset puts the defaults back', async () => {
  const all = getAll();
  all.settings.shortcuts.mini = 'Shift+Q';
  const page = await openApp(ctx, {
    all,
    clock: true,
    extra: { set_settings: { badShortcuts: ['mini', 'saver'] } },
  });
  await pane(page, 'keys');
  assert.equal(await page.locator('.krow.bad').count(), 0);
  await page.click('.kbox[data-key=clocks]');
  await page.keyboard.press('Control+Alt+KeyG');
  await page.clock.runFor(200);
  assert.deepEqual(await page.$$eval('.krow.bad', (els) => els.map((e) => e.dataset.key)), ['mini', 'saver']);
  assert.equal(await page.textContent('.krow[data-key=mini] .kbad'), 'In use by another app or not allowed.');
  assert.equal(await page.locator('.kbox.bad').count(), 2);
  await page.evaluate(() => {
    window.__vmAnswers.set_settings = { badShortcuts: [] };
  });
  await page.click('text=Reset to defaults');
  await page.clock.runFor(200);
  assert.equal(await page.locator('.krow.bad').count(), 0);
  const sc = (await sets(page)).at(-1).args.settings.shortcuts;
  assert.deepEqual(
    Object.values(sc),
    ['C', 'F', 'M', 'P', 'T', 'X', 'N', 'S'].map((k) => 'CommandOrControl+Alt+' + k),
  );
  await closeApp(page);
});

test('saver pane: idle chips off while the saver is off; a wallpaper turns monitor clocks on', async () => {
  const page = await openApp(ctx, { all: getAll({ rt: { clocks: false } }), clock: true });
  await pane(page, 'saver');
  assert.equal(await page.locator('[data-path="saver/idle_min"] button:disabled').count(), 7);
  await page.click('.tile[data-path="saver/enabled"]');
  assert.equal(await page.locator('[data-path="saver/idle_min"] button:disabled').count(), 0);
  await page.click('[data-path="saver/idle_min"] button[data-v="30"]');
  await page.click('.tile[data-wall="DP-1"]');
  await page.clock.runFor(200);
  assert.deepEqual(await acts(page), [{ name: 'clocks_on' }]);
  const S = (await sets(page)).at(-1).args.settings;
  assert.equal(S.saver.enabled, true);
  assert.equal(S.saver.idle_min, 30);
  assert.equal(S.layout.monitors['DP-1'].mode, 'wallpaper');
  assert.equal(await page.textContent('#cta'), 'Hide monitor clocks');
  await page.click('.tile[data-wall="DP-1"]');
  await page.clock.runFor(200);
  assert.equal((await sets(page)).at(-1).args.settings.layout.monitors['DP-1'].mode, 'off');
  assert.equal((await acts(page)).length, 1);
  await page.click('#runSaver');
  await page.clock.runFor(10);
  assert.deepEqual((await acts(page)).at(-1), { name: 'saver' });
  await closeApp(page);
});

test('mini pane: click-through waits for the mini clock; the tab carries a dot while it is on', async () => {
  const page = await openApp(ctx, { clock: true });
  await pane(page, 'mini');
  assert.equal(await page.isDisabled('.tile[data-path="mini/click_through"]'), true);
  await page.click('.tile[data-path="mini/on"]');
  assert.equal(await page.isDisabled('.tile[data-path="mini/click_through"]'), false);
  assert.equal(await page.locator('.tab[data-pane=mini] .tab-dot').count(), 1);
  await page.locator('input[data-path="mini/opacity"]').fill('0.45');
  await page.clock.runFor(200);
  const S = (await sets(page)).at(-1).args.settings;
  assert.equal(S.mini.on, true);
  assert.equal(S.mini.opacity, 0.45);
  assert.match(await page.textContent('#pane'), /Mini clock on \/ off: Ctrl \+ Alt \+ M/);
  await closeApp(page);
});

test('widgets pane: the live line is built from samples as text', async () => {
  const all = getAll();
  Object.assign(all.settings.widgets, { sys: true, media: true, temp: true });
  const page = await openApp(ctx, { all });
  await pane(page, 'widgets');
  assert.equal(await page.textContent('#liveLine'), 'Values arrive while a clock is on screen.');
  assert.match(await page.textContent('#pane'), /Spotify or another desktop music player/);
  await emit(page, 'desk', {
    t: 'sys',
    cpu: 12.4,
    mem: 8 * 1024 ** 3,
    memTotal: 16 * 1024 ** 3,
    rx: 2048,
    tx: 150 * 1024,
    temp: 48,
    bat: null,
    charging: false,
  });
  await emit(page, 'desk', {
    t: 'media',
    now: { title: '<img src=x onerror=alert(1)>', artist: 'Zoë', app: 'spotify', playing: true },
  });
  assert.equal(
    await page.textContent('#liveLine'),
    'CPU 12%   RAM 8.0GB / 16.0GB   NET ↓2.0KB/s ↑150KB/s   TEMP 48°C   ♪ <img src=x onerror=alert(1)> — Zoë',
  );
  assert.equal(await page.locator('#liveLine img').count(), 0);
  await page.click('.tile[data-path="widgets/sys"]');
  assert.equal(await page.isDisabled('.tile[data-path="widgets/cpu"]'), true);
  assert.equal(await page.textContent('#liveLine'), '♪ <img src=x onerror=alert(1)> — Zoë');
  await page.click('.cc[data-corner=tr]');
  await page.click('[data-path="widgets/scope"] button[data-v=all]');
  await page.waitForFunction(() =>
    window.__vmCalls.some((c) => c.cmd === 'set_settings' && c.args.settings.widgets.scope === 'all'),
  );
  assert.equal((await sets(page)).at(-1).args.settings.widgets.corner, 'tr');
  await closeApp(page);
});

test('automation pane: days flip one by one, a missing list counts as every day', async () => {
  const all = getAll();
  all.settings.schedule = { enabled: true, off: '23:00', on: '07:00' };
  const page = await openApp(ctx, { all, clock: true });
  await pane(page, 'auto');
  await page.click('[data-path="schedule/days"] button[data-i="0"]');
  await page.locator('input[data-path="schedule/off"]').fill('22:30');
  await page.clock.runFor(200);
  const S = (await sets(page)).at(-1).args.settings;
  assert.deepEqual(S.schedule.days, [false, true, true, true, true, true, true]);
  assert.equal(S.schedule.off, '22:30');
  assert.equal(await page.isDisabled('.tile[data-path="general/start_hidden"]'), true);
  assert.match(await page.textContent('#pane'), /Gets out of the way when a game or video is full screen/);
  await closeApp(page);
});

test('automation pane with the schedule off: both times can be set, the days wait for the schedule', async () => {
  const page = await openApp(ctx, { clock: true });
  await pane(page, 'auto');
  assert.equal(await page.isDisabled('[data-path="schedule/days"] button[data-i="3"]'), true);
  for (const [path, value] of [
    ['schedule/off', '23:15'],
    ['schedule/on', '06:40'],
  ]) {
    assert.equal(await page.isEnabled(`input[data-path="${path}"]`), true, path);
    await page.locator(`input[data-path="${path}"]`).fill(value);
  }
  await page.clock.runFor(200);
  const S = (await sets(page)).at(-1).args.settings;
  assert.deepEqual([S.schedule.enabled, S.schedule.off, S.schedule.on], [false, '23:15', '06:40']);
  await closeApp(page);
});

test('settings pane: language saves at once and reloads 400 ms later', async () => {
  const page = await openApp(ctx, { clock: true, live: true });
  await pane(page, 'settings');
  const loads = async () => (await calls(page)).filter((c) => c.cmd === 'get_all').length;
  await page.evaluate(() => {
    window.__vmAnswers.get_all.lang = 'ko';
  });
  await page.selectOption('select[data-path="general/lang"]', 'ko');
  await page.clock.runFor(200);
  assert.equal((await sets(page)).at(-1).args.settings.general.lang, 'ko');
  assert.equal(await loads(), 1);
  await page.clock.runFor(200);
  assert.equal(await loads(), 2);
  assert.equal(await page.textContent('.tab[data-pane=settings]'), '설정');
  assert.equal(await page.getAttribute('html', 'lang'), 'ko');
  await closeApp(page);
});

test('settings pane: update check and install, site and quit', async () => {
  const page = await openApp(ctx, { extra: { update_check: '0.2.0', update_install: null } });
  await pane(page, 'settings');
  assert.match(await page.textContent('#pane'), /Velmora 0\.1\.0/);
  await page.click('#checkUpd');
  await page.waitForFunction(
    () => document.getElementById('toast').textContent === 'Version 0.2.0 is available',
  );
  await page.evaluate(() => {
    window.__vmAnswers.update_check = null;
  });
  await page.click('#checkUpd');
  await page.waitForFunction(() => document.getElementById('toast').textContent === 'You’re up to date');
  await page.evaluate(() => {
    window.__vmAnswers.get_all.rt.update = '0.2.0';
  });
  await emit(page, 'desk', { t: 'updating' });
  assert.equal(await page.textContent('#toast'), 'Installing… the app will restart');
  await emit(page, 'desk', { t: 'monitors' });
  await page.waitForSelector('text=Install');
  await page.click('text=Install');
  await page.click('text=Open velmora.app');
  await page.click('text=Quit Velmora');
  await page.waitForFunction(() => window.__vmCalls.some((c) => c.cmd === 'act'));
  const c = await calls(page);
  assert.ok(c.some((x) => x.cmd === 'update_install'));
  assert.deepEqual(c.find((x) => x.cmd === 'act').args, { name: 'quit' });
  assert.deepEqual(await page.evaluate(() => window.__vmOpened), ['https://velmora.app/']);
  await closeApp(page);
});

test('every tab shows whole and opens with a mouse click at the default and the smallest window, in both languages', async () => {
  for (const [width, height] of [
    [1280, 720],
    [960, 600],
  ]) {
    for (const lang of ['en', 'ko']) {
      const page = await openApp(ctx, { all: getAll({ lang }), page: { viewport: { width, height } } });
      for (const name of await page.evaluate(() => window.VMApp.TAB_NAMES)) {
        const where = `${name} at ${width}x${height} in ${lang}`;
        const tab = await page.evaluate((n) => {
          const el = document.querySelector(`.tab[data-pane=${n}]`);
          const r = el.getBoundingClientRect(),
            nav = el.parentElement.getBoundingClientRect();
          const x = r.left + r.width / 2,
            y = r.top + r.height / 2;
          return {
            x,
            y,
            hit: el.contains(document.elementFromPoint(x, y)),
            text: el.scrollWidth <= el.clientWidth,
            inside:
              r.left >= nav.left &&
              r.right <= nav.right &&
              r.top >= nav.top &&
              r.bottom <= nav.bottom &&
              r.right <= innerWidth,
          };
        }, name);
        assert.ok(tab.inside && tab.text, `${where}: the tab is cut off`);
        assert.ok(tab.hit, `${where}: something else is under the tab's centre`);
        // A real click where the tab is drawn, without scrolling anything into view first.
        await page.mouse.click(tab.x, tab.y);
        assert.equal(await page.evaluate(() => window.VMApp.page), name, where);
      }
      await closeApp(page);
    }
  }
});

test('every pane draws in both languages with known texts only, and Linux wording on Linux', async () => {
  for (const lang of ['ko', 'en']) {
    for (const account of [
      { email: null, nick: null },
      { email: 'mina@example.com', nick: null },
    ]) {
      const page = await openApp(ctx, {
        all: getAll({ lang, account, rt: { update: '0.2.0' } }),
        init: () => {
          const wrap = () => {
            const A = window.VMApp;
            if (!A || !A.t || A.t.__wrapped) return;
            const t = A.t;
            A.t = (k, v) => {
              if (!Object.hasOwn(A.TX, k)) (window.__missing = window.__missing || []).push(k);
              return t(k, v);
            };
            A.t.__wrapped = true;
          };
          document.addEventListener('readystatechange', wrap);
          window.addEventListener('DOMContentLoaded', wrap);
        },
      });
      assert.equal(await page.evaluate(() => window.VMApp.t.__wrapped), true);
      let text = '';
      for (const p of [
        'design',
        'mini',
        'saver',
        'timer',
        'alarms',
        'widgets',
        'auto',
        'keys',
        'settings',
        'account',
      ]) {
        await page.evaluate((name) => window.VMApp.openPane(name), p);
        text += await page.textContent('body');
        // Every icon the pane asks for is in the shared icon table: a missing one would draw nothing.
        const icons = await page.evaluate(() =>
          [...document.querySelectorAll('.ic')].map((el) => el.tagName + el.childElementCount),
        );
        assert.ok(icons.length > 0 && icons.every((i) => /^svg[1-9]/.test(i)), `${p} in ${lang}: ${icons}`);
      }
      assert.deepEqual(await page.evaluate(() => window.__missing || []), [], lang);
      assert.doesNotMatch(text, /macOS|menu bar|메뉴 막대|Windows/, 'Linux shows its own hints');
      assert.match(text, lang === 'ko' ? /트레이에 시각/ : /Time in tray/);
      await closeApp(page);
    }
  }
});
