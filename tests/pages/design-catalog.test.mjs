// Every catalogue design drawn by the engine shows something: its elements change the picture over its
// own background, without console errors. Motion is held still so two pictures of the same view can be
// compared.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage } from './harness.mjs';
import { hostRoutes, quietFonts, mountIn } from './design-host.mjs';

let server, browser;
before(async () => {
  server = await serve({ extra: hostRoutes({ catalog: true }) });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('every catalogue design mounts without errors and its elements are visible', async () => {
  const page = await newPage(browser, server.base, {
    viewport: { width: 320, height: 180 },
    reducedMotion: 'reduce',
  });
  await quietFonts(page);
  await page.goto(server.base + '/t/design.html');
  const ids = await page.evaluate(() => VMC.LIST.map((e) => e.id));
  assert.equal(ids.length, 79);
  const blank = [];
  for (const id of ids) {
    await page.evaluate((id) => {
      if (window.__view) window.__view.destroy();
      window.__view = VMD.mount(document.getElementById('host'), VMC.get('p:' + id).make(), { live: false });
    }, id);
    await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode().catch(() => null))));
    const shown = await page.screenshot();
    await page.evaluate(() =>
      window.__view.root.querySelectorAll('.dz-el').forEach((n) => {
        n.style.visibility = 'hidden';
      }),
    );
    const bare = await page.screenshot();
    if (shown.equals(bare)) blank.push(id);
  }
  assert.deepEqual(blank, []);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.blocked, []);
  await page.context().close();
});

test('a transparent view of any catalogue design draws no background', async () => {
  const page = await newPage(browser, server.base, { viewport: { width: 320, height: 180 } });
  await quietFonts(page);
  await page.goto(server.base + '/t/design.html');
  await mountIn(page, {}, {});
  const painted = await page.evaluate(() =>
    VMC.LIST.filter((e) => {
      const v = VMD.mount(document.getElementById('host'), e.make(), { transparent: true });
      const any = [...v.root.querySelectorAll('.l')].some(
        (l) => l.getAttribute('style') || l.childElementCount,
      );
      v.destroy();
      return any;
    }).map((e) => e.id),
  );
  assert.deepEqual(painted, []);
  await page.context().close();
});
