// The icons drawn by Chromium: every one draws something and stays inside its 24 by 24 grid.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage } from './harness.mjs';

const PAGE =
  '<!doctype html><html><head><meta charset="utf-8">' +
  `<meta http-equiv="Content-Security-Policy" content="default-src 'self'">` +
  '<script src="/icons.js"></script></head><body><div id="box"></div></body></html>';

let server;
let browser;
before(async () => {
  server = await serve({ extra: { '/t/icons.html': { type: 'text/html; charset=utf-8', body: PAGE } } });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('every icon draws inside its grid', async () => {
  const page = await newPage(browser, server.base);
  await page.goto(`${server.base}/t/icons.html`);
  const boxes = await page.evaluate(() => {
    const box = document.getElementById('box');
    return Object.keys(ICONS).map((name) => {
      box.innerHTML = ico(name);
      const svg = box.firstElementChild;
      const b = svg.getBBox();
      return {
        name,
        x: b.x,
        y: b.y,
        right: b.x + b.width,
        bottom: b.y + b.height,
        area: b.width * b.height,
        shapes: svg.childElementCount,
      };
    });
  });
  assert.equal(boxes.length, 70);
  for (const b of boxes) {
    assert.ok(b.shapes > 0 && b.area > 4, `${b.name} draws nothing`);
    // The 2-unit stroke reaches one unit past the geometry, so the geometry keeps a unit of margin.
    assert.ok(
      b.x >= 1 && b.y >= 1 && b.right <= 23 && b.bottom <= 23,
      `${b.name} leaves the grid: ${JSON.stringify(b)}`,
    );
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
