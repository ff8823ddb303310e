// The headless backend: deterministic, in memory, scriptable by tests.
#pragma once

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/headless/headless_display.h"
#include "platform/service.h"
#include "platform/settings_store.h"

namespace zarbo {

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  XBackendKind mKind() const override { return XBackendKind::Headless; }

  VirtualClock mClock;
  HeadlessDialogs mDialogs;
  HeadlessDisplay mDisplay;
  HeadlessSettingsStore mSettings;

 private:
  XServiceScope<Clock> mClockScope{&mClock};
  XServiceScope<Dialogs> mDialogsScope{&mDialogs};
  XServiceScope<Display> mDisplayScope{&mDisplay};
  XServiceScope<SettingsStore> mSettingsScope{&mSettings};
};

}  // namespace zarbo
