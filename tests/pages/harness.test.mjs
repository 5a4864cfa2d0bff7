// The harness itself (dist/ is served, outside hosts are blocked, the native end answers) and the
// app's bridge script over it: replies, the early-event buffer, the top-frame and origin checks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, newPage, emit, calls, bridgeScript } from './harness.mjs';

let server, browser;
const html = (body) => ({ type: 'text/html', body });
before(async () => {
  server = await serve({
    extra: {
      '/t.html': html('<p>x</p>'),
      '/framed.html': html('<iframe src="/t.html"></iframe>'),
      // A page whose own script listens only once it has run, after events came.
      '/late.html': html('<script src="/late.js"></script>'),
      '/late.js': {
        type: 'text/javascript',
        body: `
      window.__early = [];
      window.__VM__._emit('desk', '{"t":"state"}');
      window.__VM__._emit('other', '{"t":"x"}');
      window.__VM__._emit('desk', '{"t":"face"}');
      window.__VM__._emit('desk', 'not json');
      window.__VM__.listen('desk', (p) => window.__early.push(p.t));
      window.__VM__.listen('desk', (p) => window.__early.push('second ' + p.t));
      window.__early.push('script done');`,
      },
    },
  });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('the bridge answers, records and emits; outside hosts are blocked', async () => {
  const page = await newPage(browser, server.base, {
    vm: { label: 'clock-m0', answers: { face_hello: { role: 'clock' } } },
  });
  await page.goto(server.base + '/t.html');
  const got = await page.evaluate(async () => {
    const seen = [];
    window.__VM__.listen('desk', (p) => seen.push(p.t));
    const a = await window.__VM__.invoke('face_hello', {});
    let err = null;
    try {
      await window.__VM__.invoke('nope', {});
    } catch (e) {
      err = e;
    }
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

test('the bridge: replies become values or error texts; platform commands go to the native end; it cannot be replaced', async () => {
  const page = await newPage(browser, server.base, {
    vm: { label: 'mini', answers: { a: 1, n: null }, fail: { f: 'went wrong' } },
  });
  await page.goto(server.base + '/t.html');
  const got = await page.evaluate(async () => {
    const settle = (p) =>
      p.then(
        (v) => ['ok', v],
        (e) => ['err', e],
      );
    const vm = window.__VM__;
    const out = [
      await settle(vm.invoke('a')),
      await settle(vm.invoke('n', { x: 1 })),
      await settle(vm.invoke('f')),
    ];
    vm.startDragging();
    out.push(await settle(vm.openUrl('https://example.com/a')), window.__vmDrags, window.__vmOpened);
    // What the native side may answer: any reply text, or a failed message.
    const port = window.webkit.messageHandlers.vm;
    const post = port.postMessage;
    for (const raw of [
      '{"ok":{"b":[1]}}',
      '{"err":42}',
      '{}',
      'null',
      '{"ok":null,"err":"both"}',
      'not json',
    ]) {
      port.postMessage = () => Promise.resolve(raw);
      out.push(await settle(vm.invoke('x')));
    }
    port.postMessage = () => Promise.reject(new Error('gone'));
    out.push(await settle(vm.invoke('x')));
    port.postMessage = post;
    const cyclic = {};
    cyclic.self = cyclic;
    out.push((await settle(vm.invoke('a', cyclic)))[0]);
    try {
      vm.invoke = () => Promise.resolve('replaced');
    } catch (e) {
      /* frozen */
    }
    try {
      window.__VM__ = null;
    } catch (e) {
      /* a frozen, read-only property */
    }
    out.push(window.__VM__ === vm, await settle(window.__VM__.invoke('a')));
    return out;
  });
  assert.deepEqual(got, [
    ['ok', 1],
    ['ok', null],
    ['err', 'went wrong'],
    ['ok', null],
    1,
    ['https://example.com/a'],
    ['ok', { b: [1] }],
    ['err', '42'],
    ['ok', null],
    ['ok', null],
    ['err', 'both'],
    ['err', 'invalid reply'],
    ['err', 'gone'],
    'err',
    true,
    ['ok', 1],
  ]);
  assert.deepEqual(await calls(page), [
    { cmd: 'a', args: {} },
    { cmd: 'n', args: { x: 1 } },
    { cmd: 'f', args: {} },
    { cmd: 'a', args: {} },
  ]);
  await page.close();
});

test('the bridge: events before a listener wait for it, in order, once its script has run', async () => {
  const page = await newPage(browser, server.base, { vm: { label: 'clock-m0' } });
  await page.goto(server.base + '/late.html');
  await page.waitForFunction(() => window.__early.length >= 5);
  // The unparsable payload is dropped; the other name waits for its own listener.
  assert.deepEqual(await page.evaluate(() => window.__early), [
    'script done',
    'state',
    'second state',
    'face',
    'second face',
  ]);
  await page.evaluate(() => window.__VM__.listen('other', (p) => window.__early.push('other ' + p.t)));
  await page.waitForFunction(() => window.__early.includes('other x'));
  // A listener that throws does not keep the others from their event; an unlistened name is not heard.
  await page.evaluate(() => {
    const off = window.__VM__.listen('tick', () => window.__early.push('off'));
    off();
    window.__VM__.listen('tick', () => {
      throw new Error('listener failed');
    });
    window.__VM__.listen('tick', (p) => window.__early.push('tick ' + p));
  });
  await emit(page, 'tick', 7);
  await page.waitForFunction(() => window.__early.includes('tick 7'));
  assert.ok(!(await page.evaluate(() => window.__early)).includes('off'));
  await page.close();
});

test('the bridge: the oldest early events go once the buffer is full', async () => {
  const page = await newPage(browser, server.base, { vm: { label: 'main' } });
  await page.goto(server.base + '/t.html');
  const got = await page.evaluate(async () => {
    for (let i = 0; i < 70; i++) window.__VM__._emit('n', String(i));
    const seen = [];
    window.__VM__.listen('n', (p) => seen.push(p));
    await new Promise((r) => setTimeout(r, 0));
    return seen;
  });
  assert.deepEqual(
    got,
    Array.from({ length: 64 }, (_, i) => i + 6),
  );
  await page.close();
});

test('the bridge: a framed page, a page of another origin and a page without the handler get none', async () => {
  const page = await newPage(browser, server.base, { vm: { label: 'main' } });
  await page.goto(server.base + '/framed.html');
  const frame = page.frames().find((f) => f !== page.mainFrame());
  await frame.waitForLoadState();
  assert.deepEqual(
    [await page.evaluate(() => !!window.__VM__), await frame.evaluate(() => !!window.__VM__)],
    [true, false],
  );
  await page.close();

  // The same origin but another port, and the right origin with no message handler.
  for (const [origin, withHandler] of [
    [server.base.replace(/:(\d+)$/, (m, p) => `:${Number(p) + 1}`), true],
    [server.base, false],
  ]) {
    const bare = await newPage(browser, server.base);
    if (withHandler)
      await bare.addInitScript(() => {
        window.webkit = { messageHandlers: { vm: { postMessage: () => Promise.resolve('{"ok":1}') } } };
      });
    await bare.addInitScript({ content: bridgeScript('main', origin) });
    await bare.goto(server.base + '/t.html');
    assert.equal(await bare.evaluate(() => typeof window.__VM__), 'undefined', origin);
    await bare.close();
  }
});
