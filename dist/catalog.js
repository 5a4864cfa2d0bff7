// The ready-made designs that ship with the application, grouped with the built-in faces into
// categories. Every design is built afresh by the design engine's element factory, so two picks of
// the same entry get different element ids (and so different design codes).
(function () {
  'use strict';
  const engine = typeof VMD === 'object' && VMD && typeof VMD.el === 'function' ? VMD : null;
  // Without the engine there is nothing to build designs with; pages fall back to an empty list.
  if (!engine) return;
  const own = Object.prototype.hasOwnProperty;

  const CATS = ['minimal', 'retro', 'neon', 'gradient', 'nature', 'analog', 'typo', 'art', 'data', 'photo'];

  const BUILTIN_CAT = {
    minimal: 'minimal',
    swiss: 'minimal',
    serif: 'minimal',
    flip: 'retro',
    nixie: 'retro',
    alarm: 'retro',
    lcd: 'retro',
    dots: 'retro',
    analog: 'analog',
    aurora: 'gradient',
    sky: 'nature',
    word: 'typo',
    rings: 'data',
  };

  const BASE_BG = {
    kind: 'solid',
    color: '#0b0b0e',
    angle: 160,
    stops: [
      ['#000000', 0],
      ['#222222', 100],
    ],
  };

  // The photo templates sit over the engine's own default background rather than the catalogue's.
  function engineBg() {
    if (typeof engine.clean === 'function') {
      try {
        const bg = engine.clean({}).bg;
        if (bg && typeof bg === 'object') return bg;
      } catch (e) {
        /* fall through */
      }
    }
    return {
      kind: 'solid',
      color: '#0b0b0e',
      angle: 160,
      stops: [
        ['#2b1055', 0],
        ['#d16ba5', 100],
      ],
    };
  }

  function copy(v) {
    return JSON.parse(JSON.stringify(v));
  }

  // A colour list for a gradient: a bare colour is spread evenly, [colour, position] keeps its own.
  function stops(list) {
    const n = list.length;
    return list.map(function (c, i) {
      return Array.isArray(c) ? [c[0], c[1]] : [c, n > 1 ? Math.round((i / (n - 1)) * 100) : 0];
    });
  }
  function more(bg, extra) {
    if (extra) for (const k in extra) bg[k] = extra[k];
    return bg;
  }
  function solid(color, extra) {
    return more({ kind: 'solid', color: color }, extra);
  }
  function linear(angle, list, extra) {
    return more({ kind: 'linear', angle: angle, stops: stops(list) }, extra);
  }
  function radial(list, extra) {
    return more({ kind: 'radial', stops: stops(list) }, extra);
  }
  function conic(angle, list, extra) {
    return more({ kind: 'conic', angle: angle, stops: stops(list) }, extra);
  }

  function glow(c, b) {
    return { c: c, b: b === undefined ? 0.25 : b };
  }
  function shadow(o) {
    o = o || {};
    return {
      c: o.c === undefined ? 'rgba(0,0,0,.35)' : o.c,
      b: o.b === undefined ? 0.06 : o.b,
      x: o.x === undefined ? 0 : o.x,
      y: o.y === undefined ? 0.03 : o.y,
    };
  }
  function sticker(name, members) {
    const m = { src: 'vm:' + name };
    for (const k in members) m[k] = members[k];
    return ['image', m];
  }

  // [id, name, background, elements as [type, members], portrait list or null]
  const DEFS = {
    minimal: [
      [
        'paper',
        'Paper',
        solid('#f2efe9'),
        [
          ['time', { y: 46, s: 28, w: 200, color: '#1a1a1a', ls: -0.04 }],
          ['date', { y: 66, s: 2.8, up: true, ls: 0.35, color: '#1a1a1a', op: 0.55, w: 500 }],
        ],
      ],
      [
        'ink',
        'Ink',
        solid('#0b0b0e'),
        [
          ['time', { y: 45, s: 26, font: 'Manrope', w: 300, color: '#ececef', ls: -0.03 }],
          ['shape', { y: 60, s: 8, ar: 0.02, fill: '#ffcc00', r: 0.5, k: 'pill' }],
          ['date', { y: 68, s: 2.8, font: 'Manrope', w: 500, color: '#ececef', op: 0.55 }],
        ],
      ],
      [
        'mono',
        'Mono',
        solid('#000000'),
        [
          ['time', { y: 47, s: 15, font: 'JetBrains Mono', w: 300, fmt: 'hms', color: '#f4f4f2' }],
          ['date', { y: 62, s: 2.4, font: 'JetBrains Mono', df: 'iso', color: '#8a8a93' }],
        ],
      ],
      [
        'split',
        'Split',
        linear(90, [
          ['#111111', 0],
          ['#111111', 50],
          ['#f2f2ef', 50],
          ['#f2f2ef', 100],
        ]),
        [
          ['time', { x: 25, y: 50, s: 34, fmt: 'h', w: 200, color: '#f2f2ef' }],
          ['time', { x: 75, y: 50, s: 34, fmt: 'm', w: 200, color: '#111111' }],
        ],
      ],
      [
        'stacked',
        'Stacked',
        solid('#ececea'),
        [
          ['time', { y: 50, s: 30, fmt: 'stack', w: 800, color: '#141414', ls: -0.05 }],
          ['sec', { x: 74, y: 70, s: 5, w: 500, color: '#ff4d2e' }],
        ],
      ],
      [
        'sand',
        'Sand',
        solid('#e9dfcf'),
        [
          ['time', { y: 46, s: 26, font: 'DM Sans', w: 300, color: '#5a4630' }],
          ['date', { y: 64, s: 3, font: 'DM Sans', w: 400, color: '#5a4630', op: 0.7 }],
        ],
      ],
      [
        'fog',
        'Fog',
        linear(180, [
          ['#dfe3e8', 0],
          ['#c3cad3', 100],
        ]),
        [
          [
            'time',
            {
              y: 46,
              s: 26,
              font: 'Outfit',
              w: 200,
              color: '#ffffff',
              sh: shadow({ c: 'rgba(60,70,90,.25)', b: 0.08, x: 0, y: 0.02 }),
            },
          ],
          ['date', { y: 64, s: 3, font: 'Outfit', w: 400, color: '#56606e', op: 0.85 }],
        ],
      ],
      [
        'blink',
        'Blink',
        solid('#101012'),
        [
          ['time', { y: 50, s: 30, font: 'Inter', w: 600, blink: true, color: '#f4f4f2', ls: -0.04 }],
          ['shape', { x: 50, y: 74, s: 1.6, k: 'circle', fill: '#ff4d2e' }],
        ],
      ],
    ],
    retro: [
      [
        'amber',
        'Amber Terminal',
        solid('#120b00', { grain: 0.35, vignette: 0.7 }),
        [
          [
            'text',
            {
              x: 22,
              y: 26,
              s: 3.4,
              font: 'IBM Plex Mono',
              text: '$ date +%H:%M',
              color: '#ffb000',
              al: 'left',
              glow: glow('#ff9500', 0.3),
              op: 0.75,
            },
          ],
          [
            'time',
            {
              y: 50,
              s: 20,
              font: 'IBM Plex Mono',
              w: 500,
              fmt: 'hms',
              color: '#ffb000',
              glow: glow('#ff9500', 0.22),
            },
          ],
          ['date', { y: 68, s: 2.8, font: 'IBM Plex Mono', df: 'iso', color: '#ffb000', op: 0.6 }],
        ],
      ],
      [
        'arcade',
        'Arcade',
        solid('#07010f', { anim: 'stars', amount: 0.4, speed: 0.5 }),
        [
          [
            'time',
            {
              y: 44,
              s: 14,
              font: 'Press Start 2P',
              color: '#ffe14d',
              sh: shadow({ c: '#ff2bd6', b: 0, x: 0, y: 0.04 }),
            },
          ],
          ['text', { y: 66, s: 2.6, font: 'Press Start 2P', text: 'PRESS START', color: '#38f2ff', ls: 0.1 }],
          ['date', { y: 78, s: 2, font: 'Press Start 2P', df: 'num', color: '#ffffff', op: 0.6 }],
        ],
      ],
      [
        'pocket',
        'Pocket',
        solid('#9bbc0f', { grain: 0.25 }),
        [
          ['shape', { y: 50, s: 70, ar: 0.6, r: 0.04, fill: '#8bac0f', bw: 0.006, bc: '#306230' }],
          ['time', { y: 46, s: 18, font: 'Silkscreen', color: '#0f380f' }],
          ['date', { y: 64, s: 2.8, font: 'Silkscreen', df: 'wds', up: true, color: '#306230' }],
        ],
      ],
      [
        'vfd',
        'VFD',
        solid('#031014', { grain: 0.3, vignette: 0.5 }),
        [
          [
            'time',
            {
              y: 47,
              s: 20,
              font: 'Orbitron',
              w: 500,
              fmt: 'hms',
              color: '#6ff6ff',
              glow: glow('#00e5ff', 0.35),
            },
          ],
          ['date', { y: 65, s: 2.6, font: 'Orbitron', up: true, ls: 0.3, color: '#6ff6ff', op: 0.6 }],
        ],
      ],
      [
        'seventies',
        '1977',
        linear(180, [
          ['#3b2414', 0],
          ['#3b2414', 55],
          ['#e36414', 55],
          ['#e36414', 65],
          ['#f6aa1c', 65],
          ['#f6aa1c', 75],
          ['#9a031e', 75],
          ['#9a031e', 85],
          ['#3b2414', 85],
          ['#3b2414', 100],
        ]),
        [
          [
            'time',
            {
              y: 33,
              s: 22,
              font: 'Shrikhand',
              color: '#fbe3c3',
              sh: shadow({ c: '#9a031e', b: 0, x: 0, y: 0.05 }),
            },
          ],
          ['date', { y: 48, s: 3, font: 'Shrikhand', df: 'md', color: '#f6aa1c' }],
        ],
      ],
      [
        'synthwave',
        'Synthwave',
        linear(180, [
          ['#1a0033', 0],
          ['#5b0e74', 55],
          ['#ff2fa0', 82],
          ['#ffb86b', 100],
        ]),
        [
          ['shape', { y: 70, s: 34, k: 'circle', fill: 'rgba(255,184,107,.9)', bblur: 0 }],
          ['time', { y: 40, s: 22, font: 'Audiowide', color: '#ffffff', glow: glow('#ff2fa0', 0.4) }],
          ['date', { y: 56, s: 2.6, font: 'Audiowide', up: true, ls: 0.3, color: '#ffe3f5', op: 0.8 }],
        ],
      ],
      [
        'teletext',
        'Teletext',
        solid('#000000'),
        [
          ['shape', { x: 16, y: 18, s: 18, ar: 0.12, fill: '#ff0000' }],
          ['shape', { x: 35, y: 18, s: 18, ar: 0.12, fill: '#00ff00' }],
          ['shape', { x: 54, y: 18, s: 18, ar: 0.12, fill: '#ffff00' }],
          ['shape', { x: 73, y: 18, s: 18, ar: 0.12, fill: '#00ffff' }],
          ['time', { y: 50, s: 20, font: 'Silkscreen', color: '#ffffff' }],
          ['date', { y: 68, s: 3, font: 'Silkscreen', up: true, color: '#ffff00' }],
        ],
      ],
      [
        'casio',
        'Wrist LCD',
        linear(180, [
          ['#2b2b2b', 0],
          ['#111111', 100],
        ]),
        [
          ['shape', { y: 50, s: 64, ar: 0.42, r: 0.03, fill: '#b8c4a6', bw: 0.01, bc: '#0d0d0d' }],
          ['time', { y: 52, s: 18, font: 'Major Mono Display', color: '#1e2414' }],
          [
            'date',
            { x: 50, y: 37, s: 2.4, font: 'Space Mono', df: 'wds', up: true, color: '#1e2414', op: 0.75 },
          ],
        ],
      ],
    ],
    neon: [
      [
        'neon-pink',
        'Neon Pink',
        radial([
          ['#2a0a3a', 0],
          ['#08020f', 100],
        ]),
        [
          ['time', { y: 48, s: 22, font: 'Monoton', color: '#ffd1f4', glow: glow('#ff2bd6', 0.45) }],
          ['date', { y: 68, s: 2.6, font: 'Outfit', w: 300, up: true, ls: 0.4, color: '#ff8fe5', op: 0.8 }],
        ],
      ],
      [
        'cyber',
        'Cyber',
        solid('#05060d', { anim: 'rain', animColor: '#38f2ff', amount: 0.35 }),
        [
          [
            'time',
            {
              y: 46,
              s: 24,
              font: 'Orbitron',
              w: 800,
              grad: { a: 90, from: '#38f2ff', to: '#ff2bd6' },
              glow: glow('#38f2ff', 0.15),
            },
          ],
          ['date', { y: 64, s: 2.6, font: 'Orbitron', up: true, ls: 0.35, color: '#38f2ff', op: 0.7 }],
        ],
      ],
      [
        'sign',
        'Open Late',
        solid('#1a0d0d', { vignette: 0.8, grain: 0.2 }),
        [
          [
            'text',
            {
              y: 27,
              s: 6,
              font: 'Pacifico',
              text: 'open late',
              color: '#ffe6a8',
              glow: glow('#ffb02e', 0.5),
            },
          ],
          ['time', { y: 54, s: 22, font: 'Righteous', color: '#d8fbff', glow: glow('#2be4ff', 0.45) }],
        ],
      ],
      [
        'matrix',
        'Matrix',
        solid('#000400', { anim: 'rain', animColor: '#36ff6b', amount: 0.6, speed: 1.4 }),
        [
          [
            'time',
            {
              y: 48,
              s: 20,
              font: 'Space Mono',
              w: 700,
              color: '#b9ffcb',
              glow: glow('#36ff6b', 0.4),
              plate: { c: 'rgba(0,10,0,.75)', p: 0.25, r: 0.05, blur: 0, bc: 'rgba(54,255,107,.35)' },
            },
          ],
        ],
      ],
      [
        'tokyo',
        'Tokyo Night',
        radial([
          ['#1b0510', 0],
          ['#050104', 100],
        ]),
        [
          [
            'text',
            {
              x: 50,
              y: 24,
              s: 4.2,
              font: 'Dela Gothic One',
              text: '東京',
              color: '#ff5470',
              glow: glow('#ff1f4b', 0.5),
            },
          ],
          ['time', { y: 52, s: 22, font: 'Dela Gothic One', color: '#ffe3e8', glow: glow('#ff1f4b', 0.35) }],
          ['date', { y: 72, s: 2.6, font: 'Zen Maru Gothic', w: 500, color: '#ff9aaa', op: 0.8 }],
        ],
      ],
      [
        'ice',
        'Ice',
        radial([
          ['#06223a', 0],
          ['#01070f', 100],
        ]),
        [
          ['time', { y: 48, s: 22, font: 'Audiowide', color: '#e8fbff', glow: glow('#5ad2ff', 0.5) }],
          ['date', { y: 66, s: 2.6, font: 'Audiowide', up: true, ls: 0.3, color: '#9fe6ff', op: 0.7 }],
        ],
      ],
      [
        'laser',
        'Laser',
        solid('#030308'),
        [
          ['shape', { y: 33, s: 70, ar: 0.006, fill: '#ff2bd6', k: 'pill' }],
          ['shape', { y: 67, s: 70, ar: 0.006, fill: '#38f2ff', k: 'pill' }],
          [
            'time',
            { y: 50, s: 24, font: 'Unbounded', w: 300, color: '#ffffff', glow: glow('#a46bff', 0.35) },
          ],
        ],
      ],
    ],
    gradient: [
      [
        'peach',
        'Peach',
        linear(
          160,
          [
            ['#ffecd2', 0],
            ['#fcb69f', 100],
          ],
          { anim: 'flow', speed: 0.6 },
        ),
        [
          [
            'time',
            {
              y: 46,
              s: 26,
              font: 'Outfit',
              w: 200,
              color: '#ffffff',
              sh: shadow({ c: 'rgba(160,80,50,.25)', b: 0.06, x: 0, y: 0.02 }),
            },
          ],
          ['date', { y: 64, s: 3, font: 'Outfit', w: 400, color: '#9a5a3e', op: 0.85 }],
        ],
      ],
      [
        'deep-sea',
        'Deep Sea',
        linear(160, [
          ['#0f2027', 0],
          ['#203a43', 50],
          ['#2c5364', 100],
        ]),
        [
          ['time', { y: 46, s: 26, font: 'Outfit', w: 200, color: '#e7f6ff' }],
          ['date', { y: 64, s: 3, font: 'Outfit', w: 300, color: '#9cc9dd' }],
        ],
      ],
      [
        'lime',
        'Lime',
        linear(140, [
          ['#d4fc79', 0],
          ['#96e6a1', 100],
        ]),
        [
          ['time', { y: 46, s: 26, font: 'Sora', w: 600, color: '#13361f', ls: -0.03 }],
          ['date', { y: 64, s: 3, font: 'Sora', w: 400, color: '#13361f', op: 0.7 }],
        ],
      ],
      [
        'candy',
        'Candy Glass',
        conic(
          160,
          [
            ['#ff9a9e', 0],
            ['#fad0c4', 33],
            ['#a1c4fd', 66],
            ['#ff9a9e', 100],
          ],
          { anim: 'bokeh', animColor: '#ffffff', amount: 0.3 },
        ),
        [
          [
            'time',
            {
              y: 48,
              s: 20,
              font: 'Outfit',
              w: 300,
              color: '#ffffff',
              plate: { c: 'rgba(255,255,255,.18)', p: 0.3, r: 0.22, blur: 22, bc: 'rgba(255,255,255,.45)' },
            },
          ],
          ['date', { y: 70, s: 2.8, font: 'Outfit', w: 500, color: '#ffffff' }],
        ],
      ],
      [
        'nebula',
        'Nebula',
        linear(
          135,
          [
            ['#3a1c71', 0],
            ['#d76d77', 55],
            ['#ffaf7b', 100],
          ],
          { anim: 'aurora', speed: 0.7 },
        ),
        [
          [
            'time',
            {
              y: 47,
              s: 22,
              font: 'Outfit',
              w: 200,
              color: '#ffffff',
              plate: { c: 'rgba(20,10,40,.25)', p: 0.3, r: 0.2, blur: 30, bc: 'rgba(255,255,255,.25)' },
            },
          ],
          ['date', { y: 69, s: 2.8, font: 'Outfit', w: 400, color: '#fff2ec' }],
        ],
      ],
      [
        'gold',
        'Gold',
        radial([
          ['#2a2a2a', 0],
          ['#050505', 100],
        ]),
        [
          [
            'time',
            {
              y: 46,
              s: 26,
              font: 'Cormorant Garamond',
              w: 500,
              grad: { a: 100, from: '#f7e7b4', to: '#b8862d' },
            },
          ],
          [
            'date',
            { y: 64, s: 2.6, font: 'Cormorant Garamond', w: 500, up: true, ls: 0.4, color: '#c9a45a' },
          ],
        ],
      ],
      [
        'holo',
        'Holo',
        conic(
          160,
          [
            ['#c2e9fb', 0],
            ['#e0c3fc', 25],
            ['#fbc2eb', 50],
            ['#a1ffce', 75],
            ['#c2e9fb', 100],
          ],
          { anim: 'flow', speed: 0.5 },
        ),
        [
          ['time', { y: 47, s: 26, font: 'Syne', w: 800, color: '#14141c', ls: -0.03 }],
          ['date', { y: 65, s: 2.8, font: 'Syne', w: 600, color: '#14141c', op: 0.7 }],
        ],
      ],
      [
        'dusk',
        'Dusk',
        linear(
          180,
          [
            ['#2b1055', 0],
            ['#7597de', 100],
          ],
          { anim: 'flow', speed: 0.4 },
        ),
        [
          ['time', { y: 46, s: 26, font: 'Manrope', w: 200, color: '#ffffff' }],
          ['date', { y: 64, s: 3, font: 'Manrope', w: 400, color: '#e1e8ff', op: 0.85 }],
        ],
      ],
    ],
    nature: [
      [
        'moonlight',
        'Moonlight',
        radial(
          [
            ['#1c2b5a', 0],
            ['#05070f', 100],
          ],
          { anim: 'stars', amount: 0.8, speed: 0.6 },
        ),
        [
          ['shape', { x: 74, y: 26, s: 10, k: 'circle', fill: '#fff6d8' }],
          ['shape', { x: 76.5, y: 24, s: 9, k: 'circle', fill: '#18264f' }],
          ['time', { y: 52, s: 24, font: 'Cormorant Garamond', it: true, w: 500, color: '#f3efe2' }],
          ['date', { y: 70, s: 2.8, font: 'Cormorant Garamond', w: 500, color: '#b9c3e6' }],
        ],
      ],
      [
        'first-snow',
        'First Snow',
        linear(
          180,
          [
            ['#1b2735', 0],
            ['#3a4c63', 100],
          ],
          { anim: 'snow', amount: 0.7 },
        ),
        [
          ['time', { y: 46, s: 26, font: 'Outfit', w: 200, color: '#ffffff' }],
          ['date', { y: 64, s: 3, font: 'Outfit', w: 300, color: '#d6e4f5' }],
        ],
      ],
      [
        'rainy',
        'Rainy Window',
        linear(
          180,
          [
            ['#2a3640', 0],
            ['#1a2228', 100],
          ],
          { anim: 'rain', animColor: '#c7dbe8', amount: 0.6, vignette: 0.5, grain: 0.15 },
        ),
        [
          ['time', { y: 46, s: 26, font: 'Inter', w: 200, color: '#e8f0f5' }],
          ['date', { y: 64, s: 3, font: 'Inter', w: 300, color: '#a7bac6' }],
        ],
      ],
      [
        'fireflies',
        'Fireflies',
        radial(
          [
            ['#16351f', 0],
            ['#050d07', 100],
          ],
          { anim: 'fireflies', animColor: '#d8ff7a', amount: 0.6 },
        ),
        [
          ['time', { y: 46, s: 26, font: 'Fraunces', w: 300, color: '#f2edd7' }],
          ['date', { y: 64, s: 3, font: 'Fraunces', it: true, color: '#c9d6a8' }],
        ],
      ],
      [
        'reef',
        'Reef',
        linear(
          180,
          [
            ['#0a7ea4', 0],
            ['#043a5c', 50],
            ['#021b2b', 100],
          ],
          { anim: 'bubbles', animColor: '#bff1ff', amount: 0.5 },
        ),
        [
          ['time', { y: 44, s: 24, font: 'Outfit', w: 300, color: '#e9fbff' }],
          ['date', { y: 62, s: 3, font: 'Outfit', w: 300, color: '#a5e4f5' }],
        ],
      ],
      [
        'sakura',
        'Sakura',
        linear(
          160,
          [
            ['#ffe4ec', 0],
            ['#ffc2d4', 100],
          ],
          { anim: 'bokeh', animColor: '#ff8fb1', amount: 0.35 },
        ),
        [
          ['time', { y: 46, s: 24, font: 'Zen Maru Gothic', w: 500, color: '#8a2c4a' }],
          ['date', { y: 64, s: 3, font: 'Zen Maru Gothic', w: 500, color: '#b0566f' }],
        ],
      ],
      [
        'dawn',
        'Dawn',
        linear(180, [
          ['#2c3e70', 0],
          ['#f29492', 50],
          ['#ffd29d', 100],
        ]),
        [
          ['shape', { y: 86, s: 38, k: 'circle', fill: 'rgba(255,240,200,.9)' }],
          ['time', { y: 40, s: 24, font: 'Manrope', w: 200, color: '#ffffff' }],
          ['date', { y: 56, s: 2.8, font: 'Manrope', w: 400, color: '#fff3e6' }],
        ],
      ],
      [
        'desert',
        'Desert',
        linear(180, [
          ['#f6d6a8', 0],
          ['#f3b27a', 58],
          ['#c96f3b', 58],
          ['#c96f3b', 72],
          ['#9c4a25', 72],
          ['#9c4a25', 100],
        ]),
        [
          ['shape', { x: 72, y: 34, s: 14, k: 'circle', fill: '#fff2d6' }],
          ['time', { y: 38, s: 20, font: 'Fraunces', w: 600, color: '#6b2d14' }],
          ['date', { y: 52, s: 2.8, font: 'Fraunces', it: true, color: '#7a3a1c' }],
        ],
      ],
    ],
    analog: [
      [
        'classic',
        'Classic',
        solid('#efe9de'),
        [
          [
            'analog',
            {
              y: 50,
              s: 72,
              face: '#fbf8f1',
              ring: '#d9d0c0',
              tick: '#2a2a2a',
              hand: '#1e1e1e',
              secc: '#c0392b',
              num: true,
              font: 'Playfair Display',
            },
          ],
        ],
      ],
      [
        'noir',
        'Noir',
        radial([
          ['#1a1a1c', 0],
          ['#050505', 100],
        ]),
        [
          [
            'analog',
            {
              y: 50,
              s: 72,
              face: '#0c0c0d',
              ring: '#262628',
              tick: '#d9d9d9',
              hand: '#f2f2f2',
              secc: '#d4a64a',
              minor: true,
            },
          ],
        ],
      ],
      [
        'station',
        'Station',
        solid('#e7e7e7'),
        [
          [
            'analog',
            {
              y: 50,
              s: 74,
              face: '#ffffff',
              ring: '#cfcfcf',
              tick: '#111111',
              hand: '#111111',
              secc: '#e3001b',
              minor: true,
            },
          ],
        ],
      ],
      [
        'navy-analog',
        'Navy',
        linear(160, [
          ['#0d1b3d', 0],
          ['#081026', 100],
        ]),
        [
          [
            'analog',
            {
              y: 44,
              s: 62,
              face: '#13265a',
              ring: '#284080',
              tick: '#e8eeff',
              hand: '#ffffff',
              secc: '#ffcc00',
              minor: false,
            },
          ],
          ['time', { y: 86, s: 5, font: 'Inter Tight', w: 400, color: '#c9d4f5' }],
        ],
      ],
      [
        'pastel-analog',
        'Pastel',
        solid('#ffd9e1'),
        [
          [
            'analog',
            {
              y: 50,
              s: 70,
              face: '#d7f5ea',
              ring: '#ffffff',
              tick: '#5a7d72',
              hand: '#2f4f46',
              secc: '#ff6f91',
              num: true,
              font: 'Outfit',
              minor: false,
            },
          ],
        ],
      ],
      [
        'twin',
        'Twin',
        solid('#151517'),
        [
          [
            'analog',
            {
              x: 32,
              y: 50,
              s: 46,
              face: '#1f1f22',
              ring: '#2c2c30',
              tick: '#e8e8e8',
              hand: '#f2f2f2',
              secc: '#ffcc00',
            },
          ],
          ['time', { x: 74, y: 46, s: 13, font: 'Inter Tight', w: 300, color: '#f2f2f2' }],
          ['date', { x: 74, y: 58, s: 2.4, color: '#9a9aa2' }],
        ],
        [
          [50, 38, 60],
          [50, 74, 14],
          [50, 84, 3.4],
        ],
      ],
    ],
    typo: [
      [
        'giant',
        'Giant',
        solid('#0a0a0a'),
        [['time', { y: 52, s: 52, font: 'Anton', color: '#ffe14d', ls: 0.01 }]],
      ],
      [
        'outline',
        'Outline',
        solid('#0b0b0e'),
        [
          [
            'time',
            {
              y: 50,
              s: 30,
              font: 'Archivo Black',
              color: 'rgba(255,255,255,0)',
              st: { c: '#ffffff', w: 0.012 },
            },
          ],
          ['date', { y: 72, s: 2.6, font: 'Archivo Black', up: true, ls: 0.3, color: '#ffffff', op: 0.6 }],
        ],
      ],
      [
        'editorial',
        'Editorial',
        solid('#f4efe6'),
        [
          [
            'date',
            { y: 26, s: 2.4, font: 'DM Serif Display', df: 'wd', up: true, ls: 0.45, color: '#3a2e25' },
          ],
          ['time', { y: 50, s: 28, font: 'Playfair Display', it: true, w: 500, color: '#1b1612' }],
          ['date', { y: 74, s: 2.8, font: 'DM Serif Display', df: 'long', color: '#3a2e25', op: 0.8 }],
        ],
      ],
      [
        'script',
        'Script',
        solid('#d9a5a0'),
        [
          [
            'time',
            {
              y: 48,
              s: 28,
              font: 'Dancing Script',
              w: 700,
              color: '#fff7f2',
              sh: shadow({ c: 'rgba(120,50,50,.25)', b: 0.05, x: 0, y: 0.02 }),
            },
          ],
          ['date', { y: 68, s: 3, font: 'Cormorant Garamond', it: true, w: 500, color: '#fff7f2' }],
        ],
      ],
      [
        'hangul',
        'Hangul',
        solid('#f5f1e8'),
        [
          ['time', { y: 46, s: 28, font: 'Black Han Sans', color: '#1d1d1d' }],
          ['date', { y: 66, s: 3.4, font: 'Do Hyeon', color: '#d1402f' }],
        ],
      ],
      [
        'marker',
        'Whiteboard',
        solid('#f7f7f4', { grain: 0.12 }),
        [
          ['time', { y: 46, s: 26, font: 'Permanent Marker', color: '#1f4fd1', rot: -3 }],
          ['date', { y: 66, s: 3.4, font: 'Caveat', w: 700, color: '#d12f2f', rot: -2 }],
        ],
      ],
      [
        'tall',
        'Tall',
        solid('#101114'),
        [
          ['time', { y: 50, s: 46, font: 'Teko', w: 300, color: '#f2f2f2', ls: 0.02 }],
          ['date', { y: 82, s: 2.4, font: 'Barlow Condensed', w: 500, up: true, ls: 0.4, color: '#8a8a93' }],
        ],
      ],
      [
        'riso',
        'Riso',
        solid('#f3ecdf', { grain: 0.3 }),
        [
          ['time', { x: 49, y: 49, s: 30, font: 'Archivo Black', color: '#ff48b0', blend: 'multiply' }],
          ['time', { x: 51, y: 51.5, s: 30, font: 'Archivo Black', color: '#00a0e4', blend: 'multiply' }],
        ],
      ],
    ],
    art: [
      [
        'bauhaus',
        'Bauhaus',
        solid('#efe8d8'),
        [
          ['shape', { x: 26, y: 38, s: 26, k: 'circle', fill: '#e63b2e' }],
          ['shape', { x: 76, y: 70, s: 26, ar: 1, fill: '#1f4fd1' }],
          ['shape', { x: 70, y: 26, s: 30, ar: 0.06, fill: '#f6c12b', rot: -20 }],
          ['time', { y: 54, s: 22, font: 'Syne', w: 800, color: '#141414' }],
        ],
      ],
      [
        'poster',
        'Poster',
        solid('#e5352b'),
        [
          ['time', { x: 8, y: 44, s: 30, font: 'Archivo Black', color: '#ffffff', al: 'left', ls: -0.03 }],
          [
            'date',
            { x: 8.5, y: 72, s: 3, font: 'Space Mono', up: true, ls: 0.2, color: '#ffffff', al: 'left' },
          ],
        ],
        [
          [8, 40, 34],
          [8.5, 64, 4],
        ],
      ],
      [
        'memphis',
        'Memphis',
        solid('#fff4e0'),
        [
          ['shape', { x: 16, y: 24, s: 12, k: 'circle', fill: '#ffcd3c' }],
          ['shape', { x: 84, y: 78, s: 16, k: 'ring', bw: 0.12, bc: '#00b3a4' }],
          ['shape', { x: 82, y: 22, s: 16, ar: 0.12, fill: '#ff5fa2', rot: 30, k: 'pill' }],
          ['shape', { x: 18, y: 78, s: 18, ar: 0.12, fill: '#6c5ce7', rot: -25, k: 'pill' }],
          ['time', { y: 50, s: 22, font: 'Bungee', color: '#1d1d1d' }],
        ],
      ],
      // The thin vertical rule keeps its ratio of 60 as drawn; the engine limits it on load.
      [
        'mondrian',
        'Grid',
        solid('#f5f2ea'),
        [
          ['shape', { x: 16, y: 25, s: 30, ar: 1.6, fill: '#d62828' }],
          ['shape', { x: 88, y: 78, s: 20, ar: 1.4, fill: '#1d3fbb' }],
          ['shape', { x: 86, y: 14, s: 24, ar: 0.6, fill: '#f6c12b' }],
          ['shape', { x: 31, y: 50, s: 2, ar: 60, fill: '#111111' }],
          ['shape', { x: 50, y: 62, s: 140, ar: 0.014, fill: '#111111' }],
          ['time', { x: 60, y: 40, s: 18, font: 'Space Grotesk', w: 700, color: '#111111' }],
        ],
      ],
      [
        'sunrise',
        'Sunrise',
        solid('#efe6d6'),
        [
          ['shape', { y: 40, s: 30, k: 'circle', fill: '#f2762e' }],
          ['time', { y: 72, s: 14, font: 'Fraunces', w: 600, color: '#2a1d14' }],
          ['date', { y: 84, s: 2.4, font: 'Fraunces', it: true, color: '#6a4c35' }],
        ],
      ],
      [
        'blueprint',
        'Blueprint',
        solid('#123a7a', { grain: 0.12 }),
        [
          ['shape', { y: 50, s: 78, ar: 0.62, fill: 'rgba(0,0,0,0)', bw: 0.003, bc: 'rgba(255,255,255,.6)' }],
          ['shape', { y: 50, s: 54, k: 'ring', bw: 0.004, bc: 'rgba(255,255,255,.35)' }],
          ['time', { y: 48, s: 18, font: 'Space Mono', color: '#eaf2ff' }],
          ['date', { y: 62, s: 2.4, font: 'Space Mono', df: 'iso', color: '#bcd2ff' }],
        ],
      ],
    ],
    data: [
      [
        'progress',
        'Progress',
        solid('#0e0f13'),
        [
          ['time', { y: 34, s: 20, font: 'Space Grotesk', w: 600, color: '#f2f2f2' }],
          ['bar', { y: 52, s: 56, unit: 'day', fill: '#7ee0c3' }],
          ['bar', { y: 60, s: 56, unit: 'week', fill: '#9cc3ff' }],
          ['bar', { y: 68, s: 56, unit: 'month', fill: '#ffd23f' }],
          ['bar', { y: 76, s: 56, unit: 'year', fill: '#ff5470' }],
        ],
      ],
      [
        'year',
        'Year',
        solid('#f4f4f2'),
        [
          ['date', { y: 30, s: 8, df: 'year', font: 'Inter Tight', w: 800, color: '#111111' }],
          ['bar', { y: 48, s: 70, ar: 0.05, unit: 'year', fill: '#111111', track: 'rgba(0,0,0,.1)' }],
          ['time', { y: 68, s: 8, font: 'Inter Tight', w: 300, color: '#111111' }],
        ],
      ],
      // The full-width hour bar keeps its size of 220 as drawn; the engine limits it on load.
      [
        'focus-bar',
        'Focus',
        solid('#0b0b0e'),
        [
          ['time', { y: 46, s: 28, font: 'Inter Tight', w: 200, color: '#f2f2f2' }],
          [
            'bar',
            { y: 96, s: 220, ar: 0.004, unit: 'hour', fill: '#ffcc00', track: 'rgba(255,255,255,.06)', r: 0 },
          ],
        ],
      ],
      [
        'dashboard',
        'Dashboard',
        solid('#111216'),
        [
          [
            'time',
            { x: 8, y: 38, s: 13, font: 'JetBrains Mono', w: 500, fmt: 'hms', color: '#f2f2f2', al: 'left' },
          ],
          [
            'date',
            { x: 8.5, y: 54, s: 2.6, font: 'JetBrains Mono', df: 'full', color: '#8a8a93', al: 'left' },
          ],
          ['bar', { x: 32, y: 72, s: 44, unit: 'minute', fill: '#7ee0c3' }],
          ['bar', { x: 32, y: 78, s: 44, unit: 'hour', fill: '#ffd23f' }],
          ['bar', { x: 32, y: 84, s: 44, unit: 'day', fill: '#ff5470' }],
          ['analog', { x: 80, y: 50, s: 30, face: '#17181d', ring: '#262832', secc: '#7ee0c3' }],
        ],
        [
          [8, 24, 15],
          [8.5, 33, 3.2],
          [50, 80, 76],
          [50, 86, 76],
          [50, 92, 76],
          [50, 56, 48],
        ],
      ],
    ],
    photo: [
      [
        'ph-coupe',
        'Red Coupe',
        linear(180, [
          ['#0f1020', 0],
          ['#2a1840', 60],
          ['#ff5e62', 100],
        ]),
        [
          ['time', { y: 34, s: 24, font: 'Unbounded', w: 800, ls: -0.03 }],
          ['date', { y: 51, s: 3.4, font: 'Unbounded', w: 400, up: true, ls: 0.3, op: 0.75 }],
          sticker('car', { x: 52, y: 76, s: 90 }),
        ],
      ],
      [
        'ph-cat',
        'Orange Cat',
        linear(135, [
          ['#ffd3a5', 0],
          ['#fd6585', 100],
        ]),
        [
          [
            'time',
            {
              x: 36,
              y: 44,
              s: 26,
              font: 'Shrikhand',
              sh: shadow({ c: 'rgba(120,30,40,.35)', b: 0.05, x: 0, y: 0.03 }),
            },
          ],
          [
            'text',
            { x: 36, y: 66, s: 4.2, font: 'Gowun Batang', text: '오늘도 고생했어', color: '#fff4ec', w: 700 },
          ],
          sticker('cat-orange', { x: 80, y: 60, s: 62 }),
        ],
        [
          [50, 30, 26],
          [50, 44, 5],
          [50, 72, 60],
        ],
      ],
      [
        'ph-van',
        'Beach Van',
        linear(180, [
          ['#7fd3f7', 0],
          ['#ffe7b8', 100],
        ]),
        [
          ['text', { y: 18, s: 4, font: 'Caveat', text: 'next stop: the beach', color: '#1d4e6b', w: 700 }],
          [
            'time',
            {
              y: 38,
              s: 24,
              font: 'Righteous',
              sh: shadow({ c: 'rgba(29,78,107,.35)', b: 0.04, x: 0, y: 0.03 }),
            },
          ],
          sticker('van', { y: 74, s: 78 }),
        ],
      ],
      [
        'ph-shiba',
        'Shiba',
        solid('#ffd23f'),
        [
          ['text', { x: 34, y: 30, s: 5, font: 'Jua', text: '산책 가자!', color: '#7a4b12' }],
          ['time', { x: 34, y: 50, s: 24, font: 'Jua', color: '#3a2a12' }],
          ['date', { x: 34, y: 68, s: 3.4, font: 'Jua', df: 'md', color: '#7a4b12' }],
          sticker('shiba', { x: 77, y: 56, s: 72 }),
        ],
        [
          [50, 20, 6],
          [50, 34, 26],
          [50, 46, 4],
          [50, 74, 56],
        ],
      ],
      [
        'ph-space',
        'Spacewalk',
        radial(
          [
            ['#16234d', 0],
            ['#04060f', 100],
          ],
          { anim: 'stars', amount: 0.7 },
        ),
        [
          [
            'time',
            { x: 38, y: 46, s: 22, font: 'Orbitron', w: 600, color: '#e6ecff', glow: glow('#7aa2ff', 0.3) },
          ],
          ['date', { x: 38, y: 62, s: 3, font: 'Orbitron', up: true, ls: 0.25, op: 0.7 }],
          sticker('astronaut', { x: 78, y: 48, s: 56, rot: -12 }),
        ],
        [
          [50, 30, 22],
          [50, 42, 3.4],
          [50, 70, 56],
        ],
      ],
      [
        'ph-kicks',
        'Kicks',
        solid('#f2f2ef'),
        [
          ['time', { y: 40, s: 30, font: 'Anton', color: '#111111', ls: 0.02 }],
          ['date', { y: 58, s: 3, font: 'Space Mono', df: 'wd', up: true, ls: 0.4, color: '#111111' }],
          sticker('sneaker', { x: 58, y: 76, s: 62, rot: -12 }),
        ],
      ],
      [
        'ph-peek',
        'Peekaboo',
        solid('#cdb8f0'),
        [
          ['time', { y: 36, s: 26, font: 'Dela Gothic One', color: '#1b1030' }],
          ['date', { y: 54, s: 3.2, font: 'Zen Maru Gothic', w: 700, color: '#3a2a5a' }],
          sticker('cat-black', { y: 88, s: 46 }),
        ],
      ],
      [
        'ph-cloud',
        'Cloud Cat',
        linear(160, [
          ['#c9e7ff', 0],
          ['#ffe1f0', 100],
        ]),
        [
          [
            'time',
            {
              y: 62,
              s: 28,
              font: 'Black Han Sans',
              sh: shadow({ c: 'rgba(80,90,140,.3)', b: 0.05, x: 0, y: 0.03 }),
            },
          ],
          sticker('cat-white', { y: 30, s: 40 }),
        ],
      ],
      [
        'ph-plant',
        'Monstera',
        solid('#efe8dc'),
        [
          sticker('monstera', { x: 22, y: 56, s: 64 }),
          ['time', { x: 62, y: 46, s: 26, font: 'Instrument Serif', it: true, w: 400, color: '#1f3b2d' }],
          ['date', { x: 62, y: 64, s: 3.4, font: 'Instrument Serif', df: 'long', color: '#1f3b2d', op: 0.8 }],
        ],
        [
          [50, 72, 56],
          [50, 30, 26],
          [50, 44, 4],
        ],
      ],
      [
        'ph-kitten',
        'Kitten',
        solid('#0e0f13', { anim: 'bubbles', amount: 0.4 }),
        [['time', { x: 50, y: 34, s: 22, font: 'Outfit', w: 600 }], sticker('kitten-grey', { y: 72, s: 66 })],
      ],
      [
        'ph-puppy',
        'Good Boy',
        linear(170, [
          ['#fff1d6', 0],
          ['#ffd1a8', 100],
        ]),
        [
          ['text', { x: 34, y: 30, s: 4.6, font: 'Caveat', w: 700, text: 'walk time?', color: '#8a4b1f' }],
          ['time', { x: 34, y: 50, s: 24, font: 'Fraunces', w: 700, color: '#5a2f12' }],
          ['date', { x: 34, y: 68, s: 3, font: 'Fraunces', it: true, color: '#8a4b1f' }],
          sticker('puppy', { x: 77, y: 58, s: 60 }),
        ],
        [
          [50, 18, 6],
          [50, 32, 26],
          [50, 44, 4],
          [50, 74, 52],
        ],
      ],
      [
        'ph-bunny',
        'Bunny',
        solid('#dff3e4'),
        [
          ['time', { y: 34, s: 22, font: 'Zen Maru Gothic', w: 700, color: '#2f5d3a' }],
          ['date', { y: 50, s: 3, font: 'Zen Maru Gothic', w: 500, color: '#2f5d3a', op: 0.7 }],
          sticker('rabbit', { y: 78, s: 40 }),
        ],
      ],
      [
        'ph-cafe',
        'Café',
        linear(160, [
          ['#3b2a20', 0],
          ['#1d140f', 100],
        ]),
        [
          sticker('latte', { x: 74, y: 56, s: 50 }),
          ['time', { x: 34, y: 46, s: 22, font: 'DM Serif Display', color: '#f3e3cf' }],
          [
            'text',
            {
              x: 34,
              y: 64,
              s: 3.4,
              font: 'Cormorant Garamond',
              it: true,
              w: 500,
              text: 'coffee first',
              color: '#d6b896',
            },
          ],
        ],
        [
          [50, 72, 56],
          [50, 30, 24],
          [50, 44, 5],
        ],
      ],
      [
        'ph-hanok',
        'Hanok',
        linear(180, [
          ['#f6efe2', 0],
          ['#e6d3b3', 100],
        ]),
        [
          ['shape', { x: 50, y: 30, s: 22, k: 'circle', fill: '#e2553f' }],
          ['time', { y: 30, s: 9, font: 'Gowun Batang', w: 700, color: '#fff6ea' }],
          sticker('hanok', { y: 70, s: 56 }),
          ['date', { y: 94, s: 2.4, font: 'Gowun Batang', color: '#6b4a2b' }],
        ],
      ],
      [
        'ph-lighthouse',
        'Lighthouse',
        linear(
          180,
          [
            ['#0b1d3a', 0],
            ['#1d4f7a', 50],
            ['#f2a65a', 100],
          ],
          { anim: 'stars', amount: 0.3 },
        ),
        [
          sticker('lighthouse', { x: 76, y: 56, s: 40 }),
          ['time', { x: 36, y: 46, s: 22, font: 'Outfit', w: 200, color: '#ffffff' }],
          ['date', { x: 36, y: 62, s: 3, font: 'Outfit', w: 300, color: '#ffe2c2' }],
        ],
        [
          [50, 72, 40],
          [50, 30, 24],
          [50, 42, 4],
        ],
      ],
      [
        'ph-camera',
        'Film',
        solid('#f1ece4', { grain: 0.25 }),
        [
          sticker('camera', { x: 70, y: 52, s: 48, rot: 8 }),
          ['time', { x: 30, y: 46, s: 18, font: 'Space Mono', w: 700, color: '#1b1b1b' }],
          ['text', { x: 30, y: 60, s: 2.8, font: 'Space Mono', text: 'ISO 400 · 36 EXP', color: '#c0392b' }],
        ],
        [
          [50, 70, 60],
          [50, 30, 20],
          [50, 42, 4],
        ],
      ],
    ],
  };

  // The first ten photo designs are the engine's photo templates: the engine's own builders are used
  // when it carries them, the copies above otherwise.
  const TEMPLATE_COUNT = 10;
  const engineTemplates = {};
  if (Array.isArray(engine.PHOTO_TEMPLATES)) {
    engine.PHOTO_TEMPLATES.forEach(function (t) {
      if (t && typeof t.id === 'string' && typeof t.make === 'function') engineTemplates[t.id] = t.make;
    });
  }

  function builder(def, template) {
    const bgDef = def[2],
      elDefs = def[3],
      portrait = def[4] || null;
    return function make() {
      const els = elDefs.map(function (e) {
        return engine.el(e[0], copy(e[1]));
      });
      const pl = {};
      if (portrait) {
        portrait.forEach(function (p, i) {
          if (p && els[i]) pl[els[i].id] = { x: p[0], y: p[1], s: p[2] };
        });
      }
      const bg = copy(template ? engineBg() : BASE_BG);
      const given = copy(bgDef);
      for (const k in given) bg[k] = given[k];
      return { v: 1, name: '', h24: true, pl: pl, els: els, bg: bg };
    };
  }

  const LIST = [];
  CATS.forEach(function (cat) {
    DEFS[cat].forEach(function (def, i) {
      const template = cat === 'photo' && i < TEMPLATE_COUNT;
      const make =
        template && own.call(engineTemplates, def[0]) ? engineTemplates[def[0]] : builder(def, template);
      LIST.push(Object.freeze({ key: 'p:' + def[0], id: def[0], cat: cat, name: def[1], make: make }));
    });
  });

  const byKey = {};
  LIST.forEach(function (e) {
    byKey[e.key] = e;
  });

  function get(key) {
    return typeof key === 'string' && own.call(byKey, key) ? byKey[key] : undefined;
  }
  function has(key) {
    return get(key) !== undefined;
  }
  function catOf(key) {
    const e = get(key);
    if (e) return e.cat;
    if (typeof key === 'string' && own.call(BUILTIN_CAT, key)) return BUILTIN_CAT[key];
    return 'minimal';
  }

  window.VMC = Object.freeze({
    CATS: Object.freeze(CATS.slice()),
    BUILTIN_CAT: Object.freeze(BUILTIN_CAT),
    LIST: Object.freeze(LIST),
    get: get,
    has: has,
    catOf: catOf,
  });
})();
