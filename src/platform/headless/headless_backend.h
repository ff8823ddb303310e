// The headless backend: deterministic, in memory, scriptable by tests.
#pragma once

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/headless_mouse.h"
#include "platform/headless/headless_script.h"
#include "platform/headless/headless_sound_device.h"
#include "platform/headless/headless_timer.h"
#include "platform/headless/headless_volume_controls.h"
#include "platform/headless/headless_window.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/periodic_timer.h"
#include "platform/service.h"
#include "platform/settings_store.h"
#include "platform/sound_device.h"
#include "platform/volume_controls.h"
#include "platform/window.h"

namespace zarbo {

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  XBackendKind mKind() const override { return XBackendKind::Headless; }

  VirtualClock mClock;
  HeadlessDialogs mDialogs;
  HeadlessDisplay mDisplay;
  // Timed actions, run whenever the window or the keyboard is read; the
  // timer's due ticks run at the same moments.
  HeadlessScript mScript;
  HeadlessWindow mWindow;
  HeadlessTimer mTimer;
  HeadlessKeyboard mKeyboard;
  HeadlessMouse mMouse;
  HeadlessSettingsStore mSettings;
  // Mixes as the clock moves.
  HeadlessSoundDevice mSound{&mClock};
  HeadlessVolumeControls mVolume;

 private:
  void mRunDue();

  XServiceScope<Clock> mClockScope{&mClock};
  XServiceScope<Dialogs> mDialogsScope{&mDialogs};
  XServiceScope<Display> mDisplayScope{&mDisplay};
  XServiceScope<WindowSystem> mWindowScope{&mWindow};
  XServiceScope<PeriodicTimer> mTimerScope{&mTimer};
  XServiceScope<Keyboard> mKeyboardScope{&mKeyboard};
  XServiceScope<Mouse> mMouseScope{&mMouse};
  XServiceScope<SettingsStore> mSettingsScope{&mSettings};
  XServiceScope<SoundDevice> mSoundScope{&mSound};
  XServiceScope<VolumeControls> mVolumeScope{&mVolume};
};

}  // namespace zarbo
