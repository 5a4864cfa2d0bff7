// Every catalogue design drawn by the real engine in Chromium, as the clock picker previews them: it
// mounts without errors, each element gets a box on screen, texts get their texts, and the photo
// stickers load from the pages' own files.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage } from './harness.mjs';
import { hostRoutes, quietFonts } from './design-host.mjs';

let server;
let browser;
before(async () => {
  server = await serve({ extra: hostRoutes({ catalog: true }) });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('every catalogue design mounts and draws', async () => {
  const page = await newPage(browser, server.base, { viewport: { width: 480, height: 270 } });
  await quietFonts(page);
  await page.goto(`${server.base}/t/design.html`);
  const report = await page.evaluate(async () => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const host = document.getElementById('host');
    const sizes = Object.fromEntries(VMD.STICKERS.map((s) => [s.name, s.w]));
    const problems = [];
    let stickers = 0;
    for (const entry of VMC.LIST) {
      const view = VMD.mount(host, entry.make(), {});
      await frame();
      await frame();
      const els = view.design.els;
      if (!host.contains(view.root)) problems.push(`${entry.id}: no view in the host`);
      for (const e of els) {
        const node = view.node(e.id);
        const box = node && node.getBoundingClientRect();
        if (!box || box.width <= 0 || box.height <= 0) {
          problems.push(`${entry.id}: ${e.type} has no box`);
          continue;
        }
        if (['time', 'sec', 'date', 'text'].includes(e.type) && !node.textContent.trim()) {
          problems.push(`${entry.id}: ${e.type} is empty`);
        }
        if (e.type === 'image') {
          const img = node.querySelector('img');
          try {
            await img.decode();
          } catch (err) {
            /* reported below */
          }
          const name = e.src.slice(3);
          if (!img.complete || img.naturalWidth !== sizes[name])
            problems.push(`${entry.id}: ${e.src} did not load`);
          else stickers++;
        }
      }
      view.destroy();
      if (host.children.length) problems.push(`${entry.id}: view left behind`);
    }
    return { problems, stickers, count: VMC.LIST.length };
  });
  assert.deepEqual(report.problems, []);
  assert.equal(report.count, 79);
  assert.equal(report.stickers, 16);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.blocked, []);
  await page.context().close();
});
