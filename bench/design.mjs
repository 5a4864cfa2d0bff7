// Design engine figures in headless Chromium at 1920x1080: the script cost of one frame step for every
// catalogue design (the heaviest listed), the delivered frame rate of the heaviest and of 600 particles,
// and encode/decode times of a large design. Printed only; nothing here passes or fails on a figure.
import { serve, launch } from '../tests/pages/harness.mjs';
import { hostRoutes } from '../tests/pages/design-host.mjs';

const server = await serve({ extra: hostRoutes() });
const browser = await launch();
const quiet = (page) =>
  page.route('https://fonts.googleapis.com/**', (r) =>
    r.fulfill({ status: 200, contentType: 'text/css', body: '' }),
  );

async function openPage(scale = 1) {
  const context = await browser.newContext({
    viewport: { width: 1920, height: 1080 },
    deviceScaleFactor: scale,
  });
  const page = await context.newPage();
  await context.route('**/*', (r) =>
    r
      .request()
      .url()
      .startsWith(server.base + '/') || r.request().url().startsWith('data:')
      ? r.continue()
      : r.abort(),
  );
  await quiet(page);
  await page.goto(server.base + '/t/design.html');
  return page;
}

// Script time of a view's frame step (texts forced every step, as on a second boundary) and the frame
// rate the page delivers over two seconds with the view live.
function measure(page, design, steps = 60) {
  return page.evaluate(
    async ([d, steps]) => {
      document.querySelectorAll('.dz').forEach((n) => n.remove());
      const api = VMD.mount(document.getElementById('host'), d, {});
      const v = api._v;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const t0 = performance.now();
      for (let i = 0; i < steps; i++) {
        v.lastSec = -1;
        v.step(16.7);
      }
      const step = (performance.now() - t0) / steps;
      let frames = 0;
      const start = performance.now();
      await new Promise((r) => {
        const f = () => {
          frames++;
          if (performance.now() - start < 2000) requestAnimationFrame(f);
          else r();
        };
        requestAnimationFrame(f);
      });
      const fps = frames / ((performance.now() - start) / 1000);
      const particles = v.parts ? v.parts.list.length : 0;
      api.destroy();
      return { step, fps, particles };
    },
    [design, steps],
  );
}

const fmt = (n, d = 2) => n.toFixed(d).padStart(8);

const page = await openPage(1);
const ids = await page.evaluate(() => VMC.LIST.map((e) => e.id));
const rows = [];
// The first pass warms the script engine up; the second is the one measured.
for (const pass of [0, 1])
  for (const id of ids) {
    const d = await page.evaluate((id) => VMC.get('p:' + id).make(), id);
    const r = await page.evaluate(
      async ([d]) => {
        document.querySelectorAll('.dz').forEach((n) => n.remove());
        const api = VMD.mount(document.getElementById('host'), d, {});
        await new Promise((r) => requestAnimationFrame(r));
        const t0 = performance.now();
        for (let i = 0; i < 30; i++) {
          api._v.lastSec = -1;
          api._v.step(16.7);
        }
        const ms = (performance.now() - t0) / 30;
        api.destroy();
        return ms;
      },
      [d],
    );
    if (pass) rows.push([id, r, d]);
  }
rows.sort((a, b) => b[1] - a[1]);
console.log('catalogue frame step, script ms (texts redrawn each step), heaviest first:');
for (const [id, ms] of rows.slice(0, 8)) console.log(`  ${id.padEnd(16)}${fmt(ms, 3)} ms`);
console.log(`  median of ${rows.length}: ${rows[rows.length >> 1][1].toFixed(3)} ms`);
console.log('heaviest designs live at 1920x1080:');
for (const [id, , d] of rows.slice(0, 4)) {
  const r = await measure(page, d);
  console.log(
    `  ${id.padEnd(16)} step ${fmt(r.step, 3)} ms   ${fmt(r.fps, 1)} fps   ${r.particles} particles`,
  );
}
await page.context().close();

const plainRatio = await openPage(1);
const one = await measure(plainRatio, {
  bg: { kind: 'linear', anim: 'snow', amount: 1 },
  els: [{ type: 'time', s: 24 }],
});
console.log(
  `snow       at 1920x1080, ratio 1: ${one.particles} particles, step ${fmt(one.step, 3)} ms, ${fmt(one.fps, 1)} fps`,
);
await plainRatio.context().close();

const dense = await openPage(2);
for (const anim of ['snow', 'rain', 'stars', 'fireflies']) {
  const r = await measure(dense, { bg: { kind: 'linear', anim, amount: 1 }, els: [{ type: 'time', s: 24 }] });
  console.log(
    `${anim.padEnd(10)} at 1920x1080, ratio 2: ${r.particles} particles, step ${fmt(r.step, 3)} ms, ${fmt(r.fps, 1)} fps`,
  );
}

// A large design: 40 elements with long texts and every optional member set.
const codes = await dense.evaluate(async () => {
  const els = [];
  for (let i = 0; i < 40; i++) {
    els.push(
      VMD.el(VMD.ELTYPES[i % 10], {
        text: ('텍스트 text ' + i).repeat(12).slice(0, 200),
        grad: { a: i },
        sh: { c: '#000' },
        glow: { c: '#fff' },
        st: { c: '#fff' },
        plate: { c: 'rgba(0,0,0,.3)' },
        label: 'label ' + i,
      }),
    );
  }
  const d = VMD.clean({
    name: 'large',
    els,
    bg: { kind: 'conic', slides: ['vm:car', 'vm:van'], anim: 'aurora' },
  });
  const out = {};
  const time = async (f, n) => {
    const t0 = performance.now();
    let r;
    for (let i = 0; i < n; i++) r = await f();
    return [(performance.now() - t0) / n, r];
  };
  const [enc, code] = await time(() => VMD.encode(d), 50);
  const [dec] = await time(() => VMD.decode(code), 50);
  out.json = JSON.stringify(d).length;
  out.code = code.length;
  out.enc = enc;
  out.dec = dec;
  return out;
});
console.log(
  `large design (${codes.json} bytes of JSON, code ${codes.code} characters): encode ${codes.enc.toFixed(3)} ms, decode ${codes.dec.toFixed(3)} ms`,
);

await dense.context().close();
await browser.close();
await server.close();
