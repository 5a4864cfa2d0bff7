// The rules the platform layer applies to outside input: which addresses name an embedded file,
// which addresses may leave for the browser, how texts are escaped for script and markup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gtk/assets.h"
#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gl_probe.h"
#include "platform/gtk/notifier.h"
#include "platform/gtk/web_host.h"

namespace {

using vm::assets::Asset;

// Query and fragment are cut off and percent escapes decoded, so "l/a%20b.png" gives "l/a b.png".
// Empty, "." and ".." segments are refused, also when spelt with escapes, as are an escaped zero
// byte, a backslash and incomplete or non-hex escapes. The host must be exactly "app":
// "application" merely begins with it.
TEST(AppScheme, RequestPathAcceptsOnlyExactFileNames) {
  struct Case {
    const char* uri;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"velmora://app/face.html", "face.html"},
      {"velmora://app/app/index.html?x=1#top", "app/index.html"},
      {"velmora://app/l/a%20b.png", "l/a b.png"},
      {"velmora://app/", nullptr},
      {"velmora://app/app/", nullptr},
      {"velmora://app/app//index.html", nullptr},
      {"velmora://app/../etc/passwd", nullptr},
      {"velmora://app/app/./index.html", nullptr},
      {"velmora://app/%2e%2e/x", nullptr},
      {"velmora://app/app%2f..%2fx", nullptr},
      {"velmora://app/a\\b", nullptr},
      {"velmora://app/a%00b", nullptr},
      {"velmora://app/a%zz", nullptr},
      {"velmora://app/a%2", nullptr},
      {"velmora://other/face.html", nullptr},
      {"https://app/face.html", nullptr},
      {"velmora://application/face.html", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = vm::assets::request_path(c.uri);
    if (c.path)
      EXPECT_EQ(got, std::optional<std::string>(c.path)) << c.uri;
    else
      EXPECT_EQ(got, std::nullopt) << c.uri;
  }
}

// Each row has its own one-letter data, so comparing the data shows which row was found.
TEST(AppScheme, FindMatchesWholePathsOnly) {
  static const Asset table[] = {
      {"app/app.js", "text/javascript", "a", 1},
      {"app/index.html", "text/html", "b", 1},
      {"face.html", "text/html", "c", 1},
  };
  EXPECT_STREQ(vm::assets::find(table, "app/index.html")->data, "b");
  EXPECT_STREQ(vm::assets::find(table, "face.html")->data, "c");
  // Near misses: a folder, a name one character short, one character long, a different case, and
  // the empty path. Each gives a null pointer.
  for (const char* miss : {"app", "app/", "face.htm", "face.html5", "Face.html", ""})
    EXPECT_EQ(vm::assets::find(table, miss), nullptr) << miss;
}

// Only the extension of the last path segment counts, so "dir.js/file" has none. Matching is
// case-sensitive, and whatever is unknown falls back to application/octet-stream.
TEST(AppScheme, MimeTypes) {
  struct Case {
    const char* path;
    const char* mime;
  } cases[] = {
      {"a.html", "text/html"},
      {"a.js", "text/javascript"},
      {"a.css", "text/css"},
      {"a.svg", "image/svg+xml"},
      {"a.png", "image/png"},
      {"a.woff2", "font/woff2"},
      {"a.json", "application/json"},
      {"a.mp3", "audio/mpeg"},
      {"dir.js/file", "application/octet-stream"},
      {"noext", "application/octet-stream"},
      {"a.JS", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_STREQ(vm::assets::mime_for_path(c.path), c.mime) << c.path;
}

TEST(UrlOpener, OnlyWebAddressesWithAHost) {
  for (const char* ok : {"https://example.com/", "http://example.com/a?b#c", "HTTPS://Example.com"})
    EXPECT_TRUE(vm::gtk::is_openable_url(ok)) << ok;
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "velmora://app/face.html", "mailto:a@b.c",
        "smb://host/share", "https:foo", "http:///x", "", "example.com", " https://example.com"})
    EXPECT_FALSE(vm::gtk::is_openable_url(bad)) << bad;
}

TEST(BridgeScript, LabelIsAStringLiteralWhateverItHolds) {
  // The embedded bridge.js, called with the view's settings; the label cannot end the literal or the
  // script.
  const std::string script = vm::gtk::bridge_script("x\");alert(1);//</script>\u2028");
  const std::string head = "(() => {\nconst install = ";
  // Must hold before the substr below, which throws when its start lies past the end of the
  // script.
  ASSERT_TRUE(script.starts_with(head + std::string(vm::gtk::bridge_source())));
  EXPECT_NE(vm::gtk::bridge_source().find("window.__VM__"), std::string::npos);
  // Compares everything after the embedded source up to the end, so any change to the settings,
  // their order or the closing lines shows up here.
  EXPECT_EQ(script.substr(head.size() + vm::gtk::bridge_source().size()),
            "install({\"label\":\"x\\\");alert(1);//\\u003c/script>\\u2028\",\"origin\":\"velmora://app\","
            "\"drag\":\"__vm:start_dragging\",\"open\":\"__vm:open_url\",\"early\":64});\n})();\n");
}

TEST(Notifications, BodyMarkupIsShownAsText) {
  EXPECT_EQ(vm::gtk::notification_body_markup("<b>Alarm</b> & \"x\""),
            "&lt;b&gt;Alarm&lt;/b&gt; &amp; &quot;x&quot;");
  // The byte C3 opens a two-byte UTF-8 sequence that never completes. It is replaced by U+FFFD,
  // the bytes EF BF BD, and the text before it is kept.
  EXPECT_EQ(vm::gtk::notification_body_markup("caf\xc3"), "caf\xef\xbf\xbd");
}

// An empty renderer name counts as software. The Radeon string also contains "LLVM", so matching
// on that word alone would take a real GPU for a software renderer.
TEST(GlProbe, SoftwareRenderers) {
  EXPECT_TRUE(vm::gtk::is_software_renderer(""));
  EXPECT_TRUE(vm::gtk::is_software_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(vm::gtk::is_software_renderer("Mesa softpipe"));
  EXPECT_FALSE(vm::gtk::is_software_renderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(vm::gtk::is_software_renderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"));
}

// Any one of the three device names is enough to rule out "no GPU"; only the empty folder gives
// true.
TEST(GlProbe, NoGpuOnlyWithoutAnyGpuDevice) {
  const std::filesystem::path dev = std::filesystem::path(::testing::TempDir()) / "vm-gl-dev";
  struct Case {
    const char* device;  // made under the device folder; nullptr: none
    bool no_gpu;
  };
  for (const Case c : {Case{nullptr, true}, Case{"dri/renderD128", false}, Case{"dri/card0", false},
                       Case{"nvidiactl", false}}) {
    // Starts each case from an empty folder. Otherwise renderD128 from the second case would still
    // be there and hide a failure to notice card0 in the third.
    std::filesystem::remove_all(dev);
    std::filesystem::create_directories(dev);
    if (c.device) {
      std::filesystem::create_directories((dev / c.device).parent_path());
      // An ordinary file with one byte in it stands in for the device, so the test needs neither a
      // GPU nor the rights to create device nodes.
      std::ofstream(dev / c.device).put('\n');
    }
    EXPECT_EQ(vm::gtk::has_no_gpu_device(dev.string()), c.no_gpu) << (c.device ? c.device : "nothing");
  }
  std::filesystem::remove_all(dev);
}

}  // namespace
