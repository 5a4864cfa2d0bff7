// The user's designs for the picker: those in their backup, then those they published to the gallery.

#include "account/client.h"

namespace vm {

using json = nlohmann::json;

namespace {

// An absent member becomes null, so each entry of the list has the same four members.
json field_or_null(const json& obj, const char* key) {
  const auto it = obj.find(key);
  return it == obj.end() ? json(nullptr) : *it;
}

}  // namespace

// One token, taken at the start, serves both requests, so the two lists belong to the same session
// even if the account is replaced in between.
Outcome<json> my_designs(App& app, AccountClient& client) {
  const std::string token = session_token(app);
  if (token.empty()) return std::string("login_required");
  json out = json::array();
  auto backup = fetch_backup(client, token);
  // A backup that could not be fetched is passed over and the gallery is still asked, while a
  // gallery request that gets no answer fails the whole call.
  if (auto* r = std::get_if<ApiResponse>(&backup)) {
    const json& doc = r->body;
    if (doc.is_object())
      if (auto d = doc.find("designs"); d != doc.end() && d->is_array())
        for (const json& rec : *d)
          if (rec.is_object() && rec.contains("design"))
            out.push_back({{"design", rec["design"]},
                           {"id", field_or_null(rec, "id")},
                           {"name", field_or_null(rec, "name")},
                           {"src", "mine"}});
  }
  auto gallery = api_request(client.api, "GET", "/api/me/designs", token, std::nullopt);
  if (auto* err = std::get_if<std::string>(&gallery)) return *err;
  // The status is not consulted: an error answer such as {"error": "x"} has no `items`, adds
  // nothing, and the backup's designs are still returned.
  const json& body = std::get<ApiResponse>(gallery).body;
  if (body.is_object())
    if (auto items = body.find("items"); items != body.end() && items->is_array())
      for (const json& item : *items)
        if (item.is_object())
          if (auto d = item.find("design"); d != item.end() && !d->is_null())
            out.push_back({{"design", *d},
                           {"id", field_or_null(item, "id")},
                           {"name", field_or_null(item, "title")},
                           {"src", "gallery"}});
  return out;
}

}  // namespace vm
