// The main window's frame: loading, the 200 ms save of the whole document, the echo rule, the
// "desk" reactions, and what a failed command leaves behind.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, emit, calls } from './harness.mjs';
import { openApp, closeApp, getAll, sets, STILL_FACE } from './app-fixture.mjs';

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

const count = async (page, cmd) => (await calls(page)).filter((c) => c.cmd === cmd).length;

test('two edits 100 ms apart send one document holding both', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(100);
  await page.click('.tog[data-k=date]');
  await page.clock.runFor(190);
  assert.equal((await sets(page)).length, 0, 'nothing before 200 ms after the last edit');
  await page.clock.runFor(20);
  const s = await sets(page);
  assert.equal(s.length, 1);
  assert.equal(s[0].args.settings.look.sec, false);
  assert.equal(s[0].args.settings.look.date, false);
  assert.equal(s[0].args.settings.alarms.length, 0, 'the whole document is sent');
  await closeApp(page);
});

test('a page that goes away within 200 ms of an edit still sends it', async () => {
  // What the page sends as it goes is kept in the tab's session storage, which outlives the page.
  const keepSent = () => {
    const inv = window.__vmAnswer;
    window.__vmAnswer = (cmd, args) => {
      if (cmd === 'set_settings') sessionStorage.setItem('sent', JSON.stringify(args.settings.look));
      return inv(cmd, args);
    };
  };
  const page = await openApp(ctx, { clock: true, init: keepSent });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(100);
  assert.equal(await count(page, 'set_settings'), 0);
  await page.goto(ctx.base + '/still-face.html');
  assert.equal(JSON.parse(await page.evaluate(() => sessionStorage.getItem('sent')))?.sec, false);
  await page.context().close();
});

test('a "settings" event within 1500 ms of the page\'s own send is ignored, a later one reloads once', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tog[data-k=h24]');
  await page.clock.runFor(200); // the send
  assert.equal((await sets(page)).length, 1);
  const loads = await count(page, 'get_all');
  await page.clock.runFor(1400);
  await emit(page, 'desk', { t: 'settings' });
  await page.clock.runFor(10);
  assert.equal(await count(page, 'get_all'), loads, 'the echo of our own save');
  await page.clock.runFor(200);
  await emit(page, 'desk', { t: 'settings' });
  await page.clock.runFor(10);
  assert.equal(await count(page, 'get_all'), loads + 1);
  await closeApp(page);
});

test('a "settings" event from elsewhere replaces the page state', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.evaluate(() => {
    window.__vmAnswers.get_all.settings.look.face = 'nixie';
  });
  await emit(page, 'desk', { t: 'settings' });
  await page.clock.runFor(10);
  assert.equal(await page.evaluate(() => window.VMApp.settings.look.face), 'nixie');
  await closeApp(page);
});

test('an edit followed at once by a "monitors" event is not lost', async () => {
  const page = await openApp(ctx, { live: true, clock: true });
  await page.click('.tog[data-k=sec]');
  await emit(page, 'desk', { t: 'monitors' });
  await page.clock.runFor(10);
  const list = (await calls(page)).map((c) => c.cmd).filter((c) => c === 'get_all' || c === 'set_settings');
  assert.deepEqual(
    list,
    ['get_all', 'set_settings', 'get_all'],
    'the pending edit goes out before the reload',
  );
  assert.equal(await page.evaluate(() => window.VMApp.settings.look.sec), false);
  assert.equal(await page.getAttribute('.tog[data-k=sec]', 'aria-pressed'), 'false');
  await page.clock.runFor(1000);
  assert.equal((await sets(page)).length, 1, 'and is sent once');
  await closeApp(page);
});

test('a fraction typed in a whole-number field is saved as a whole number; typing does not re-render', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tab[data-pane=timer]');
  const field = page.locator('input[data-path="timers/pomo_work"]');
  await field.fill('2.5');
  await field.dispatchEvent('change');
  assert.equal(
    await page.evaluate(() => document.activeElement.dataset.path),
    'timers/pomo_work',
    'the field keeps the focus',
  );
  await page.clock.runFor(200);
  const s = await sets(page);
  assert.equal(s.length, 1);
  assert.equal(s[0].args.settings.timers.pomo_work, 3);
  await field.fill('');
  await field.dispatchEvent('change');
  await page.clock.runFor(200);
  assert.equal((await sets(page))[1].args.settings.timers.pomo_work, 0, 'an empty field gives 0');
  await closeApp(page);
});

test('a failed save is toasted, keeps the edit, and the next edit sends it again', async () => {
  const page = await openApp(ctx, {
    clock: true,
    fail: { set_settings: 'invalid args `settings` for command `set_settings`: bad' },
  });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(200);
  assert.match(await page.textContent('#toast'), /^Something went wrong: invalid args/);
  await page.evaluate(() => {
    delete window.__vmFail.set_settings;
  });
  await page.click('.tog[data-k=date]');
  await page.clock.runFor(200);
  const s = await sets(page);
  assert.equal(s.length, 2);
  assert.equal(s[1].args.settings.look.sec, false);
  assert.equal(s[1].args.settings.look.date, false);
  await page.clock.runFor(2700);
  assert.equal(
    await page.evaluate(() => document.getElementById('toast').classList.contains('show')),
    false,
    'the toast goes after 2600 ms',
  );
  await closeApp(page);
});

test('set_settings answer: badShortcuts kept, an answer never replaces a later edit', async () => {
  const page = await openApp(ctx, { clock: true, extra: { set_settings: { badShortcuts: ['mini'] } } });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(200);
  assert.deepEqual(await page.evaluate(() => window.VMApp.badKeys), ['mini']);
  await page.evaluate(() => {
    window.__vmAnswers.set_settings = {};
  });
  await page.click('.tog[data-k=sec]');
  await page.clock.runFor(200);
  assert.deepEqual(await page.evaluate(() => window.VMApp.badKeys), [], 'an absent member counts as empty');
  assert.equal(await page.evaluate(() => window.VMApp.settings.look.sec), true);
  await closeApp(page);
});

test('"state" events: the top bar follows, a field being typed in keeps its focus', async () => {
  const page = await openApp(ctx, { clock: true });
  await page.click('.tab[data-pane=timer]');
  await page.focus('#customMin');
  await page.keyboard.type('4');
  await emit(page, 'desk', {
    t: 'state',
    clocks: false,
    fs: [],
    off: false,
    ringing: null,
    saver: false,
    timer: null,
    update: '0.2.0',
  });
  assert.equal(await page.textContent('#cta'), 'Show monitor clocks');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'customMin');
  assert.equal(await page.inputValue('#customMin'), '4');
  assert.equal(await page.locator('#accBtn .upd-dot').count(), 1, 'update dot on the account button');
  await page.click('.tab[data-pane=settings]');
  await emit(page, 'desk', {
    t: 'state',
    clocks: true,
    fs: [],
    off: false,
    ringing: null,
    saver: false,
    timer: null,
    update: null,
  });
  assert.equal(await page.textContent('#cta'), 'Hide monitor clocks');
  assert.equal(await page.locator('#checkUpd').count(), 1, 'the pane is redrawn when nothing is typed');
  await closeApp(page);
});

test('"state" before the first load is ignored; a failed first load shows its error only', async () => {
  const page = await openApp(ctx, { fail: { get_all: 'network: offline' } });
  await emit(page, 'desk', { t: 'state', clocks: true });
  assert.equal(await page.textContent('#pane'), 'Can’t reach the internet.');
  assert.equal(await page.locator('#tabs button').count(), 0);
  await closeApp(page);
});

test('stored pane: unknown names open the design pane; opening a pane stores it', async () => {
  const page = await openApp(ctx, {
    init: () => {
      if (!localStorage.getItem('vmd-page')) localStorage.setItem('vmd-page', 'gallery');
    },
  });
  assert.equal(await page.getAttribute('.tab.sel', 'data-pane'), 'design');
  await page.click('.tab[data-pane=widgets]');
  assert.equal(await page.evaluate(() => localStorage.getItem('vmd-page')), 'widgets');
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.VMApp && window.VMApp.started);
  assert.equal(await page.getAttribute('.tab.sel', 'data-pane'), 'widgets');
  await closeApp(page);
});

test('theme: stored, applied before the style sheet, switched by the top bar', async () => {
  const all = getAll();
  all.settings.general.theme = 'system';
  const page = await openApp(ctx, { all, page: { colorScheme: 'dark' } });
  assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
  await page.click('#themeBtn');
  assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
  assert.equal(await page.evaluate(() => localStorage.getItem('vmd-theme')), 'light');
  assert.equal(await page.evaluate(() => window.VMApp.settings.general.theme), 'light');
  // A reload paints the stored theme before any command answers.
  await page.evaluate(() => {
    window.__vmAnswers.get_all = new Promise(() => {});
  });
  await page.addInitScript(() => {
    window.__vmAnswer = () => new Promise(() => {});
  });
  await page.reload({ waitUntil: 'domcontentloaded' });
  assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
  const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(bg, 'rgb(245, 241, 232)');
  await closeApp(page);
});

test('the top bar drags the window; its buttons do not', async () => {
  const page = await openApp(ctx);
  await page.mouse.move(400, 30);
  await page.mouse.down();
  await page.mouse.up();
  await page.click('#themeBtn');
  assert.equal(await page.evaluate(() => window.__vmDrags), 1);
  await closeApp(page);
});

test('monitor clocks button runs the action and reloads', async () => {
  const page = await openApp(ctx);
  await page.click('#cta');
  await page.waitForFunction(() => window.__vmCalls.filter((c) => c.cmd === 'get_all').length === 2);
  const c = await calls(page);
  assert.deepEqual(c.find((x) => x.cmd === 'act').args, { name: 'clocks_off' });
  await closeApp(page);
});

test('content security policy: no inline script, outside hosts named', async () => {
  const page = await openApp(ctx);
  const csp = await page.getAttribute('meta[http-equiv=Content-Security-Policy]', 'content');
  assert.match(csp, /script-src 'self';/);
  assert.doesNotMatch(csp, /unsafe-eval|script-src[^;]*unsafe-inline/);
  assert.equal(await page.locator('script:not([src])').count(), 0);
  const blocked = await page.evaluate(
    () =>
      new Promise((res) => {
        document.addEventListener('securitypolicyviolation', () => res(true));
        const s = document.createElement('script');
        s.textContent = 'window.__ran = 1';
        document.body.append(s);
        setTimeout(() => res(!window.__ran), 200);
      }),
  );
  assert.ok(blocked);
  page.errors.length = 0; // the refused script is reported on the console
  await closeApp(page);
});
