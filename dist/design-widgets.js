// The design widgets: weather, calendar, to-do, city and countdown panels. Each returns a tree that the
// renderer turns into nodes (texts as text nodes); the renderer redraws a panel only when its tree
// changed. Loaded after design-render.js.
(function (root) {
  'use strict';
  const VMD = root.VMD;
  if (!VMD || !VMD._ || !VMD._.build) return;
  // The engine's own parts, shared by its scripts and not part of VMD's published face.
  const engine = VMD._;
  const hosts = () => root.VM_HOSTS || {};
  const two = (n) => (n < 10 ? '0' : '') + n;
  const h = (tag, p, ...kids) => [tag, p || null, ...kids];
  const finite = (v) => typeof v === 'number' && Number.isFinite(v);

  engine.widgetRules = `
.dz-w{display:flex;flex-direction:column;gap:.25em;line-height:1.15;font-size:.1em;width:10em;box-sizing:border-box;
 white-space:normal;font-variant-numeric:tabular-nums;overflow:hidden}
.dz-w .row{display:flex;align-items:center;justify-content:center;gap:.6em;min-width:0}
.dz-w.k-weather.v-line .row,.dz-w.k-city.v-line .row{justify-content:space-between}
.dz-w .tmp{font-size:2.6em;letter-spacing:-.02em;line-height:1;white-space:nowrap}
.dz-w.v-big .tmp{font-size:4.4em}
.dz-w.v-line .tmp{font-size:1.8em}
.dz-w .ico{width:3.2em;height:3.2em;flex:none;overflow:visible}
.dz-w.v-big .ico{width:4.4em;height:4.4em}
.dz-w.v-icon .ico{width:9em;height:9em;margin:0 auto}
.dz-w.v-line .ico{width:2em;height:2em}
.dz-w .sub{font-size:.95em;opacity:.7;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;text-align:center;min-width:0}
.dz-w .hd{font-weight:700;color:var(--ac);margin-bottom:.3em;text-align:center}
.dz-w .grid{display:grid;grid-template-columns:repeat(7,1fr);gap:.15em .2em;justify-items:center;font-size:.8em;letter-spacing:-.03em}
.dz-w .wn{font-size:.85em;opacity:.5}
.dz-w .dy{padding:.18em 0;border-radius:9999em;width:100%;text-align:center}
.dz-w .today{background:var(--ac);color:#111;font-weight:700}
.dz-w .wk{display:grid;grid-template-columns:repeat(7,minmax(0,1fr));gap:.25em;font-size:.6em}
.dz-w .wkd{display:flex;flex-direction:column;align-items:center;padding:.4em 0;border-radius:.6em}
.dz-w .wkd .n{font-size:.7em;opacity:.6}
.dz-w .wkd .d{font-size:1.6em}
.dz-w .sheet{text-align:center;border-radius:.6em;overflow:hidden}
.dz-w .sheet .sh{background:var(--ac);color:#111;font-weight:700;padding:.4em;letter-spacing:.12em;text-transform:uppercase}
.dz-w .sheet .big{font-size:5em;font-weight:700;line-height:1.05}
.dz-w .sheet .wd{opacity:.7}
.dz-w .todo{display:flex;align-items:center;gap:.55em;font-size:1.35em;padding:.15em 0;cursor:pointer}
.dz-w .mk{width:.9em;height:.9em;border-radius:50%;border:.12em solid currentColor;opacity:.75;box-sizing:border-box;flex:none}
.dz-w .done{opacity:.45;text-decoration:line-through}
.dz-w .done .mk{background:var(--ac);border-color:var(--ac);opacity:1}
.dz-w .dot{width:.42em;height:.42em;border-radius:50%;background:var(--ac);flex:none}
.dz-w .one{font-size:2.2em;font-weight:700}
.dz-w .empty{font-size:1.2em;opacity:.5}
.dz-w .lbl{font-size:1.05em;opacity:.75}
.dz-w .ctm{font-size:3em;line-height:1;letter-spacing:-.02em;white-space:nowrap}
.dz-w.v-line .ctm{font-size:2em}
.dz-w .ap{font-size:.4em;opacity:.7}
.dz-w .dif{font-size:.95em;color:var(--ac)}
.dz-w .dial{width:4.2em;height:4.2em;flex:none}
.dz-w .mark{font-size:3.4em;font-weight:800;color:var(--ac);line-height:1;letter-spacing:-.03em;white-space:nowrap}
.dz-w.v-line .mark{font-size:2.4em}
.dz-w .dl{font-size:1.3em}
.dz-w .cnt{font-size:2.2em;letter-spacing:-.01em}
`;

  // ---- storage ----------------------------------------------------------------------------------
  function readJSON(key) {
    try {
      const v = JSON.parse(root.localStorage.getItem(key));
      return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
    } catch (e) {
      return null;
    }
  }
  const readX = () => readJSON('velmora-x') || {};
  function writeX(x) {
    try {
      root.localStorage.setItem('velmora-x', JSON.stringify(x));
    } catch (e) {
      /* storage refused: kept for this view only */
    }
  }
  const cityOf = (tz) => String(tz).split('/').pop().replace(/_/g, ' ');
  const timeText = (H, M, h24) =>
    h24
      ? [two(H) + ':' + two(M)]
      : [(H % 12 || 12) + ':' + two(M), h('span', { c: 'ap' }, H < 12 ? 'AM' : 'PM')];

  // ---- weather ----------------------------------------------------------------------------------
  const cache = new Map();
  const FRESH = 30 * 60000,
    RETRY = 25 * 60000,
    TIMEOUT = 10000;

  async function getJSON(url) {
    const r = await engine.withTimeout(url, TIMEOUT);
    if (!r.ok) throw new Error('http ' + r.status);
    return r.json();
  }
  async function fetchWeather(geo, city, F) {
    const H = hosts();
    if (!H.weather) throw new Error('no service');
    let lat, lon, name;
    if (geo) ({ lat, lon, name } = geo);
    else {
      if (!/^[A-Za-z .'-]+$/.test(city) || /^(UTC|GMT)/.test(city)) throw new Error('no city');
      const stored = readJSON('vm-geo:' + city);
      if (stored && finite(stored.lat) && finite(stored.lon)) ({ lat, lon } = stored);
      else {
        if (!H.geo) throw new Error('no service');
        const j = await getJSON(H.geo + '/v1/search?count=1&name=' + encodeURIComponent(city));
        const g = j && Array.isArray(j.results) ? j.results[0] : null;
        lat = g && g.latitude;
        lon = g && g.longitude;
        if (!finite(lat) || !finite(lon)) throw new Error('no place');
        try {
          root.localStorage.setItem('vm-geo:' + city, JSON.stringify({ lat, lon }));
        } catch (e) {
          /* kept for this page only */
        }
      }
      name = city;
    }
    const j = await getJSON(
      H.weather +
        '/v1/forecast?latitude=' +
        lat +
        '&longitude=' +
        lon +
        '&current=temperature_2m,weather_code,is_day&daily=temperature_2m_max,temperature_2m_min&forecast_days=1&timezone=auto' +
        (F ? '&temperature_unit=fahrenheit' : ''),
    );
    const cur = (j && j.current) || {},
      daily = (j && j.daily) || {};
    const first = (a) => (Array.isArray(a) ? a[0] : undefined);
    const round = (v) => (finite(v) ? Math.round(v) : null);
    return {
      temp: round(cur.temperature_2m),
      code: finite(cur.weather_code) ? cur.weather_code : null,
      day: cur.is_day !== 0,
      hi: round(first(daily.temperature_2m_max)),
      lo: round(first(daily.temperature_2m_min)),
      name: String(name == null ? '' : name),
    };
  }
  function weatherOf(e, ctx) {
    let geo = null;
    if (e.loc) {
      const g = readX().geo;
      if (g && typeof g === 'object' && finite(g.lat) && finite(g.lon))
        geo = { lat: g.lat, lon: g.lon, name: typeof g.name === 'string' ? g.name : '' };
    }
    const lang = ctx.locale || (root.navigator && root.navigator.language) || '';
    const F = e.unit === 'f' || (e.unit === 'auto' && /^en-us/i.test(lang));
    const key = (geo ? geo.lat.toFixed(2) + ',' + geo.lon.toFixed(2) : 'tz:' + ctx.tz) + (F ? 'F' : 'C');
    let entry = cache.get(key);
    if (entry && (entry.busy || Date.now() - entry.at < FRESH)) return entry.data;
    if (!entry) cache.set(key, (entry = { data: null, at: 0, busy: false }));
    entry.busy = true;
    fetchWeather(geo, cityOf(ctx.tz), F)
      .then(
        (d) => {
          entry.data = d;
          entry.at = Date.now();
        },
        () => {
          entry.data = null;
          entry.at = Date.now() - RETRY;
        },
      )
      .finally(() => {
        entry.busy = false;
        engine.redrawAll();
      });
    return entry.data;
  }

  // Icons in a 24 by 24 box.
  const CLOUD = 'M6.5 19h11a4.5 4.5 0 0 0 .9-8.9 6 6 0 0 0-11.5-1.4A5.2 5.2 0 0 0 6.5 19z';
  const cloud = (fill, dy) =>
    h('svg:path', { a: { d: CLOUD, fill, transform: 'translate(0 ' + (dy || 0) + ')' } });
  const sun = (cx, cy, r) => {
    const rays = [];
    for (let i = 0; i < 8; i++) {
      const a = (i * Math.PI) / 4,
        c = Math.cos(a),
        s = Math.sin(a);
      rays.push(
        h('svg:line', {
          a: {
            x1: (cx + c * (r + 2)).toFixed(2),
            y1: (cy + s * (r + 2)).toFixed(2),
            x2: (cx + c * (r + 4.2)).toFixed(2),
            y2: (cy + s * (r + 4.2)).toFixed(2),
            stroke: '#ffd23f',
            'stroke-width': 1.8,
            'stroke-linecap': 'round',
          },
        }),
      );
    }
    return h('svg:g', null, h('svg:circle', { a: { cx, cy, r, fill: '#ffd23f' } }), ...rays);
  };
  const streaks = (color, w) =>
    [6, 11, 16].map((x) =>
      h('svg:line', {
        a: {
          x1: x + 2,
          y1: 18,
          x2: x,
          y2: 22.5,
          stroke: color,
          'stroke-width': w,
          'stroke-linecap': 'round',
        },
      }),
    );
  function icon(code, day) {
    let kids;
    if (code === null || code === undefined) kids = [sun(8.5, 8.5, 3.6), cloud('#eef1f5', 2)];
    else if (code <= 1)
      kids = day
        ? [sun(12, 12, 4.6)]
        : [h('svg:path', { a: { d: 'M15.5 3a9 9 0 1 0 5.6 15.6A7.4 7.4 0 0 1 15.5 3z', fill: '#ffe9a8' } })];
    else if (code === 2) kids = [sun(8.5, 8.5, 3.6), cloud('#eef1f5', 2)];
    else if (code === 3) kids = [cloud('#d6dbe3')];
    else if (code < 50)
      kids = [8, 12.5, 17].map((y) =>
        h('svg:line', {
          a: {
            x1: 3.5,
            y1: y,
            x2: 20.5,
            y2: y,
            stroke: '#d6dbe3',
            'stroke-width': 2,
            'stroke-linecap': 'round',
          },
        }),
      );
    else if (code < 70 || (code >= 80 && code <= 82))
      kids = [cloud('#d6dbe3', -3.5), ...streaks('#7ab8ff', 1.6)];
    else if (code < 80 || code === 85 || code === 86)
      kids = [
        cloud('#eef1f5', -3.5),
        ...[6, 12, 18].map((x) => h('svg:circle', { a: { cx: x, cy: 20.5, r: 1.4, fill: '#ffffff' } })),
      ];
    else
      kids = [
        cloud('#aab2bf', -3.5),
        h('svg:path', { a: { d: 'M12.5 13l-3 5h3l-1.5 5 4.5-6.5h-3l1.5-3.5z', fill: '#ffd23f' } }),
      ];
    return h('svg:svg', { c: 'ico', a: { viewBox: '0 0 24 24' } }, ...kids);
  }
  function weather(e, ctx) {
    const d = weatherOf(e, ctx);
    const deg = (v) => (v === null || v === undefined ? '--' : String(v)) + '°';
    if (!d) {
      const city = cityOf(ctx.tz);
      if (e.v === 'line')
        return h(
          'div',
          { c: 'row' },
          icon(null),
          h('div', { c: 'tmp' }, '--°'),
          h('div', { c: 'sub' }, city),
        );
      return h(
        '#',
        null,
        h('div', { c: 'row' }, icon(null), h('div', { c: 'tmp' }, '--°')),
        h('div', { c: 'sub' }, city),
      );
    }
    const ic = icon(d.code, d.day);
    if (e.v === 'icon') return ic;
    if (e.v === 'line')
      return h('div', { c: 'row' }, ic, h('div', { c: 'tmp' }, deg(d.temp)), h('div', { c: 'sub' }, d.name));
    return h(
      '#',
      null,
      h('div', { c: 'row' }, ic, h('div', { c: 'tmp' }, deg(d.temp))),
      h('div', { c: 'sub' }, (e.label || d.name) + ' · ' + deg(d.hi) + ' / ' + deg(d.lo)),
    );
  }

  // ---- calendar ---------------------------------------------------------------------------------
  const utc = (y, m, d) => new Date(Date.UTC(y, m - 1, d, 12));
  const fmtU = (loc, o) => engine.fmt(loc, Object.assign({ timeZone: 'UTC' }, o));
  function cal(e, ctx) {
    const { t, locale: loc } = ctx;
    const start = e.wk === 'mon' ? 1 : 0;
    if (e.v === 'date') {
      const day = utc(t.y, t.mo, t.d);
      return h(
        'div',
        { c: 'sheet' },
        h('div', { c: 'sh' }, fmtU(loc, { month: 'long' }).format(day)),
        h('div', { c: 'big' }, String(t.d)),
        h('div', { c: 'wd' }, fmtU(loc, { weekday: 'long' }).format(day)),
      );
    }
    const narrow = fmtU(loc, { weekday: 'narrow' });
    if (e.v === 'week') {
      const back = (t.wd - start + 7) % 7;
      const days = [];
      for (let i = 0; i < 7; i++) {
        const day = utc(t.y, t.mo, t.d - back + i);
        days.push(
          h(
            'div',
            { c: 'wkd' + (i === back ? ' today' : '') },
            h('div', { c: 'n' }, narrow.format(day)),
            h('div', { c: 'd' }, String(day.getUTCDate())),
          ),
        );
      }
      return h('div', { c: 'wk' }, ...days);
    }
    const cells = [];
    for (let i = 0; i < 7; i++) cells.push(h('div', { c: 'wn' }, narrow.format(utc(2023, 1, 1 + i + start))));
    const blanks = (utc(t.y, t.mo, 1).getUTCDay() - start + 7) % 7;
    for (let i = 0; i < blanks; i++) cells.push(h('div', null));
    const n = new Date(Date.UTC(t.y, t.mo, 0)).getUTCDate();
    for (let d = 1; d <= n; d++) cells.push(h('div', { c: 'dy' + (d === t.d ? ' today' : '') }, String(d)));
    return h(
      '#',
      null,
      h('div', { c: 'hd' }, fmtU(loc, { month: 'long', year: 'numeric' }).format(utc(t.y, t.mo, 1))),
      h('div', { c: 'grid' }, ...cells),
    );
  }

  // ---- to-do ------------------------------------------------------------------------------------
  function todoItems() {
    const x = readX();
    const items =
      typeof x.todo === 'string'
        ? x.todo
            .split('\n')
            .map((s) => s.trim())
            .filter(Boolean)
            .slice(0, 6)
        : [];
    const done = Array.isArray(x.done) ? x.done.filter((s) => typeof s === 'string') : [];
    return items.map((s) => ({ s, done: done.includes(s) }));
  }
  function todo(e) {
    const items = todoItems();
    if (!items.length) return h('div', { c: 'empty' }, e.label || 'To-do');
    if (e.v === 'one') {
      const it = items.find((i) => !i.done) || items[0];
      return h('div', { c: 'one', todo: it.s }, it.s);
    }
    const rows = items.map((i) =>
      h(
        'div',
        { c: 'todo' + (i.done ? ' done' : ''), todo: i.s },
        h('span', { c: e.v === 'list' ? 'dot' : 'mk' }),
        h('span', null, i.s),
      ),
    );
    return h('#', null, e.label ? h('div', { c: 'hd' }, e.label) : null, ...rows);
  }
  function toggleTodo(s) {
    const x = readX();
    const done = Array.isArray(x.done) ? x.done.filter((d) => typeof d === 'string') : [];
    const i = done.indexOf(s);
    if (i >= 0) done.splice(i, 1);
    else done.push(s);
    x.done = done;
    writeX(x);
    engine.redrawAll();
  }
  if (root.document) {
    root.document.addEventListener('click', (ev) => {
      for (let n = ev.target; n; n = n.parentNode) {
        if (engine.todoOf.has(n)) {
          toggleTodo(engine.todoOf.get(n));
          return;
        }
      }
    });
  }

  // ---- city -------------------------------------------------------------------------------------
  function offsetHours(tz, now) {
    const p = engine.timeOf(tz);
    return (Date.UTC(p.y, p.mo - 1, p.d, p.H, p.M, p.S) - Math.floor(now.getTime() / 1000) * 1000) / 3600000;
  }
  function city(e, ctx) {
    const w = engine.timeOf(e.tz);
    const label = e.label || cityOf(e.tz);
    const diff = Math.round((offsetHours(e.tz, w.now) - offsetHours(ctx.tz, w.now)) * 2) / 2;
    const dt = diff === 0 ? '±0h' : (diff > 0 ? '+' : '-') + Math.abs(diff) + 'h';
    const tm = h('div', { c: 'ctm' }, ...timeText(w.H, w.M, ctx.h24));
    if (e.v === 'line') return h('div', { c: 'row' }, h('div', { c: 'lbl' }, label), tm);
    if (e.v === 'analog') {
      const ha = ((w.H % 12) + w.M / 60) * 30,
        ma = w.M * 6;
      const dial = h(
        'svg:svg',
        { c: 'dial', a: { viewBox: '-50 -50 100 100' } },
        h('svg:circle', {
          a: { r: 47, fill: 'none', stroke: 'currentColor', 'stroke-width': 3, opacity: 0.35 },
        }),
        h('svg:line', {
          a: {
            x1: 0,
            y1: 0,
            x2: 0,
            y2: -24,
            stroke: 'currentColor',
            'stroke-width': 6,
            'stroke-linecap': 'round',
            transform: 'rotate(' + ha.toFixed(1) + ')',
          },
        }),
        h('svg:line', {
          a: {
            x1: 0,
            y1: 0,
            x2: 0,
            y2: -36,
            stroke: 'currentColor',
            'stroke-width': 4,
            'stroke-linecap': 'round',
            transform: 'rotate(' + ma + ')',
          },
        }),
        h('svg:circle', { a: { r: 4 }, s: { fill: 'var(--ac)' } }),
      );
      return h(
        'div',
        { c: 'row' },
        dial,
        h('div', null, h('div', { c: 'lbl' }, label), h('div', { c: 'dif' }, dt)),
      );
    }
    return h('#', null, h('div', { c: 'lbl' }, label), tm, h('div', { c: 'dif' }, dt));
  }

  // ---- countdown --------------------------------------------------------------------------------
  function dday(e, ctx) {
    const t = ctx.t;
    let ty, tm, td;
    if (e.date) [ty, tm, td] = e.date.split('-').map(Number);
    else [ty, tm, td] = [t.y + 1, 1, 1];
    const target = Date.UTC(ty, tm - 1, td);
    const n = Math.round((target - Date.UTC(t.y, t.mo - 1, t.d)) / 86400000);
    const mark = n === 0 ? 'D-DAY' : n > 0 ? 'D-' + n : 'D+' + -n;
    const label = e.label || e.date || ty + '-' + two(tm) + '-' + two(td);
    if (e.v === 'count') {
      let left = Math.max(0, Math.floor((target - Date.UTC(t.y, t.mo - 1, t.d, t.H, t.M, t.S)) / 1000));
      const days = Math.floor(left / 86400);
      left %= 86400;
      const txt =
        days +
        'd ' +
        two(Math.floor(left / 3600)) +
        ':' +
        two(Math.floor(left / 60) % 60) +
        ':' +
        two(left % 60);
      return h('#', null, h('div', { c: 'dl' }, label), h('div', { c: 'cnt' }, txt));
    }
    if (e.v === 'line')
      return h('div', { c: 'row' }, h('div', { c: 'mark' }, mark), h('div', { c: 'dl' }, label));
    return h('#', null, h('div', { c: 'dl' }, label), h('div', { c: 'mark' }, mark));
  }

  const KINDS = { weather, cal, todo, city, dday };
  engine.widget = (e, ctx) => KINDS[e.kind](e, ctx);
  engine.weatherCache = cache;
})(typeof window !== 'undefined' ? window : globalThis);
