// The build-time generator: which files it takes, their types, and the outside-host substitution.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, because an ofstream does not make them and would drop
// the text without an error.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Returns the whole file byte for byte. A file that cannot be opened gives an empty string, so the
// searches for expected text then fail.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Embed, TakesEveryVisibleFileAndReplacesOriginsInTextOnly) {
  const fs::path dir = fs::temp_directory_path() / ("vm-embed-" + std::to_string(::getpid()));
  // The generator takes whole folders, so a file left by an earlier run with the same process id
  // would end up in the output.
  fs::remove_all(dir);
  write(dir / "pages/a.html", "https://api.open-meteo.com|https://geocoding-api.open-meteo.com|");
  write(dir / "pages/sub/c.js", "https://fonts.googleapis.com/css2");
  // The same address as in a.html, but in a binary type, where it has to survive unchanged.
  write(dir / "pages/p.png", "https://api.open-meteo.com");
  write(dir / "pages/.hidden", "secret");
  write(dir / "pages/.git/config", "secret");
  write(dir / "extra/t.html", "x");
  const fs::path out = dir / "out.cpp";
  const std::string cmd = std::string(VM_EMBED_TOOL) + " " + out.string() +
                          // A configured origin that contains another default must not be rewritten again.
                          " --sub https://geocoding-api.open-meteo.com=https://api.open-meteo.com.geo.test" +
                          " --sub https://api.open-meteo.com=https://wx.test" +
                          " --sub https://fonts.googleapis.com=https://fonts.test " +
                          (dir / "pages").string() + " " + (dir / "extra").string() + "=test/";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string gen = read(out);

  EXPECT_NE(gen.find("\"https://wx.test|https://api.open-meteo.com.geo.test|\""), std::string::npos) << gen;
  EXPECT_NE(gen.find("\"https://fonts.test/css2\""), std::string::npos);
  EXPECT_NE(gen.find("\"https://api.open-meteo.com\""), std::string::npos)
      << "binary files are left as they are";
  EXPECT_NE(gen.find("{\"sub/c.js\", \"text/javascript\""), std::string::npos);
  EXPECT_NE(gen.find("{\"a.html\", \"text/html\""), std::string::npos);
  EXPECT_NE(gen.find("{\"p.png\", \"image/png\""), std::string::npos);
  EXPECT_NE(gen.find("{\"test/t.html\", \"text/html\""), std::string::npos);
  // One search covers both the hidden file and the plainly named file inside a hidden folder.
  EXPECT_EQ(gen.find("secret"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
