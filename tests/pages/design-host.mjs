// A bare host page for the design engine, so its tests do not depend on the clock page: it loads the
// engine under the clock page's own Content-Security-Policy, read from dist/face.html, and offers a
// full-size host element. `mountIn(page, design, opts)` mounts a design there and returns nothing.
import { policyOf } from './harness.mjs';

export const ENGINE = [
  '/hosts.js',
  '/design.js',
  '/letters.js',
  '/scale.js',
  '/analog.js',
  '/design-render.js',
  '/design-widgets.js',
];

const CSP = policyOf('face.html');

export function hostRoutes({ catalog = true } = {}) {
  const scripts = ENGINE.concat(catalog ? ['/catalog.js'] : [])
    .map((s) => `<script src="${s}"></script>`)
    .join('');
  return {
    '/t/design.html': {
      type: 'text/html; charset=utf-8',
      body:
        `<!doctype html><html lang="en-US"><head><meta charset="utf-8">` +
        `<meta http-equiv="Content-Security-Policy" content="${CSP}">` +
        `<link rel="stylesheet" href="/t/host.css">${scripts}</head><body><div id="host"></div></body></html>`,
    },
    '/t/host.css': {
      type: 'text/css',
      body: 'html,body{margin:0;height:100%;background:#000}#host{position:fixed;inset:0}',
    },
  };
}

/** Answers the web-font service with an empty style sheet, so pages draw with local fonts. */
export async function quietFonts(page) {
  await page.route('https://fonts.googleapis.com/**', (r) =>
    r.fulfill({ status: 200, contentType: 'text/css', body: '' }),
  );
}

export function mountIn(page, design, opts = {}) {
  return page.evaluate(
    ([d, o]) => {
      window.__view = VMD.mount(document.getElementById('host'), d, o);
    },
    [design, opts],
  );
}
