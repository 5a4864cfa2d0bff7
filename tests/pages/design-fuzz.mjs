// Seeded random and mutated designs for the tests that check the engine survives any input.
const ELTYPES = ['time', 'sec', 'date', 'ampm', 'text', 'shape', 'image', 'analog', 'bar', 'widget'];

export function rng(seed) {
  return () => {
    seed |= 0;
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const KEYS = [
  'v',
  'name',
  'h24',
  'pl',
  'els',
  'bg',
  'fonts',
  'type',
  'id',
  'x',
  'y',
  's',
  'color',
  'font',
  'grad',
  'sh',
  'glow',
  'plate',
  'kind',
  'v',
  'tz',
  'date',
  'src',
  'stops',
  'slides',
  'img',
  'anim',
  'text',
  'label',
  '__proto__',
  'constructor',
  'n',
  'c',
  'b',
  'r',
  'fmt',
  'sep',
  'k',
  'ar',
  'unit',
];
const ATOMS = [
  0,
  -1,
  1e308,
  -0,
  0.5,
  NaN,
  Infinity,
  '',
  '#fff',
  'red',
  'vm:car',
  'u:a1',
  'g:Roboto',
  'time',
  'widget',
  'weather',
  'cal',
  'a1',
  '__proto__',
  '🌙',
  '\ud800',
  '<script>',
  null,
  true,
  false,
  undefined,
];
export function randomValue(r, depth = 0) {
  const k = r();
  if (depth > 4 || k < 0.45) return ATOMS[Math.floor(r() * ATOMS.length)];
  if (k < 0.65) return Array.from({ length: Math.floor(r() * 6) }, () => randomValue(r, depth + 1));
  const o = {};
  for (let i = Math.floor(r() * 6); i > 0; i--)
    o[KEYS[Math.floor(r() * KEYS.length)]] = randomValue(r, depth + 1);
  if (r() < 0.5) o.type = ELTYPES[Math.floor(r() * 10)];
  return o;
}
export function richDesign(el) {
  const E = el;
  return {
    v: 1,
    name: '서울 🌙 night',
    h24: false,
    els: [
      E('time', { fmt: 'hms', grad: { a: 10, from: '#fff', to: '#000' } }),
      E('date', { df: 'iso' }),
      E('ampm', {}),
      E('text', { text: '안녕\nline two', font: 'u:f1', plate: { c: 'rgba(0,0,0,.3)' } }),
      E('shape', { k: 'ring' }),
      E('image', { src: 'vm:car' }),
      E('image', { src: 'data:image/png;base64,iVBORw0KGgo=' }),
      E('analog', { num: true }),
      E('bar', { unit: 'year' }),
      E('widget', { kind: 'city', tz: 'Asia/Seoul', label: '서울' }),
      E('sec', { font: 'u:f2' }),
    ],
    bg: {
      kind: 'conic',
      img: 'data:image/jpeg;base64,/9j/4AAQ',
      slides: ['vm:van', 'data:image/gif;base64,R0lG', '/i/abcdefghijklm.jpg'],
      anim: 'aurora',
    },
    fonts: [
      { id: 'f1', n: 'Inline', src: 'data:font/woff2;base64,d09GMg==' },
      { id: 'f2', n: 'Gallery', src: '/i/abcdefghijkl.woff2' },
    ],
  };
}
export function mutate(r, d) {
  const x = JSON.parse(JSON.stringify(d));
  for (let n = 1 + Math.floor(r() * 4); n > 0; n--) {
    let o = x;
    for (let depth = 0; depth < 3 && o && typeof o === 'object'; depth++) {
      const keys = Object.keys(o);
      if (!keys.length) break;
      const k = keys[Math.floor(r() * keys.length)];
      if (depth === 2 || r() < 0.4 || !o[k] || typeof o[k] !== 'object') {
        o[k] = randomValue(r, 2);
        break;
      }
      o = o[k];
    }
  }
  return x;
}
