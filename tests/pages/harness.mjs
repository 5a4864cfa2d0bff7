// Shared set-up for the page tests: serves dist/ on loopback, drives Debian's Chromium through
// playwright-core, blocks every other host, and installs the app's own bridge (src/platform/gtk/bridge.js,
// the file the application embeds) before any page script, with only its native end faked.
//
// The bridge contract:
//   window.__VM__ = {
//     label,                       // this window's label: "main", "mini", "clock-m0", ...
//     invoke(cmd, args) -> Promise // resolves with the answer value, rejects with an error text
//     listen(name, cb) -> unlisten // cb(payload), payload already parsed from JSON
//     startDragging(), openUrl(url),
//     _emit(name, payloadText)     // called by the native side only
//   }
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, '../..');
export const DIST = path.join(ROOT, 'dist');
export const BRIDGE_JS = path.join(ROOT, 'src/platform/gtk/bridge.js');

// The commands the bridge sends for the platform itself, and how many early events it keeps: the
// values the application passes (src/platform/gtk/bridge_script.h).
export const BRIDGE_CONFIG = { drag: '__vm:start_dragging', open: '__vm:open_url', early: 64 };

/** The bridge script for a page served from `origin`, as the application builds it for its views. */
export function bridgeScript(label, origin) {
  const config = JSON.stringify({ label, origin, ...BRIDGE_CONFIG });
  return `(() => {\nconst install = ${fs.readFileSync(BRIDGE_JS, 'utf8')}install(${config});\n})();\n`;
}

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

/** The Content-Security-Policy a page document under dist/ carries in its own head. */
export function policyOf(file) {
  const html = fs.readFileSync(path.join(DIST, file), 'utf8');
  const m = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html);
  if (!m) throw new Error(`${file} carries no Content-Security-Policy`);
  return m[1];
}

/** Serves `root` (dist/ by default) on 127.0.0.1. `extra` maps a path to {type, body}. */
export async function serve({ root = DIST, extra = {} } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const p = decodeURIComponent(url.pathname);
    if (extra[p]) {
      res.writeHead(200, { 'content-type': extra[p].type || 'text/plain' });
      res.end(extra[p].body);
      return;
    }
    const file = path.join(root, p);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': MIME[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  return { base, close: () => new Promise((r) => server.close(r)) };
}

/** Chromium for the tests; `extraArgs` are added to its command line. */
export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extraArgs,
    ],
  });
}

/**
 * Command-line arguments that keep Chromium from every host but loopback by name resolution, for
 * benchmarks: the per-request blocking of newPage passes each request through this process, which
 * would be measured with the page.
 */
export const LOOPBACK_ONLY = ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];

/**
 * A new page with every host but `base` blocked (blocked URLs are kept in `page.blocked`; with
 * `routed: false` nothing is blocked here and the browser must be launched with LOOPBACK_ONLY), console
 * errors and page errors kept in `page.errors`, and, when `vm` is given, the bridge over a fake native end:
 *   vm = { label, answers: {cmd: value}, fail: {cmd: "error text"} }
 * Calls are recorded in window.__vmCalls as {cmd, args}; window.__vmDrags counts startDragging and
 * window.__vmOpened lists openUrl calls. The native side answers a command with
 * window.__vmAnswer(cmd, args) (a value or a promise; a rejection is the error text), which a test may
 * wrap. Use `emit(page, name, payload)` to send an event.
 */
export async function newPage(
  browser,
  base,
  {
    vm,
    viewport = { width: 1600, height: 900 },
    deviceScaleFactor = 1,
    timezoneId = 'UTC',
    locale = 'en-US',
    reducedMotion = 'no-preference',
    colorScheme = 'light',
    routed = true,
  } = {},
) {
  const context = await browser.newContext({
    viewport,
    deviceScaleFactor,
    timezoneId,
    locale,
    reducedMotion,
    colorScheme,
  });
  const page = await context.newPage();
  page.blocked = [];
  page.errors = [];
  if (routed)
    await context.route('**/*', (route) => {
      const u = route.request().url();
      if (u.startsWith(base + '/') || u.startsWith('data:') || u.startsWith('blob:')) return route.continue();
      page.blocked.push(u);
      return route.abort('blockedbyclient');
    });
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (vm) {
    await page.addInitScript(installNativeEnd, { ...vm, ...BRIDGE_CONFIG });
    await page.addInitScript({ content: bridgeScript(vm.label || 'main', base) });
  }
  return page;
}

// The native end of the bridge: the message handler the host registers, answering from `vm`.
function installNativeEnd(vm) {
  window.__vmCalls = [];
  window.__vmDrags = 0;
  window.__vmOpened = [];
  window.__vmAnswers = Object.assign({}, vm.answers || {});
  window.__vmFail = Object.assign({}, vm.fail || {});
  window.__vmAnswer = (cmd) => {
    if (cmd in window.__vmFail) return Promise.reject(String(window.__vmFail[cmd]));
    if (!(cmd in window.__vmAnswers)) return Promise.reject(`Command ${cmd} not found`);
    const a = window.__vmAnswers[cmd];
    return a === undefined ? null : JSON.parse(JSON.stringify(a));
  };
  const reply = (answer) =>
    Promise.resolve(answer).then(
      (v) => JSON.stringify({ ok: v === undefined ? null : v }),
      (e) => JSON.stringify({ err: String(e) }),
    );
  const port = {
    postMessage(text) {
      const { cmd, args } = JSON.parse(text);
      if (cmd === vm.drag) {
        window.__vmDrags++;
        return reply(null);
      }
      if (cmd === vm.open) {
        window.__vmOpened.push(args.url);
        return reply(null);
      }
      window.__vmCalls.push({ cmd, args });
      try {
        return reply(window.__vmAnswer(cmd, args));
      } catch (e) {
        return reply(Promise.reject(e));
      }
    },
  };
  window.webkit = { messageHandlers: { vm: port } };
}

/** Sends an event to the page the way the native side does. */
export function emit(page, name, payload) {
  return page.evaluate(([n, p]) => window.__VM__._emit(n, p), [name, JSON.stringify(payload)]);
}

/** Commands the page invoked so far. */
export function calls(page) {
  return page.evaluate(() => window.__vmCalls);
}
