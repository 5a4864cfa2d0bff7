// The identify card page: number and name from the address, shown as text only.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage } from './harness.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function card(query) {
  const page = await newPage(browser, server.base, { viewport: { width: 360, height: 220 } });
  await page.goto(`${server.base}/app/ident.html${query}`);
  const got = await page.evaluate(() => {
    const t = document.getElementById('t');
    return {
      n: document.getElementById('n').textContent,
      name: t.textContent,
      tags: document.querySelectorAll('.b *').length,
      clipped: t.scrollWidth > t.clientWidth,
      bg: getComputedStyle(document.body).backgroundColor,
    };
  });
  const errors = page.errors;
  await page.context().close();
  return { ...got, errors };
}

test('number and name, with the name taken as text', async () => {
  const c = await card('?n=2&name=<img src=x onerror=alert(1)> "Dell"+U2720Q');
  assert.equal(c.n, '2');
  assert.equal(c.name, '<img src=x onerror=alert(1)> "Dell" U2720Q');
  assert.equal(c.tags, 2, 'no element was made from the name');
  assert.equal(c.bg, 'rgba(0, 0, 0, 0)');
  assert.deepEqual(c.errors, []);
});

test('missing name leaves the line empty; a long name is cut on one line', async () => {
  const c = await card('?n=1');
  assert.equal(c.n, '1');
  assert.equal(c.name, '');
  const long = await card('?n=3&name=' + 'VeryLongMonitorName'.repeat(10));
  assert.equal(long.clipped, true);
});
