// Every outside host a page's scripts contact is allowed by that page's own Content-Security-Policy.
// The real page documents load with their real policies; their scripts are driven to every outside
// service they use (web-font styles, font files, place search, weather), which answer from here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { serve, launch, newPage, policyOf, DIST } from './harness.mjs';
import { answers, getAll, REAL_FACE_PATH } from './app-fixture.mjs';

const HOSTS = (() => {
  const window = {};
  vm.runInNewContext(fs.readFileSync(path.join(DIST, 'hosts.js'), 'utf8'), { window });
  return window.VM_HOSTS;
})();
// What the pages' scripts reach: the web-font styles as style sheets and as fetched text, the font
// files those name, place search and weather. The website is opened in the browser, never contacted.
const USES = [
  [HOSTS.fonts, 'stylesheet'],
  [HOSTS.fonts, 'fetch'],
  [HOSTS.fontFiles, 'font'],
  [HOSTS.geo, 'fetch'],
  [HOSTS.weather, 'fetch'],
]
  .map(([origin, type]) => `${type} ${origin}`)
  .sort();
const FONT_FILE = fs.readFileSync('/usr/share/fonts/truetype/nanum/NanumGothic.ttf');

// The directive that governs each kind of request, falling back to default-src.
const DIRECTIVE = {
  fetch: 'connect-src',
  xhr: 'connect-src',
  eventsource: 'connect-src',
  websocket: 'connect-src',
  stylesheet: 'style-src',
  font: 'font-src',
  image: 'img-src',
  media: 'media-src',
  script: 'script-src',
  document: 'frame-src',
};

/** Whether `policy` lets a request of `type` reach `url` (origin and scheme sources, as the pages use). */
function allows(policy, type, url) {
  const rules = new Map(
    policy
      .split(';')
      .map((d) => d.trim().split(/\s+/))
      .filter((d) => d[0])
      .map(([k, ...v]) => [k, v]),
  );
  const sources = rules.get(DIRECTIVE[type]) || rules.get('default-src') || [];
  const u = new URL(url);
  return sources.some(
    (s) => s === u.origin || s === u.protocol || (s.startsWith(u.origin + '/') && url.startsWith(s)),
  );
}

// A design that uses every outside service: a catalogue family (a style sheet), a "g:" family (the
// style text fetched, then its font file), and a weather widget (place search, then the forecast).
const DESIGN = {
  els: [
    { type: 'time', id: 't1', font: 'Space Grotesk' },
    { type: 'text', id: 'g1', text: 'Grand', font: 'g:Grand Test' },
    { type: 'widget', id: 'w1', kind: 'weather', v: 'line' },
  ],
};

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(file, vmBridge) {
  const page = await newPage(browser, server.base, { vm: vmBridge });
  page.contacts = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(server.base + '/') && !/^(data|blob):/.test(r.url()))
      page.contacts.push({ url: r.url(), type: r.resourceType() });
  });
  const cors = { 'access-control-allow-origin': '*' };
  await page.route(HOSTS.fonts + '/**', (r) =>
    r.fulfill({
      headers: cors,
      contentType: 'text/css',
      body: `@font-face { font-family: 'Named Elsewhere'; src: url(${HOSTS.fontFiles}/s/grand/v1/a.ttf) format('truetype'); }`,
    }),
  );
  await page.route(HOSTS.fontFiles + '/**', (r) =>
    r.fulfill({ headers: cors, contentType: 'font/ttf', body: FONT_FILE }),
  );
  await page.route(HOSTS.geo + '/**', (r) =>
    r.fulfill({ headers: cors, json: { results: [{ latitude: 37.57, longitude: 126.98 }] } }),
  );
  await page.route(HOSTS.weather + '/**', (r) =>
    r.fulfill({
      headers: cors,
      json: {
        current: { temperature_2m: 21, weather_code: 1, is_day: 1 },
        daily: { temperature_2m_max: [24], temperature_2m_min: [15] },
      },
    }),
  );
  await page.addInitScript(() => {
    window.__refused = [];
    document.addEventListener('securitypolicyviolation', (e) =>
      window.__refused.push(`${e.effectiveDirective} ${e.blockedURI}`),
    );
  });
  await page.goto(`${server.base}/${file}`);
  return page;
}

const uses = (page) => [...new Set(page.contacts.map((c) => `${c.type} ${new URL(c.url).origin}`))].sort();

for (const [file, query, bridge] of [
  ['face.html', '?role=clock&face=flip&lang=en', { label: 'clock-m0' }],
  // The main window with its previews: clock pages in frames.
  ['app/index.html', '', { label: 'main', answers: { ...answers(getAll()), face_path: REAL_FACE_PATH } }],
]) {
  test(`${file}: the outside services its scripts use are all allowed by its own policy`, async () => {
    const policy = policyOf(file);
    const page = await open(file + query, bridge);
    await page.waitForFunction(() => window.VMD && document.body);
    await page.evaluate((d) => {
      const host = document.createElement('div');
      host.style.cssText = 'position:fixed;inset:0;z-index:9';
      document.body.append(host);
      window.VMD.mount(host, d, { tz: 'Asia/Seoul' });
    }, DESIGN);
    const refused = () => page.evaluate(() => window.__refused);
    for (let i = 0; i < 200 && uses(page).length < USES.length && !(await refused()).length; i++)
      await page.waitForTimeout(50);
    assert.deepEqual(await refused(), [], `${file} refused its own requests`);
    assert.deepEqual(uses(page), USES, 'every service was used');
    for (const c of page.contacts)
      assert.ok(allows(policy, c.type, c.url), `${c.type} ${c.url} is outside the policy of ${file}`);
    await page.context().close();
  });
}

test('the identify card contacts nothing outside, under a policy that allows nothing outside', async () => {
  assert.match(policyOf('app/ident.html'), /default-src 'none'/);
  const page = await open('app/ident.html?n=2&name=HDMI-1', { label: 'ident' });
  // Loaded, its card written and laid out with its letters: whatever it would fetch has been asked for.
  await page.waitForFunction(() => document.getElementById('t').textContent === 'HDMI-1');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  await page.evaluate(() => document.fonts.ready);
  assert.deepEqual([page.contacts, await page.evaluate(() => window.__refused), page.errors], [[], [], []]);
  await page.context().close();
});
