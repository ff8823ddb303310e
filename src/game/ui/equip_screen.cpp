/*
 * Runs the front end's equipment screen: five crew portraits with four loadout cells each, stock
 * cells backed by the player's library, shop slots filled from the shown category's definitions,
 * and category tabs. mSelectCategory refills every cell from the player and recruit data. Items
 * move by drag: button-down on a place starts the front end's drag, and button-up calls mDrop.
 * That asks the hovered place mCanAcceptDrop, and mAcceptDrop stores the item with mStoreItem and
 * reports back through mOnDragResult. The source then empties itself (crew, stock) or charges the
 * price (shop). Each tick the hovered item notes itself on the screen, whose mDraw prints its
 * price and details and then forgets it.
 */
#include "game/ui/equip_screen.h"

#include "game/objects/equip_def.h"
#include "game/objects/recruit_slot.h"
#include "game/player/player.h"
#include "game/graphics/graphics_manager.h"
#include "platform/dialogs.h"
#include "sprite/blit.h"
#include "sprite/draw_sprite.h"
#include "zadu/font.h"
#include "zadu/primitives.h"
#include "zadu/surface.h"

namespace zarbo {

namespace {

constexpr int32_t kPortraitX = 36;
// Indexed by portrait index, one y per portrait.
constexpr int32_t kPortraitY[EquipScreen_Portraits] = {102, 168, 236, 305, 373};
// Icon frame mGetFrame uses for a place without a definition.
constexpr int32_t kEmptyPlaceFrame = 7;
constexpr uint32_t kTextTintIntensity = XDSPText_Tint | XDSPText_Intensity;
constexpr uint32_t kTextTintMix = XDSPText_Tint | XDSPText_IntensityMix;
// Indexed by category; each is looked up through FrontEndMiscText, so the text shown is the misc
// string of that name, or empty.
constexpr const char* kTabTooltips[EquipScreen_Categories] = {
    "Left click to view Weapon category items.",
    "Left click to view Electronics category items.",
    "Left click to view Locks category items.",
    "Left click to view your General purpose items.",
};

uint32_t Colour(XDSPSurface* view, uint8_t r, uint8_t g, uint8_t b) {
  return XDSPMakeColour(view, r, g, b);
}

void FillBar(XDSPSurface* view, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  // Non-positive sizes draw nothing, so a zero or negative skill gives no bar.
  if (width <= 0 || height <= 0) return;
  XDSPRect rect = {int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
  XDSPFillRect(view, &rect, colour, 0);
}

// The icon frame is a signed byte of the definition's flag word.
int32_t IconOf(const EquipDef* definition) {
  return int8_t(definition->mGetFrontEndIcon());
}

}  // namespace

// ---- the crew portraits --------------------------------------------------------------

EquipScreenCrewPortrait::EquipScreenCrewPortrait(FrontEndInterface* owner, EquipScreen* screen, int32_t index)
    : FrontEndElement(owner), mpScreen(screen), miIndex(index) {
  miX = kPortraitX;
  miY = kPortraitY[index];
  // Stays hidden until mOnScreenChanged finds a recruit for this index.
  mHide();
}

// Leaving the screen drops the recruit so the crew cells' mHasItem and mStoreItem see none;
// entering looks up the index-th selected recruit and shows the portrait only when there is one.
void EquipScreenCrewPortrait::mOnScreenChanged(int32_t, int32_t now) {
  if (now != FrontEndScreen_Equipment) {
    mpRecruit = nullptr;
    mHide();
    return;
  }
  mpRecruit = XPlayer().mGetSelectedRecruit(miIndex);
  mSetVisible(mpRecruit ? 1 : 0);
}

void EquipScreenCrewPortrait::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  if (!view) return;
  RecruitSlot empty;
  // Without a recruit a default RecruitSlot supplies frame 0, so an empty portrait can still draw
  // a figure.
  GraphicsFrame* figure = (mpRecruit ? mpRecruit : &empty)->mGetFigureFrame(0);
  if (figure) {
    XDSPBlitParams params;
    params.palette = frontEnd->mPalette(FrontEndPalette_PortraitUnselected);
    // The palette flag is set only when the palette loaded, so a missing palette blits the raw
    // frame.
    XDSPDrawSprite(view, &figure->moFrame, miX, miY, params.palette ? BlitFlag_Palette : 0, &params);
  }
  const int32_t category = mpScreen->miCategory;
  if (XDSPSpriteFrame* cells = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentElements, 9))
    XDSPDrawSprite(view, cells, miX + 132, miY + 16, 0, nullptr);
  if (category != EquipCategory_Other) {
    if (XDSPSpriteFrame* header = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentElements, 8))
      XDSPDrawSprite(view, header, miX + 132, miY, 0, nullptr);
  }
  if (mpRecruit && category != EquipCategory_Other) {
    // The skill of the category and its picture among the elements.
    static constexpr int32_t kSkill[3] = {CrewDef::Skill_Weapons, CrewDef::Skill_Electronics,
                                          CrewDef::Skill_Locks};
    // The profile stores two signed bytes per skill: the current value at 2*skill and its limit
    // right after. kSkill has three entries, so only categories other than EquipCategory_Other
    // reach this.
    const size_t at = size_t(kSkill[category]) * 2;
    const int32_t value = int8_t(mpRecruit->profile.mau8Data[at]);
    const int32_t limit = int8_t(mpRecruit->profile.mau8Data[at + 1]);
    if (XDSPSpriteFrame* picture = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentElements, 4 + category))
      XDSPDrawSprite(view, picture, miX + 142, miY + 1, 0, nullptr);
    // The limit bar is drawn first and the value bar over it; both scale by 95/100, e.g. a limit
    // of 100 gives 95 pixels and a value of 80 gives 76.
    FillBar(view, miX + 166, miY + 1, limit * 95 / 100, 10, Colour(view, 235, 172, 83));
    FillBar(view, miX + 166, miY + 1, value * 95 / 100, 10, Colour(view, 226, 225, 130));
  }
  FrontEndElement::mDraw();
}

// ---- the item places -----------------------------------------------------------------

EquipmentListItem::EquipmentListItem(FrontEndInterface* owner, EquipScreen* screen, EquipmentListKind kind,
                                     int32_t index, int32_t x, int32_t y)
    : FrontEndElement(owner), mpScreen(screen), miKind(kind), miIndex(index) {
  miX = miHitX = x;
  miY = miHitY = y;
  // The hit box is one cell at the place until mSetItem sizes it to the icon.
  miHitWidth = miHitHeight = EquipScreen_CellSize;
  mHide();
}

// A drag cannot outlive the front end's opening.
int32_t EquipmentListItem::mDeactivate() {
  // Ends a drag this place started, so the front end holds no drag source or capture pointing at
  // it after deactivation.
  FrontEndInterface* frontEnd = mFrontEnd();
  if (frontEnd->mpDragSource == this) {
    frontEnd->mReleaseCapture(this);
    frontEnd->mEndDrag();
  }
  return 1;
}

void EquipmentListItem::mOnScreenChanged(int32_t, int32_t now) {
  if (now == FrontEndScreen_Equipment)
    mShow();
  else
    mHide();
}

int32_t EquipmentListItem::mTick() {
  // EquipScreen::mDraw forgets the hovered item after drawing, so it must be noted again on each
  // tick.
  if (miHovered) mpScreen->mpHoveredItem = this;
  return 0;
}

XDSPSpriteFrame* EquipmentListItem::mGetFrame() {
  return mFrontEnd()->mSpriteFrame(FrontEndSprites_EquipmentIcons,
                                   mpDefinition ? IconOf(mpDefinition) : kEmptyPlaceFrame);
}

XDSPPalette* EquipmentListItem::mGetPalette() {
  return mFrontEnd()->mPalette(miHovered ? FrontEndPalette_EquipmentIconMouseOver
                                         : FrontEndPalette_EquipmentIconStatic);
}

void EquipmentListItem::mSetItem(const EquipDef* definition) {
  mpDefinition = definition;
  // Only a definition gets an icon; an empty place keeps a one-cell hit box and stays shown so it
  // can still take drops.
  mpFrame = definition ? mGetFrame() : nullptr;
  miHitX = miX;
  miHitY = miY;
  miHitWidth = mpFrame ? mpFrame->width : EquipScreen_CellSize;
  miHitHeight = mpFrame ? mpFrame->height : EquipScreen_CellSize;
  mShow();
  // Only a named definition replaces the tooltip; crew and stock ticks set their own tooltip on
  // every tick anyway.
  if (definition && definition->name) mpTooltip = definition->name;
}

void EquipmentListItem::mClearAndHide() {
  mpDefinition = nullptr;
  mpFrame = nullptr;
  mHide();
}

void EquipmentListItem::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  // Draws the icon with the hover or static palette, then the base tooltip drawing.
  if (mpDefinition && mpFrame && frontEnd->mpView) {
    XDSPBlitParams params;
    params.palette = mGetPalette();
    XDSPDrawSprite(frontEnd->mpView, mpFrame, miX, miY, params.palette ? BlitFlag_Palette : 0, &params);
  }
  FrontEndElement::mDraw();
}

void EquipmentListItem::mDrawDetails() {
  if (!miHovered || !mpDefinition) return;
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  XDSPFont* fontC = frontEnd->mFont(FrontEndFont_C);
  XDSPSetTextColour(Colour(view, 255, 255, 255));
  const char* name = mpDefinition->mGetName();
  if (fontB && name) XDSPPrintTextEx(view, fontB, 556, 217, kTextTintMix, "%s", name);
  const char* description = mpDefinition->mGetDescription();
  XDSPSurface* box = mpScreen->mpTextView;
  // The description goes into the screen's text view, which exists only between the screen's
  // mActivate and mDeactivate.
  if (!box || !fontC || !description || !description[0]) return;
  XDSPSetTextAlign(XDSPAlign_LeftBox);
  XDSPPrintText(box, fontC, 0, 0, "%s", description);
  // Alignment is restored to run mode so later text printed elsewhere is not boxed.
  XDSPSetTextAlign(XDSPAlign_Run);
}

void EquipmentListItem::mBeginDrag() {
  FrontEndInterface* frontEnd = mFrontEnd();
  frontEnd->mStartDrag(this, mpFrame);
  // Takes the mouse capture only when no element holds it.
  if (!frontEnd->moMouse.mpCaptured) frontEnd->moMouse.mpCaptured = this;
}

void EquipmentListItem::mOnLeftButtonDown() {
  // No second drag while one is running; subclasses decide through mCanStartDrag (shop:
  // affordable, crew and stock: occupied).
  if (mFrontEnd()->mpDragSource) return;
  if (mpDefinition && mCanStartDrag()) mBeginDrag();
}

void EquipmentListItem::mOnLeftButtonUp() {
  FrontEndInterface* frontEnd = mFrontEnd();
  // Only the drag source handles the release: it drops its capture and lets mDrop settle the drop
  // against the hovered element.
  if (frontEnd->mpDragSource != this) return;
  if (frontEnd->moMouse.mpCaptured == this) frontEnd->moMouse.mpCaptured = nullptr;
  frontEnd->mDrop();
}

int32_t EquipmentListItem::mCanAcceptDrop(FrontEndElement* source) {
  // Shop slots never take drops, a place never takes its own item, and an occupied place refuses.
  if (miKind == EquipmentList_Shop || source == this || mHasItem()) return 0;
  auto* item = dynamic_cast<EquipmentListItem*>(source);
  return item && item->mpDefinition ? 1 : 0;
}

void EquipmentListItem::mAcceptDrop(FrontEndElement* source) {
  if (!source) return;
  // mCanAcceptDrop has checked with dynamic_cast that the source is an EquipmentListItem, so the
  // static_cast is reached only then; a refused or unstored drop reports 0.
  const int32_t taken =
      mCanAcceptDrop(source) && mStoreItem(static_cast<EquipmentListItem*>(source)->mpDefinition);
  source->mOnDragResult(taken);
}

void EquipmentListItem::mOnDragResult(int32_t taken) {
  if (taken) mOnItemTaken();
}

int32_t EquipmentListItem::mGetCursorId() {
  auto* hovered = static_cast<FrontEndElement*>(mFrontEnd()->mpHovered);
  // Called by the front end's mUpdate during a drag to show whether the element under the mouse
  // would take this item.
  return hovered && hovered->mCanAcceptDrop(this) ? FrontEndPointer_Active : FrontEndPointer_DropRefused;
}

// ---- crew cells ----------------------------------------------------------------------

EquipScreenCrewItem::EquipScreenCrewItem(FrontEndInterface* owner, EquipScreen* screen,
                                         EquipScreenCrewPortrait* portrait, int32_t column)
    : EquipmentListItem(owner, screen, EquipmentList_Crew, column,
                        portrait->miX + 135 + EquipScreen_CellSize * column, portrait->miY + 19),
      mpPortrait(portrait) {}

int32_t EquipScreenCrewItem::mHasItem() {
  RecruitSlot* recruit = mpPortrait->mpRecruit;
  // Reads the recruit's loadout at the shown category row and this column, not mpDefinition.
  return recruit && recruit->mHasLoadoutItem(mpScreen->miCategory, miIndex) ? 1 : 0;
}

int32_t EquipScreenCrewItem::mTick() {
  mpTooltip = FrontEndMiscText(mHasItem() ? "Crew Equipment." : "Empty Crew Equip Slot.");
  return EquipmentListItem::mTick();
}

// Into the row of the category shown, whatever the item's own category.
int32_t EquipScreenCrewItem::mStoreItem(const EquipDef* definition) {
  RecruitSlot* recruit = mpPortrait->mpRecruit;
  const int32_t row = mpScreen->miCategory;
  // The recruit decides whether the item fits; on refusal nothing changes and 0 goes back as the
  // drop result.
  if (!recruit || !recruit->mCanPlaceLoadoutItem(miIndex, definition, row)) return 0;
  recruit->mSetLoadoutItem(miIndex, definition, row);
  // Reloads the place from the recruit so it shows what the recruit really holds.
  mSetItem(recruit->mGetLoadoutItemDef(row, miIndex));
  XTrace("FrontEnd: %s placed with crew member %d, row %d, cell %d",
         definition && definition->name ? definition->name : "an item", mpPortrait->miIndex, row, miIndex);
  return mHasItem();
}

void EquipScreenCrewItem::mOnItemTaken() {
  mFrontEnd()->mPlaySound(FrontEndSound_Drop);
  // Clears only the shown category row of this column; the place stays shown as an empty drop
  // target.
  if (RecruitSlot* recruit = mpPortrait->mpRecruit) recruit->mClearLoadoutItem(miIndex, mpScreen->miCategory);
  mSetItem(nullptr);
}

// ---- stock cells ---------------------------------------------------------------------

EquipScreenStockItem::EquipScreenStockItem(FrontEndInterface* owner, EquipScreen* screen, int32_t cell)
    : EquipmentListItem(owner, screen, EquipmentList_Stock, cell, 26 + EquipScreen_CellSize * cell, 448) {}

int32_t EquipScreenStockItem::mHasItem() {
  // Occupancy comes from the player's library, not from the shown definition.
  return XPlayer().mIsLibraryCellUsed(miIndex);
}

int32_t EquipScreenStockItem::mTick() {
  mpTooltip = FrontEndMiscText(mHasItem() ? "Library Equipment." : "Empty Library Equip Slot.");
  return EquipmentListItem::mTick();
}

int32_t EquipScreenStockItem::mStoreItem(const EquipDef* definition) {
  Player& player = XPlayer();
  // The player's library gets the item with no check here; success is then read back through
  // mHasItem.
  player.mPutInLibraryCell(miIndex, definition);
  mSetItem(player.mGetLibraryCellEquipDef(miIndex));
  return mHasItem();
}

void EquipScreenStockItem::mOnItemTaken() {
  XPlayer().mClearLibraryCell(miIndex);
  mSetItem(nullptr);
  mFrontEnd()->mPlaySound(FrontEndSound_Drop);
}

// ---- shop slots ----------------------------------------------------------------------

EquipScreenShopItem::EquipScreenShopItem(FrontEndInterface* owner, EquipScreen* screen, int32_t slot)
    : EquipmentListItem(owner, screen, EquipmentList_Shop, slot, 562 + EquipScreen_CellSize * (slot % 7),
                        115 + 31 * (slot / 7)) {}

int32_t EquipScreenShopItem::mTick() {
  if (mpDefinition && mpDefinition->name) mpTooltip = mpDefinition->name;
  return EquipmentListItem::mTick();
}

int32_t EquipScreenShopItem::mCanStartDrag() {
  // Equal cash and price is enough to start dragging.
  return mpDefinition && XPlayer().miCash >= mpDefinition->miPrice ? 1 : 0;
}

void EquipScreenShopItem::mOnItemTaken() {
  if (mpDefinition) {
    // Paid once per accepted drop; the slot keeps its definition, so the same item can be bought
    // again.
    XPlayer().miCash -= mpDefinition->miPrice;
    XTrace("FrontEnd: %s bought for $%d, $%d left", mpDefinition->name ? mpDefinition->name : "an item",
           mpDefinition->miPrice, XPlayer().miCash);
  }
  mFrontEnd()->mPlaySound(FrontEndSound_Drop);
}

void EquipScreenShopItem::mDrawPrice() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  if (!mpDefinition || !view || !fontB) return;
  const bool affordable = XPlayer().miCash >= mpDefinition->miPrice;
  // White when affordable, red otherwise.
  XDSPSetTextColour(affordable ? Colour(view, 255, 255, 255) : Colour(view, 255, 0, 0));
  XDSPPrintTextEx(view, fontB, 556, 238, kTextTintMix, "%s: $%d", FrontEndMiscText("Cost"),
                  mpDefinition->miPrice);
}

// ---- tabs ----------------------------------------------------------------------------

EquipScreenCategoryTab::EquipScreenCategoryTab(FrontEndInterface* owner, EquipScreen* screen,
                                               int32_t category)
    : FrontEndElement(owner), mpScreen(screen), miCategory(category) {
  miX = miHitX = 695 + 23 * category;
  // Tabs sit 23 pixels apart, e.g. tab 2 at x 741; the hit box has no size until mActivate.
  miY = miHitY = 93;
  mHide();
}

int32_t EquipScreenCategoryTab::mActivate() {
  const XDSPSpriteFrame* frame = mFrontEnd()->mSpriteFrame(FrontEndSprites_EquipmentElements, miCategory);
  // The hit box takes the size of the element frame numbered by the category, or zero without that
  // frame.
  miHitWidth = frame ? frame->width : 0;
  miHitHeight = frame ? frame->height : 0;
  return 1;
}

void EquipScreenCategoryTab::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  // Only the selected tab draws its frame.
  if (mpScreen->miCategory == miCategory && frontEnd->mpView)
    if (XDSPSpriteFrame* frame = frontEnd->mSpriteFrame(FrontEndSprites_EquipmentElements, miCategory))
      XDSPDrawSprite(frontEnd->mpView, frame, miX, miY, 0, nullptr);
  FrontEndElement::mDraw();
}

void EquipScreenCategoryTab::mOnLeftClick() {
  mpScreen->mSelectCategory(miCategory);
}

// ---- the screen ----------------------------------------------------------------------

EquipScreen::EquipScreen(FrontEndInterface* owner) : FrontEndElement(owner) {
  mHide();
  for (int32_t i = 0; i < EquipScreen_Portraits; ++i) {
    // Each portrait is built before its four cells, which take the portrait pointer for their
    // position and recruit.
    mapPortraits[size_t(i)] = std::make_unique<EquipScreenCrewPortrait>(owner, this, i);
    for (int32_t j = 0; j < EquipScreen_CrewColumns; ++j)
      mapCrewItems[size_t(i)][size_t(j)] =
          std::make_unique<EquipScreenCrewItem>(owner, this, mapPortraits[size_t(i)].get(), j);
  }
  for (int32_t n = 0; n < EquipScreen_StockCells; ++n)
    mapStockItems[size_t(n)] = std::make_unique<EquipScreenStockItem>(owner, this, n);
  for (int32_t s = 0; s < EquipScreen_ShopSlots; ++s)
    mapShopItems[size_t(s)] = std::make_unique<EquipScreenShopItem>(owner, this, s);
  for (int32_t k = 0; k < EquipScreen_Categories; ++k)
    mapTabs[size_t(k)] = std::make_unique<EquipScreenCategoryTab>(owner, this, k);
}

EquipScreen::~EquipScreen() = default;

int32_t EquipScreen::mActivate() {
  // mMakeTextView creates the view only when none exists and the front end has a view.
  mMakeTextView(mpTextView, 556, 257, 234, 151);
  return 1;
}

int32_t EquipScreen::mDeactivate() {
  mFreeTextView(mpTextView);
  // The hovered item is dropped together with the text view its details are printed into.
  mpHoveredItem = nullptr;
  return 1;
}

void EquipScreen::mOnScreenChanged(int32_t, int32_t now) {
  if (now != FrontEndScreen_Equipment) {
    // Only the tabs and the screen are hidden here; portraits and item places react to the change
    // themselves.
    for (auto& tab : mapTabs) tab->mHide();
    mHide();
    return;
  }
  FrontEndInterface* frontEnd = mFrontEnd();
  // Skills are reloaded before the portraits draw their bars.
  XPlayer().mReloadRecruitSkills();
  mSetVisible(1);
  // Each entry to the screen starts on the Weapons category.
  mSelectCategory(EquipCategory_Weapons);
  for (int32_t k = 0; k < EquipScreen_Categories; ++k) {
    mapTabs[size_t(k)]->mShow();
    mapTabs[size_t(k)]->mpTooltip = FrontEndMiscText(kTabTooltips[k]);
  }
  frontEnd->mLoadBackground("Graphics\\Front End Interface\\Equip Screen\\Background.bmp");
  frontEnd->mpHeader = FrontEndMiscText("Crew Equip");
  frontEnd->mPlaceTooltip();
}

// An out-of-range category is ignored and nothing changes.
void EquipScreen::mSelectCategory(int32_t k) {
  if (k < 0 || k >= EquipScreen_Categories) return;
  miCategory = k;
  // The shop: the available items of the category in row order while they last.
  int32_t n = 1;
  // Definitions are asked for with n counting up from 1, stopping at the first n without one. E.g.
  // three found fills slots 0 to 2 and hides slots 3 to 20.
  const EquipDef* next = FindEquipDefOfCategory(n, k);
  for (auto& slot : mapShopItems) {
    if (next) {
      slot->mSetItem(next);
      next = FindEquipDefOfCategory(++n, k);
    } else {
      slot->mClearAndHide();
    }
  }
  for (int32_t i = 0; i < EquipScreen_Portraits; ++i) {
    RecruitSlot* recruit = mapPortraits[size_t(i)]->mpRecruit;
    for (int32_t j = 0; j < EquipScreen_CrewColumns; ++j) {
      EquipScreenCrewItem& cell = *mapCrewItems[size_t(i)][size_t(j)];
      // A portrait without a recruit hides its cells; with one, each cell shows loadout row k,
      // column j, or an empty place.
      if (recruit)
        cell.mSetItem(recruit->mGetLoadoutItemDef(k, j));
      else
        cell.mClearAndHide();
    }
  }
  const Player& player = XPlayer();
  for (int32_t cell = 0; cell < EquipScreen_StockCells; ++cell)
    mapStockItems[size_t(cell)]->mSetItem(player.mGetLibraryCellEquipDef(cell));
}

void EquipScreen::mDraw() {
  FrontEndInterface* frontEnd = mFrontEnd();
  XDSPSurface* view = frontEnd->mpView;
  XDSPFont* fontB = frontEnd->mFont(FrontEndFont_B);
  if (view && fontB) {
    // Back colour is set before the money line so its text is printed on black.
    XDSPSetTextBackColour(Colour(view, 0, 0, 0));
    XDSPSetTextColour(Colour(view, 255, 255, 255));
    XDSPPrintTextEx(view, fontB, 556, 414, kTextTintIntensity, "%s: $%d", FrontEndMiscText("Remaining Money"),
                    XPlayer().miCash);
  }
  if (mpHoveredItem && view) {
    mpHoveredItem->mDrawPrice();
    mpHoveredItem->mDrawDetails();
  }
  // Forgotten after each draw; mTick of the hovered item notes it again.
  mpHoveredItem = nullptr;
  FrontEndElement::mDraw();
}

}  // namespace zarbo
