// The hover kind, command mode and pointer the main view gives for what lies
// under the mouse, the selected crew and the interface's drag.
#include "game/view/main_view_hover.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/app/game_app.h"
#include "map_clicks_rig.h"

namespace zarbo {
namespace {

// The fixture adds nothing to MapClicksRig: each test here uses its three crew members, its
// building and its mission car as SetUp leaves them.
class MainViewHover : public MapClicksRig {};

TEST_F(MainViewHover, KindModeAndPointerTable) {
  auto* plainCar = objects().mCreateObject(ObjectTypeCar, 5, FixedVector3());
  auto* item = objects().mCreateObject(ObjectTypeEquipment, 1, FixedVector3());
  auto* effect = objects().mCreateObject(ObjectTypeEffect, 11, FixedVector3());
  auto* sign = objects().mCreateObject(ObjectTypeDecor, 4, FixedVector3());
  auto* wireGate = objects().mCreateObject(ObjectTypeGate, 3, FixedVector3());  // kind 2, needs 16
  auto* barGate = objects().mCreateObject(ObjectTypeGate, 15, FixedVector3());  // kind 1, needs 68
  auto* stone = objects().mCreateObject(ObjectTypeGate, 31, FixedVector3());    // kind 0
  auto* window = objects().mCreateObject(ObjectTypeDecor, 1, FixedVector3());
  auto* lamp = objects().mCreateObject(ObjectTypeDecor, 97, FixedVector3());
  auto* tree = objects().mCreateObject(ObjectTypeDecor, 9, FixedVector3());
  ASSERT_TRUE(plainCar && item && effect && sign && wireGate && barGate && stone && window && lamp && tree);
  // Hit points of 999 on the window and 10 on the lamp are set so that the rows below can show the
  // window still gets kind 5 and the lamp still gets kind 0.
  window->hitPoints = 999;
  lamp->hitPoints = 10;
  // The lambda sets flag bit 0x10 and stores breakIn in the timer; a timer of 0 and a timer of 100
  // lead to different modes in the locked-car rows.
  auto lock = [](Object* o, int32_t breakIn) {
    o->flags |= 0x10;
    o->timer = breakIn;
  };
  // Each row names a case, sets up its state and gives the expected hover kind, command mode and
  // pointer id.
  struct Row {
    const char* name;
    std::function<void()> set;
    int32_t kind, mode, pointer;
  };
  const Row rows[] = {
      {"nothing, two selected", [&] { mSelect(2); }, 0, 1, 10},
      {"nothing, none selected", [&] {}, 0, 0, 1},
      {"marked crew member",
       [&] {
         crew[2]->flags |= 1;
         mHover(crew[2]);
       },
       1, 2, 14},
      {"unmarked crew member, unarmed selection",
       [&] {
         mSelect(1);
         mHover(crew[2]);
       },
       5, 1, 10},
      {"unmarked crew member, one selected armed",
       [&] {
         mSelect(2);
         mHold(crew[1], 1);  // Beretta
         mHover(crew[2]);
       },
       5, 6, 11},
      {"car the level has no use for",
       [&] {
         mSelect(1);
         mHover(plainCar);
       },
       2, 6, 11},
      {"mission car, one of two selected inside",
       [&] {
         mSelect(2);
         // Only crew[0] is put in the car while two are selected, so the car gives mode 0 and
         // pointer 1 rather than the 5 and 13 of the next row.
         crew[0]->container = &car;
         mHover(&car);
       },
       2, 0, 1},
      {"mission car, both selected inside",
       [&] {
         mSelect(2);
         crew[0]->container = crew[1]->container = &car;
         mHover(&car);
       },
       2, 5, 13},
      {"mission car locked",
       [&] {
         mSelect(1);
         lock(&car, 0);
         mHover(&car);
       },
       2, 10, 21},
      {"mission car locked, break-in under way",
       [&] {
         mSelect(2);
         lock(&car, 100);
         mHover(&car);
       },
       2, 4, 12},
      {"car holding crew, none selected",
       [&] {
         // Nobody is selected here, so the crew member placed in the car is what leads to mode 8.
         car.mPutInside(nullptr, crew[2]);
         mHover(&car);
       },
       2, 8, 14},
      {"locked building, member with lock picks",
       [&] {
         mSelect(1);
         mGive(crew[0], 74);
         lock(building, 0);
         // Building rows set the picked object directly rather than a hovered scene item.
         view.mpPickedObject = building;
       },
       3, 13, 26},
      {"locked building, no lock picks",
       [&] {
         mSelect(1);
         lock(building, 0);
         view.mpPickedObject = building;
       },
       3, 10, 21},
      {"locked building, two selected outside",
       [&] {
         mSelect(2);
         // Subtype 31 is not the 74 given in the lock-picks row, and with two selected the result
         // matches the row without lock picks.
         mGive(crew[0], 31);
         lock(building, 0);
         view.mpPickedObject = building;
       },
       3, 10, 21},
      {"open building",
       [&] {
         mSelect(2);
         view.mpPickedObject = building;
       },
       3, 4, 12},
      {"building with the selected member inside",
       [&] {
         mSelect(1);
         crew[0]->container = building;
         view.mpPickedObject = building;
       },
       3, 5, 13},
      {"building, none selected", [&] { view.mpPickedObject = building; }, 3, 0, 1},
      {"equipment",
       [&] {
         mSelect(1);
         mHover(item);
       },
       4, 3, 15},
      {"effect counts as nothing",
       [&] {
         mSelect(1);
         mHover(effect);
       },
       0, 1, 10},
      {"sign", [&] { mHover(sign); }, 6, 9, 18},
      {"window, whatever its hit points", [&] { mHover(window); }, 5, 0, 1},
      {"lamp, no health bar", [&] { mHover(lamp); }, 0, 0, 1},
      {"lamp over a building",
       [&] {
         mHover(lamp);
         // The picked building takes over from the lamp's kind 0, giving kind 3.
         view.mpPickedObject = building;
       },
       3, 0, 1},
      {"tree with a health bar",
       [&] {
         // 100 hit points still shows the tree's health bar (kind 5), while 101 in the next row
         // gives kind 0.
         tree->hitPoints = 100;
         mHover(tree);
       },
       5, 0, 1},
      {"tree too strong for a health bar",
       [&] {
         tree->hitPoints = 101;
         mHover(tree);
       },
       0, 0, 1},
      {"unpowered wire gate, wirecutters ready",
       [&] {
         mSelect(2);
         mHold(crew[1], 16);
         mHover(wireGate);
       },
       7, 14, 22},
      {"powered wire gate, wirecutters ready",
       [&] {
         mSelect(1);
         mHold(crew[0], 16);
         // Powering the gate changes the mode from 14 to 16 and the pointer from 22 to 24, with
         // the same wirecutters held.
         wireGate->mPowerOn();
         mHover(wireGate);
       },
       7, 16, 24},
      {"bar gate without a crowbar",
       [&] {
         mSelect(1);
         mHover(barGate);
       },
       7, 17, 25},
      {"bar gate, crowbar ready",
       [&] {
         mSelect(1);
         mHold(crew[0], 68);
         mHover(barGate);
       },
       7, 15, 23},
      {"gate of no kind",
       [&] {
         mSelect(1);
         mHover(stone);
       },
       7, 0, 1},
      {"dragging over open ground",
       [&] {
         mSelect(1);
         // Dragging with nothing hovered changes the mode to 11 but leaves the pointer at 1.
         ui.muInGameFlags |= InGameInterface_Dragging;
       },
       0, 11, 1},
      {"dragging over a person",
       [&] {
         ui.muInGameFlags |= InGameInterface_Dragging;
         mHover(crew[2]);
       },
       5, 0, 1},
  };
  // Every field any row touches is reset before that row's setup runs, so each row starts from no
  // selection, an empty unlocked car, an unlocked building, an unpowered gate and no drag,
  // whatever the row before it left.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mSelect(0);
    car.mTakeAllOut();
    for (Crew* c : crew) {
      c->container = nullptr;
      c->flags &= ~1u;
      c->mpoSelectedItem = nullptr;
      c->mResetInventorySlots();
      c->muCrewFlags &= ~CrewFlagBit_WeaponReady;
    }
    car.flags = building->flags = 0;
    car.timer = building->timer = 0;
    wireGate->mPowerOff();
    ui.muInGameFlags = 0;
    view.mpPickedObject = nullptr;
    mHover(nullptr);
    row.set();
    // The mode has to be computed after the setup and before the three values are read.
    view.mComputeCommandMode();
    EXPECT_EQ(view.miHoverKind, row.kind);
    EXPECT_EQ(view.miCommandMode, row.mode);
    EXPECT_EQ(view.mGetPointerId(), row.pointer);
    // With input locked, the pointer is 19 for every row; the flag is cleared again so the next
    // row's pointer is not affected.
    scope.app.muFlags |= GameAppFlag_InputLocked;
    EXPECT_EQ(view.mGetPointerId(), 19);
    scope.app.muFlags &= ~GameAppFlag_InputLocked;
  }
}

TEST_F(MainViewHover, AMarkedCrewMemberIsMarkedHoveredAndTheHoveredObjectFallsBackOnThePick) {
  crew[0]->flags |= 1;
  // The item carries only the marked flag; mKeepHovered followed by the mode computation must add
  // the hovered flag itself.
  item.mpObject = crew[0];
  item.muFlags = SceneItemFlag_Marked;
  view.mpHoveredItem = &item;
  view.mKeepHovered();
  view.mComputeCommandMode();
  EXPECT_TRUE(view.muHoveredFlags & SceneItemFlag_Hovered);
  EXPECT_EQ(view.mGetHoveredObject(), crew[0]);
  view.mpPickedObject = building;
  // While an object is hovered it wins over the picked building.
  EXPECT_EQ(view.mGetHoveredObject(), crew[0]);
  mHover(nullptr);
  // Once nothing is hovered, both the view and the interface fall back on the picked building.
  EXPECT_EQ(view.mGetHoveredObject(), building);
  EXPECT_EQ(ui.mGetHoveredObject(), building);
}

}  // namespace
}  // namespace zarbo
