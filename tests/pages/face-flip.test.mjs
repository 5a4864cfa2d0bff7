// The flip face's turn and its pictures at the screen's scale, read from screenshots in Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch } from './harness.mjs';
import { openFace, shotColours, shotRegion, pngPixels, cubicBezier } from './face-util.mjs';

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

// A window moved to a screen of another scale: the cards and the glow are painted again at the new
// scale (their boxes keep their size, so nothing else tells them), and look as they do on a page
// opened at that scale. The scale is changed, and the pictures taken, through the browser's own
// protocol (the test driver would put its own scale back for a screenshot); each picture taken also
// makes the engine draw a frame, in which it tells the page of the change.
test('the cards and the glow follow a change of the screen scale', async () => {
  const at = { time: '2026-03-14T10:08:30.000Z', viewport: { width: 960, height: 540 } };
  const query = 'face=flip&h24=1&embed=1';
  const page = await openFace(browser, server.base, query, at);
  const cdp = await page.context().newCDPSession(page);
  const picture = async (p, s, clip) =>
    pngPixels(
      p,
      Buffer.from((await s.send('Page.captureScreenshot', { format: 'png', clip })).data, 'base64'),
    );
  const backing = () =>
    page.evaluate(() => {
      const bg = document.querySelector('.th > canvas.bg');
      return {
        glow: [bg.width, bg.height],
        cards: [...document.querySelectorAll('.card canvas')]
          .filter((cv) => cv.offsetParent)
          .map((cv) => cv.width / cv.getBoundingClientRect().width),
      };
    });
  const before = await backing();
  assert.deepEqual(before.glow, [480, 270]);
  const row = await page.evaluate(() => {
    const r = document.querySelector('.fr').getBoundingClientRect();
    return {
      x: Math.floor(r.left),
      y: Math.floor(r.top),
      width: Math.ceil(r.width),
      height: Math.ceil(r.height),
      scale: 1,
    };
  });
  for (const scale of [2, 1.5]) {
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width: 960,
      height: 540,
      deviceScaleFactor: scale,
      mobile: false,
    });
    const glow = [480, 270].map((n) => n * scale);
    let now;
    for (const end = Date.now() + 30000; ;) {
      await picture(page, cdp, row); // a frame, in which the page hears of the change
      now = await backing();
      if (String(now.glow) === String(glow) || Date.now() > end) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.deepEqual(now.glow, glow, `the glow at scale ${scale}`);
    assert.ok(
      now.cards.length === before.cards.length && now.cards.every((k) => Math.abs(k - scale) < 0.05),
      `the cards at scale ${scale}: ${now.cards}`,
    );
  }
  const moved = await picture(page, cdp, row);
  const fresh = await openFace(browser, server.base, query, { ...at, deviceScaleFactor: 1.5 });
  const opened = await shotRegion(fresh, row);
  assert.deepEqual([moved.width, moved.height], [opened.width, opened.height]);
  // Sharpness: the energy of the steps between neighbouring pixels. A picture painted for a smaller
  // scale and stretched has softer edges, so less of it; letters drawn anew may fall on other
  // fractions of a pixel, which moves it by a little either way.
  const sharpness = ({ width, height, data }) => {
    let e = 0;
    const g = (x, y) => data[(y * width + x) * 4 + 1];
    for (let y = 0; y + 1 < height; y++)
      for (let x = 0; x + 1 < width; x++) e += (g(x + 1, y) - g(x, y)) ** 2 + (g(x, y + 1) - g(x, y)) ** 2;
    return e;
  };
  const ratio = sharpness(moved) / sharpness(opened);
  assert.ok(
    ratio > 0.95 && ratio < 1.05,
    `the picture after the change has ${ratio.toFixed(3)} the sharpness of a fresh one`,
  );
  assert.deepEqual(page.realErrors(), []);
  await page.context().close();
  await fresh.context().close();
});
