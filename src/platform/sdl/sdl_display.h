// The sdl display: surfaces in memory as everywhere; a presented primary is
// uploaded to a streaming texture in its own 16-bit format and shown scaled
// to the window, windowed, or covering the screen when the program holds the
// full-screen level with a display mode set. Main thread only.
#pragma once

#include <functional>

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
  void mRefresh() override;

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
};

}  // namespace zarbo
