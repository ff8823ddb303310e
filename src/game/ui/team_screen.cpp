/*
 * Runs the team selection screen: ten portraits, each tied to one of the player's recruit slots,
 * and a screen element that draws the team slots and owns the biography view and buffer. On a
 * screen change the screen reloads recruit skills and, on the first page only, loads the
 * background, header and biography strings. Each portrait then uses its page flag and index to
 * decide whether it shows. Clicks select or deselect through the player, and the team slots read
 * that selection back on each draw. A hovered portrait writes its biography into the screen's
 * shared buffer and text view.
 */
#include "game/ui/team_screen.h"

#include <algorithm>

#include "game/app/game_app.h"
#include "game/world/level_record.h"
#include "game/data/global_data.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"
#include "game/graphics/graphics_manager.h"
#include "sprite/blit.h"
#include "sprite/draw_sprite.h"
#include "zadu/font.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

constexpr int32_t kEntryX = 35;
// Rows of the five portraits on a page; index % 5 picks the row, so slots 2 and 7 share a row on
// different pages.
constexpr int32_t kEntryY[5] = {102, 176, 251, 324, 398};
constexpr int32_t kTeamSlotX = 470;
constexpr int32_t kTeamSlotStep = 63;
constexpr int32_t kTeamSlotY = 406;
constexpr int32_t kSlotSizeIcon = 60;  // the team slots are centred in this icon's size
constexpr int32_t kSkillBarIcon = 4;
constexpr int32_t kNameLimit = 121;
constexpr uint32_t kTextTintIntensity = XDSPText_Tint | XDSPText_Intensity;

// Crew types 0..25; the looks repeat in blocks of five from type 6.
constexpr int32_t kCrewTypeIcons[26] = {60, 58, 57, 59, 56, 56, 60, 58, 57, 59, 56, 60, 58,
                                        57, 59, 56, 60, 58, 57, 59, 56, 60, 58, 57, 59, 56};

uint32_t Colour(XDSPSurface* view, uint8_t r, uint8_t g, uint8_t b) {
  return XDSPMakeColour(view, r, g, b);
}

// Zero or negative sizes draw nothing, as from a skill value of 0 or below.
void FillBar(XDSPSurface* view, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (width <= 0 || height <= 0) return;
  XDSPRect rect = {int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
  XDSPFillRect(view, &rect, colour, 0);
}

// A skill's value and limit: two signed bytes of the profile.
struct SkillPair {
  int32_t value;
  int32_t limit;
};
// The skill is masked to 0..3, and its pair sits at bytes 2*skill and 2*skill+1, so skill 2 reads
// bytes 4 and 5. Both bytes are read as signed, so a stored 200 becomes -56.
SkillPair ProfileSkill(const CrewDef& profile, int32_t skill) {
  const size_t at = size_t(skill & 3) * 2;
  return {int8_t(profile.mau8Data[at]), int8_t(profile.mau8Data[at + 1])};
}

// Text centred in the size of a frame placed at (x, y).
void PrintCentred(XDSPSurface* view, XDSPFont* font, const XDSPSpriteFrame* box, int32_t x, int32_t y,
                  const char* text) {
  // With no box the size is 0, so the text centres on (x, y) itself rather than inside a frame.
  const int32_t width = box ? box->width : 0;
  const int32_t height = box ? box->height : 0;
  XDSPPrintText(view, font, x + (width - XDSPGetTextWidth(font, text)) / 2,
                y + (height - XDSPGetFontHeight(font)) / 2, "%s", text);
}

}  // namespace

int32_t TeamSelectionCrewTypeIcon(int32_t crewType) {
  // Checked against the table's 26 entries, so negatives and types 26 and up give -1.
  if (crewType < 0 || crewType >= int32_t(std::size(kCrewTypeIcons))) return -1;
  return kCrewTypeIcons[crewType];
}

std::string TeamSelectionName(const RecruitSlot& recruit) {
  const std::string_view first = recruit.profile.mFirstName();
  const std::string_view surname = recruit.profile.mSurname();
  const std::string_view nickname = recruit.profile.mNickname();
  // Only the three parts' lengths are counted, not the quotes and blanks added below; 50 + 50 + 22
  // = 122 gives the message, while a total of exactly 121 passes.
  if (first.size() + surname.size() + nickname.size() > size_t(kNameLimit)) return "Name too long!";
  std::string name(first);
  // An empty nickname or surname leaves out its quotes or blank, so a lone first name comes back
  // unchanged.
  if (!nickname.empty()) {
    name += " \"";
    name += nickname;
    name += '"';
  }
  if (!surname.empty()) {
    name += ' ';
    name += surname;
  }
  return name;
}

// ---- the portraits -------------------------------------------------------------------

TeamSelectionPortrait::TeamSelectionPortrait(FrontEndInterface* owner, TeamSelectionScreen* screen,
                                             int32_t index)
    : FrontEndElement(owner), mpScreen(screen), miIndex(index) {
  miX = kEntryX;
  miY = kEntryY[index % 5];
  // The hit box starts 4 pixels left of and above the figure and spans 405 by 68.
  miHitX = miX - 4;
  miHitY = miY - 4;
  miHitWidth = 405;
  miHitHeight = 68;
  mHide();
}

RecruitSlot& TeamSelectionPortrait::mRecruit() const {
  return XPlayer().maoRecruits[size_t(miIndex)];
}

void TeamSelectionPortrait::mOnScreenChanged(int32_t, int32_t now) {
  if (now == FrontEndScreen_TeamSelection) {
    miPageFlag = 0;
  } else if (now == FrontEndScreen_TeamSelectionPage2) {
    // Reaching the second page's screen flips the flag rather than setting it, while the first
    // page always resets it to 0.
    miPageFlag ^= 1;
  } else {
    mHide();
    return;
  }
  // Flag 1 shows indices 5..9 and flag 0 shows 0..4.
  if ((miPageFlag && miIndex > 4) || (!miPageFlag && miIndex < 5)) {
    mShow();
    mTick();  // an empty slot hides at once
  } else {
    mHide();
  }
}

int32_t TeamSelectionPortrait::mTick() {
  RecruitSlot& recruit = mRecruit();
  if (recruit.mIsUsed()) {
    mShow();
    mpTooltip =
        FrontEndMiscText(recruit.selected ? "Left click to drop this crew member from the next job."
                                          : "Left click to select this crew member for the next job.");
  } else {
    // An empty slot drops both input and visibility, so it takes no clicks until it is used again.
    mSetInput(0);
    mSetVisible(0);
    mpTooltip = FrontEndMiscText("This crew slot is empty, you may fill it by recruiting more crew members.");
  }
  return 0;
}

void TeamSelectionPortrait::mOnLeftClick() {
  RecruitSlot& recruit = mRecruit();
  if (!recruit.mIsUsed()) return;
  FrontEndInterface* frontEnd = mFrontEnd();
  if (recruit.selected) {
    frontEnd->mPlaySound(FrontEndSound_Deselect);
    XPlayer().mDeselectRecruit(miIndex);
  } else {
    frontEnd->mPlaySound(FrontEndSound_Select);
    // Only the player's selection changes here; the screen's team slots pick it up on their next
    // draw.
    XPlayer().mSelectRecruit(miIndex);  // refused beyond the level's crew limit
  }
}

XDSPSpriteFrame* TeamSelectionPortrait::mGetFrame() {
  // Frame 0 of the recruit's figure; a missing frame makes mDraw skip the sprite and still draw
  // the rest.
  GraphicsFrame* frame = mRecruit().mGetFigureFrame(0);
  return frame ? &frame->moFrame : nullptr;
}

XDSPPalette* TeamSelectionPortrait::mGetPalette() {
  return mFrontEnd()->mPalette(miHovered ? FrontEndPalette_PortraitMouseOverSelected
                                         : FrontEndPalette_PortraitUnselected);
}

void TeamSelectionPortrait::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  if (!view) return;
  if (XDSPSpriteFrame* frame = mGetFrame()) {
    XDSPBlitParams params;
    params.palette = mGetPalette();
    XDSPDrawSprite(view, frame, miX, miY, params.palette ? BlitFlag_Palette : 0, &params);
  }
  FrontEndElement::mDraw();
  RecruitSlot& recruit = mRecruit();
  if (!recruit.mIsUsed()) return;
  // A selected recruit gets a two-pixel white border: two rectangles one pixel apart around the
  // 404 by 59 area.
  if (recruit.selected) {
    const uint32_t white = Colour(view, 255, 255, 255);
    XDSPDrawRectSize(view, miX - 5, miY - 4, 404, 59, white, 0);
    XDSPDrawRectSize(view, miX - 4, miY - 3, 402, 57, white, 0);
  }
  const SkillPair weapons = ProfileSkill(recruit.profile, CrewDef::Skill_Weapons);
  const SkillPair electronics = ProfileSkill(recruit.profile, CrewDef::Skill_Electronics);
  const SkillPair locks = ProfileSkill(recruit.profile, CrewDef::Skill_Locks);
  // The three bars sit 92 pixels apart, and icons 0, 1 and 2 are drawn 17 pixels above them.
  mDrawSkillBar(miX + 124, miY + 36, 0, weapons.value, weapons.limit, miHovered);
  mDrawSkillBar(miX + 216, miY + 36, 1, electronics.value, electronics.limit, miHovered);
  mDrawSkillBar(miX + 308, miY + 36, 2, locks.value, locks.limit, miHovered);
  mDrawInfo();
}

void TeamSelectionPortrait::mDrawSkillBar(int32_t x, int32_t y, int32_t icon, int32_t value, int32_t limit,
                                          int32_t hovered) {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  XDSPSpriteFrame* bar = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentIcons, kSkillBarIcon);
  if (!bar) return;
  XDSPDrawSprite(view, bar, x, y, 0, nullptr);
  if (XDSPSpriteFrame* picture = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentIcons, icon))
    XDSPDrawSprite(view, picture, x, y - 17, 0, nullptr);
  // The fill excludes the bar's 1-pixel border and scales by value / 100; with a 102-wide bar,
  // inner is 100, a limit of 80 fills 80 pixels and a value of 50 fills 50. The limit is drawn
  // first, so the value's colour covers it.
  const int32_t inner = bar->width - 2;
  const int32_t height = bar->height - 2;
  FillBar(view, x + 1, y + 1, limit * inner / 100, height,
          hovered ? Colour(view, 235, 172, 83) : Colour(view, 188, 172, 149));
  FillBar(view, x + 1, y + 1, value * inner / 100, height,
          hovered ? Colour(view, 226, 225, 130) : Colour(view, 209, 209, 176));
}

void TeamSelectionPortrait::mDrawInfo() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  const RecruitSlot& recruit = mRecruit();
  const std::string name = TeamSelectionName(recruit);
  if (fontB) {
    XDSPSetTextColour(miHovered ? Colour(view, 255, 202, 0) : Colour(view, 255, 255, 255));
    XDSPPrintTextEx(view, fontB, miX + 125, miY, kTextTintIntensity, "%s", name.c_str());
  }
  // Everything below appears only while hovered: the name again in black at (469, 92), then the
  // biography.
  if (!miHovered) return;
  if (fontB) {
    XDSPSetTextColour(Colour(view, 0, 0, 0));
    XDSPPrintText(view, fontB, 469, 92, "%s", name.c_str());
  }
  XDSPSurface* box = mpScreen->mpTextView;
  XDSPFont* fontC = frontEnd->mFont(FrontEndFont_C);
  const GlobalData* data = XGameApp().mFindGlobalData();
  if (!box || !fontC || !data) return;
  // The screen's buffer is shared by all portraits. It is filled from string group crewType + 1 of
  // the level strings loaded as "charbiogs", and cut to the buffer's size. An empty result draws
  // nothing.
  char* text = mpScreen->macBiography;
  data->mConcatStringGroup(text, sizeof mpScreen->macBiography, StringTable_Level, recruit.crewType + 1);
  if (!text[0]) return;
  XDSPSetTextColour(Colour(box, 255, 255, 255));
  XDSPSetTextBackColour(Colour(box, 99, 138, 105));
  // The biography wraps inside the box; alignment is set back to run afterwards so later text
  // prints normally.
  XDSPSetTextAlign(XDSPAlign_LeftBox);
  XDSPPrintText(box, fontC, 0, 0, "%s", text);
  XDSPSetTextAlign(XDSPAlign_Run);
}

// ---- the screen ----------------------------------------------------------------------

TeamSelectionScreen::TeamSelectionScreen(FrontEndInterface* owner) : FrontEndElement(owner) {
  mHide();
  // Portraits 0..9 are built right after the screen and point back to it for the text view and
  // biography buffer.
  for (int32_t i = 0; i < TeamSelection_Portraits; ++i)
    mapPortraits[size_t(i)] = std::make_unique<TeamSelectionPortrait>(owner, this, i);
}

TeamSelectionScreen::~TeamSelectionScreen() = default;

int32_t TeamSelectionScreen::mActivate() {
  // A 316 by 261 view at (469, 113) for the biography, freed again in mDeactivate; until it
  // exists, hovering shows no biography.
  mMakeTextView(mpTextView, 469, 113, 316, 261);
  return 1;
}

int32_t TeamSelectionScreen::mDeactivate() {
  mFreeTextView(mpTextView);
  return 1;
}

void TeamSelectionScreen::mOnScreenChanged(int32_t, int32_t now) {
  if (now != FrontEndScreen_TeamSelection && now != FrontEndScreen_TeamSelectionPage2) {
    mHide();
    return;
  }
  // Skills reload on both pages, but the background, header, tooltip and biography strings load
  // only on the first page, so the second page keeps them.
  XPlayer().mReloadRecruitSkills();
  if (now == FrontEndScreen_TeamSelectionPage2) return;
  FrontEndInterface* frontEnd = mFrontEnd();
  mSetVisible(1);
  frontEnd->mLoadBackground("Graphics\\Front End Interface\\Team Selection\\Background.bmp");
  frontEnd->mpHeader = FrontEndMiscText("Team Selection");
  frontEnd->mPlaceTooltip();
  if (GlobalData* data = XGameApp().mFindGlobalData()) data->mLoadLevelStrings("charbiogs");
}

void TeamSelectionScreen::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  const LevelRecord* record = GetCurrentLevelRecord();
  // Outside the campaign's levels there is no crew limit to show.
  if (!view || !record) {
    FrontEndElement::mDraw();
    return;
  }
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  XDSPFont* fontC = frontEnd->mFont(FrontEndFont_C);
  if (fontB) {
    XDSPSetTextColour(Colour(view, 0, 0, 0));
    XDSPSetTextBackColour(Colour(view, 160, 160, 160));
    XDSPPrintText(view, fontB, 471, 384, "%s", FrontEndMiscText("RecommendedTeam"));
  }
  XDSPSetTextColour(Colour(view, 255, 255, 255));
  XDSPSetTextBackColour(Colour(view, 99, 138, 105));
  const XDSPSpriteFrame* box = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentIcons, kSlotSizeIcon);
  // The limit is clamped to 0..5; with maxCrew 3, slots 4 and 5 show the not-available text in
  // red.
  const int32_t limit = std::clamp(record->maxCrew, 0, TeamSelection_TeamSlots);
  Player& player = XPlayer();
  for (int32_t n = 0; n < TeamSelection_TeamSlots; ++n) {
    const int32_t x = kTeamSlotX + kTeamSlotStep * n;
    if (n >= limit) {
      if (!fontC) continue;
      XDSPSetTextColour(Colour(view, 255, 0, 0));
      PrintCentred(view, fontC, box, x, kTeamSlotY, FrontEndMiscText("NotAvailableAbbreviation"));
      continue;
    }
    // The n-th selected recruit. With none, or with a type that has no icon, the slot shows its
    // number n + 1 instead.
    const RecruitSlot* recruit = player.mGetSelectedRecruit(n);
    const int32_t icon = recruit ? TeamSelectionCrewTypeIcon(recruit->crewType) : -1;
    if (icon >= 0) {
      if (XDSPSpriteFrame* frame = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentIcons, icon))
        XDSPDrawSprite(view, frame, x, kTeamSlotY, 0, nullptr);
    } else if (fontC) {
      const std::string number = std::to_string(n + 1);
      PrintCentred(view, fontC, box, x, kTeamSlotY, number.c_str());
    }
  }
  // The base draw comes last, after the team slots and header line.
  FrontEndElement::mDraw();
}

}  // namespace zarbo
