// The flip face's turn and its pictures at the screen's scale, read from screenshots in Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch } from './harness.mjs';
import { openFace, shotColours, cubicBezier } from './face-util.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const easeOut = cubicBezier(0, 0, 0.58, 1);

const cardBoxes = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.card')].map((c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    }),
  );

// Points inside a card's lower half, away from its edges: over its face and through its digit.
function lowerPoints(c) {
  const pts = [];
  for (let i = 1; i < 12; i++)
    for (let j = 1; j < 10; j++) pts.push([c.x + (i / 12) * c.w, c.y + c.h / 2 + (j / 10) * (c.h / 2)]);
  return pts;
}

// The rising flap comes up at 140 % brightness and settles, with its turn (0.3 s, ease-out), to the
// card's own picture: held flat at moments of its rise, it is the finished card's lower half with
// every colour times the brightness of that moment, and at the end exactly that half.
test('the rising flap settles from 140 % brightness to the finished card over its rise', async () => {
  const page = await openFace(browser, server.base, 'face=flip&h24=1&embed=1', {
    time: '2026-03-14T09:59:59.500Z',
    viewport: { width: 960, height: 540 },
  });
  const card = (await cardBoxes(page))[5];
  const pts = lowerPoints(card);
  await page.clock.runFor(600); // 09:59:59 turns to 10:00:00: every card turns
  // The brightness changes with the turn: the same length, start and easing.
  const timing = await page.evaluate(() =>
    document
      .querySelectorAll('.card .fl')[5]
      .getAnimations()
      .map((a) => {
        const t = a.effect.getTiming();
        return [a.animationName, t.duration, t.delay, a.effect.getKeyframes()[0].easing].join(' ');
      }),
  );
  assert.deepEqual(timing, ['vmRise 300 300 ease-out', 'vmRiseLit 300 300 ease-out']);
  // Every animation of the last card held at `ms` from the change, its flaps turned to their ends.
  const hold = (ms) =>
    page.evaluate((ms) => {
      for (const a of document.querySelectorAll('.card')[5].getAnimations({ subtree: true })) {
        a.pause();
        a.currentTime = a.animationName === 'vmRiseLit' ? ms : 600;
      }
    }, ms);
  const seen = [];
  for (const ms of [300, 450, 600]) {
    await hold(ms);
    seen.push({ ms, px: await shotColours(page, pts) });
  }
  await page.clock.runFor(700); // the turn is over: the lower half shows the new digit
  assert.equal(await page.evaluate(() => document.querySelectorAll('.card.flip').length), 0);
  const done = await shotColours(page, pts);
  assert.ok(
    done.some((p) => p[0] > 200),
    'some points fall on the digit',
  );
  for (const { ms, px } of seen) {
    const lit = 1 + 0.4 * (1 - easeOut((ms - 300) / 300));
    px.forEach((p, k) => {
      const want = done[k].map((c) => Math.min(255, c * lit));
      assert.ok(
        p.every((c, i) => Math.abs(c - want[i]) <= 3),
        `${ms - 300} ms into the rise (brightness ${lit.toFixed(3)}), at ${pts[k]}: ${p}, not ${want.map(Math.round)}`,
      );
    });
  }
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
});
