// The account client on loopback: one api_request round trip, and a backup upload into a 5 MB backup
// document (download, parse, repair, pretty upload), with the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "account/client.h"
#include "core/app.h"
#include "loopback_server.h"
#include "quiet_shell.h"

namespace vm {
namespace {

double peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// One TLS server with a certificate made here, as the account server speaks.
const test::TestCert& cert() {
  static const test::TestCert c = test::TestCert::make();
  return c;
}

void BM_ApiRequestRoundTrip(benchmark::State& state) {
  test::LoopbackServer server(
      [](const test::HttpRequest&, test::Conn& c) { c.write(test::http_answer(200, R"({"nick":"kim"})")); },
      &cert());
  ApiConfig config;
  config.base = server.origin();
  config.ca_file = cert().cert_file;
  for (auto _ : state) {
    auto r = api_request(config, "POST", "/api/auth/nick", "token", nlohmann::json{{"nick", "kim"}});
    if (!std::holds_alternative<ApiResponse>(r)) state.SkipWithError(std::get<std::string>(r).c_str());
  }
}
BENCHMARK(BM_ApiRequestRoundTrip)->Unit(benchmark::kMicrosecond);

// A backup of about 5 MB: many design records, as a busy user's would be.
std::string big_backup() {
  nlohmann::json designs = nlohmann::json::array();
  for (int i = 0; designs.dump().size() < 5'000'000; ++i) {
    nlohmann::json layers = nlohmann::json::array();
    for (int k = 0; k < 40; ++k)
      layers.push_back({{"x", k * 1.5}, {"y", i}, {"text", "layer " + std::to_string(k)}});
    designs.push_back({{"id", i}, {"name", "design " + std::to_string(i)}, {"design", {{"layers", layers}}}});
  }
  return nlohmann::json{
      {"designs", designs}, {"format", "velmora"}, {"storage", nlohmann::json::object()}, {"version", 1}}
      .dump();
}

void BM_PushBackup5MB(benchmark::State& state) {
  const std::string doc = big_backup();
  test::LoopbackServer server(
      [&](const test::HttpRequest& q, test::Conn& c) {
        c.write(test::http_answer(200, q.method == "GET" ? std::string_view(doc) : std::string_view("{}")));
      },
      &cert());
  char tmpl[] = "/tmp/vm-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  QuietShell shell{{QuietShell::monitor("DP-1", 0, 1, true)}};
  SystemClock clock;
  App app{clock, dir, default_settings(), Account{"token", "me@example.com", "me"}};
  AccountClient client;
  client.api.base = server.origin();
  client.api.ca_file = cert().cert_file;
  const double before = peak_rss_mb();
  for (auto _ : state) {
    auto r = push_backup(app, client);
    if (!std::holds_alternative<std::int64_t>(r)) state.SkipWithError(std::get<std::string>(r).c_str());
  }
  state.counters["backup_mb"] = static_cast<double>(doc.size()) / 1e6;
  state.counters["peak_rss_mb"] = peak_rss_mb();
  state.counters["peak_growth_mb"] = peak_rss_mb() - before;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PushBackup5MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vm
