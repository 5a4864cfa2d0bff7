// Sign-in with an e-mail code, the nickname, and sign-out.

#include "account/account_file.h"
#include "account/client.h"
#include "core/app.h"
#include "core/texts.h"

namespace vm {

using json = nlohmann::json;

// Success carries no data, so a 200 gives a null value and any other status gives the server's
// error text. The empty token keeps the session cookie off the request, and the current account is
// not touched.
Outcome<json> auth_send(App& app, Desktop& desktop, AccountClient& client, const std::string& email) {
  const std::string lang = app_lang(app, desktop);
  auto res = api_request(client.api, "POST", "/api/auth/send", "", json{{"email", email}, {"lang", lang}});
  if (auto* err = std::get_if<std::string>(&res)) return *err;
  const auto& r = std::get<ApiResponse>(res);
  if (r.status == 200) return json(nullptr);
  return api_error_text(r);
}

// Trades the code for a token, asks the server who that token belongs to, and only then replaces
// the account; an error return before that leaves the previous session as it was.
Outcome<json> auth_verify(App& app, AccountClient& client, const std::string& email, const std::string& code,
                          bool agree) {
  json body{{"code", code}, {"email", email}};
  if (agree) body["agree"] = json{{"privacy", true}, {"terms", true}};
  auto res = api_request(client.api, "POST", "/api/auth/verify", "", body);
  if (auto* err = std::get_if<std::string>(&res)) return *err;
  const auto& verify = std::get<ApiResponse>(res);
  if (verify.status == 428) return std::string("agree_required");
  if (verify.status != 200) return api_error_text(verify);
  // A cookie can be present with an empty value. An empty token means signed out to
  // `replace_account`, so it must not get that far.
  if (!verify.token || verify.token->empty()) return std::string("no_session");
  const std::string token = *verify.token;

  auto me_res = api_request(client.api, "GET", "/api/auth/me", token, std::nullopt);
  if (auto* err = std::get_if<std::string>(&me_res)) return *err;
  const json& me = std::get<ApiResponse>(me_res).body;
  Account acc;
  acc.token = token;
  acc.email = email;
  // The server's address wins over the typed one; an answer without a string `email` keeps what
  // the user typed.
  if (me.is_object()) {
    if (auto it = me.find("email"); it != me.end() && it->is_string()) acc.email = it->get<std::string>();
    if (auto it = me.find("nick"); it != me.end() && it->is_string()) acc.nick = it->get<std::string>();
  }
  // Built before the next step, which moves `acc` away.
  const json result{
      {"email", acc.email}, {"nick", acc.nick ? json(*acc.nick) : json(nullptr)}, {"remote", nullptr}};
  // Must come before the pull, which takes its token from the account set here.
  replace_account(app, client, std::move(acc));

  json out = result;
  // A failed pull does not fail the sign-in: `remote` just stays null. The settings are not
  // applied here, only their `changed` value is passed on.
  auto pulled = pull_backup_settings(app, client);
  if (auto* s = std::get_if<std::optional<Settings>>(&pulled); s && *s) out["remote"] = (*s)->changed;
  return out;
}

Outcome<json> auth_nick(App& app, AccountClient& client, const std::string& nick) {
  const std::string session = session_token(app);
  auto res = api_request(client.api, "POST", "/api/auth/nick", session, json{{"nick", nick}});
  if (auto* err = std::get_if<std::string>(&res)) return *err;
  const auto& r = std::get<ApiResponse>(res);
  if (r.status != 200) return api_error_text(r);
  std::string stored;
  // An answer without a string `nick` leaves `stored` empty, so the account gets an empty nickname
  // rather than none.
  if (r.body.is_object())
    if (auto it = r.body.find("nick"); it != r.body.end() && it->is_string()) stored = it->get<std::string>();
  // A sign-out or another sign-in while the server answered wins: the nickname belongs to that session.
  if (!change_session_account(app, client, session, [&](Account& a) { a.nick = stored; }))
    return std::string("login_required");
  return json(stored);
}

// The request goes first because `replace_account` drops the token it needs.
Logout auth_logout(App& app, AccountClient& client) {
  try {
    (void)api_request(client.api, "POST", "/api/auth/logout", session_token(app), json::object());
  } catch (...) {  // the server's answer, or none, changes nothing
  }
  const SaveResult saved = replace_account(app, client, Account{});
  Logout out;
  out.store_kept = saved.store != SaveResult::Store::done;
  // A file that could be neither removed nor emptied leads the next start to a session when it holds
  // the token itself, or names an account whose store item stayed.
  if (saved.file != FileKept::no) {
    // Read back because a file that stayed may be harmless: one with only an e-mail, whose store
    // item is gone, gives the next start no token and is not reported.
    const AccountFile left = read_account_file(app.data_dir);
    if (!left.account.token.empty() || (left.exists && out.store_kept)) {
      out.file_kept = account_file_path(app.data_dir);
      out.why = saved.file;
    }
  }
  return out;
}

}  // namespace vm
