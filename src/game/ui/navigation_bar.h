// The row of animated buttons along the bottom of the front-end screens (and
// the quit button in the top-right corner of two of them). Each button comes
// from a fixed record and is placed per screen from a fixed layout table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/graphics/graphics_manager.h"
#include "game/ui/front_end.h"

namespace zarbo {

constexpr int32_t NavigationBar_Buttons = 13;
constexpr int32_t NavigationBar_SpritePage = 86;

enum NavBarClick : int32_t {
  NavBarClick_GoTo = 0,      // to the target screen
  NavBarClick_Inactive = 1,  // the refusal sound only
  NavBarClick_NewGame = 2,   // resets the player, then to the target screen
  NavBarClick_Back = 3,      // to the previous screen
  NavBarClick_Launch = 4,    // leaves the front end for the level
  NavBarClick_Quit = 5,      // the application's quit request
};

struct NavBarButtonRecord {
  int32_t x;
  int32_t y;
  int32_t animation;  // in sprite page 86
  int32_t layout;     // the column of the layout table
  int32_t target;     // screen id
  int32_t tooltip;    // misc string number
  NavBarClick click;
};

struct NavBarLayoutCell {
  int32_t x;
  int32_t y;
  int32_t shown;
};

extern const std::array<NavBarButtonRecord, NavigationBar_Buttons> gNavBarButtons;
// The cell of a screen and button; hidden outside the table.
NavBarLayoutCell NavBarLayout(int32_t screen, int32_t button);

// The global strings whose voice announces a launch, one chosen at random.
constexpr std::array<int32_t, 5> NavBarLaunchVoices = {308, 305, 306, 304, 307};

class NavigationBar;

class FrontEndButton : public FrontEndElement {
 public:
  FrontEndButton(FrontEndInterface* owner, NavigationBar* bar, const NavBarButtonRecord& record);

  // Takes sprite page 86 (loading it) and restarts the three cursors.
  int32_t mActivate() override;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  void mDraw() override;
  void mOnLeftClick() override;

  virtual int32_t mIsTargetCurrent() const;
  virtual void mSetAnimated(int32_t animated) { miAnimated = animated; }
  // Animated: the hover cursor steps one frame per call while hovered and is
  // rewound otherwise. Still: the still picture.
  virtual XDSPSpriteFrame* mGetCurrentFrame();
  virtual int32_t mIsAnimated() const { return miAnimated; }

  NavigationBar* mpBar = nullptr;
  const NavBarButtonRecord* mpRecord = nullptr;
  int32_t miAnimated = 1;
  AnimPlayer moSize;   // direction 0
  AnimPlayer moStill;  // direction 7
  AnimPlayer moHover;  // direction 6
};

// Owns the buttons (built right after it); shows nothing of its own.
class NavigationBar : public FrontEndElement {
 public:
  explicit NavigationBar(FrontEndInterface* owner);
  ~NavigationBar() override;

  std::array<std::unique_ptr<FrontEndButton>, NavigationBar_Buttons> mapButtons;
};

}  // namespace zarbo
