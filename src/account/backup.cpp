// The backup document on the account server: download, upload of the settings, and restore.

#include "account/client.h"
#include "base/json_emit.h"
#include "core/app.h"
#include "settings/settings_read.h"
#include "settings/settings_write.h"

namespace vm {

using json = nlohmann::json;

Outcome<ApiResponse> fetch_backup(const AccountClient& client, const std::string& token) {
  auto res = api_request(client.api, "GET", "/api/me/backup", token, std::nullopt);
  if (auto* err = std::get_if<std::string>(&res)) return *err;
  auto& r = std::get<ApiResponse>(res);
  if (r.status != 200) return api_error_text(r);
  if (!r.body_readable) return std::string("backup_unreadable");
  return std::move(r);
}

Outcome<std::int64_t> push_backup(App& app, AccountClient& client) {
  const std::string token = session_token(app);
  if (token.empty()) return std::string("login_required");
  std::lock_guard serial(client.push_mu);

  // The stamp is taken with the copy: a change applied after this point stays newer than `synced`,
  // so the tick uploads it later.
  Settings copy;
  std::int64_t stamp = 0;
  app.settings.with([&](const Settings& s) {
    copy = clone_settings(s);
    stamp = app.clock.now_ms();
  });

  auto fetched = fetch_backup(client, token);
  if (auto* err = std::get_if<std::string>(&fetched)) return *err;
  json doc = std::get<ApiResponse>(fetched).body;
  if (!doc.is_object())
    doc =
        json{{"designs", json::array()}, {"format", "velmora"}, {"storage", json::object()}, {"version", 1}};
  if (!doc.contains("format")) doc["format"] = "velmora";
  if (!doc.contains("version")) doc["version"] = 1;
  if (!doc["designs"].is_array()) doc["designs"] = json::array();
  if (!doc["storage"].is_object()) doc["storage"] = json::object();
  copy.synced = stamp;
  try {
    doc["storage"]["velmora-desktop"] = settings_to_value(copy);
  } catch (...) {
    doc["storage"]["velmora-desktop"] = nullptr;
  }

  // A document the download cap would cut could never be read back: every later push would stop at
  // "backup_unreadable" and a restore would find nothing. The size is that of the bytes sent.
  std::string text = json_text_pretty(doc);
  if (text.size() > kAccountBodyCap) return std::string("backup_too_large");
  auto put = api_request_text(client.api, "PUT", "/api/me/backup", token, std::move(text));
  if (auto* err = std::get_if<std::string>(&put)) return *err;
  const auto& r = std::get<ApiResponse>(put);
  if (r.status != 200) return api_error_text(r);
  app.settings.with([&](Settings& s) { s.synced = stamp; });
  app.save();
  return stamp;
}

Outcome<std::optional<Settings>> pull_backup_settings(App& app, AccountClient& client) {
  auto fetched = fetch_backup(client, session_token(app));
  if (auto* err = std::get_if<std::string>(&fetched)) return *err;
  const json& body = std::get<ApiResponse>(fetched).body;
  if (!body.is_object()) return std::optional<Settings>();
  const auto storage = body.find("storage");
  if (storage == body.end() || !storage->is_object()) return std::optional<Settings>();
  const auto entry = storage->find("velmora-desktop");
  if (entry == storage->end()) return std::optional<Settings>();
  auto read = settings_from_value_ref(*entry);
  if (!read) return std::optional<Settings>();
  return std::move(read.value);
}

}  // namespace vm
