// The harness itself: dist/ is served, outside hosts are blocked, the fake bridge answers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage, emit, calls } from './harness.mjs';

let server, browser;
before(async () => { server = await serve({ extra: { '/t.html': { type: 'text/html', body: '<p>x</p>' } } }); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

test('fake bridge answers, records and emits; outside hosts are blocked', async () => {
  const page = await newPage(browser, server.base, { vm: { label: 'clock-m0', answers: { face_hello: { role: 'clock' } } } });
  await page.goto(server.base + '/t.html');
  const got = await page.evaluate(async () => {
    const seen = [];
    window.__VM__.listen('desk', (p) => seen.push(p.t));
    const a = await window.__VM__.invoke('face_hello', {});
    let err = null;
    try { await window.__VM__.invoke('nope', {}); } catch (e) { err = e; }
    window.__seen = seen;
    return { a, err, label: window.__VM__.label };
  });
  assert.deepEqual(got, { a: { role: 'clock' }, err: 'Command nope not found', label: 'clock-m0' });
  await emit(page, 'desk', { t: 'settings' });
  assert.deepEqual(await page.evaluate(() => window.__seen), ['settings']);
  assert.equal((await calls(page)).length, 2);
  await page.evaluate(() => fetch('https://example.com/').catch(() => null));
  assert.ok(page.blocked.some((u) => u.startsWith('https://example.com')));
  await page.context().close();
});
