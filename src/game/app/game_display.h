// The game's side of the display: opens the display in the chosen mode,
// starts the keyboard, the software mouse pointer and the fonts, switches the
// sound engine on, keeps the table of the game's mouse pointers (some
// animated), saves screenshots, and is the entry through which the current
// game state is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zarbo {

struct XDSPSurface;
struct XDSPFont;
struct XDSPSpriteSet;
struct XTimerCallback;

struct MousePointerDef {
  int32_t firstFrame;
  int32_t frameCount;
  int32_t currentFrame;
  int32_t hotX;
  int32_t hotY;
};

constexpr int32_t MousePointer_Amount = 27;  // index 0 is never shown
constexpr int32_t MousePointer_SurfaceWidth = 70;
constexpr int32_t MousePointer_SurfaceHeight = 64;

// The table as the game starts with it.
std::array<MousePointerDef, MousePointer_Amount> MousePointerTableDefaults();

// How many screenshots this run has written.
int32_t XScreenshotsSaved();

inline constexpr const char* GameDisplayFontPath = "Graphics\\Front End Interface\\Font.bmp";
inline constexpr const char* GameDisplayPointerPath = "Graphics\\Front End Interface\\Mouse Pointers.bmp";

enum GameDisplayFlag : uint32_t {
  GameDisplayFlag_Started = 1u << 0,
  GameDisplayFlag_Sound = 1u << 1,
};

class GameDisplay {
 public:
  GameDisplay();
  ~GameDisplay();
  GameDisplay(const GameDisplay&) = delete;
  GameDisplay& operator=(const GameDisplay&) = delete;

  // 1 when started, 0 on any failure (what was started is undone).
  int32_t mInit(int32_t fullScreen, int32_t timerFlag, int32_t memoryBackBuffer, int32_t width,
                int32_t height);
  // 1, or 0 when not started.
  int32_t mShutdown();
  // 1 when the pointer changed, else 0.
  int32_t mSetMousePointer(int32_t id);
  // Writes the screen to the next free "dump%04d.bmp" -> the image save's
  // result; one that cannot be written is said on stderr (once a run).
  int32_t mSaveScreenshot();
  void mSetSound(int32_t on);
  // Draws the current game state.
  void mRedraw();

  XDSPSurface* mScreen() const { return mpScreen; }
  XDSPFont* mFont() const { return mpFont; }
  int32_t mCurrentPointer() const { return miCurrentPointer; }
  const MousePointerDef& mPointer(int32_t id) const { return maPointers[static_cast<size_t>(id)]; }
  XDSPSurface* mPointerSurface() const { return mpPointerSurface; }

  uint32_t muFlags = 0;
  int32_t miScreenshotCounter = 0;

 private:
  int32_t mInitPointer();
  void mShutdownPointer();
  void mDrawPointerFrame(const MousePointerDef& pointer);
  void mUnwind();

  XDSPSurface* mpScreen = nullptr;
  XDSPSurface* mpScreenView = nullptr;
  XDSPFont* mpFont = nullptr;
  XTimerCallback* mpTimerEntry = nullptr;
  int32_t miCurrentPointer = 0;
  XDSPSpriteSet* mpPointerSet = nullptr;
  XDSPSurface* mpPointerSurface = nullptr;
  int32_t miAnimationCounter = 0;
  bool mbKeyboardStarted = false;
  bool mbTextStarted = false;
  bool mbDisplayStarted = false;
  std::array<MousePointerDef, MousePointer_Amount> maPointers;
};

// The multimedia-timer callback that draws the current state.
int32_t GameDisplayTimerRedraw(XTimerCallback* entry);

}  // namespace zarbo
