/*
 * Draws the in-game control panel and runs its message browser. ControlPanel owns its child
 * elements, and mPlace moves each of them to the panel's origin. Its mDraw queues the frame, the
 * world clock and the player's cash. When the equipment section is closed and the crew list is not
 * sliding, it also queues the current message under a header line. Every message button reads or
 * moves the panel's shared mpCurrentMessage: list buttons jump into one of the player's message
 * lists, and the previous and next buttons follow that message's links.
 */
#include "game/ui/control_panel.h"

#include <cstdio>

#include "game/app/game_app.h"
#include "game/world/world.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/player/player.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/ui/in_game_interface.h"
#include "zadu/font.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

constexpr int32_t kFontA = 0;
constexpr int32_t kFontC = 2;
constexpr int32_t kTextBoxX = 365, kTextBoxY = 40;

// A MiscStrings entry in the current language, its name without one.
const char* MiscText(const char* name) {
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetMiscText(MiscStringIndex(name)) : nullptr;
  // Falls back to the entry's name when no global data is found or the entry has no text.
  return text ? text : name;
}

}  // namespace

// ---- the message buttons ----------------------------------------------------------

ControlPanelMessageButton::ControlPanelMessageButton(InGameInterface* owner, ControlPanel* panel,
                                                     int32_t frame, int32_t offsetX, int32_t offsetY)
    : InGameInterfaceLCDElementBase(owner),
      mpPanel(panel),
      miFrame(frame),
      miOffsetX(offsetX),
      miOffsetY(offsetY) {}

int32_t ControlPanelMessageButton::mTakeFrame() {
  mpFrame = ControlPanelElementFrame(mInterface(), miFrame);
  return 1;
}

void ControlPanelMessageButton::mSetOrigin(XDSPPoint origin) {
  // The hit area is sized from mpFrame, so a button placed before it has taken its frame gets a 0
  // by 0 hit area.
  miX = miHitX = origin.x + miOffsetX;
  miY = miHitY = origin.y + miOffsetY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
}

void ControlPanelMessageButton::mClickSound() {
  mInterface()->mPlaySound(InterfaceSound_NextPrevious);
}

ControlPanelMessageListButton::ControlPanelMessageListButton(InGameInterface* owner, ControlPanel* panel,
                                                             int32_t kind)
    : ControlPanelMessageButton(owner, panel, kind == 0 ? 7 : 8, 634, kind == 0 ? 32 : 76), miKind(kind) {}

const PlayerMessageList& ControlPanelMessageListButton::mList() const {
  const Player& player = XPlayer();
  return miKind == 0 ? player.moMessagesKind0 : player.moMessagesKind2;
}

int32_t ControlPanelMessageListButton::mCount() const {
  return miKind == 0 ? XPlayer().mCountMessagesKind0() : XPlayer().mCountMessagesKind2();
}

int32_t ControlPanelMessageListButton::mActivate() {
  mTakeFrame();
  mSetVisibleActive(1);
  return 1;
}

int32_t ControlPanelMessageListButton::mTick() {
  // Clicks are accepted only while the list holds at least one message.
  mSetInput(mCount() > 0 ? 1 : 0);
  return 0;
}

void ControlPanelMessageListButton::mDraw() {
  const int32_t count = mCount();
  if (count > 0) {
    InGameInterface* ui = mInterface();
    XDSPFont* font = ui->mapFonts[kFontA];
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    // The count is right-aligned to the frame's right edge, one pixel further in for kind 0, and
    // sits on its bottom edge. At x 1000 with width 20, kind 0 gives right 1019, so a
    // 10-pixel-wide "12" starts at 1009.
    const int32_t right = miX + (mpFrame ? mpFrame->width : 0) - (miKind == 0 ? 1 : 0);
    const int32_t bottom = miY + (mpFrame ? mpFrame->height : 0);
    XInGameInterfaceDrawList().mAdd<DrawItemText>(
        ui->mpView, text, font, right - XDSPGetTextWidth(font, text), bottom, 2, 255, 255, 255, 48, 150, 216);
  }
  InGameInterfaceLCDElementBase::mDraw();
}

int32_t ControlPanelMessageListButton::mIsSelected() {
  const PlayerMessageBase* current = mpPanel->mpCurrentMessage;
  // The button shows as selected while the current message belongs to its list, found by comparing
  // the message's owner with the list's address.
  return current && current->mpoOwner == &mList() ? 1 : 0;
}

void ControlPanelMessageListButton::mOnLeftClick() {
  mClickSound();
  const Player& player = XPlayer();
  // Kind 0 opens at the first message of the kind-0 list, any other kind at the last message of
  // the kind-2 list.
  mpPanel->mpCurrentMessage = miKind == 0 ? player.mGetFirstMessageKind0() : player.mGetLastMessageKind2();
}

int32_t ControlPanelPreviousMessageButton::mActivate() {
  mTakeFrame();
  mHide();
  return 1;
}

int32_t ControlPanelPreviousMessageButton::mIsEnabled() {
  const PlayerMessageBase* current = mpPanel->mpCurrentMessage;
  return current && current->mpoPrevious ? 1 : 0;
}

void ControlPanelPreviousMessageButton::mOnLeftClick() {
  mClickSound();
  PlayerMessageBase* current = mpPanel->mpCurrentMessage;
  // The link is checked again on click, so with nothing before the current message it stays
  // unchanged.
  if (current && current->mpoPrevious) mpPanel->mpCurrentMessage = current->mpoPrevious;
}

int32_t ControlPanelNextMessageButton::mActivate() {
  mTakeFrame();
  mShow();
  return 1;
}

int32_t ControlPanelNextMessageButton::mIsEnabled() {
  const PlayerMessageBase* current = mpPanel->mpCurrentMessage;
  return current && current->mpoNext ? 1 : 0;
}

void ControlPanelNextMessageButton::mOnLeftClick() {
  mClickSound();
  PlayerMessageBase* current = mpPanel->mpCurrentMessage;
  if (current && current->mpoNext) mpPanel->mpCurrentMessage = current->mpoNext;
}

// ---- the control panel ------------------------------------------------------------

ControlPanel::ControlPanel(InGameInterface* owner)
    : InGameInterfaceLCDElementBase(owner),
      moCrewList(owner, this),
      moEquipmentSection(owner, this),
      moList2Button(owner, this),
      moList0Button(owner, this),
      moOlderButton(owner, this),
      moNewerButton(owner, this),
      moMiniMap(owner, this) {}

int32_t ControlPanel::mActivate() {
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanel];
  // The panel frame is used only when the set has more than ControlPanel_Frame frames. Otherwise
  // no panel sprite is drawn and the hit area is 0 by 0.
  mpFrame = set && set->frameCount > ControlPanel_Frame ? &set->frames[ControlPanel_Frame] : nullptr;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
  mSetVisible(1);
  return 1;
}

int32_t ControlPanel::mDeactivate() {
  // Clearing the pointer lets the next mDraw create a fresh text box.
  if (mpTextBox) XDSPDestroySurface(mpTextBox);
  mpTextBox = nullptr;
  return 1;
}

int32_t ControlPanel::mReset() {
  // With no current message, mDraw leaves the message area empty until a list button is clicked.
  mpCurrentMessage = nullptr;
  moEquipmentSection.mHideAll();
  miEquipmentSectionOpen = 0;
  return 1;
}

void ControlPanel::mPlace(int32_t x, int32_t y) {
  miX = miOriginX = x;
  miY = miOriginY = y;
  const XDSPPoint origin{x, y};
  moCrewList.mSetOrigin(origin);
  moEquipmentSection.mSetOrigin(origin);
  moList2Button.mSetOrigin(origin);
  moList0Button.mSetOrigin(origin);
  moOlderButton.mSetOrigin(origin);
  moNewerButton.mSetOrigin(origin);
  moMiniMap.mPlace(x, y);
  miHitX = x;
  miHitY = y;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
}

void ControlPanel::mOpenEquipmentSection(int32_t panel) {
  // Open equipment items are hidden before the crew list opens the section for the given panel.
  // While miEquipmentSectionOpen is set, mDraw skips the message area.
  moEquipmentSection.mHideAll();
  miEquipmentSectionOpen = 1;
  moCrewList.mOpen(panel);
}

void ControlPanel::mCloseEquipmentSection() {
  moEquipmentSection.mHideAll();
  miEquipmentSectionOpen = 0;
  moCrewList.mClose();
}

int32_t ControlPanel::mFindCurrentPosition() const {
  // Finds the 0-based index of the current message in its owner list, or -1 with no message or
  // owner. For the third message it returns 2, which the header shows as "Message 3".
  const PlayerMessageList* list = mpCurrentMessage ? mpCurrentMessage->mpoOwner : nullptr;
  if (!list) return -1;
  int32_t n = 0;
  // The list's own count bounds the walk.
  for (const PlayerMessageBase* m = list->head; m && n < list->count; m = m->mpoNext, ++n)
    if (m == mpCurrentMessage) return n;
  return -1;
}

void ControlPanel::mDraw() {
  InGameInterface* ui = mInterface();
  XDSPSurface* view = ui->mpView;
  // The text box is a view on the panel's surface at the text box offset. It is made once a view
  // exists and kept until mDeactivate.
  if (!mpTextBox && view)
    mpTextBox = XDSPCreateView(view, miOriginX + kTextBoxX, miOriginY + kTextBoxY, ControlPanel_TextBoxWidth,
                               ControlPanel_TextBoxHeight, 0);
  InGameInterfaceDrawList& list = XInGameInterfaceDrawList();
  if (mpFrame)
    list.mAdd<DrawItemSprite>("Control Panel", view, mpFrame, nullptr, DrawPoint{miOriginX, miOriginY}, -1);

  XDSPFont* fontA = ui->mapFonts[kFontA];
  XDSPFont* fontC = ui->mapFonts[kFontC];
  const World& world = XWorld();
  char text[DrawItemText_MaxLength + 1];
  // The clock and the cash share font C and one row, 11 pixels below the origin, at x offsets 168
  // and 314.
  std::snprintf(text, sizeof text, "%02d:%02d", world.miHours, world.miMinutes);
  list.mAdd<DrawItemText>(view, text, fontC, miOriginX + 168, miOriginY + 11, 2, 255, 255, 255, 41, 49, 73);
  std::snprintf(text, sizeof text, "%d", XPlayer().miCash);
  list.mAdd<DrawItemText>(view, text, fontC, miOriginX + 314, miOriginY + 11, 2, 255, 255, 255, 41, 49, 73);

  // While the equipment section is open or the crew list slides, the previous and next buttons are
  // hidden and no message is drawn.
  if (miEquipmentSectionOpen || moCrewList.mIsSliding()) {
    moOlderButton.mHide();
    moNewerButton.mHide();
    return;
  }
  moOlderButton.mShow();
  moNewerButton.mShow();
  if (!mpCurrentMessage) return;

  uint8_t hour = 0, minute = 0;
  mpCurrentMessage->mGetTime(&hour, &minute);
  const PlayerMessageList* owner = mpCurrentMessage->mpoOwner;
  // The header fills the Message, of and Received words with position, list count and the
  // message's time. A message not found in the walk shows position 0.
  std::snprintf(text, sizeof text, "%s %d %s %d.  %s @ %02d:%02d", MiscText("Message"),
                mFindCurrentPosition() + 1, MiscText("of"), owner ? owner->count : 0, MiscText("Received"),
                hour, minute);
  // The body goes into the text box rectangle; without a text box only the header line at y offset
  // 26 is drawn.
  if (mpTextBox)
    list.mAdd<DrawItemText>(mpTextBox, miOriginX + kTextBoxX, miOriginY + kTextBoxY,
                            ControlPanel_TextBoxWidth, ControlPanel_TextBoxHeight,
                            mpCurrentMessage->mGetText(), fontA, 0, 0, 0, 255, 255, 255, 48, 150, 216);
  list.mAdd<DrawItemText>(view, text, fontA, miOriginX + kTextBoxX, miOriginY + 26, 2, 255, 255, 255, 48, 150,
                          216);
}

}  // namespace zarbo
