// The simple front-end screens: title, options (a header only), a blank
// element, the level briefing and the debriefing. Each prepares itself when
// its screen becomes current and draws straight onto the view.
#pragma once

#include <cstdint>

#include "game/ui/front_end.h"

namespace zarbo {

struct LevelRecord;

// The briefing and debriefing texts are cut to this many characters.
constexpr int32_t FrontEndText_Capacity = 2048;

class TitleScreen : public FrontEndElement {
 public:
  explicit TitleScreen(FrontEndInterface* owner) : FrontEndElement(owner) { mHide(); }
  void mOnScreenChanged(int32_t old, int32_t now) override;
};

class HeaderOnlyScreen : public FrontEndElement {
 public:
  explicit HeaderOnlyScreen(FrontEndInterface* owner) : FrontEndElement(owner) { mHide(); }
  void mOnScreenChanged(int32_t old, int32_t now) override;
};

class BlankScreen : public FrontEndElement {
 public:
  explicit BlankScreen(FrontEndInterface* owner) : FrontEndElement(owner) { mHide(); }
};

// The text box both report screens write their text into.
class FrontEndTextScreen : public FrontEndElement {
 public:
  explicit FrontEndTextScreen(FrontEndInterface* owner) : FrontEndElement(owner) { mHide(); }
  // The text box over the front end's view, made on opening and freed on closing.
  int32_t mActivate() override;
  int32_t mDeactivate() override;

 protected:
  void mDrawText(const char* text);

 public:
  const LevelRecord* mpRecord = nullptr;
  XDSPSurface* mpTextView = nullptr;
  char macText[FrontEndText_Capacity] = {};
};

class LevelBriefingScreen : public FrontEndTextScreen {
 public:
  using FrontEndTextScreen::FrontEndTextScreen;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  void mDraw() override;
};

class DebriefScreen : public FrontEndTextScreen {
 public:
  using FrontEndTextScreen::FrontEndTextScreen;
  int32_t mActivate() override;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  void mDraw() override;

  int32_t miVoice = -1;  // the level string whose voice plays
};

}  // namespace zarbo
