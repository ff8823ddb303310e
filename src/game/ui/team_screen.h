// The team selection screen (screens 8 and 9): the player's ten recruit slots
// on two pages of five, each with figure, name and three skill bars; a click
// chooses a recruit for the next job or drops it, hovering shows its
// biography. Five team slots show the chosen recruits against the level's
// crew limit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/front_end.h"

namespace zarbo {

struct RecruitSlot;

constexpr int32_t TeamSelection_Portraits = 10;
constexpr int32_t TeamSelection_TeamSlots = 5;
// The biography is cut to this many characters.
constexpr int32_t TeamSelection_BiographyCapacity = 2048;

// The equipment icon that stands for a crew type in the team slots; -1 for
// the types without one (26 to 29 and anything outside), which show their
// slot's number instead.
int32_t TeamSelectionCrewTypeIcon(int32_t crewType);

// The name line of a recruit: first name, the nickname in double quotes and
// the surname, one blank apart, each part read within its field; "Name too
// long!" when the parts together pass 121 characters.
std::string TeamSelectionName(const RecruitSlot& recruit);

class TeamSelectionScreen;

class TeamSelectionPortrait : public FrontEndElement {
 public:
  TeamSelectionPortrait(FrontEndInterface* owner, TeamSelectionScreen* screen, int32_t index);

  void mOnScreenChanged(int32_t old, int32_t now) override;
  int32_t mTick() override;
  void mDraw() override;
  void mOnLeftClick() override;

  // The recruit's first figure frame (the default figure for an empty slot).
  virtual XDSPSpriteFrame* mGetFrame();
  virtual XDSPPalette* mGetPalette();
  virtual void mDrawSkillBar(int32_t x, int32_t y, int32_t icon, int32_t value, int32_t limit,
                             int32_t hovered);
  // Name, and while hovered the name box and the biography.
  virtual void mDrawInfo();

  RecruitSlot& mRecruit() const;

  TeamSelectionScreen* mpScreen = nullptr;
  int32_t miIndex = 0;     // the player's recruit slot
  int32_t miPageFlag = 0;  // 0 first page, 1 second
};

class TeamSelectionScreen : public FrontEndElement {
 public:
  // Builds its ten portraits right after itself.
  explicit TeamSelectionScreen(FrontEndInterface* owner);
  ~TeamSelectionScreen() override;

  // The biography box over the front end's view, made on opening and freed on
  // closing.
  int32_t mActivate() override;
  int32_t mDeactivate() override;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  // The recommended-team line and the team slots, before the portraits.
  void mDraw() override;

  XDSPSurface* mpTextView = nullptr;
  std::array<std::unique_ptr<TeamSelectionPortrait>, TeamSelection_Portraits> mapPortraits;
  char macBiography[TeamSelection_BiographyCapacity] = {};
};

}  // namespace zarbo
