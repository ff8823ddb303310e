/*
 * Builds the front end's single instance with its elements and runs the simple screens. Every
 * element hears every screen change through mOnScreenChanged. When its id becomes current, a
 * screen loads its background, sets the header and puts the tooltip in place. Briefing and
 * debriefing also load the level's strings, build their text and start a voice, and stop it again
 * on leaving. Their text view is made on activation and freed on deactivation. Each draw ends with
 * FrontEndElement::mDraw, so the tooltip lands on top.
 */
#include "game/ui/front_end_screens.h"

#include "game/app/game_app.h"
#include "game/world/level_record.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/player/player.h"
#include "game/ui/equip_screen.h"
#include "game/ui/navigation_bar.h"
#include "game/ui/team_screen.h"
#include "platform/dialogs.h"
#include "sprite/draw_sprite.h"
#include "zadu/font.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// The voice id is this base plus a string index: the briefing plays the base itself, and the
// debriefing plays the base plus the index its string group returned.
constexpr uint32_t kLevelStringBase = 0x3000;
// Objectives and their lines start at 392, one Font C line and 4 apart.
template <typename DrawLine>
void DrawObjectives(FrontEndInterface* frontEnd, DrawLine drawLine) {
  XDSPSurface* view = frontEnd->mpView;
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  XDSPFont* fontC = frontEnd->mFont(FrontEndFont_C);
  if (fontB) {
    XDSPSetTextColour(XDSPMakeColour(view, 0, 0, 0));
    XDSPPrintText(view, fontB, 236, 364, "%s", FrontEndMiscText("Objectives"));
  }
  // Line spacing comes from Font C, so without it no objective lines are drawn, though the heading
  // may be.
  if (!fontC) return;
  XDSPSetTextColour(XDSPMakeColour(view, 255, 255, 255));
  int32_t y = 392;
  for (const Objective* o = XPlayer().mGetFirstObjective(); o; o = o->next) {
    drawLine(o, y);
    // For example, a 16-pixel Font C puts the lines at y 392, 412, 432.
    y += XDSPGetFontHeight(fontC) + 4;
  }
}

// The level's map and its marker (frames of the map sprite set, which of
// them the record says) at the map's corner, then the level's name over the
// text box. Frames the set does not hold are left out.
void DrawMapAndName(FrontEndInterface* frontEnd, const LevelRecord* record, bool debriefing, int32_t x,
                    int32_t y) {
  if (!record) return;
  XDSPSurface* view = frontEnd->mpView;
  // The briefing reads firstValues[0] (map frame) and [1] (marker frame). The debriefing reads [2]
  // and [3].
  const int32_t first = debriefing ? 2 : 0;
  if (XDSPSpriteFrame* map = frontEnd->mSpriteFrame(FrontEndSprites_BriefingMap, record->firstValues[first]))
    XDSPDrawSprite(view, map, x, y, 0, nullptr);
  if (XDSPSpriteFrame* marker =
          frontEnd->mSpriteFrame(FrontEndSprites_BriefingMap, record->firstValues[first + 1]))
    XDSPDrawSprite(view, marker, x + record->secondValues[0], y + record->secondValues[1], 0, nullptr);
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  const GlobalData* data = XGameApp().mFindGlobalData();
  // The name is the misc text at the record's number. Without global data or that text, no name is
  // drawn.
  const char* name = data ? data->mGetMiscText(record->number) : nullptr;
  if (!fontB || !name) return;
  XDSPSetTextColour(XDSPMakeColour(view, 0, 0, 0));
  XDSPPrintTextEx(view, fontB, 236, 100, XDSPText_Tint | XDSPText_Intensity, "%s", name);
}

}  // namespace

template <>
FrontEndInterface& XService<FrontEndInterface>::mDefault() {
  static FrontEndInterface frontEnd;
  // A function-local static runs mBuildElements only on the first access to the service.
  static const bool built = (frontEnd.mBuildElements(), true);
  (void)built;
  return frontEnd;
}

void FrontEndInterface::mBuildElements() {
  // A second build would append a duplicate of every element, so it returns early.
  if (!mapElements.empty()) return;
  mapElements.push_back(std::make_unique<TitleScreen>(this));
  mapElements.push_back(std::make_unique<HeaderOnlyScreen>(this));
  mapElements.push_back(std::make_unique<BlankScreen>(this));
  mapElements.push_back(std::make_unique<NavigationBar>(this));
  mapElements.push_back(std::make_unique<LevelBriefingScreen>(this));
  mapElements.push_back(std::make_unique<TeamSelectionScreen>(this));
  mapElements.push_back(std::make_unique<EquipScreen>(this));
  mapElements.push_back(std::make_unique<DebriefScreen>(this));
}

void TitleScreen::mOnScreenChanged(int32_t, int32_t now) {
  if (now != FrontEndScreen_Title) return;
  FrontEndInterface* frontEnd = mFrontEnd();
  frontEnd->mLoadBackground("Graphics\\Front End Interface\\Title Screen\\Background.bmp");
  // The title screen has no header.
  frontEnd->mpHeader = nullptr;
  frontEnd->mPlaceTooltip();
}

void HeaderOnlyScreen::mOnScreenChanged(int32_t, int32_t now) {
  if (now != FrontEndScreen_Options) return;
  FrontEndInterface* frontEnd = mFrontEnd();
  frontEnd->mpHeader = FrontEndMiscText("Options");
  frontEnd->mPlaceTooltip();
}

// ---- the text screens ----------------------------------------------------------------

// The view lives while the front end is open; what is left at exit goes with
// the display's surfaces.
int32_t FrontEndTextScreen::mActivate() {
  // Fixed at (236, 128), 543 by 254 pixels. mMakeTextView only makes the view when it is missing.
  mMakeTextView(mpTextView, 236, 128, 543, 254);
  return 1;
}

int32_t FrontEndTextScreen::mDeactivate() {
  mFreeTextView(mpTextView);
  return 1;
}

void FrontEndTextScreen::mDrawText(const char* text) {
  XDSPFont* font = mFrontEnd()->mFont(FrontEndFont_C);
  // The text must be non-null because its first character is read. Empty text draws nothing.
  if (!mpTextView || !font || !text[0]) return;
  XDSPSetTextAlign(1);
  XDSPSetTextColour(XDSPMakeColour(mpTextView, 255, 255, 255));
  XDSPPrintText(mpTextView, font, 0, 0, "%s", text);
  // Text alignment is shared state, so it is put back to 0 for every later print.
  XDSPSetTextAlign(0);
}

void LevelBriefingScreen::mOnScreenChanged(int32_t old, int32_t now) {
  FrontEndInterface* frontEnd = mFrontEnd();
  GlobalData* data = XGameApp().mFindGlobalData();
  Player& player = XPlayer();
  // Every other screen hides this element. Objectives and voice are dropped only when the briefing
  // is the screen being left.
  if (now != FrontEndScreen_Briefing) {
    if (old == FrontEndScreen_Briefing) {
      player.mClearObjectives();
      if (data) data->mStopStringVoice(kLevelStringBase);
    }
    mSetVisible(0);
    return;
  }
  player.mReloadRecruitSkills();
  mpRecord = GetLevelRecord(player.miLevelIndex);
  frontEnd->mLoadBackground("Graphics\\Front End Interface\\Level Briefing\\Background.bmp");
  frontEnd->mpHeader = FrontEndMiscText("Briefing");
  mSetVisible(1);
  // Without a level record there is nothing of the level to show.
  if (data && mpRecord) data->mLoadLevelStrings(mpRecord->briefingTexts);
  frontEnd->mPlaceTooltip();
  player.mClearObjectives();
  // At most four objective strings are read. Missing ones, and those starting with '.', add no
  // objective.
  if (data && mpRecord && mpRecord->objectives)
    for (int32_t i = 0; i < 4; ++i) {
      const char* text = data->mGetMiscText(mpRecord->objectives[i]);
      if (text && text[0] != '.') player.mAddObjectiveFromText(text);
    }
  // Cleared first, so with no record or data the text stays empty and mDrawText skips it.
  macText[0] = '\0';
  if (data && mpRecord) data->mConcatStringGroup(macText, sizeof macText, StringTable_Level, 1);
  // This depends only on global data, so it runs even when the level has no record.
  if (data) data->mPlayStringVoice(kLevelStringBase);
}

void LevelBriefingScreen::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  DrawMapAndName(frontEnd, mpRecord, false, 15, 168);
  mDrawText(macText);
  DrawObjectives(frontEnd, [&](const Objective* o, int32_t y) {
    if (o->text) XDSPPrintText(frontEnd->mpView, frontEnd->mFont(FrontEndFont_C), 235, y, "%s", o->text);
  });
  FrontEndElement::mDraw();
}

int32_t DebriefScreen::mActivate() {
  // Clearing the voice index on opening means a later screen change cannot stop a voice from an
  // earlier session.
  miVoice = -1;
  return FrontEndTextScreen::mActivate();
}

void DebriefScreen::mOnScreenChanged(int32_t old, int32_t now) {
  FrontEndInterface* frontEnd = mFrontEnd();
  GlobalData* data = XGameApp().mFindGlobalData();
  if (now != FrontEndScreen_Debriefing) {
    // A negative index means no voice was started, so there is nothing to stop.
    if (old == FrontEndScreen_Debriefing && miVoice >= 0) {
      if (data) data->mStopStringVoice(kLevelStringBase + uint32_t(miVoice));
      miVoice = -1;
    }
    mSetVisible(0);
    return;
  }
  mpRecord = GetLevelRecord(XPlayer().miLevelIndex);
  frontEnd->mLoadBackground("Graphics\\Front End Interface\\Debrief\\Background.bmp");
  frontEnd->mpHeader = FrontEndMiscText("Debriefing");
  mSetVisible(1);
  if (data && mpRecord) data->mLoadLevelStrings(mpRecord->debriefingTexts);
  frontEnd->mPlaceTooltip();
  macText[0] = '\0';
  // Reset before the early return, so a missing record leaves no voice to stop.
  miVoice = -1;
  if (!data || !mpRecord) return;
  // Group 1 holds the success text and group 2 the text for any other end. A failed level reads
  // group 2.
  const int32_t group = XWorld().miEndCode == WorldEnd_Complete ? 1 : 2;
  // The returned index picks the voice. A negative return means there is none.
  miVoice = data->mConcatStringGroup(macText, sizeof macText, StringTable_Level, group);
  XTrace("Debriefing: string group %d: \"%s\"", group, macText);
  for (const Objective* o = XPlayer().mGetFirstObjective(); o; o = o->next)
    XTrace("Debriefing: objective %d \"%s\" %s", o->id, o->text ? o->text : "", o->value == 1 ? "done" : "not done");
  // For example, a return of 3 plays the voice at kLevelStringBase + 3.
  if (miVoice >= 0) data->mPlayStringVoice(kLevelStringBase + uint32_t(miVoice));
}

void DebriefScreen::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  DrawMapAndName(frontEnd, mpRecord, true, 16, 169);
  mDrawText(macText);
  XDSPSpriteSet* icons = frontEnd->mSpriteSet(FrontEndSprites_EquipmentIcons);
  DrawObjectives(frontEnd, [&](const Objective* o, int32_t y) {
    // Frame 5 of the icon set marks a done objective (value 1) and frame 6 an open one. If the set
    // lacks that frame, only the text is drawn, shifted right to x 254.
    const int32_t mark = o->value == 1 ? 5 : 6;
    if (icons && mark < icons->frameCount)
      XDSPDrawSprite(frontEnd->mpView, &icons->frames[mark], 235, y + 1, 0, nullptr);
    if (o->text) XDSPPrintText(frontEnd->mpView, frontEnd->mFont(FrontEndFont_C), 254, y + 1, "%s", o->text);
  });
  FrontEndElement::mDraw();
}

}  // namespace zarbo
