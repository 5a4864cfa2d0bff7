// Reports, in the document title (the window name), every ring that reaches the page, and, when the
// address asks for it ("?keys"), the badShortcuts answer of a settings change whose shortcuts clash
// with each other, with another client and with the accelerator syntax.
(function () {
  "use strict";
  var steps = [];
  function step(s) {
    steps.push(s);
    document.title = steps.join(" ");
  }
  var VM = window.__VM__;
  if (!VM) { step("no-bridge"); return; }
  VM.listen("desk", function (p) {
    if (p && p.t === "ring") step("ring:" + p.kind + ":" + encodeURIComponent(p.label));
  });
  step("ready");
  if (location.search.indexOf("keys") < 0) return;
  VM.invoke("get_all").then(function (all) {
    var s = all.settings;
    s.shortcuts.mini = "Control+Alt+J";           // held by another client
    s.shortcuts.pomo = "CommandOrControl+Alt+C";  // the same keys as main
    s.shortcuts.timer = "Hyper+Q";                // not an accelerator
    s.shortcuts.saver = "   ";                    // blank: no shortcut, no failure
    return VM.invoke("set_settings", { settings: s });
  }).then(function (r) {
    step("bad:" + r.badShortcuts.join(","));
  }).catch(function (e) {
    step("error:" + String(e).replace(/\s+/g, "_"));
  });
})();
