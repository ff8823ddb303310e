// The sdl display: surfaces in memory as everywhere; a presented primary is
// uploaded to a streaming texture in its own 16-bit format and shown scaled
// to the window with its shape kept (black bars fill the rest), windowed, or
// covering the screen when the program holds the full-screen level with a
// display mode set. Main thread only: the thread
// that made it.
#pragma once

#include <functional>
#include <thread>

#include "platform/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace zarbo {

class SdlDisplay final : public Display {
 public:
  SdlDisplay();
  ~SdlDisplay() override;

  // Where the window comes from (the window service's window); without a
  // source the display opens a window of its own on the first frame.
  void mSetWindowSource(std::function<SDL_Window*()> source);
  SDL_Window* mWindow() const { return mpWindow; }
  // The window is about to be destroyed: the renderer and texture made for it
  // go now, while it still exists; the next frame finds the window anew.
  void mWindowGoing(SDL_Window* window);
  // A renderer is ready for the window (tests).
  bool mHasRenderer() const { return mpRenderer != nullptr; }
  // Shows the primary again when something was drawn onto it since the last
  // frame shown, at most about once a frame, and only on the display's own
  // thread, after a present has set the window up, with the primary neither
  // locked, lost nor being drawn by another thread (the primary guard).
  void mRefresh() override;
  // The window lost its picture: the next refresh shows the primary even if
  // nothing was drawn since.
  void mWindowExposed() { mExposed = true; }
  // Frames shown so far, by presents and refreshes (tests).
  uint64_t mFramesShown() const { return mFrames; }

 protected:
  void mShowFrame(const XDisplaySurface& primary) override;

 private:
  bool mPrepare(const XDisplaySurface& primary);
  void mDropRenderer();

  std::function<SDL_Window*()> mSource;
  SDL_Window* mpWindow = nullptr;
  bool mOwnWindow = false;
  SDL_Renderer* mpRenderer = nullptr;
  SDL_Texture* mpTexture = nullptr;
  uint32_t mTextureFormat = 0;
  uint32_t mTextureWidth = 0;
  uint32_t mTextureHeight = 0;
  bool mFullScreen = false;
  const std::thread::id mOwner = std::this_thread::get_id();
  uint64_t mShownChanges = 0;  // the primary's change count at the last frame shown
  uint64_t mShownAt = 0;       // the clock's counter then
  uint64_t mFrames = 0;
  bool mExposed = false;
};

}  // namespace zarbo
