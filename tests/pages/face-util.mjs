// Helpers shared by the clock page tests.
import assert from 'node:assert/strict';
import { newPage } from './harness.mjs';

// The built-in faces in the order the pages list them (dist/faces.js, compared in face-rules.test.mjs).
export const FACES = [
  'minimal',
  'flip',
  'analog',
  'aurora',
  'nixie',
  'word',
  'swiss',
  'alarm',
  'lcd',
  'dots',
  'sky',
  'rings',
  'serif',
];

const FONT_HOST = 'https://fonts.googleapis.com';

/**
 * Opens the clock page at a fixed fake time. `page.realErrors()` gives the console errors and page
 * errors, leaving out exactly the blocked web-font stylesheet.
 */
export async function openFace(
  browser,
  base,
  query,
  {
    time = '2026-03-14T15:42:27Z',
    vm,
    viewport,
    deviceScaleFactor,
    timezoneId,
    locale,
    reducedMotion,
    init,
  } = {},
) {
  const page = await newPage(browser, base, {
    vm,
    viewport,
    deviceScaleFactor,
    timezoneId,
    locale,
    reducedMotion,
  });
  const errs = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errs.push({ text: m.text(), url: m.location().url || '' });
  });
  page.on('pageerror', (e) => errs.push({ text: String(e), url: '' }));
  page.realErrors = () =>
    errs
      .filter((e) => !(/ERR_BLOCKED_BY_CLIENT/.test(e.text) && e.url.startsWith(FONT_HOST)))
      .map((e) => `${e.text} ${e.url}`);
  // Time stands still except when a test moves it, so loading the page takes no fake time.
  await page.clock.install({ time: new Date(Date.parse(time) - 60000) });
  await page.clock.pauseAt(new Date(time));
  if (init) await page.addInitScript(init);
  await page.goto(`${base}/face.html?${query}`);
  await page.clock.runFor(50);
  return page;
}

/** The outside requests of a page must be the web-font stylesheet only. */
export function onlyFontsBlocked(page) {
  return page.blocked.every((u) => u.startsWith(FONT_HOST + '/css2?'));
}

// Decodes a PNG screenshot in the page: the colours [r, g, b] at the points [x, y] (device pixels), or,
// without points, the whole picture as { width, height, data } (a Buffer of RGBA, row by row).
async function decodeShot(page, png, points) {
  const out = await page.evaluate(
    async ([b64, pts]) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const cv = new OffscreenCanvas(img.width, img.height),
        cx = cv.getContext('2d');
      cx.drawImage(img, 0, 0);
      const px = cx.getImageData(0, 0, img.width, img.height).data;
      if (!pts) {
        // The bytes go back as base64 text: a list of numbers that long takes seconds to pass.
        let bin = '';
        for (let i = 0; i < px.length; i += 0x8000) bin += String.fromCharCode(...px.subarray(i, i + 0x8000));
        return { width: img.width, height: img.height, data: btoa(bin) };
      }
      return pts.map(([x, y]) => {
        const i = (Math.round(y) * img.width + Math.round(x)) * 4;
        return [px[i], px[i + 1], px[i + 2]];
      });
    },
    [png.toString('base64'), points],
  );
  return points ? out : { ...out, data: Buffer.from(out.data, 'base64') };
}

/** The colours [r, g, b] of a screenshot of the page at the given points ([x, y] in CSS pixels). */
export async function shotColours(page, points) {
  return decodeShot(page, await page.screenshot({ scale: 'css' }), points);
}

/** The pixels of a screenshot of `clip` (CSS pixels) at the page's device scale: { width, height, data }. */
export async function shotRegion(page, clip) {
  return decodeShot(page, await page.screenshot({ clip }), null);
}

/** The pixels of a PNG picture, decoded in `page`: { width, height, data }. */
export const pngPixels = (page, png) => decodeShot(page, png, null);

// Where a dial of 200 units (its box given by a selector) lies on the page, and the page's time (UTC).
export const dialAt = (page, sel) =>
  page.evaluate((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect(),
      t = new Date();
    return {
      k: r.width / 200,
      ox: r.left + r.width / 2,
      oy: r.top + r.height / 2,
      h: t.getUTCHours(),
      sec: t.getUTCSeconds() + t.getUTCMilliseconds() / 1000,
      min: t.getUTCMinutes(),
    };
  }, sel);

/** Polls `fn` (in node, every 50 ms of real time, for a minute at most) until it gives a true value. */
export async function until(fn, what, tries = 1200) {
  for (let i = 0; i < tries; i++) {
    const v = await fn();
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail('timed out waiting for ' + what);
}

/** The CSS timing function cubic-bezier(x1, y1, x2, y2), as a function of the progress x. */
export function cubicBezier(x1, y1, x2, y2) {
  const at = (t, a, b) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  return (x) => {
    let lo = 0,
      hi = 1;
    for (let k = 0; k < 40; k++) {
      const mid = (lo + hi) / 2;
      if (at(mid, x1, x2) < x) lo = mid;
      else hi = mid;
    }
    return at((lo + hi) / 2, y1, y2);
  };
}
