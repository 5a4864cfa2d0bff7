/*
 * Selectors read from an environment variable are built into a script that WebKit injects into the
 * top frame of each page the view loads. There the script measures the displayed matches and
 * writes them to the document title, again whenever the result changes.
 */
#include "platform/gtk/page_probe.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace vm::gtk {

std::vector<std::string> probe_selectors_from_environment() {
  std::vector<std::string> out;
  const char* v = std::getenv("VELMORA_TEST_PROBE");
  if (!v) return out;
  const std::string all = v;
  // Empty parts are skipped: "a;;b" gives "a" from 0 to 1, nothing at 2, then "b" from 3 to 4, and
  // at = 5 ends the loop.
  for (std::size_t at = 0; at <= all.size();) {
    const std::size_t end = std::min(all.find(';', at), all.size());
    if (end > at) out.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void add_page_probe(WebKitWebView* view, const std::vector<std::string>& selectors) {
  // The selectors reach the script as a JSON array (ASCII-escaped), never as script text.
  const std::string list =
      nlohmann::json(selectors).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // Writing the title is itself a mutation that schedules another run; comparing with last stops
  // that from repeating forever. pending folds a burst of changes into one run after 100 ms, and
  // the 500 ms timer catches changes that raise no mutation or input event. A selector that does
  // not parse is left out without losing the others.
  const std::string source =
      "(function(){var sels=" + list +
      ";var last=null,pending=false;"
      "function esc(s){return s.replace(/[\\u007f-\\uffff]/g,function(c){"
      "return '\\\\u'+('000'+c.charCodeAt(0).toString(16)).slice(-4);});}"
      "function shown(e){return e.getClientRects().length>0;}"
      "function text(e){return e.tagName==='INPUT'?String(e.value):e.textContent.trim();}"
      "function run(){pending=false;var o={};sels.forEach(function(s){var els;"
      "try{els=[].filter.call(document.querySelectorAll(s),shown);}catch(x){return;}"
      "if(!els.length)return;var r=els[0].getBoundingClientRect();"
      "o[s]={x:Math.round(r.left+r.width/2),y:Math.round(r.top+r.height/2),t:els.map(text)};});"
      "var s='probe:'+esc(JSON.stringify(o));if(s!==last){last=s;document.title=s;}}"
      "function soon(){if(!pending){pending=true;setTimeout(run,100);}}"
      "new MutationObserver(soon).observe(document.documentElement,"
      "{subtree:true,childList:true,characterData:true,attributes:true});"
      "document.addEventListener('input',soon,true);setInterval(soon,500);run();})();";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  // The content manager holds its own reference, so ours is dropped.
  webkit_user_script_unref(script);
}

}  // namespace vm::gtk
