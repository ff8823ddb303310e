// The SDL2 backend: a real window, keyboard, mouse and sound on a desktop.
#pragma once

#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/periodic_timer.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_mouse.h"
#include "platform/sdl/sdl_sound_device.h"
#include "platform/sdl/sdl_window.h"
#include "platform/service.h"
#include "platform/settings_store.h"
#include "platform/sound_device.h"
#include "platform/volume_controls.h"
#include "platform/window.h"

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
  // Whether SDL video started on a real screen; else mWhyNot says why.
  bool mStarted() const { return mVideoStarted && mStartFailure.empty(); }
  const std::string& mWhyNot() const { return mStartFailure; }

  SdlClock mClock;
  SdlDialogs mDialogs;
  // After the video start, so that it knows the desktop.
  std::unique_ptr<SdlDisplay> mDisplay;
  SdlWindow mWindow;
  ThreadTimer mTimer;
  SdlKeyboard mKeyboard;
  SdlMouse mMouse;
  SdlEventPump mPump{&mWindow, &mKeyboard, &mMouse};
  FileSettingsStore mSettings{XSettingsFilePath()};
  // Starts SDL's audio with its first device object.
  SdlSoundDevice mSound;
  VolumeControls mVolume;

 private:
  // Shows what other threads drew onto the primary (the pointer) when the
  // main thread pumps or sleeps, and the picture again when the window was
  // exposed.
  void mRefreshDisplay(bool exposed);

  bool mVideoStarted = false;
  std::string mStartFailure;
  const std::thread::id mMainThread = std::this_thread::get_id();
  XServiceScope<Clock> mClockScope{&mClock};
  XServiceScope<Dialogs> mDialogsScope{&mDialogs};
  std::unique_ptr<XServiceScope<Display>> mDisplayScope;
  XServiceScope<WindowSystem> mWindowScope{&mWindow};
  XServiceScope<PeriodicTimer> mTimerScope{&mTimer};
  XServiceScope<Keyboard> mKeyboardScope{&mKeyboard};
  XServiceScope<Mouse> mMouseScope{&mMouse};
  XServiceScope<SettingsStore> mSettingsScope{&mSettings};
  std::unique_ptr<XServiceScope<SoundDevice>> mSoundScope = std::make_unique<XServiceScope<SoundDevice>>(&mSound);
  XServiceScope<VolumeControls> mVolumeScope{&mVolume};
};

}  // namespace zarbo
