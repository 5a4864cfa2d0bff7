// Timer pane, alarm pane, the ring bar and its sound schedule (Web Audio replaced by a recorder).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, emit } from './harness.mjs';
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

// Records every tone: frequency, start relative to the context's time when played, length, volume.
function fakeAudio() {
  window.__tones = [];
  class Param {
    constructor(o, k) {
      this.o = o;
      this.k = k;
    }
    setValueAtTime(v, at) {
      this.o[this.k] = v;
      this.o[this.k + 'At'] = at;
    }
    linearRampToValueAtTime(v, at) {
      this.o.peak = v;
      this.o.peakAt = at;
    }
    exponentialRampToValueAtTime(v, at) {
      this.o.end = v;
      this.o.endAt = at;
    }
  }
  class Ctx {
    constructor() {
      this.state = 'running';
      this.destination = {};
    }
    get currentTime() {
      return Date.now() / 1000;
    }
    resume() {
      return Promise.resolve();
    }
    createGain() {
      const g = { rec: {} };
      g.gain = new Param(g.rec, 'gain');
      g.connect = () => {};
      return g;
    }
    createOscillator() {
      const ctx = this,
        rec = {};
      return {
        frequency: new Param(rec, 'f'),
        connect(g) {
          rec.g = g.rec;
        },
        start(at) {
          rec.start = at;
        },
        stop(at) {
          const now = ctx.currentTime;
          window.__tones.push({
            f: rec.f,
            at: +(rec.start - now).toFixed(3),
            stop: +(at - rec.start).toFixed(3),
            vol: rec.g.peak,
            rise: +(rec.g.peakAt - rec.start).toFixed(3),
            fall: +(rec.g.endAt - rec.start).toFixed(3),
            floor: rec.g.end,
            wall: Date.now(),
          });
        },
      };
    }
  }
  window.AudioContext = Ctx;
}
const tones = (page) => page.evaluate(() => window.__tones);
async function setTimer(page, timer) {
  await page.evaluate((tm) => {
    window.__vmAnswers.get_all.rt.timer = tm;
  }, timer);
  await emit(page, 'desk', ringState(null, timer));
}
const ringState = (ringing, timer = null) => ({
  t: 'state',
  clocks: true,
  fs: [],
  off: false,
  saver: false,
  update: null,
  ringing,
  timer,
});
const alarmRing = { id: 5, kind: 'alarm', label: '<b onmouseover=x>Stand-up</b>', since: 1 };

test('an alarm ring: bar, buttons, and a beep every 1400 ms until it ends', async () => {
  const page = await openApp(ctx, { clock: true, init: fakeAudio });
  await emit(page, 'desk', ringState(alarmRing));
  assert.equal(await page.isVisible('#ringbar'), true);
  assert.equal(await page.textContent('#ringbar b'), 'Alarm');
  assert.equal(await page.textContent('#ringbar .ring-label'), '<b onmouseover=x>Stand-up</b>');
  assert.equal(await page.locator('#ringbar [onmouseover]').count(), 0);
  assert.deepEqual(await page.$$eval('#ringbar button', (b) => b.map((x) => x.textContent)), [
    'Snooze 5 min',
    'Dismiss',
  ]);
  const first = await tones(page);
  assert.deepEqual(
    first.map(({ f, at, stop, vol, rise, fall, floor }) => [f, at, stop, vol, rise, fall, floor]),
    [0, 0.22, 0.44, 0.66].map((at) => [1046, at, 0.21, 0.22, 0.02, 0.16, 0.0001]),
  );
  // The same ring again (another "state") does not restart the sound.
  await page.clock.runFor(700);
  await emit(page, 'desk', ringState(alarmRing));
  assert.equal((await tones(page)).length, 4);
  await page.clock.runFor(700);
  assert.equal((await tones(page)).length, 8, 'second beep 1400 ms after the first');
  await page.clock.runFor(1400 * 3);
  assert.equal((await tones(page)).length, 20);
  await emit(page, 'desk', ringState(null));
  assert.equal(await page.isHidden('#ringbar'), true);
  await page.clock.runFor(5000);
  assert.equal((await tones(page)).length, 20, 'silent once the ring ends');
  await closeApp(page);
});

test('a timer ring has only Dismiss; the buttons run their actions', async () => {
  const page = await openApp(ctx, {
    clock: true,
    init: fakeAudio,
    all: getAll({ rt: { ringing: { id: 0, kind: 'timer', label: 'Time is up', since: 1 } } }),
  });
  assert.equal(await page.textContent('#ringbar b'), 'Time’s up');
  assert.equal(await page.locator('#ringbar .ring-label').count(), 0);
  assert.equal(await page.locator('#snoozeBtn').count(), 0);
  const n = (await tones(page)).length;
  assert.ok(n >= 4 && n % 4 === 0, 'a ring found at start sounds too');
  await page.click('#dismissBtn');
  await page.clock.runFor(10);
  await emit(page, 'desk', ringState(alarmRing));
  await page.click('#snoozeBtn');
  await page.clock.runFor(10);
  assert.deepEqual(await acts(page), [{ name: 'stop' }, { name: 'snooze' }]);
  await closeApp(page);
});

test('the ring bar reads only its words: a finished timer, alarms without a label or with an empty one', async () => {
  const page = await openApp(ctx, { clock: true, init: fakeAudio });
  const cases = [
    [{ id: 0, kind: 'timer', label: 'Time is up', since: 1 }, 'Time’s up|Dismiss'],
    [{ id: 1, kind: 'alarm', since: 1 }, 'Alarm|Snooze 5 min|Dismiss'],
    [{ id: 2, kind: 'alarm', label: '', since: 1 }, 'Alarm|Snooze 5 min|Dismiss'],
    [{ id: 3, kind: 'alarm', label: 'Tea', since: 1 }, 'Alarm|Tea|Snooze 5 min|Dismiss'],
  ];
  for (const [ringing, want] of cases) {
    await emit(page, 'desk', ringState(ringing));
    const got = await page.$eval('#ringbar', (bar) =>
      [...bar.childNodes]
        .map((n) => n.textContent.trim())
        .filter((x) => x)
        .join('|'),
    );
    assert.equal(got, want, JSON.stringify(ringing));
  }
  await closeApp(page);
});

test('sound switched off during a ring: that ring keeps beeping, the next is silent', async () => {
  const page = await openApp(ctx, { clock: true, init: fakeAudio });
  await emit(page, 'desk', ringState(alarmRing));
  await page.click('.tab[data-pane=timer]');
  await page.click('.tile[data-path="timers/sound"]');
  await page.clock.runFor(1400);
  assert.equal((await tones(page)).length, 8);
  await emit(page, 'desk', ringState(null));
  await emit(page, 'desk', ringState({ ...alarmRing, id: 6 }));
  await page.clock.runFor(3000);
  assert.equal((await tones(page)).length, 8);
  assert.equal(await page.isVisible('#ringbar'), true);
  await closeApp(page);
});

test('a pomodoro phase change chimes and toasts its label', async () => {
  const page = await openApp(ctx, { clock: true, init: fakeAudio });
  await emit(page, 'desk', { t: 'ring', kind: 'pomo', label: 'Break time', short: true });
  assert.deepEqual(
    (await tones(page)).map(({ f, at, stop, vol, fall }) => [f, at, stop, vol, fall]),
    [
      [784, 0, 0.65, 0.18, 0.6],
      [988, 0.18, 0.65, 0.18, 0.6],
      [1175, 0.36, 0.65, 0.18, 0.6],
    ],
  );
  assert.equal(await page.textContent('#toast'), 'Break time');
  await emit(page, 'desk', { t: 'ring', kind: 'alarm', label: 'x' });
  assert.equal((await tones(page)).length, 3, 'alarm and timer rings sound through the ring bar only');
  await page.evaluate(() => {
    window.VMApp.settings.timers.sound = false;
  });
  await emit(page, 'desk', { t: 'ring', kind: 'pomo', label: 'Focus' });
  assert.equal((await tones(page)).length, 3);
  assert.equal(await page.textContent('#toast'), 'Focus');
  await closeApp(page);
});

test('timer pane: time left, progress ring, phase text, and the buttons', async () => {
  const page = await openApp(ctx, { clock: true });
  const now = await page.evaluate(() => Date.now());
  const timer = {
    kind: 'pomo',
    phase: 'work',
    round: 2,
    end: now + 90000,
    left: 90000,
    total: 180000,
    paused: false,
  };
  await page.click('.tab[data-pane=timer]');
  await setTimer(page, timer);
  assert.equal(await page.locator('.tab[data-pane=timer] .tab-dot').count(), 1);
  assert.equal(await page.textContent('#tmTime'), '01:30');
  assert.equal(await page.textContent('#tmSub'), 'Focus · Round 2');
  assert.ok(Math.abs(Number(await page.getAttribute('#tmArc', 'stroke-dashoffset')) - 282.74 / 2) < 0.01);
  await page.clock.runFor(30000);
  assert.equal(await page.textContent('#tmTime'), '01:00');
  await page.click('text=Pause');
  await page.clock.runFor(10);
  await setTimer(page, { ...timer, phase: 'long', paused: true, left: 45000 });
  assert.equal(await page.textContent('#tmSub'), 'Long break');
  assert.equal(await page.getAttribute('#tmArc', 'class'), 'arc rest');
  await page.clock.runFor(5000);
  assert.equal(await page.textContent('#tmTime'), '00:45', 'paused: the stored time left');
  await page.click('text=Resume');
  await page.click('text=Stop');
  await page.clock.runFor(10);
  await setTimer(page, null);
  assert.equal(await page.textContent('#tmTime'), '00:00');
  assert.equal(await page.textContent('#tmSub'), 'Ready');
  await page.click('text=Start Pomodoro');
  await page.clock.runFor(10);
  assert.deepEqual(await acts(page), [
    { name: 'pause' },
    { name: 'pause' },
    { name: 'stop' },
    { name: 'pomo' },
  ]);
  await closeApp(page);
});

test('a timer already running when the page loads counts down without any "state" event', async () => {
  const start = new Date('2026-03-10T09:00:00Z').getTime();
  const timer = {
    kind: 'timer',
    phase: 'work',
    round: 1,
    end: start + 10 * 60000,
    left: 10 * 60000,
    total: 10 * 60000,
    paused: false,
  };
  const page = await openApp(ctx, { clock: new Date(start), all: getAll({ rt: { timer } }) });
  await page.click('.tab[data-pane=timer]');
  const seconds = async () => {
    const [m, s] = (await page.textContent('#tmTime')).split(':').map(Number);
    return m * 60 + s;
  };
  const shown = await seconds();
  assert.ok(shown > 8 * 60 && shown <= 10 * 60, String(shown));
  await page.clock.runFor(30000);
  // The display is updated four times a second, so it may be up to a quarter of a second behind.
  const moved = shown - (await seconds());
  assert.ok(moved === 30 || moved === 29, `thirty seconds later it moved ${moved} s`);
  assert.ok(
    Number(await page.getAttribute('#tmArc', 'stroke-dashoffset')) > 282.74 * 0.04,
    'the ring follows',
  );
  await closeApp(page);
});

test('quick starts and the custom minutes field', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tab[data-pane=timer]');
  await page.click('.quick .chip[data-min="15"]');
  for (const v of ['900', '0', '', '2.5']) {
    await page.fill('#customMin', v);
    await page.click('#customStart');
    await page.clock.runFor(10);
  }
  await page.fill('#customMin', '45');
  await page.press('#customMin', 'Enter');
  await page.clock.runFor(10);
  assert.deepEqual(await acts(page), [
    { name: 'timer', min: 15 },
    { name: 'timer', min: 600 },
    { name: 'timer', min: 3 },
    { name: 'timer', min: 45 },
  ]);
  assert.equal((await sets(page)).length, 0, 'the stored timer length is never edited');
  await closeApp(page);
});

test('alarms: add at 23:57, edit, switch, label, days, delete', async () => {
  const page = await openApp(ctx, { clock: new Date('2026-03-10T23:57:30Z') });
  await page.click('.tab[data-pane=alarms]');
  assert.equal(await page.textContent('#pane .empty'), 'No alarms yet.');
  const now = await page.evaluate(() => Date.now());
  await page.click('text=Add alarm');
  await page.clock.runFor(200);
  const added = (await sets(page)).at(-1).args.settings.alarms[0];
  assert.deepEqual(
    { ...added, id: typeof added.id },
    { id: 'number', h: 23, m: 2, label: '', on: true, days: [false, true, true, true, true, true, false] },
  );
  assert.equal(added.id, now);
  assert.equal(await page.inputValue('.alarm input[type=time]'), '23:02');
  // Switch off without a redraw, then edit the time: the alarm is on again.
  await page.click('.alarm .switch');
  assert.equal(await page.getAttribute('.alarm', 'class'), 'alarm dim');
  await page.locator('.alarm input[type=time]').fill('06:45');
  await page.fill('.alarm input[type=text]', '<script>x</script> wake');
  await page.locator('.alarm input[type=text]').dispatchEvent('change');
  await page.click('.alarm .day[data-i="1"]');
  await page.clock.runFor(200);
  const a = (await sets(page)).at(-1).args.settings.alarms[0];
  assert.deepEqual([a.h, a.m, a.on, a.label, a.days[1]], [6, 45, true, '<script>x</script> wake', false]);
  await page.click('.alarm .del');
  await page.clock.runFor(200);
  assert.deepEqual((await sets(page)).at(-1).args.settings.alarms, []);
  await closeApp(page);
});
