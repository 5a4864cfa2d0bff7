// The update site of the end-to-end tests: a loopback HTTPS server with a certificate made at start.
//   vm_update_site ROOT
// Prints "PORT CERT_FILE" on its first line, then answers GET /NAME with the file ROOT/NAME. A file
// ROOT/NAME.status holds another status to answer (NAME may then be missing); a missing file is 404.
// When ROOT/NAME.stall exists, the answer stops after its first 16 bytes and the connection stays
// open and silent for ten minutes.
// Every request is appended to ROOT/requests.log as "TARGET<TAB>ACCEPT". Runs until killed.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "loopback_server.h"

namespace fs = std::filesystem;

static bool read_file(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vm_update_site ROOT\n");
    return 2;
  }
  const fs::path root = argv[1];
  const auto cert = vm::test::TestCert::make();
  vm::test::LoopbackServer server(
      [&](const vm::test::HttpRequest& r, vm::test::Conn& c) {
        std::ofstream(root / "requests.log", std::ios::app)
            << r.target << '\t' << r.header("Accept").value_or("") << '\n';
        const std::string name = r.target.substr(1);
        std::string body, status_text, stall;
        int status = 404;
        bool stalls = false;
        if (name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
          if (read_file(root / name, body)) status = 200;
          if (read_file(root / (name + ".status"), status_text)) status = std::stoi(status_text);
          stalls = read_file(root / (name + ".stall"), stall);
        }
        const std::string answer = status == 204
                                       ? std::string("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n")
                                       : vm::test::http_answer(status, body, {});
        if (!stalls) {
          c.write(answer);
          return;
        }
        c.write(answer.substr(0, answer.find("\r\n\r\n") + 4 + 16));
        c.sleep_ms(600000);
      },
      &cert);
  std::printf("%d %s\n", server.port(), cert.cert_file.c_str());
  std::fflush(stdout);
  for (;;) ::pause();
}
