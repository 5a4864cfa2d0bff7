// Main window: time from page load to the first full render with a large settings document
// (50 monitors, 200 alarms), and the cost of redrawing the busiest panes. Prints figures only.
// Outside hosts are kept away by name resolution (LOOPBACK_ONLY), not by the tests' per-request
// blocking, whose round trip through this process for every file would be measured with the page.
import { serve, launch, newPage, LOOPBACK_ONLY } from '../tests/pages/harness.mjs';
import { getAll, answers } from '../tests/pages/app-fixture.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 7);

function bigDocument() {
  const monitors = Array.from({ length: 50 }, (_, i) => ({
    key: `DP-${i + 1}`,
    label: `m${i}`,
    name: `Display ${i + 1}`,
    x: (i % 10) * 1920,
    y: Math.floor(i / 10) * 1080,
    w: 1920,
    h: 1080,
    scale: 1,
    primary: i === 0,
  }));
  const all = getAll({ monitors });
  for (const [i, m] of monitors.entries()) {
    all.settings.layout.monitors[m.key] = {
      mode: ['off', 'clock', 'wallpaper'][i % 3],
      same: i % 2 === 0,
      look: { face: 'aurora', name: '', h24: true, sec: true, date: true, tz: '' },
    };
  }
  all.settings.alarms = Array.from({ length: 200 }, (_, i) => ({
    id: 1700000000000 + i,
    h: i % 24,
    m: i % 60,
    label: `Alarm ${i}`,
    on: i % 3 !== 0,
    days: [false, true, true, true, true, true, false],
  }));
  return all;
}

// The first frame painted after the page reports itself started: a frame loop from the first moment
// of the document, stamping the time after the paint of that frame.
function stampFirstFullFrame() {
  const loop = () =>
    requestAnimationFrame(() => {
      if (window.VMApp && window.VMApp.started)
        setTimeout(() => {
          window.__firstFull = performance.now();
        }, 0);
      else loop();
    });
  loop();
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

const server = await serve();
const browser = await launch(LOOPBACK_ONLY);
try {
  const all = bigDocument();
  const load = [],
    render = [],
    alarms = [],
    design = [];
  for (let r = 0; r < RUNS; r++) {
    const page = await newPage(browser, server.base, {
      vm: { label: 'main', answers: answers(all) },
      routed: false,
    });
    await page.addInitScript(stampFirstFullFrame);
    await page.goto(server.base + '/app/index.html');
    await page.waitForFunction(() => window.__firstFull !== undefined);
    load.push(await page.evaluate(() => window.__firstFull));
    // The frame's own work: every part drawn again from scratch, with its layout.
    render.push(
      await page.evaluate(() => {
        const t0 = performance.now();
        window.VMApp.renderAll(true);
        void document.body.offsetHeight;
        return performance.now() - t0;
      }),
    );
    alarms.push(
      await page.evaluate(() => {
        const t0 = performance.now();
        window.VMApp.openPane('alarms');
        void document.body.offsetHeight;
        return performance.now() - t0;
      }),
    );
    design.push(
      await page.evaluate(() => {
        const t0 = performance.now();
        window.VMApp.openPane('design');
        window.VMApp.renderLeft(true);
        void document.body.offsetHeight;
        return performance.now() - t0;
      }),
    );
    await page.context().close();
  }
  console.log(`main window, 50 monitors and 200 alarms, ${RUNS} runs (median ms)`);
  console.log(
    `  load to first full render, painted  ${median(load).toFixed(1)}  (goal <= 500: ${median(load) <= 500 ? 'met' : 'NOT met'})`,
  );
  console.log(`  the whole frame drawn again          ${median(render).toFixed(1)}`);
  console.log(`  alarm pane draw                      ${median(alarms).toFixed(1)}`);
  console.log(`  design pane + column redraw          ${median(design).toFixed(1)}`);
} finally {
  await browser.close();
  await server.close();
}
