// Shared fixture of the main window tests: a realistic get_all answer with the settings defaults,
// opening the page with a fake bridge, and the command contract every recorded call must keep.
import assert from 'node:assert/strict';
import { newPage, calls } from './harness.mjs';

export const look = (o = {}) => ({ face: 'flip', name: '', h24: true, sec: true, date: true, tz: '', ...o });

export function defaultSettings() {
  return {
    general: {
      autostart: false,
      start_hidden: true,
      close_to_tray: true,
      keep_awake: true,
      lang: 'auto',
      tray_time: true,
      notify: true,
      show_on_alarm: true,
      auto_update: true,
      theme: 'system',
    },
    look: look(),
    layout: { on_start: true, monitors: {} },
    mini: {
      on: false,
      same: true,
      look: look(),
      click_through: false,
      opacity: 1.0,
      x: null,
      y: null,
      w: null,
      h: null,
    },
    fullscreen: { enabled: true, action: 'hide' },
    schedule: { enabled: false, off: '00:00', on: '07:00', days: [true, true, true, true, true, true, true] },
    saver: { enabled: false, idle_min: 10, same: true, look: look() },
    widgets: {
      sys: false,
      cpu: true,
      mem: true,
      battery: true,
      net: true,
      temp: false,
      media: false,
      corner: 'bl',
      scope: 'clock',
    },
    shortcuts: {
      main: 'CommandOrControl+Alt+C',
      clocks: 'CommandOrControl+Alt+F',
      mini: 'CommandOrControl+Alt+M',
      pomo: 'CommandOrControl+Alt+P',
      timer: 'CommandOrControl+Alt+T',
      stop: 'CommandOrControl+Alt+X',
      next: 'CommandOrControl+Alt+N',
      saver: 'CommandOrControl+Alt+S',
    },
    alarms: [],
    timers: { pomo_work: 25, pomo_break: 5, pomo_long: 15, pomo_rounds: 4, timer_min: 10, sound: true },
    synced: 0,
    changed: 0,
  };
}

export const MONITORS = [
  { key: 'DP-1', label: 'm0', name: 'DP-1', x: 0, y: 0, w: 2560, h: 1440, scale: 1.0, primary: true },
  {
    key: 'HDMI-1',
    label: 'm1',
    name: 'HDMI-1',
    x: 2560,
    y: 200,
    w: 1920,
    h: 1080,
    scale: 1.0,
    primary: false,
  },
];

export function getAll(over = {}) {
  const { settings, rt, ...rest } = over;
  return {
    account: { email: null, nick: null },
    autostart: false,
    lang: 'en',
    monitors: MONITORS,
    os: 'linux',
    rt: {
      clocks: true,
      fs: [],
      off: false,
      ringing: null,
      saver: false,
      timer: null,
      update: null,
      ...(rt || {}),
    },
    settings: { ...defaultSettings(), ...(settings || {}) },
    version: '0.1.0',
    ...rest,
  };
}

// The commands the dispatcher serves, with the argument keys each takes.
export const CONTRACT = {
  act: ['name', 'min'],
  get_all: [],
  set_settings: ['settings'],
  face_hello: [],
  face_path: ['look', 'role'],
  identify: [],
  auth_send: ['email'],
  auth_verify: ['email', 'code', 'agree'],
  auth_nick: ['nick'],
  auth_logout: [],
  my_designs: [],
  sync_push: [],
  sync_pull: [],
  update_check: [],
  update_install: [],
};

// Most tests do not look into the preview frames, so they show a still page instead of a running
// clock; the tests of the previews answer face_path with the real clock page.
export const STILL_FACE = {
  '/still-face.html': { type: 'text/html', body: '<!doctype html><body style="background:#000">' },
};
export const REAL_FACE_PATH = 'face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=flip&embed=1';

export function answers(all = getAll()) {
  return {
    get_all: all,
    set_settings: { badShortcuts: [] },
    act: null,
    identify: null,
    face_path: 'still-face.html',
  };
}

/**
 * Opens the main window. `all` is the get_all answer; `extra` adds or replaces answers; `fail` makes
 * commands fail; `live` makes set_settings store the document into later get_all answers, as the
 * native side does. Pass `clock: true` to install a fake clock before load.
 */
export async function openApp(
  ctx,
  { all = getAll(), extra = {}, fail = {}, live = false, clock = false, init, page: pageOpts = {} } = {},
) {
  const page = await newPage(ctx.browser, ctx.base, {
    vm: { label: 'main', answers: { ...answers(all), ...extra }, fail },
    ...pageOpts,
  });
  if (live) {
    await page.addInitScript(() => {
      const inv = window.__vmAnswer;
      window.__vmAnswer = (cmd, args) => {
        if (cmd === 'set_settings' && !('set_settings' in window.__vmFail))
          window.__vmAnswers.get_all.settings = JSON.parse(JSON.stringify(args.settings));
        return inv(cmd, args);
      };
    });
  }
  page.setDefaultTimeout(120000);
  if (init) await page.addInitScript(init);
  if (clock)
    await page.clock.install({ time: typeof clock === 'object' ? clock : new Date('2026-03-10T09:00:00Z') });
  await page.goto(ctx.base + '/app/index.html', { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => window.VMApp && (window.VMApp.started || window.VMApp.broken), null, {
    timeout: 120000,
  });
  // A fake clock stands still from here on; tests move it with page.clock.runFor.
  for (let tries = 0; clock; tries++) {
    try {
      await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
      break;
    } catch (e) {
      if (tries > 5) throw e;
    }
  }
  return page;
}

/** Checks every recorded call against the contract, then closes the page. */
export async function closeApp(page) {
  const list = await calls(page);
  for (const c of list) {
    assert.ok(Object.hasOwn(CONTRACT, c.cmd), `unknown command ${c.cmd}`);
    for (const k of Object.keys(c.args || {}))
      assert.ok(CONTRACT[c.cmd].includes(k), `argument ${k} of ${c.cmd}`);
  }
  const errs = page.errors.filter((e) => !/Failed to load resource/.test(e));
  await page.context().close();
  assert.deepEqual(errs, [], 'page errors');
}

export const sets = async (page) => (await calls(page)).filter((c) => c.cmd === 'set_settings');
export const acts = async (page) => (await calls(page)).filter((c) => c.cmd === 'act').map((c) => c.args);
