// A stand-in web-font service on loopback for the start-up rows of bench/clock_window.sh: it answers
// the stylesheet request after DELAY_MS (a slow network) with one local font file for every family
// asked for, so pages can be timed with fonts that arrive late.
//   node bench/helpers/font_server.mjs PORT DELAY_MS
import http from 'node:http';
import fs from 'node:fs';

const [port, delay] = [Number(process.argv[2]), Number(process.argv[3] || 0)];
const FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const origin = `http://127.0.0.1:${port}`;

http
  .createServer((req, res) => {
    const url = new URL(req.url, origin);
    const answer = () => {
      if (url.pathname === '/css2') {
        const families = url.searchParams.getAll('family').map((f) => f.split(':')[0].replace(/\+/g, ' '));
        const css = families.map(
          (f) => `@font-face { font-family: '${f}'; font-display: swap; src: url(${origin}/f.ttf); }`,
        );
        res.writeHead(200, { 'content-type': 'text/css', 'access-control-allow-origin': '*' });
        res.end(css.join('\n'));
      } else if (url.pathname === '/f.ttf') {
        res.writeHead(200, { 'content-type': 'font/ttf', 'access-control-allow-origin': '*' });
        fs.createReadStream(FONT).pipe(res);
      } else {
        res.writeHead(404);
        res.end();
      }
    };
    setTimeout(answer, delay);
  })
  .listen(port, '127.0.0.1');
