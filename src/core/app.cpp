/*
 * Saves the live settings; callers must not hold settings.mu, which save_settings takes.
 */
#include "core/app.h"

#include "settings/settings_file.h"

namespace vm {

void App::save() const {
  save_settings(data_dir, settings.mu, settings.value);
}

}  // namespace vm
