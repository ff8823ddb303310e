// The equip screen (screen 10): the recruits chosen for the job, each with
// four item cells of the shown category, the player's stock of 24 cells, a
// shop of up to 21 items of the category, four category tabs, the money and
// the details of the item under the mouse. Items move by drag and drop: shop
// to crew or stock (a purchase, paid when the drop is taken), stock to crew,
// crew to stock and crew to crew.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/front_end.h"

namespace zarbo {

struct EquipDef;
struct RecruitSlot;

constexpr int32_t EquipScreen_Portraits = 5;
constexpr int32_t EquipScreen_CrewColumns = 4;
constexpr int32_t EquipScreen_StockCells = 24;
constexpr int32_t EquipScreen_ShopSlots = 21;
constexpr int32_t EquipScreen_Categories = 4;
constexpr int32_t EquipScreen_CellSize = 32;

enum EquipmentListKind : int32_t {
  EquipmentList_Crew = 0,
  EquipmentList_Stock = 1,
  EquipmentList_Shop = 2,
};

class EquipScreen;

class EquipScreenCrewPortrait : public FrontEndElement {
 public:
  EquipScreenCrewPortrait(FrontEndInterface* owner, EquipScreen* screen, int32_t index);

  // Takes the index-th recruit chosen for the job; shown (never active) when
  // there is one.
  void mOnScreenChanged(int32_t old, int32_t now) override;
  // Figure, decorations and the skill bar of the shown category.
  void mDraw() override;

  EquipScreen* mpScreen = nullptr;
  int32_t miIndex = 0;
  RecruitSlot* mpRecruit = nullptr;
};

// A place that shows one item: a crew cell, a stock cell or a shop slot.
class EquipmentListItem : public FrontEndElement {
 public:
  EquipmentListItem(FrontEndInterface* owner, EquipScreen* screen, EquipmentListKind kind, int32_t index,
                    int32_t x, int32_t y);

  int32_t mDeactivate() override;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  // The tooltip of its state; notes itself as the screen's hovered item.
  int32_t mTick() override;
  void mDraw() override;
  void mOnLeftButtonDown() override;
  void mOnLeftButtonUp() override;

  int32_t mCanAcceptDrop(FrontEndElement* source) override;
  void mAcceptDrop(FrontEndElement* source) override;
  void mOnDragResult(int32_t taken) override;
  // 18 while the element under the mouse would take this item, else 20.
  int32_t mGetCursorId() override;

  // The item's icon, frame 7 of the icons for an empty place.
  virtual XDSPSpriteFrame* mGetFrame();
  virtual XDSPPalette* mGetPalette();
  virtual int32_t mHasItem() = 0;
  virtual int32_t mCanStartDrag() = 0;
  virtual void mBeginDrag();
  // Shows the definition (or an empty place): icon, hit box and tooltip.
  virtual void mSetItem(const EquipDef* definition);
  // Nothing to show: empty and hidden.
  void mClearAndHide();
  // Keeps a dropped item where it belongs -> 1 when it was kept.
  virtual int32_t mStoreItem(const EquipDef* definition) = 0;
  // What the place does once its item was taken by a drop.
  virtual void mOnItemTaken() = 0;
  virtual void mDrawPrice() {}
  // Name and description of the item while hovered.
  virtual void mDrawDetails();

  EquipScreen* mpScreen = nullptr;
  EquipmentListKind miKind = EquipmentList_Crew;
  int32_t miIndex = 0;
  const EquipDef* mpDefinition = nullptr;
  XDSPSpriteFrame* mpFrame = nullptr;
};

class EquipScreenCrewItem : public EquipmentListItem {
 public:
  EquipScreenCrewItem(FrontEndInterface* owner, EquipScreen* screen, EquipScreenCrewPortrait* portrait,
                      int32_t column);

  int32_t mTick() override;
  int32_t mHasItem() override;
  int32_t mCanStartDrag() override { return mHasItem(); }
  int32_t mStoreItem(const EquipDef* definition) override;
  void mOnItemTaken() override;

  EquipScreenCrewPortrait* mpPortrait = nullptr;
};

class EquipScreenStockItem : public EquipmentListItem {
 public:
  EquipScreenStockItem(FrontEndInterface* owner, EquipScreen* screen, int32_t cell);

  int32_t mTick() override;
  int32_t mHasItem() override;
  int32_t mCanStartDrag() override { return mHasItem(); }
  int32_t mStoreItem(const EquipDef* definition) override;
  void mOnItemTaken() override;
};

class EquipScreenShopItem : public EquipmentListItem {
 public:
  EquipScreenShopItem(FrontEndInterface* owner, EquipScreen* screen, int32_t slot);

  int32_t mTick() override;
  int32_t mHasItem() override { return mpDefinition ? 1 : 0; }
  // Only what the player can pay for.
  int32_t mCanStartDrag() override;
  int32_t mStoreItem(const EquipDef*) override { return 0; }
  // The sale: the price is paid, the shop keeps the item.
  void mOnItemTaken() override;
  void mDrawPrice() override;
};

class EquipScreenCategoryTab : public FrontEndElement {
 public:
  EquipScreenCategoryTab(FrontEndInterface* owner, EquipScreen* screen, int32_t category);

  // The hit box takes the tab's frame size.
  int32_t mActivate() override;
  void mDraw() override;
  void mOnLeftClick() override;

  EquipScreen* mpScreen = nullptr;
  int32_t miCategory = 0;
};

class EquipScreen : public FrontEndElement {
 public:
  // Builds its elements right after itself: for each portrait the portrait
  // and its four cells, then the stock cells, the shop slots and the tabs.
  explicit EquipScreen(FrontEndInterface* owner);
  ~EquipScreen() override;

  // The details box over the front end's view, made on opening and freed on
  // closing.
  int32_t mActivate() override;
  int32_t mDeactivate() override;
  void mOnScreenChanged(int32_t old, int32_t now) override;
  // The money line and the hovered item's price and details, before the
  // elements.
  void mDraw() override;

  // Shows category k (0 Weapons, 1 Electronics, 2 Locks, 3 General): the shop
  // offers its available items, the crew cells show the loadout row k, the
  // stock cells the library.
  void mSelectCategory(int32_t k);

  int32_t miCategory = 0;
  EquipmentListItem* mpHoveredItem = nullptr;  // noted by the items' ticks, forgotten by the drawing
  XDSPSurface* mpTextView = nullptr;
  std::array<std::unique_ptr<EquipScreenCrewPortrait>, EquipScreen_Portraits> mapPortraits;
  std::array<std::array<std::unique_ptr<EquipScreenCrewItem>, EquipScreen_CrewColumns>, EquipScreen_Portraits>
      mapCrewItems;
  std::array<std::unique_ptr<EquipScreenStockItem>, EquipScreen_StockCells> mapStockItems;
  std::array<std::unique_ptr<EquipScreenShopItem>, EquipScreen_ShopSlots> mapShopItems;
  std::array<std::unique_ptr<EquipScreenCategoryTab>, EquipScreen_Categories> mapTabs;
};

}  // namespace zarbo
