// The page side of the bridge: window.__VM__, installed in an app page before its own scripts run.
//
// This file is one statement, a function expression; the host binds it to a name in a scope of its
// own and calls it with the settings of one view:
//   { label: "clock-m0", origin: "velmora://app", drag: "<command>", open: "<command>", early: 64 }
// The page tests call the same file with their own origin and fake only the native end: the message
// handler window.webkit.messageHandlers.vm (postMessage(text) -> promise of the reply text) and the
// calls of __VM__._emit(name, payloadText).
(function (config) {
  'use strict';
  // The injection rules already limit the script to top-frame app pages; a second check costs nothing.
  if (window.top !== window || location.protocol + '//' + location.host !== config.origin) return;
  const port = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vm;
  if (!port) return;
  const listeners = new Map();
  // Events that came before the page listened for their name (while its scripts were still loading)
  // go to the first listener of that name, in order, once the script that added it has run.
  let early = [];
  const heard = new Set();
  function post(cmd, args) {
    let text;
    try {
      text = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(String((e && e.message) || e));
    }
    return port.postMessage(text).then(
      function (reply) {
        let r;
        try {
          r = JSON.parse(reply);
        } catch (e) {
          throw 'invalid reply';
        }
        if (r !== null && typeof r === 'object' && Object.prototype.hasOwnProperty.call(r, 'err'))
          throw String(r.err);
        return r !== null && typeof r === 'object' && r.ok !== undefined ? r.ok : null;
      },
      function (e) {
        throw String((e && e.message) || e);
      },
    );
  }
  function deliver(name, payloadText) {
    const set = listeners.get(name);
    if (!set || set.size === 0) return;
    let payload;
    try {
      payload = JSON.parse(payloadText);
    } catch (e) {
      return;
    }
    Array.from(set).forEach(function (fn) {
      try {
        fn(payload);
      } catch (e) {
        setTimeout(function () {
          throw e;
        });
      }
    });
  }
  const api = {
    label: String(config.label),
    invoke: function (cmd, args) {
      return post(cmd, args);
    },
    listen: function (name, cb) {
      name = String(name);
      if (typeof cb !== 'function') return function () {};
      let set = listeners.get(name);
      if (!set) {
        set = new Set();
        listeners.set(name, set);
      }
      const entry = function (p) {
        cb(p);
      };
      set.add(entry);
      if (!heard.has(name)) {
        heard.add(name);
        const mine = early.filter(function (e) {
          return e[0] === name;
        });
        early = early.filter(function (e) {
          return e[0] !== name;
        });
        if (mine.length)
          Promise.resolve().then(function () {
            mine.forEach(function (e) {
              deliver(e[0], e[1]);
            });
          });
      }
      return function () {
        set.delete(entry);
      };
    },
    startDragging: function () {
      post(config.drag, {}).catch(function () {});
    },
    openUrl: function (url) {
      return post(config.open, { url: String(url) });
    },
    _emit: function (name, payloadText) {
      name = String(name);
      if (heard.has(name)) return deliver(name, payloadText);
      early.push([name, String(payloadText)]);
      if (early.length > config.early) early.shift();
    },
  };
  Object.defineProperty(window, '__VM__', {
    value: Object.freeze(api),
    writable: false,
    configurable: false,
    enumerable: false,
  });
});
