// Line icons drawn on a 24 by 24 grid with round 2-unit strokes, and the two error texts that pages
// show for network trouble. `ico` wraps an icon's drawing in its SVG element.
window.ICONS = {
  maximize: '<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5"/>',
  lock: '<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>',
  'lock-open': '<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 7.6-1.8"/>',
  'arrow-left-right': '<path d="M4 8h16M16 4l4 4-4 4M20 16H4M8 12l-4 4 4 4"/>',
  globe:
    '<circle cx="12" cy="12" r="9"/><path d="M3 12h18M12 3c2.4 2.6 3.7 5.6 3.7 9s-1.3 6.4-3.7 9c-2.4-2.6-3.7-5.6-3.7-9S9.6 5.6 12 3z"/>',
  image:
    '<rect x="3" y="4" width="18" height="16" rx="2"/><circle cx="9" cy="10" r="2"/><path d="M21 16l-5-5-9 9"/>',
  code: '<path d="M9 7l-5 5 5 5M15 7l5 5-5 5"/>',
  tablet: '<rect x="5" y="2" width="14" height="20" rx="2"/><path d="M11 18h2"/>',
  plus: '<path d="M12 5v14M5 12h14"/>',
  lightbulb:
    '<path d="M9 18h6M10 21h4M12 3a6 6 0 0 0-3.6 10.8c.7.5 1.1 1.3 1.1 2.2h5c0-.9.4-1.7 1.1-2.2A6 6 0 0 0 12 3z"/>',
  hourglass: '<path d="M6 3h12M6 21h12M7 3c0 4.5 5 5 5 9s-5 4.5-5 9M17 3c0 4.5-5 5-5 9s5 4.5 5 9"/>',
  'gamepad-2':
    '<path d="M7 7h10a5 5 0 0 1 4.9 6l-.6 3a2.5 2.5 0 0 1-4.4 1.1L15 15H9l-1.9 2.1a2.5 2.5 0 0 1-4.4-1.1l-.6-3A5 5 0 0 1 7 7z"/><path d="M7 10v4M5 12h4M15 11h.01M18 13h.01"/>',
  'party-popper':
    '<path d="M4 20l4-11 7 7z"/><path d="M14 3l1 2M20 9l2-1M17 3l-1 4 4-1M10 4c1 1 1 2.5 0 3.5M20 14c-1-1-2.5-1-3.5 0"/>',
  cake: '<path d="M3 21h18M5 21v-7a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v7M5 16.5c1.7 1.3 3.3 1.3 5 0s3.3-1.3 5 0 2.8 1.3 4 0M12 12V8M12 5.5c.8-.8.8-1.7 0-2.5-.8.8-.8 1.7 0 2.5z"/>',
  'tree-pine': '<path d="M12 2L6 10h3l-4 6h14l-4-6h3zM12 16v6"/>',
  'tree-palm':
    '<path d="M13 9c-1 4-1 8 0 13M13 9C11 6 7 5 4 7M13 9c2-3 6-4 9-2M13 9c-3-1-6 1-7 4M13 9c3-1 6 1 7 4M13 9c0-3-2-5-4-6"/>',
  sparkles:
    '<path d="M10 3l1.8 5.2L17 10l-5.2 1.8L10 17l-1.8-5.2L3 10l5.2-1.8zM18 15l.8 2.2L21 18l-2.2.8L18 21l-.8-2.2L15 18l2.2-.8z"/>',
  'graduation-cap': '<path d="M2 9l10-5 10 5-10 5zM6 11v5c3 2.5 9 2.5 12 0v-5M22 9v6"/>',
  clapperboard:
    '<rect x="3" y="10" width="18" height="11" rx="1"/><path d="M3 10l1.4-5.6 16.2 3.4L21 10M8.6 5.3L10 10M14.2 6.5l1.2 3.5"/>',
  music: '<path d="M9 18V5l11-2v13"/><circle cx="6" cy="18" r="3"/><circle cx="17" cy="16" r="3"/>',
  heart: '<path d="M12 20s-8-4.6-8-10.4A4.4 4.4 0 0 1 12 7a4.4 4.4 0 0 1 8 2.6C20 15.4 12 20 12 20z"/>',
  rocket:
    '<path d="M12 15l-3-3c1.6-5 5-8.4 11-9-.6 6-4 9.4-8 12z"/><path d="M9 12H5l2.5-3.5H11M12 15v4l3.5-2.5V13M6.5 16.5C5 17 4 18.5 4 20c1.5 0 3-1 3.5-2.5"/><circle cx="15" cy="9" r="1.5"/>',
  plane:
    '<path d="M12 2c1 0 1.5 1 1.5 2.5V9l8 5v2l-8-2.5V19l2.5 2v1L12 21l-4 1v-1l2.5-2v-5.5L2.5 16v-2l8-5V4.5C10.5 3 11 2 12 2z"/>',
  trophy:
    '<path d="M8 4h8v6a4 4 0 0 1-8 0zM8 6H5a3 3 0 0 0 3 4M16 6h3a3 3 0 0 1-3 4M12 14v4M9 18h6M8 21h8"/>',
  gem: '<path d="M6 3h12l4 6-10 12L2 9zM2 9h20M12 21L8 9l2-6M12 21l4-12-2-6"/>',
  gift: '<rect x="3" y="8" width="18" height="5" rx="1"/><path d="M5 13v8h14v-8M12 8v13M12 8C10 4 6.5 4 6.5 6.5S10 8 12 8zM12 8c2-4 5.5-4 5.5-1.5S14 8 12 8z"/>',
  star: '<path d="M12 3l2.8 5.7 6.2.9-4.5 4.4 1 6.2L12 17.3l-5.5 2.9 1-6.2L3 9.6l6.2-.9z"/>',
  flame:
    '<path d="M12 22c4 0 7-2.8 7-6.8 0-3.7-2.4-6.2-4-8.2-.4 2-1.4 3.4-3 4 .6-3.4-1-7-4-9 0 4-5 6.6-5 12.6C3 18.6 7 22 12 22z"/>',
  frown: '<circle cx="12" cy="12" r="9"/><path d="M8 16.5a5 5 0 0 1 8 0M9 9.5h.01M15 9.5h.01"/>',
  eye: '<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>',
  'hand-heart':
    '<path d="M3 16l5-4.4c.4-.4.9-.6 1.4-.6H13a2 2 0 0 1 0 4h-2M7 20l1.6-1.4c.4-.4.9-.6 1.4-.6h4a4 4 0 0 0 2.8-1.2l3.6-3.6a2 2 0 0 0-2.8-2.8L14.5 13M16 5.6C16 4.5 16.9 4 17.6 4c.6 0 1.1.4 1.4 1 .3-.6.8-1 1.4-1 .7 0 1.6.5 1.6 1.6C22 7.4 19 9 19 9s-3-1.6-3-3.4z"/>',
  'message-square': '<path d="M5 4h14a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H9l-5 4V5a1 1 0 0 1 1-1z"/>',
  coins:
    '<ellipse cx="9" cy="7" rx="6" ry="3"/><path d="M3 7v4c0 1.7 2.7 3 6 3s6-1.3 6-3V7M9 17c0 1.7 2.7 3 6 3s6-1.3 6-3v-4c0-1.6-2.4-2.9-5.5-3M9 14v3"/>',
  pause: '<rect x="6" y="4" width="4" height="16" rx="1"/><rect x="14" y="4" width="4" height="16" rx="1"/>',
  play: '<path d="M7 4v16l13-8z"/>',
  coffee: '<path d="M4 9h13v6a5 5 0 0 1-5 5H9a5 5 0 0 1-5-5zM17 10h1.5a2.5 2.5 0 0 1 0 5H17M8 2v3M12 2v3"/>',
  'triangle-alert':
    '<path d="M10.3 4l-8 14a2 2 0 0 0 1.7 3h16a2 2 0 0 0 1.7-3l-8-14a2 2 0 0 0-3.4 0zM12 9v4M12 17h.01"/>',
  mail: '<rect x="3" y="5" width="18" height="14" rx="2"/><path d="M3 7l9 6 9-6"/>',
  check: '<path d="M5 12.5l4.5 4.5L19 7"/>',
  x: '<path d="M6 6l12 12M18 6L6 18"/>',
  'map-pin': '<path d="M12 22s7-6.4 7-12a7 7 0 0 0-14 0c0 5.6 7 12 7 12z"/><circle cx="12" cy="10" r="2.5"/>',
  circle: '<circle cx="12" cy="12" r="9"/>',
  'circle-dot': '<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="1.5"/>',
  'arrow-right': '<path d="M4 12h16M14 6l6 6-6 6"/>',
  'arrow-left': '<path d="M20 12H4M10 6l-6 6 6 6"/>',
  smartphone: '<rect x="6" y="2" width="12" height="20" rx="2"/><path d="M11 18h2"/>',
  sun: '<circle cx="12" cy="12" r="4"/><path d="M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4"/>',
  'calendar-heart':
    '<rect x="3" y="5" width="18" height="16" rx="2"/><path d="M3 10h18M8 3v4M16 3v4M12 19s-3-1.8-3-3.6a1.5 1.5 0 0 1 3-.6 1.5 1.5 0 0 1 3 .6c0 1.8-3 3.6-3 3.6z"/>',
  'list-todo':
    '<rect x="3" y="4" width="6" height="6" rx="1"/><path d="M3.5 17l2 2L9 15.5M13 7h8M13 12h8M13 17h8"/>',
  'volume-2': '<path d="M11 5L6 9H3v6h3l5 4zM15.5 9a4 4 0 0 1 0 6M18.5 6a8 8 0 0 1 0 12"/>',
  'skip-forward': '<path d="M5 5v14l10-7zM19 5v14"/>',
  'skip-back': '<path d="M19 5v14L9 12zM5 5v14"/>',
  square: '<rect x="4" y="4" width="16" height="16" rx="2"/>',
  radio:
    '<circle cx="12" cy="12" r="2"/><path d="M8.5 8.5a5 5 0 0 0 0 7M15.5 8.5a5 5 0 0 1 0 7M5.6 5.6a9 9 0 0 0 0 12.8M18.4 5.6a9 9 0 0 1 0 12.8"/>',
  timer: '<circle cx="12" cy="14" r="8"/><path d="M10 2h4M12 14l3-3"/>',
  send: '<path d="M21 3L10 14M21 3l-7 18-4-7-7-4z"/>',
  dumbbell:
    '<rect x="5" y="6" width="3" height="12" rx="1"/><rect x="16" y="6" width="3" height="12" rx="1"/><path d="M8 12h8M3 9.5v5M21 9.5v5"/>',
  baby: '<circle cx="12" cy="12" r="9"/><path d="M9 11h.01M15 11h.01M10 15c1.2.9 2.8.9 4 0M12 3c-1 1.5-.4 3 1.2 3"/>',
  'briefcase-business':
    '<rect x="2" y="7" width="20" height="14" rx="2"/><path d="M8 7V5a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2M2 13h20M12 12v2"/>',
  tent: '<path d="M12 4L3 20h18zM9.5 20l2.5-5 2.5 5M2 20h20"/>',
  car: '<path d="M5 16H3v-4l2-5h14l2 5v4h-2M3 12h18M9 16h6"/><circle cx="7" cy="16" r="2"/><circle cx="17" cy="16" r="2"/>',
  'book-open':
    '<path d="M2 4h6a4 4 0 0 1 4 4v13a3 3 0 0 0-3-3H2zM22 4h-6a4 4 0 0 0-4 4v13a3 3 0 0 1 3-3h7z"/>',
  'eye-off':
    '<path d="M10.6 5.1c.5-.1.9-.1 1.4-.1 6.5 0 10 7 10 7a17 17 0 0 1-2.2 3.1M6.6 6.6C3.6 8.5 2 12 2 12s3.5 7 10 7c2 0 3.8-.6 5.4-1.6M9.9 9.9a3 3 0 0 0 4.2 4.2M3 3l18 18"/>',
  moon: '<path d="M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z"/>',
  monitor: '<rect x="2" y="3" width="20" height="14" rx="2"/><path d="M8 21h8M12 17v4"/>',
  'circle-check': '<circle cx="12" cy="12" r="9"/><path d="M8.5 12l2.5 2.5 4.5-5"/>',
  'sun-moon':
    '<path d="M12 8a4 4 0 1 0 4 4 3 3 0 0 1-4-4zM12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4"/>',
  'qr-code':
    '<rect x="3" y="3" width="7" height="7" rx="1"/><rect x="14" y="3" width="7" height="7" rx="1"/><rect x="3" y="14" width="7" height="7" rx="1"/><path d="M14 14h3v3h-3zM20 14h1M17 17h3v3M14 20h3M20 20h1v1"/>',
  link: '<path d="M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1"/>',
  clock:
    '<circle cx="12" cy="12" r="9"/><line x1="12" y1="12" x2="12" y2="7"/><line x1="12" y1="12" x2="15.5" y2="14"/>',
};

(function () {
  'use strict';
  const own = Object.prototype.hasOwnProperty;

  function attr(s) {
    return String(s).replace(/[&<>"']/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c];
    });
  }

  window.ico = function ico(name, cls) {
    if (typeof name !== 'string' || !own.call(ICONS, name)) return '';
    const klass = 'ico' + (cls ? ' ' + attr(cls) : '');
    return (
      '<svg class="' +
      klass +
      '" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2"' +
      ' stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
      ICONS[name] +
      '</svg>'
    );
  };

  const ERR = {
    en: {
      offline: 'You’re offline. Check your connection and try again.',
      rate: 'Too many tries in a short time. Please try again in about an hour.',
    },
    ko: {
      offline: '인터넷 연결이 끊겼어요. 연결을 확인한 뒤 다시 해 주세요.',
      rate: '짧은 시간에 너무 많이 시도했어요. 1시간쯤 뒤에 다시 해 주세요.',
    },
  };

  // The page's language decides; a language that is not in the table reads as English.
  function pageLang() {
    const el = typeof document === 'object' && document && document.documentElement;
    const code = el && el.getAttribute ? el.getAttribute('data-lang') : null;
    if (!code) return 'en';
    const known = typeof I18N === 'object' && I18N ? own.call(I18N, code) : own.call(ERR, code);
    return known ? code : 'en';
  }

  window.vmErr = function vmErr(fallback, status) {
    const lang = pageLang();
    const texts = own.call(ERR, lang) ? ERR[lang] : null;
    if (!texts) return fallback;
    if (typeof navigator === 'object' && navigator && navigator.onLine === false) return texts.offline;
    if (Number(status) === 429) return texts.rate;
    return fallback;
  };
})();
