// Choosing a clock with the real design engine and catalogue: the design pane, the clock picker,
// the user's designs, live thumbnails, both design code forms, and hostile names.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, calls } from './harness.mjs';
import { openApp, closeApp, getAll, look, sets, STILL_FACE } from './app-fixture.mjs';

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

const HOSTILE = '<img src=x onerror="window.__pwned=1">';
const signedIn = (o = {}) => getAll({ account: { email: 'mina@example.com', nick: 'mina' }, ...o });
const myDesign = (name) => ({
  v: 1,
  name,
  els: [{ id: 'a1', type: 'time', s: 20 }],
  bg: { kind: 'solid', color: '#123456' },
});
const S = (page) => page.evaluate(() => window.VMApp.settings);
const decode = (page, face) => page.evaluate((f) => window.VMD.decode(f.slice(2)), face);

for (const compress of [true, false]) {
  test(`design pane: a catalogue design is stored as its ${compress ? 'compressed' : 'plain'} code and name`, async () => {
    const page = await openApp(ctx, {
      clock: true,
      init: compress
        ? undefined
        : () => {
            delete window.CompressionStream;
          },
    });
    await page.click('.cats [data-cat=neon]');
    await page.click('#designGrid .ftile[data-name="Matrix"]');
    await page.clock.runFor(200);
    const lk = (await sets(page))[0].args.settings.look;
    assert.equal(lk.name, 'Matrix');
    assert.match(lk.face, compress ? /^d:z[A-Za-z0-9_-]+$/ : /^d:j[A-Za-z0-9_-]+$/);
    const d = await decode(page, lk.face);
    assert.equal(d.bg.anim, 'rain');
    assert.equal(d.els[0].type, 'time');
    assert.deepEqual(await page.$$eval('#designGrid .ftile.sel', (e) => e.map((x) => x.dataset.name)), [
      'Matrix',
    ]);
    assert.equal(await page.textContent('#faceName'), 'Matrix');
    // Built-in faces clear the name.
    await page.click('.cats [data-cat=builtin]');
    await page.click('#designGrid .ftile[data-face=nixie]');
    assert.deepEqual([(await S(page)).look.face, (await S(page)).look.name], ['nixie', '']);
    await closeApp(page);
  });
}

test("picker: built-in choice clears the name and takes the default look's time options", async () => {
  const all = getAll();
  all.settings.look = look({ h24: false, sec: false, tz: 'Asia/Seoul' });
  all.settings.mini = {
    ...all.settings.mini,
    same: false,
    look: look({ face: 'd:jxyz', name: 'Old', sec: true }),
  };
  const page = await openApp(ctx, { all, clock: true });
  await page.click('.tab[data-pane=mini]');
  await page.click('.look-chip[data-path="mini/look"]');
  assert.equal(
    await page.getAttribute('.pick-tabs .chip.sel', 'data-tab'),
    'designs',
    'a design look opens on the designs',
  );
  assert.equal(await page.locator('#pickBody .ftile.sel').count(), 0, 'nothing marked');
  await page.click('.pick-tabs [data-tab=builtin]');
  await page.click('#pickBody .ftile[data-face=lcd]');
  assert.equal(await page.getAttribute('#pickBody .ftile.sel', 'data-face'), 'lcd');
  await page.click('#pickChoose');
  await page.clock.runFor(200);
  assert.equal(await page.isHidden('#modal'), true);
  assert.deepEqual(
    (await sets(page))[0].args.settings.mini.look,
    look({ face: 'lcd', h24: false, sec: false, tz: 'Asia/Seoul' }),
  );
  await closeApp(page);
});

test('picker: choose without a new selection keeps a design look; cancel, × and Escape change nothing', async () => {
  const all = getAll();
  all.settings.saver = {
    ...all.settings.saver,
    same: false,
    look: look({ face: 'd:jeyJ2IjoxfQ', name: 'Keep me' }),
  };
  const page = await openApp(ctx, { all, clock: true });
  await page.click('.tab[data-pane=saver]');
  for (const close of [
    () => page.click('#pickClose'),
    () => page.keyboard.press('Escape'),
    () => page.click('.modal-f >> text=Cancel'),
  ]) {
    await page.click('.look-chip[data-path="saver/look"]');
    await page.click('.pick-tabs [data-tab=builtin]');
    await page.click('#pickBody .ftile[data-face=sky]');
    await close();
    assert.equal(await page.isHidden('#modal'), true);
  }
  await page.mouse.click(5, 5); // a click outside an open picker does nothing
  await page.click('.look-chip[data-path="saver/look"]');
  await page.mouse.click(5, 890);
  assert.equal(await page.isVisible('#modal .picker'), true);
  await page.click('#pickChoose');
  await page.clock.runFor(200);
  const lk = (await sets(page))[0].args.settings.saver.look;
  assert.deepEqual([lk.face, lk.name], ['d:jeyJ2IjoxfQ', 'Keep me']);
  await closeApp(page);
});

test('picker: a catalogue design; a failed encode keeps the picker open', async () => {
  const all = getAll();
  all.settings.layout.monitors = { 'HDMI-1': { mode: 'clock', same: false, look: look({ face: 'swiss' }) } };
  const page = await openApp(ctx, { all, clock: true });
  await page.click('.look-chip');
  await page.click('.pick-tabs [data-tab=designs]');
  assert.ok((await page.$$eval('#pickBody .cat-h', (e) => e.map((x) => x.textContent))).includes('Photo'));
  await page.evaluate(() => {
    window.__enc = window.VMD.encode;
    window.VMD.encode = () => Promise.reject('encode_failed');
  });
  await page.click('#pickBody .ftile[data-name="Paper"]');
  await page.click('#pickChoose');
  await page.clock.runFor(10);
  assert.equal(await page.textContent('#toast'), 'Something went wrong: encode_failed');
  assert.equal(await page.isVisible('#modal .picker'), true);
  await page.evaluate(() => {
    window.VMD.encode = window.__enc;
  });
  await page.click('#pickChoose');
  await page.clock.runFor(200);
  const lk = (await sets(page))[0].args.settings.layout.monitors['HDMI-1'].look;
  assert.equal(lk.name, 'Paper');
  assert.equal((await decode(page, lk.face)).bg.color, '#f2efe9');
  await closeApp(page);
});

test("the user's designs: fetched once, hostile names as text, sources named, marked by name", async () => {
  const items = [
    { id: 1, name: HOSTILE, src: 'mine', design: myDesign('x') },
    { id: 2, name: 'Paper', src: 'gallery', design: myDesign('p') },
    { id: 3, name: null, src: 'gallery', design: myDesign('') },
  ];
  const all = signedIn();
  all.settings.mini = { ...all.settings.mini, same: false };
  const page = await openApp(ctx, { all, clock: true, extra: { my_designs: items } });
  await page.click('.cats [data-cat=mine]');
  await page.waitForSelector('#pane .ftile');
  const names = await page.$$eval('#pane .ftile .fname', (e) => e.map((x) => x.textContent));
  assert.deepEqual(names, [HOSTILE, 'Paper', 'Custom design']);
  assert.equal(await page.locator('#pane .fname img').count(), 0);
  await page.click(`#pane .ftile >> nth=0`);
  await page.clock.runFor(200);
  const lk = (await sets(page))[0].args.settings.look;
  assert.equal(lk.name, HOSTILE);
  assert.equal(await page.textContent('#faceName'), HOSTILE);
  assert.equal((await decode(page, lk.face)).bg.color, '#123456');
  // A user's design named like a catalogue entry marks both.
  await page.click('#pane .ftile >> nth=1');
  await page.clock.runFor(10);
  assert.equal(await page.locator('#pane .ftile.sel').count(), 1);
  await page.click('.cats [data-cat=minimal]');
  assert.deepEqual(await page.$$eval('#designGrid .ftile.sel', (e) => e.map((x) => x.dataset.name)), [
    'Paper',
  ]);
  // The picker lists the same items with their source, without fetching again.
  await page.click('.tab[data-pane=mini]');
  await page.click('.look-chip[data-path="mini/look"]');
  await page.click('.pick-tabs [data-tab=mine]');
  assert.deepEqual(await page.$$eval('#pickBody .fname', (e) => e.map((x) => x.textContent)), [
    HOSTILE + ' · Made by me',
    'Paper · Gallery',
    'Custom design · Gallery',
  ]);
  await page.click('#pickBody .ftile >> nth=2');
  await page.click('#pickChoose');
  await page.clock.runFor(200);
  assert.equal((await sets(page)).at(-1).args.settings.mini.look.name, 'Custom design');
  assert.equal((await calls(page)).filter((c) => c.cmd === 'my_designs').length, 1);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await closeApp(page);
});

test("the user's designs: signed out asks to sign in; a failure is an empty list", async () => {
  const page = await openApp(ctx, { fail: { my_designs: 'login_required' } });
  await page.click('.cats [data-cat=mine]');
  assert.equal(await page.textContent('#pane .empty p'), 'Sign in to use the clocks you made on the web.');
  await page.click('text=Go to sign in');
  assert.equal(await page.isVisible('#accEmail'), true);
  const page2 = await openApp(ctx, { all: signedIn(), fail: { my_designs: 'network: down' } });
  await page2.click('.cats [data-cat=mine]');
  await page2.waitForSelector('text=No clocks yet.');
  await page2.click('text=Make clocks on the web');
  assert.deepEqual(await page2.evaluate(() => window.__vmOpened), ['https://velmora.app/studio/']);
  await closeApp(page2);
  await closeApp(page);
});

test('live thumbnails are drawn near the visible area only and removed when they leave it', async () => {
  const page = await openApp(ctx, { page: { viewport: { width: 1200, height: 700 } } });
  await page.click('.cats [data-cat=photo]');
  await page.waitForFunction(() => document.querySelectorAll('#designGrid .thumb-host .dz').length > 0);
  const drawn = () => page.$$eval('#designGrid .thumb-host', (e) => e.map((x) => !!x.querySelector('.dz')));
  const first = await drawn();
  assert.equal(first.length, 16);
  assert.equal(first[0], true);
  assert.equal(first.at(-1), false, 'far below the fold: not drawn');
  await page.$eval('#pane', (p) => {
    p.scrollTop = p.scrollHeight;
  });
  await page.waitForFunction(() => {
    const h = document.querySelectorAll('#designGrid .thumb-host');
    return !!h[h.length - 1].querySelector('.dz') && !h[0].querySelector('.dz');
  });
  // Leaving the pane stops every drawing.
  await page.click('.cats [data-cat=builtin]');
  assert.equal(await page.evaluate(() => window.VMD._.views.size), 0);
  await closeApp(page);
});

test('time zone list: the choice reaches every separate look', async () => {
  const all = getAll();
  all.settings.saver.look = look({ face: 'dots' });
  const page = await openApp(ctx, { all, clock: true });
  const opts = await page.$$eval('#tzSel option', (o) => o.map((x) => [x.value, x.textContent]));
  assert.deepEqual(opts[0], ['', 'This computer’s time zone']);
  assert.ok(opts.some(([v]) => v === 'America/New_York'));
  await page.selectOption('#tzSel', 'America/New_York');
  await page.clock.runFor(200);
  const s = (await sets(page))[0].args.settings;
  assert.equal(s.look.tz, 'America/New_York');
  assert.equal(s.saver.look.tz, 'America/New_York');
  assert.equal(
    (await calls(page)).filter((c) => c.cmd === 'face_path').at(-1).args.look.tz,
    'America/New_York',
  );
  await closeApp(page);
});
