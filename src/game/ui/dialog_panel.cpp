/*
 * Runs the dialog panel: a draggable window whose open and dragging flags, mode, service state and
 * purchase state are packed into one state word. Its five page buttons and its close button ask
 * the panel whether they are enabled and pass their clicks to it. Messages sit in a doubly linked
 * queue that the panel owns, with one current message whose voice plays, and mTick switches the
 * mode to follow that message's reply kind. Shop browsing walks the subject's children for
 * equipment flagged for sale, recruiting defers to the subject's recruit list, and healing answers
 * every crew member in the provider's container. mActivate loads the frames, button offsets and
 * content view that placing and drawing then use.
 */
#include "game/ui/dialog_panel.h"

#include <cstdio>

#include "game/app/game_app.h"
#include "game/data/global_data.h"
#include "game/data/string_table.h"
#include "game/object/object.h"
#include "game/objects/building.h"
#include "game/objects/crew.h"
#include "game/objects/equip_def.h"
#include "game/objects/equipment.h"
#include "game/objects/recruit_slot.h"
#include "game/graphics/draw_items.h"
#include "game/graphics/draw_list.h"
#include "game/graphics/graphics_manager.h"
#include "game/ui/in_game_interface.h"
#include "platform/dialogs.h"
#include "zadu/font.h"
#include "zadu/sprite_set.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

// A button's offset from the panel's corner and its frame in the control panel element sprites.
struct ButtonLayout {
  int32_t x, y, frame;
};
// Indexed by DialogPanelButtonIndex, so the rows run previous, pay, next, yes, no; all sit 99
// below the corner and 33 apart, e.g. next at x offset 312.
constexpr ButtonLayout kButtons[DialogPanelButton_Count] = {
    {246, 99, 77}, {279, 99, 71}, {312, 99, 78}, {345, 99, 80}, {378, 99, 79},
};

// The content view's rectangle relative to the corner; mActivate creates the view at the start
// corner plus this, e.g. (55, 169) with size 405 by 63.
constexpr int32_t kContentX = 10, kContentY = 25, kContentWidth = 405, kContentHeight = 63;
// The page text area of the purchase and recruit pages starts 40 pixels right of the content area,
// beside the icon or portrait drawn at corner x plus 14.
constexpr int32_t kPageX = 50, kPageY = 25, kPageWidth = 364, kPageHeight = 69;
constexpr int32_t kTitleX = 27, kTitleY = 8;
// Base added to a service text number in GlobalString.
constexpr int32_t kServiceText = 0x2000;
// Appended to most titles, but not to the offer title or to the message titles.
constexpr char kTitleEnd = static_cast<char>(0xA3);

// Falls back to the name itself when there is no global data or no text for it, so a label is
// never null.
const char* Misc(const char* name) {
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetMiscText(MiscStringIndex(name)) : nullptr;
  return text ? text : name;
}

// Gives an empty string when the global data or the text is missing.
const char* GlobalString(int32_t n) {
  const GlobalData* data = XGameApp().mFindGlobalData();
  const char* text = data ? data->mGetStringText(static_cast<uint32_t>(kServiceText + n)) : nullptr;
  return text ? text : "";
}

// Null for null input, for non-equipment and for equipment not flagged for sale.
Equipment* AsForSale(Object* object) {
  if (!object || object->type != ObjectTypeEquipment) return nullptr;
  auto* item = static_cast<Equipment*>(object);
  return item->miForSale ? item : nullptr;
}

// Read fresh on each call, so every check sees cash already spent.
int32_t Cash() {
  return XPlayer().miCash;
}

// A crew member in play with the crew flag that healing completion sets.
bool IsHealed(Object* object) {
  return object->type == ObjectTypeCrew && object->mIsInPlay() && object->mGetCrewFlag();
}

}  // namespace

std::string DialogRecruitNameLine(std::string_view first, std::string_view nickname,
                                  std::string_view surname) {
  // The limit is checked before anything is built and counts only the three parts, not the quotes
  // or blanks; e.g. lengths 200, 200 and 106 make 506 and give the warning.
  if (first.size() + nickname.size() + surname.size() >= DialogPanel_NameTooLong) return "Name too long!";
  std::string line(first);
  // E.g. ("Ann", "Ace", "Roe") gives Ann "Ace" Roe; an empty nickname or surname adds no blank.
  if (!nickname.empty()) {
    line += " \"";
    line += nickname;
    line += '"';
  }
  if (!surname.empty()) {
    line += ' ';
    line += surname;
  }
  return line;
}

// ---- buttons -----------------------------------------------------------------------

int32_t DialogPanelButton::mActivate() {
  // miIndex indexes kButtons unchecked; the panel's constructor only creates indexes 0 to 4.
  const ButtonLayout& layout = kButtons[miIndex];
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanelElements];
  // Without the sprite set or that frame the pointer is null, and mPlace then gives a zero-sized
  // hit rectangle.
  mpFrame = set && set->frameCount > layout.frame ? &set->frames[layout.frame] : nullptr;
  mpHitSprite = mpFrame;
  miOffsetX = layout.x;
  miOffsetY = layout.y;
  // Stays hidden until mOpen shows it.
  mHide();
  return 1;
}

void DialogPanelButton::mPlace(int32_t x, int32_t y) {
  // Absolute position is the panel corner plus the offset; the hit rectangle matches the frame's
  // size.
  miX = x + miOffsetX;
  miY = y + miOffsetY;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
}

int32_t DialogPanelButton::mIsEnabled() {
  return mpPanel->mIsButtonEnabled(miIndex);
}

void DialogPanelButton::mOnLeftClick() {
  // The cash and carry checks for buying live only in mIsButtonEnabled, so this gate must stay
  // ahead of mPay.
  if (!mIsEnabled()) return;
  switch (miIndex) {
    case DialogPanelButton_Previous:
      mpPanel->mPrevious();
      break;
    case DialogPanelButton_Next:
      mpPanel->mNext();
      break;
    case DialogPanelButton_No:
      mpPanel->mDecline();
      break;
    // Pay and yes both reach mPay, which accepts the current message in question mode.
    default:
      mpPanel->mPay();
      break;
  }
}

int32_t DialogPanelCloseButton::mActivate() {
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanel];
  // Unlike the page buttons, the close frame comes from the control panel set, not the elements
  // set.
  mpFrame = set && set->frameCount > DialogPanel_CloseFrame ? &set->frames[DialogPanel_CloseFrame] : nullptr;
  mpHitSprite = mpFrame;
  mHide();
  return 1;
}

int32_t DialogPanelCloseButton::mIsEnabled() {
  return mpPanel->mIsCloseEnabled();
}

void DialogPanelCloseButton::mDraw() {
  // Drawn only while hovered and enabled, so it appears as a hover highlight.
  if (!mpFrame || !miHovered || !mIsEnabled()) return;
  XInGameInterfaceDrawList().mAdd<DrawItemSprite>("Zarbo Panel Dialog Close", mpOwner->mpView, mpFrame,
                                                  nullptr, DrawPoint{miX, miY}, -1);
}

void DialogPanelCloseButton::mOnLeftClick() {
  if (!mIsEnabled()) return;
  // Closing through the interface and then freeing the queue discards every message, whereas
  // mClose alone keeps them.
  mInterface()->mCloseDialogPanel();
  mpPanel->mFreeMessages();
}

// ---- the panel ---------------------------------------------------------------------

DialogPanel::DialogPanel(InGameInterface* owner) : InGameInterfaceLCDElementBase(owner) {
  // Indexes 0 to 4 match the rows of kButtons.
  for (int32_t i = 0; i < DialogPanelButton_Count; ++i)
    mapButtons[static_cast<std::size_t>(i)] = std::make_unique<DialogPanelButton>(owner, this, i);
  mpCloseButton = std::make_unique<DialogPanelCloseButton>(owner, this);
}

DialogPanel::~DialogPanel() {
  // The panel owns the queued messages, so destruction deletes them.
  mFreeMessages();
}

int32_t DialogPanel::mActivate() {
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanel];
  mpFrame = set && set->frameCount > DialogPanel_Frame ? &set->frames[DialogPanel_Frame] : nullptr;
  XDSPSurface* view = mpOwner->mpView;
  // Created once and kept across reactivation until mDeactivate destroys it; skipped when the
  // owner has no view.
  if (!mpContentView && view)
    mpContentView = XDSPCreateView(view, DialogPanel_StartX + kContentX, DialogPanel_StartY + kContentY,
                                   kContentWidth, kContentHeight, 0);
  // The buttons are later in the element list: take their layout now so that
  // the first placing finds it.
  for (auto& button : mapButtons) button->mActivate();
  mpCloseButton->mActivate();
  // Each activation puts the panel back at the start corner, dropping any earlier drag.
  mPlaceAt(DialogPanel_StartX, DialogPanel_StartY);
  // Open and dragging are cleared; the mode and sub-state bits are left as they were.
  mSetOpen(0);
  mSetDragging(0);
  mHide();
  return 1;
}

int32_t DialogPanel::mDeactivate() {
  if (mpContentView) XDSPDestroySurface(mpContentView);
  mpContentView = nullptr;
  return 1;
}

void DialogPanel::mPlaceAt(int32_t x, int32_t y) {
  miX = x;
  miY = y;
  miHitX = x;
  miHitY = y;
  miHitWidth = mpFrame ? mpFrame->width : 0;
  miHitHeight = mpFrame ? mpFrame->height : 0;
  for (auto& button : mapButtons) button->mPlace(x, y);
  DialogPanelCloseButton& close = *mpCloseButton;
  close.miX = close.miHitX = x + DialogPanel_CloseX;
  close.miY = close.miHitY = y;
  close.miHitWidth = close.mpFrame ? close.mpFrame->width : 0;
  close.miHitHeight = close.mpFrame ? close.mpFrame->height : 0;
}

void DialogPanel::mOpen(int32_t mode, Object* subject) {
  // Re-placing at the current corner refreshes hit sizes and button positions from frames loaded
  // in mActivate.
  mPlaceAt(miX, miY);
  mpSubject = subject;
  mSetMode(mode);
  mShow();
  for (auto& button : mapButtons) button->mShow();
  mpCloseButton->mShow();
  mSetOpen(1);
  switch (mode) {
    case DialogPanelMode_Purchase:
      mSetPurchaseState(DialogPanel_BrowsingState);
      // The pause set here is cleared by mClose, which checks for the same two modes.
      XGameApp().miPause = 1;
      // Null when nothing is for sale, which the purchase page shows as out of stock.
      mpCurrentItem = mFirstForSale();
      break;
    case DialogPanelMode_Recruit:
      XGameApp().miPause = 1;
      mpCurrentRecruit = subject ? subject->mFirstRecruit() : nullptr;
      break;
    case DialogPanelMode_Service: {
      // mpProvider is not set here and must already name the crew member being served; with no
      // provider the container is null and the state stays at 0, the first offer.
      mSetServiceState(0);
      // Someone inside has been healed already: the second offer.
      if (Object* container = mServiceContainer())
        for (Object* child = container->children.mGetFirst(); child; child = child->mGetNextSibling())
          if (IsHealed(child)) {
            mSetServiceState(4);
            break;
          }
      break;
    }
    default:
      break;
  }
}

void DialogPanel::mClose() {
  // mpProvider is cleared too, so it has to be set again before the next purchase or service.
  if (mpCurrent) mpCurrent->mStopVoice();
  mpCurrent = nullptr;
  mpProvider = nullptr;
  mSetOpen(0);
  mSetDragging(0);
  mHide();
  for (auto& button : mapButtons) button->mHide();
  mpCloseButton->mHide();
  const int32_t mode = mGetMode();
  // The mode bits survive closing, so this reads the mode that was just shown.
  if (mode == DialogPanelMode_Purchase || mode == DialogPanelMode_Recruit) XGameApp().miPause = 0;
}

void DialogPanel::mForgetObject(Object* freed) {
  // Closing happens while the pointers still match; afterwards each reference to the freed object
  // is nulled and every queued message is told as well.
  if (mIsOpen() && (mpSubject == freed || mpProvider == freed)) mClose();
  if (mpSubject == freed) mpSubject = nullptr;
  if (mpProvider == freed) mpProvider = nullptr;
  if (mpCurrentRecruit == freed) mpCurrentRecruit = nullptr;
  if (mpCurrentItem == freed) mpCurrentItem = nullptr;
  for (PlayerMessageBase* message = moQueue.head; message; message = message->mpoNext) message->mForgetObject(freed);
  if (mpCurrent) mpCurrent->mForgetObject(freed);
}

int32_t DialogPanel::mReset() {
  mClose();
  mFreeMessages();
  return 1;
}

// The current message belongs to the queue, so its voice stops before the list is deleted.
void DialogPanel::mFreeMessages() {
  if (mpCurrent) mpCurrent->mStopVoice();
  mpCurrent = nullptr;
  PlayerMessageBase* m = moQueue.head;
  while (m) {
    PlayerMessageBase* next = m->mpoNext;
    delete m;
    m = next;
  }
  moQueue.head = moQueue.tail = nullptr;
  moQueue.count = 0;
}

void DialogPanel::mQueueMessage(PlayerMessageBase* message) {
  if (!message) return;
  // Appended at the tail; the message records the queue as its owner.
  message->mpoOwner = &moQueue;
  message->mpoNext = nullptr;
  message->mpoPrevious = moQueue.tail;
  if (moQueue.tail)
    moQueue.tail->mpoNext = message;
  else
    moQueue.head = message;
  moQueue.tail = message;
  ++moQueue.count;
  // Every queued message switches the panel to message mode with no subject, even from purchase or
  // recruiting; mTick may then switch to offer or question.
  mOpen(DialogPanelMode_Message, nullptr);
  // Only when nothing is current does the head become current and start its voice; otherwise the
  // new message waits its turn.
  if (!mpCurrent) {
    mpCurrent = moQueue.head;
    mpCurrent->mPlayVoice();
  }
}

int32_t DialogPanel::mQueuePosition(const PlayerMessageBase* message) const {
  // Counts from 1, so the third queued message gives 3 and the title shows it as message 3 of the
  // count.
  int32_t n = 1;
  for (const PlayerMessageBase* m = moQueue.head; m; m = m->mpoNext, ++n)
    if (m == message) return n;
  return 0;
}

// ---- shop goods and the service ---------------------------------------------------------

Object* DialogPanel::mFirstForSale() const {
  if (!mpSubject) return nullptr;
  for (Object* child = mpSubject->children.mGetFirst(); child; child = child->mGetNextSibling())
    if (AsForSale(child)) return child;
  return nullptr;
}

// A linear scan that skips everything up to item; null when item is not a child or nothing for
// sale follows it.
Object* DialogPanel::mNextForSale(const Object* item) const {
  if (!mpSubject || !item) return nullptr;
  bool passed = false;
  for (Object* child = mpSubject->children.mGetFirst(); child; child = child->mGetNextSibling()) {
    if (passed && AsForSale(child)) return child;
    if (child == item) passed = true;
  }
  return nullptr;
}

// Remembers the last for-sale child seen before item; null when item is the first for sale or is
// not found.
Object* DialogPanel::mPreviousForSale(const Object* item) const {
  if (!mpSubject || !item) return nullptr;
  Object* before = nullptr;
  for (Object* child = mpSubject->children.mGetFirst(); child; child = child->mGetNextSibling()) {
    if (child == item) return before;
    if (AsForSale(child)) before = child;
  }
  return nullptr;
}

// The building that heals, null when the provider stands anywhere else.
static Building* ServiceBuilding(Object* container) {
  return container && container->type == ObjectTypeBuilding ? static_cast<Building*>(container) : nullptr;
}

Object* DialogPanel::mServiceContainer() const {
  return mpProvider ? mpProvider->container : nullptr;
}

int32_t DialogPanel::mGetServicePrice() const {
  Building* building = ServiceBuilding(mServiceContainer());
  return building ? building->mGetHealingCost() : 0;
}

// Answer 1 after paying and 2 after declining; every crew member in play in the container gets it,
// not only the provider.
void DialogPanel::mAnswerService(int32_t answer) {
  Object* container = mServiceContainer();
  if (!container) return;
  for (Object* child = container->children.mGetFirst(); child; child = child->mGetNextSibling())
    if (child->type == ObjectTypeCrew && child->mIsInPlay())
      static_cast<Crew*>(child)->miHealAccepted = answer;
}

// ---- buttons' state ------------------------------------------------------------------

int32_t DialogPanel::mIsButtonEnabled(int32_t index) {
  const int32_t mode = mGetMode();
  // Modes 3 to 5 are the message modes: message, offer and question.
  const bool messages = mode >= DialogPanelMode_Message && mode <= DialogPanelMode_Question;
  switch (index) {
    case DialogPanelButton_Previous:
      if (mode == DialogPanelMode_Purchase) return mpCurrentItem && mPreviousForSale(mpCurrentItem) ? 1 : 0;
      if (mode == DialogPanelMode_Recruit) return mpSubject ? mpSubject->mHasPreviousRecruit() : 0;
      // Enabled when the current message has a predecessor in the queue.
      if (messages) return mpCurrent && mpCurrent->mpoPrevious ? 1 : 0;
      return 0;
    case DialogPanelButton_Pay:
      switch (mode) {
        case DialogPanelMode_Purchase: {
          // Pays into a provider's inventory: nothing to buy without one, nor
          // an item whose definition (and so its price) is missing.
          const Equipment* item = AsForSale(mpCurrentItem);
          if (mGetPurchaseState() != DialogPanel_BrowsingState || !item || !item->mpoDef) return 0;
          if (!mpProvider || mpProvider->type != ObjectTypeCrew) return 0;
          // Needs both cash and carrying room, e.g. 100 cash against a price of 120 disables pay.
          return Cash() >= item->mpoDef->miPrice && static_cast<Crew*>(mpProvider)->mCanCarry(item) ? 1 : 0;
        }
        case DialogPanelMode_Recruit: {
          Object* recruit = mpSubject ? mpSubject->mGetCurrentRecruit() : nullptr;
          if (!recruit || recruit->type != ObjectTypeCrew) return 0;
          return Cash() >= static_cast<Crew*>(recruit)->miHirePrice ? 1 : 0;
        }
        case DialogPanelMode_Offer:
          return mpCurrent && Cash() >= mpCurrent->mGetPrice() ? 1 : 0;
        case DialogPanelMode_Service: {
          const int32_t state = mGetServiceState();
          // Pay works only at the offer states 0 and 4.
          return (state == 0 || state == 4) && Cash() >= mGetServicePrice() ? 1 : 0;
        }
        default:
          return 0;
      }
    case DialogPanelButton_Next:
      if (mode == DialogPanelMode_Purchase) {
        const int32_t state = mGetPurchaseState();
        // While browsing, next needs a later item; states 0, 1, 4, 5 and 6 enable it as well, and
        // mStep turns 0, 1 and 6 back into browsing.
        if (state == DialogPanel_BrowsingState) return mpCurrentItem && mNextForSale(mpCurrentItem) ? 1 : 0;
        return state == 0 || state == 1 || state == 4 || state == 5 || state == 6 ? 1 : 0;
      }
      if (mode == DialogPanelMode_Recruit) return mpSubject ? mpSubject->mHasNextRecruit() : 0;
      if (messages) return mpCurrent && mpCurrent->mpoNext ? 1 : 0;
      return 0;
    case DialogPanelButton_Yes:
      // Yes exists only for questions and reaches mPay.
      return mode == DialogPanelMode_Question ? 1 : 0;
    case DialogPanelButton_No:
      if (mode == DialogPanelMode_Offer || mode == DialogPanelMode_Question) return 1;
      if (mode == DialogPanelMode_Service) return mGetServiceState() == 0 || mGetServiceState() == 4 ? 1 : 0;
      return 0;
    default:
      return 0;
  }
}

int32_t DialogPanel::mIsCloseEnabled() {
  switch (mGetMode()) {
    case DialogPanelMode_Purchase:
    case DialogPanelMode_Recruit:
    case DialogPanelMode_Service:
      return 1;
    case DialogPanelMode_Message:
      // A message can be closed only once its last queued message is current.
      return mIsButtonEnabled(DialogPanelButton_Next) ? 0 : 1;
    default:
      return 0;
  }
}

// ---- actions -----------------------------------------------------------------------

void DialogPanel::mStep(bool forward) {
  // The sound plays even when nothing moves.
  mInterface()->mPlaySound(InterfaceSound_NextPrevious);
  const int32_t mode = mGetMode();
  if (mode == DialogPanelMode_Purchase) {
    const int32_t state = mGetPurchaseState();
    if (forward && (state == 0 || state == 1 || state == 6)) {
      mSetPurchaseState(DialogPanel_BrowsingState);
      return;
    }
    // Backward steps work in any purchase state; the current item stays when there is no
    // neighbour, e.g. at the last item.
    if (!forward || state == DialogPanel_BrowsingState) {
      Object* other = forward ? mNextForSale(mpCurrentItem) : mPreviousForSale(mpCurrentItem);
      if (other) mpCurrentItem = other;
    }
    return;
  }
  if (mode == DialogPanelMode_Recruit) {
    // The subject's answer may be null, which the recruit page then draws as empty.
    if (mpSubject) mpCurrentRecruit = forward ? mpSubject->mNextRecruit() : mpSubject->mPreviousRecruit();
    return;
  }
  if (mode < DialogPanelMode_Message || mode > DialogPanelMode_Question || !mpCurrent) return;
  // The voice stops before the move; with no neighbour the same message stays current but silent.
  mpCurrent->mStopVoice();
  PlayerMessageBase* other = forward ? mpCurrent->mpoNext : mpCurrent->mpoPrevious;
  if (other) {
    mpCurrent = other;
    mpCurrent->mPlayVoice();
  }
}

void DialogPanel::mNext() {
  mStep(true);
}

void DialogPanel::mPrevious() {
  mStep(false);
}

void DialogPanel::mPay() {
  Player& player = XPlayer();
  switch (mGetMode()) {
    case DialogPanelMode_Purchase: {
      if (mGetPurchaseState() != DialogPanel_BrowsingState || !mpCurrentItem) return;
      Object* bought = mpCurrentItem;
      // Stepping first moves the current item off the bought one; e.g. with A and B for sale,
      // buying B keeps B after the step, so it wraps to A, and buying a lone A leaves null.
      mNext();
      if (mpCurrentItem == bought) mpCurrentItem = mFirstForSale();
      if (mpCurrentItem == bought) mpCurrentItem = nullptr;
      auto* item = static_cast<Equipment*>(bought);
      // Detached from the shop before the buyer gets it, so the for-sale scans no longer find it.
      item->mSetContainer(nullptr);
      bool held = false;
      if (mpProvider && mpProvider->type == ObjectTypeCrew) {
        // A Heat Cure is used at once and never stored: nothing is left of it.
        auto* crew = static_cast<Crew*>(mpProvider);
        if (!crew->mAddToInventory(item)) item->mMarkForFree();
        held = crew->mHoldsInSlot(item);
      }
      const int32_t cash = player.miCash;
      // The price is taken only when a definition exists.
      if (item->mpoDef) player.miCash -= item->mpoDef->miPrice;
      XTrace("Interface: item %d bought for $%d, cash $%d -> $%d, %s the buyer's slots", item->subtype,
             item->mpoDef ? item->mpoDef->miPrice : 0, cash, player.miCash, held ? "in" : "not in");
      mSetPurchaseState(DialogPanel_BrowsingState);
      return;
    }
    case DialogPanelMode_Recruit:
      if (mpSubject) mpSubject->mHireCurrentRecruit();
      // Re-read from the subject after the hire so the page shows its current recruit.
      mpCurrentRecruit = mpSubject ? mpSubject->mGetCurrentRecruit() : nullptr;
      return;
    case DialogPanelMode_Service: {
      const int32_t state = mGetServiceState();
      if (state != 0 && state != 4) return;
      const int32_t price = mGetServicePrice();
      // 0 becomes 1 and 4 becomes 5; the price is read first, and mDrawServicePage later turns
      // these into 3 or 7 when nobody waits.
      mSetServiceState(state == 0 ? 1 : 5);
      mAnswerService(1);
      player.miCash -= price;
      return;
    }
    default:
      // Covers the message, offer and question modes; the message's price is deducted after it
      // accepts.
      if (!mpCurrent) return;
      mpCurrent->mAccept();
      player.miCash -= mpCurrent->mGetPrice();
      return;
  }
}

void DialogPanel::mDecline() {
  const int32_t mode = mGetMode();
  if (mode == DialogPanelMode_Service) {
    const int32_t state = mGetServiceState();
    if (state != 0 && state != 4) return;
    // 0 becomes 2 and 4 becomes 6.
    mSetServiceState(state == 0 ? 2 : 6);
    mAnswerService(2);
    return;
  }
  // Outside service the current message is declined and the panel stays as it is.
  if (mpCurrent) mpCurrent->mDecline();
}

// ---- mouse and tick ------------------------------------------------------------------

void DialogPanel::mOnLeftButtonDown() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  // The grab offset keeps the pointer on the same spot of the panel while mTick drags it.
  miGrabX = mouse.miEventX - miX;
  miGrabY = mouse.miEventY - miY;
  // Capture is taken only when no other element holds it.
  if (!mouse.mpCaptured) mouse.mpCaptured = this;
  mSetDragging(1);
}

void DialogPanel::mOnLeftButtonUp() {
  InterfaceMouseState& mouse = mpOwner->moMouse;
  if (mouse.mpCaptured == this) mouse.mpCaptured = nullptr;
  mSetDragging(0);
}

int32_t DialogPanel::mTick() {
  if (mpCurrent) {
    // Runs every tick, so a newly current message sets the mode; kinds other than 0, 1 and 3 leave
    // the mode alone.
    switch (mpCurrent->mGetReplyKind()) {
      case 0:
        mSetMode(DialogPanelMode_Message);
        break;
      case 1:
        mSetMode(DialogPanelMode_Offer);
        break;
      case 3:
        mSetMode(DialogPanelMode_Question);
        break;
      default:
        break;
    }
  }
  if (mIsDragging()) {
    const InterfaceMouseState& mouse = mpOwner->moMouse;
    const XDSPSurface* view = mpOwner->mpView;
    const int32_t width = mpFrame ? mpFrame->width : 0;
    const int32_t height = mpFrame ? mpFrame->height : 0;
    // The left and top clamps run first, e.g. view width 640, frame width 425 and x 300 give 215;
    // a frame wider than the view ends at a negative x.
    int32_t x = mouse.miMouseX - miGrabX;
    int32_t y = mouse.miMouseY - miGrabY;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (view && x + width > view->width) x = view->width - width;
    if (view && y + height > view->height) y = view->height - height;
    mPlaceAt(x, y);
  }
  return 1;
}

// ---- drawing -----------------------------------------------------------------------

void DialogPanel::mDraw() {
  auto& list = XInGameInterfaceDrawList();
  XDSPSurface* view = mpOwner->mpView;
  if (mpFrame) list.mAdd<DrawItemSprite>("Dialog Panel", view, mpFrame, nullptr, DrawPoint{miX, miY}, -1);
  // The title is built in two steps: the mode's part, then the message counter.
  char first[128];
  const char end[2] = {kTitleEnd, 0};
  switch (mGetMode()) {
    case DialogPanelMode_Purchase:
      std::snprintf(first, sizeof first, "%s%s", Misc("Purchase"), end);
      mDrawPurchasePage();
      break;
    case DialogPanelMode_Recruit:
      std::snprintf(first, sizeof first, "%s%s", Misc("Recruit"), end);
      mDrawRecruitPage();
      break;
    case DialogPanelMode_Offer:
      std::snprintf(first, sizeof first, "%s - %s", Misc("Dialog"), Misc("Payment Request"));
      mDrawMessagePage();
      break;
    case DialogPanelMode_Service:
      std::snprintf(first, sizeof first, "%s%s", Misc("Heal"), end);
      mDrawServicePage();
      break;
    case DialogPanelMode_Message:
    case DialogPanelMode_Question:
      std::snprintf(first, sizeof first, "%s", Misc("Dialog"));
      mDrawMessagePage();
      break;
    default:
      std::snprintf(first, sizeof first, "ERROR%s", end);
      break;
  }
  char title[256];
  // The counter appears whenever a message is current, e.g. "Dialog - Message 2 of 3", whatever
  // the mode.
  if (mpCurrent)
    std::snprintf(title, sizeof title, "%s - %s %d %s %d%s", first, Misc("Message"),
                  mQueuePosition(mpCurrent), Misc("of"), moQueue.count, end);
  else
    std::snprintf(title, sizeof title, "%s", first);
  // The title uses font 1; the page bodies use font 0.
  list.mAdd<DrawItemText>(view, title, mInterface()->mapFonts[1], miX + kTitleX, miY + kTitleY, 2, 255, 255,
                          255, 41, 49, 73);
}

void DialogPanel::mDrawMessagePage() {
  if (!mpContentView || !mpCurrent) return;
  const char* text = mpCurrent->mGetText();
  XInGameInterfaceDrawList().mAdd<DrawItemText>(
      mpContentView, miX + kContentX, miY + kContentY, kContentWidth, kContentHeight, text ? text : "",
      mInterface()->mapFonts[0], 0, 0, 0, 255, 255, 255, 41, 49, 73);
}

void DialogPanel::mDrawPurchasePage() {
  auto& list = XInGameInterfaceDrawList();
  XDSPFont* font = mInterface()->mapFonts[0];
  const int32_t state = mGetPurchaseState();
  // The buffer is sized to the text item's limit, so snprintf truncates the line to what the item
  // can hold.
  char line[DrawItemText_MaxLength + 1];
  // States above 6 keep this; the other non-browsing states show ".".
  std::snprintf(line, sizeof line, "...");
  const char* description = nullptr;
  if (state == DialogPanel_BrowsingState) {
    const Equipment* item = AsForSale(mpCurrentItem);
    if (item && item->mpoDef) {
      const char* name = item->mpoDef->mGetName();
      // The localized name first, then the definition's raw name, then an empty string.
      if (!name) name = item->mpoDef->name ? item->mpoDef->name : "";
      std::snprintf(line, sizeof line, "%s, %s: $%d", name, Misc("Cost"), item->mpoDef->miPrice);
      description = item->mpoDef->mGetDescription();
      XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanelElements];
      const int32_t icon = item->mpoDef->mGetInGameIcon();
      // The icon is drawn only when its index lies inside the set.
      if (set && icon >= 0 && icon < set->frameCount)
        list.mAdd<DrawItemSprite>("Purchase Equipment Icon", mpOwner->mpView, &set->frames[icon], nullptr,
                                  DrawPoint{miX + 14, miY + 43}, -1);
    } else if (mpCurrentItem) {
      std::snprintf(line, sizeof line, "EquipDef pointer is NULL!");
    } else {
      std::snprintf(line, sizeof line, "%s", Misc("OUT OF STOCK"));
    }
  } else if (state <= 6) {
    std::snprintf(line, sizeof line, ".");
  }
  // The icon is added before this check, so it still draws without a content view.
  if (!mpContentView) return;
  const int32_t x = miX + kPageX, y = miY + kPageY;
  list.mAdd<DrawItemText>(mpContentView, x, y, kPageWidth, kPageHeight, line, font, 0, 0, 0, 255, 255, 255,
                          48, 150, 216);
  if (description)
    list.mAdd<DrawItemText>(mpContentView, x, y, kPageWidth, kPageHeight, description, font, 0, 12, 0, 255,
                            255, 255, 48, 150, 216);
}

void DialogPanel::mDrawRecruitPage() {
  // Re-read from the subject on every draw, so hires made through mPay show at once.
  mpCurrentRecruit = mpSubject ? mpSubject->mGetCurrentRecruit() : nullptr;
  if (!mpCurrentRecruit || mpCurrentRecruit->type != ObjectTypeCrew) return;
  auto* recruit = static_cast<Crew*>(mpCurrentRecruit);
  auto& list = XInGameInterfaceDrawList();
  XDSPSurface* view = mpOwner->mpView;
  XDSPFont* font = mInterface()->mapFonts[0];
  if (GraphicsFrame* portrait = GetCrewTypePortraitFrame(recruit->subtype, 1))
    list.mAdd<DrawItemSprite>("Recruit", view, &portrait->moFrame, nullptr, DrawPoint{miX + 14, miY + 30},
                              -1);
  const int32_t x = miX + kPageX, y = miY + kPageY;
  const CrewDef& profile = recruit->moProfile;
  const std::string name =
      DialogRecruitNameLine(profile.mFirstName(), profile.mNickname(), profile.mSurname());
  if (mpContentView)
    list.mAdd<DrawItemText>(mpContentView, x, y, kPageWidth, kPageHeight, name.c_str(), font, 0, 0, 0, 255,
                            255, 255, 48, 150, 216);
  struct Row {
    const char* label;
    int32_t frame, skill, y;
  };
  // Weapons, electronics and locks, in the profile's skill order.
  const Row rows[3] = {
      {"Recruit Weaps", 3, 0, 15}, {"Recruit Sparks", 4, 2, 33}, {"Recruit Locks", 5, 1, 51}};
  XDSPSpriteSet* set = mInterface()->mapSpriteSets[InterfaceSprites_ControlPanelElements];
  for (const Row& row : rows) {
    if (set && row.frame < set->frameCount)
      list.mAdd<DrawItemSprite>(row.label, view, &set->frames[row.frame], nullptr, DrawPoint{x, y + row.y},
                                -1);
    const CrewSkill skill = CrewSkill::mRead(profile, row.skill);
    // The limit bar is drawn first and the value bar over it; widths are 95 percent, e.g. 80 gives
    // 76 pixels and 100 gives 95.
    list.mAdd<DrawItemRect>(view, x + 34, y + row.y + 1, DialogSkillBarWidth(skill.limit), 10, 188, 172, 149);
    list.mAdd<DrawItemRect>(view, x + 34, y + row.y + 1, DialogSkillBarWidth(skill.value), 10, 209, 209, 176);
  }
  if (!mpContentView) return;
  char price[128];
  std::snprintf(price, sizeof price, "%s: $%d", Misc("Cost"), recruit->miHirePrice);
  const int32_t width = font ? XDSPGetTextWidth(font, price) : 0;
  // Right-aligned by offsetting the text by the page width minus its width, 56 pixels down.
  list.mAdd<DrawItemText>(mpContentView, x, y, kPageWidth, kPageHeight, price, font, kPageWidth - width, 56,
                          2, 255, 255, 255, 48, 150, 216);
}

void DialogPanel::mDrawServicePage() {
  int32_t state = mGetServiceState();
  // The paid states 1 and 5 become 3 and 7 when the provider is outside a building or no crew
  // waits; this is checked on each draw.
  if (state == 1 || state == 5) {
    Building* building = ServiceBuilding(mServiceContainer());
    if (!building || building->mCountWaitingCrew() == 0) {
      state = state == 1 ? 3 : 7;
      mSetServiceState(state);
    }
  }
  // States 5 and 7 raise the subject's alarm on every draw while they last.
  if ((state == 5 || state == 7) && mpSubject) mpSubject->mRaiseAlarm();
  // The 4-bit field allows states up to 15; only 0 to 7 have texts, and the rest show "...".
  const char* text = state >= 0 && state < 8 ? GlobalString(DialogPanel_ServiceTexts[state]) : "...";
  if (!mpContentView) return;
  auto& list = XInGameInterfaceDrawList();
  XDSPFont* font = mInterface()->mapFonts[0];
  const int32_t x = miX + kContentX, y = miY + kContentY;
  list.mAdd<DrawItemText>(mpContentView, x, y, kContentWidth, kContentHeight, text, font, 0, 0, 0, 255, 255,
                          255, 48, 150, 216);
  // The cost line shows only at the offer states, 40 pixels below the text.
  if (state == 0 || state == 4) {
    char cost[128];
    std::snprintf(cost, sizeof cost, "%s: $%d", Misc("Cost"), mGetServicePrice());
    list.mAdd<DrawItemText>(mpContentView, x, y, kContentWidth, kContentHeight, cost, font, 0, 40, 0, 255,
                            255, 255, 48, 150, 216);
  }
}

}  // namespace zarbo
