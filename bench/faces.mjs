// Clock page faces in headless Chromium at 1920x1080: main-thread busy time per second (measured with no
// probe on the page, so faces driven by a once-a-second timer are measured as they run) and the mean and
// worst frame time (interval between displayed frames, measured afterwards with a frame probe).
import { serve, launch } from '../tests/pages/harness.mjs';
import { FACES } from '../tests/pages/face-util.mjs';

const BUSY_MS = Number(process.env.BENCH_BUSY_MS || 5000);
const FRAMES_MS = Number(process.env.BENCH_FRAMES_MS || 3000);

const server = await serve();
const browser = await launch();
const rows = [];
try {
  for (const face of FACES) {
    const context = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
    await context.route('**/*', (r) =>
      r.request().url().startsWith(server.base) ? r.continue() : r.abort(),
    );
    const page = await context.newPage();
    await page.goto(`${server.base}/face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=${face}&embed=1`);
    await page.waitForTimeout(1000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const task = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = await task(),
      w0 = Date.now();
    await page.waitForTimeout(BUSY_MS);
    const busy = (((await task()) - t0) * 1000) / ((Date.now() - w0) / 1000);
    const frames = await page.evaluate(
      (ms) =>
        new Promise((resolve) => {
          const gaps = [];
          let last = 0;
          const end = performance.now() + ms;
          const step = (t) => {
            if (last) gaps.push(t - last);
            last = t;
            if (t < end) requestAnimationFrame(step);
            else resolve(gaps);
          };
          requestAnimationFrame(step);
        }),
      FRAMES_MS,
    );
    const mean = frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length);
    rows.push({ face, busy, mean, worst: Math.max(0, ...frames), fps: 1000 / mean });
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
const pad = (s, n) => String(s).padStart(n);
console.log(
  `${'face'.padEnd(9)}${pad('busy ms/s', 11)}${pad('frame mean', 12)}${pad('frame worst', 13)}${pad('fps', 7)}`,
);
for (const r of rows) {
  console.log(
    `${r.face.padEnd(9)}${pad(r.busy.toFixed(1), 11)}${pad(r.mean.toFixed(2) + ' ms', 12)}${pad(r.worst.toFixed(2) + ' ms', 13)}${pad(r.fps.toFixed(1), 7)}`,
  );
}
