#include "update/update_flow.h"

#include <chrono>
#include <utility>

#include "core/app.h"
#include "core/events.h"
#include "core/texts.h"
#include "update/installer.h"

namespace vm {

namespace {

// The background task's waits, ended when the application's threads are stopped.
class ThreadsSleeper final : public Sleeper {
 public:
  explicit ThreadsSleeper(BackgroundThreads& threads) : threads_(threads) {}
  bool sleep_secs(std::uint64_t secs) override { return threads_.sleep_for(std::chrono::seconds(secs)); }

 private:
  BackgroundThreads& threads_;
};

// Makes the updater and asks it; the offer, or the error text.
UpdateCheck ask(UpdateService& svc, std::optional<Updater>& updater) {
  auto made = Updater::make(svc.config(), svc.fetch);
  if (auto* err = std::get_if<std::string>(&made)) return {std::nullopt, std::move(*err)};
  updater.emplace(std::move(std::get<Updater>(made)));
  return updater->check();
}

}  // namespace

CheckAnswer check_update(App& app, UpdateService& svc, Desktop& desktop, const PageTargets& to, bool notify) {
  std::optional<Updater> updater;
  UpdateCheck found = ask(svc, updater);
  if (!found.error.empty()) return {std::nullopt, std::move(found.error)};
  std::optional<std::string> version;
  if (found.offer) version = found.offer->version;

  // Read and set in one hold, so two checks at once cannot both announce the same version.
  const bool is_new = app.rt.with([&](RtState& rt) {
    const bool fresh = version && rt.update != version;
    rt.update = version;
    return fresh;
  });
  if (is_new && notify) {
    const std::string body = replace_all(tr(app_lang(app, desktop), "update_ready"), "{v}", *version);
    show_notification(app, desktop, "Velmora", body);
  }
  if (svc.offer_changed) svc.offer_changed();
  emit_state(app, to);
  return {std::move(version), std::nullopt};
}

std::optional<std::string> install_update(App& app, UpdateService& svc, PageEvents& pages) {
  if (svc.installing.exchange(true)) return std::string("An update is already being installed");
  std::optional<Updater> updater;
  UpdateCheck found = ask(svc, updater);
  std::optional<std::string> error;
  if (!found.error.empty()) {
    error = std::move(found.error);
  } else if (found.offer) {
    emit_desk(pages, nlohmann::json{{"t", "updating"}});
    error = updater->install(*found.offer, svc.executable);
    if (!error) {
      app.save();
      svc.restart();  // `installing` stays set: nothing more is installed before the restart
      return std::nullopt;
    }
  }
  svc.installing = false;
  return error;
}

void auto_update_task(App& app, UpdateService& svc, Desktop& desktop, const PageTargets& to,
                      Sleeper& sleeper) {
  if (!sleeper.sleep_secs(10)) return;
  for (;;) {
    const bool on = app.settings.with([](const Settings& s) { return s.general.auto_update; });
    if (on) (void)check_update(app, svc, desktop, to, true);
    if (!sleeper.sleep_secs(21600)) return;
  }
}

void start_auto_update(App& app, std::shared_ptr<UpdateService> svc, Desktop& desktop, PageTargets to) {
  // Without a thread there is no background check this run; the commands still work.
  (void)app.threads.spawn([&app, svc = std::move(svc), &desktop, to] {
    // What installs killed in earlier runs left beside the program goes first (off the main thread:
    // the program's directory may be large).
    (void)remove_update_leftovers(svc->executable.parent_path());
    ThreadsSleeper sleeper(app.threads);
    auto_update_task(app, *svc, desktop, to, sleeper);
  });
}

}  // namespace vm
