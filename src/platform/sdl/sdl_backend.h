// The SDL2 backend: a real window, keyboard, mouse and sound on a desktop.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/sdl/sdl_display.h"
#include "platform/service.h"
#include "platform/settings_store.h"

namespace zarbo {

// Shows the box with SDL and echoes it to stderr.
class SdlDialogs final : public Dialogs {
 public:
  int mShow(const XBoxRequest& request) override;
};

class SdlBackend final : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  XBackendKind mKind() const override { return XBackendKind::Sdl; }
  bool mStarted() const { return mVideoStarted; }

  SystemClock mClock;
  SdlDialogs mDialogs;
  // After the video start, so that it knows the desktop.
  std::unique_ptr<SdlDisplay> mDisplay;
  FileSettingsStore mSettings{XSettingsFilePath()};

 private:
  bool mVideoStarted = false;
  XServiceScope<Clock> mClockScope{&mClock};
  XServiceScope<Dialogs> mDialogsScope{&mDialogs};
  std::unique_ptr<XServiceScope<Display>> mDisplayScope;
  XServiceScope<SettingsStore> mSettingsScope{&mSettings};
};

}  // namespace zarbo
