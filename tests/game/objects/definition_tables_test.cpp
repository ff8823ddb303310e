/*
 * Checks the static definition tables for equipment, weapons, vehicles and gates against chosen
 * rows, along with the lookups, links and fallbacks built on them. Equipment rows are read through
 * GetEquipDef and FindEquipDefOfCategory. Weapon definitions must be registered with
 * RegisterWeaponDefs before LinkEquipWeaponDefs or LinkWeaponDefsOf can attach them to equipment
 * rows by name. Vehicle and gate tables are probed at sample and out-of-range subtypes; the
 * vehicle lookup gives null there, while the gate lookup hands back a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/objects/equip_def.h"
#include "game/objects/gate_def.h"
#include "game/objects/object_kinds.h"
#include "game/objects/vehicle_type.h"
#include "game/objects/weapon_def.h"
#include "platform/dialogs.h"
#include "support/game_world.h"

namespace zarbo {
namespace {

TEST(EquipDefs, SpotRowsAndLookups) {
  struct Row {
    int32_t subtype;
    const char* name;
    int32_t price, level, category, frontEndIcon, inGameIcon, overlayPage;
    bool weaponFlag, needsTarget, usedAtOnce;
    int32_t readyAction;  // pose 1 of its pose table; -1 without one
  };
  const Row rows[] = {
      {1, "Beretta", 200, 2, 0, 11, 13, 14, true, true, false, 20},
      {4, "Rocket Launcher", 15000, 10, 0, 21, 23, 17, true, true, false, 23},
      {5, "Cosh", 10, 1, 0, 7, 9, 104, true, true, false, 88},
      {6, "Police Scanner", 20000, 1, 1, 37, 39, 0, false, false, true, -1},
      {47, "OBSOLETE CS Gas Gun", 0, 127, 3, 0, 0, 16, false, false, false, 21},
      {62, "Camera", 300, 6, 3, 52, 64, 113, true, true, false, 0},
      {65, "Oxy Torch", 2500, 4, 2, 30, 32, 0, false, true, false, -1},
      {76, "Donut", 0, 127, 3, 0, 120, 0, false, false, true, -1},
  };
  for (const Row& r : rows) {
    const EquipDef* def = GetEquipDef(r.subtype);
    ASSERT_NE(def, nullptr) << r.subtype;
    EXPECT_STREQ(def->name, r.name);
    EXPECT_EQ(def->miSubtype, r.subtype);
    EXPECT_EQ(def->miPrice, r.price) << r.name;
    EXPECT_EQ(def->mu8Level, r.level) << r.name;
    EXPECT_EQ(def->mGetCategory(), r.category) << r.name;
    EXPECT_EQ(def->mGetFrontEndIcon(), r.frontEndIcon) << r.name;
    EXPECT_EQ(def->mGetInGameIcon(), r.inGameIcon) << r.name;
    EXPECT_EQ(def->mu8OverlayPage, r.overlayPage) << r.name;
    EXPECT_EQ((def->muFlags & EquipDefFlag_Weapon) != 0, r.weaponFlag) << r.name;
    EXPECT_EQ(def->mNeedsTarget(), r.needsTarget) << r.name;
    EXPECT_EQ(def->mIsUsedAtOnce(), r.usedAtOnce) << r.name;
    EXPECT_EQ(def->mGetPoseAction(1), r.readyAction) << r.name;
  }
  // Subtypes 0, 77 and -1 fall outside the table and give null rather than a row.
  EXPECT_EQ(GetEquipDef(0), nullptr);
  EXPECT_EQ(GetEquipDef(77), nullptr);
  EXPECT_EQ(GetEquipDef(-1), nullptr);
  // Row n names its texts 189 + n and 114 + n; the Donut borrows Money's.
  EXPECT_EQ(GetEquipDef(1)->mGetNameText(), 190);
  EXPECT_EQ(GetEquipDef(1)->mGetDescriptionText(), 115);
  EXPECT_EQ(GetEquipDef(76)->mGetNameText(), GetEquipDef(73)->mGetNameText());
  EXPECT_EQ(GetEquipDef(76)->mGetDescriptionText(), GetEquipDef(73)->mGetDescriptionText());
  EXPECT_EQ(GetEquipDef(76)->mGetNameText(), 262);
  EXPECT_EQ(GetEquipDef(76)->mGetDescriptionText(), 187);
}

TEST(EquipDefs, TheShopOffersByLevel) {
  GameWorldScope scope;
  // Walks each of the four categories, asking for the n-th offered row from 1 until null, so names
  // come out grouped by category.
  auto offered = [] {
    std::vector<std::string> names;
    for (int32_t category = 0; category < 4; ++category)
      for (int32_t n = 1; const EquipDef* def = FindEquipDefOfCategory(n, category); ++n)
        names.push_back(def->name);
    return names;
  };
  // What is offered depends on moPlayer.miLevelIndex in the scoped world, so each call reflects
  // the index set just before it.
  scope.world->moPlayer.miLevelIndex = 0;
  EXPECT_EQ(offered(), (std::vector<std::string>{"Cosh", "Police Scanner", "FirstAid"}));
  scope.world->moPlayer.miLevelIndex = 1;
  const std::vector<std::string> second = offered();
  EXPECT_EQ(second.size(), 11u);  // eight rows of level 2 join
  EXPECT_NE(std::find(second.begin(), second.end(), "Beretta"), second.end());
  // Counting starts at 1; n = 0 finds nothing.
  EXPECT_EQ(FindEquipDefOfCategory(0, 0), nullptr);
}

TEST(WeaponDefs, RegisteredLinkedAndFull) {
  XTraceCapture trace;
  // Registration comes before linking, and it fills all 16 slots.
  RegisterWeaponDefs();
  LinkEquipWeaponDefs();
  ASSERT_EQ(WeaponDefCount(), 16);
  const WeaponDef* beretta = FindWeaponDef("beretta");
  ASSERT_NE(beretta, nullptr);
  // 7 << 16 is seven in 16.16 fixed point.
  EXPECT_EQ(beretta->mxRange.raw, 7 << 16);
  EXPECT_EQ(beretta->mCooldownTicks(), 7);
  EXPECT_EQ(FindWeaponDef("M60")->mCooldownTicks(), 3);
  EXPECT_EQ(FindWeaponDef("Sniper Rifle")->mCooldownTicks(), 60);
  EXPECT_EQ(FindWeaponDef("Cosh")->mxRange.raw, 0x4000);
  EXPECT_EQ(FindWeaponDef("Rocket Launcher")->miInstant, 1);
  EXPECT_EQ(FindWeaponDef("Proximity Mine")->miFuse, -99);
  EXPECT_EQ(FindWeaponDef("Nothing"), nullptr);

  // The twelve weapon rows are linked by name, no other row is.
  std::vector<int32_t> linked;
  // Scans every equipment row and collects those that received a weapon definition, checking that
  // each link matches the row's name.
  for (int32_t s = 1; s < EquipDef_Amount; ++s)
    if (GetEquipDef(s)->mpoWeaponDef) {
      linked.push_back(s);
      EXPECT_STREQ(GetEquipDef(s)->mpoWeaponDef->macName, GetEquipDef(s)->name);
      EXPECT_TRUE(GetEquipDef(s)->mIsWeapon());
    }
  EXPECT_EQ(linked, (std::vector<int32_t>{1, 3, 4, 5, 16, 44, 45, 46, 48, 49, 62, 67}));
  EXPECT_FALSE(trace.mContains("Weapon Definition"));

  // A seventeenth is refused.
  EXPECT_EQ(RegisterWeaponDef("Extra", 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0), nullptr);
  EXPECT_TRUE(trace.mContains("Not enough weapon definitions allocated."));
  EXPECT_EQ(FindWeaponDef("Extra"), nullptr);
}

TEST(WeaponDefs, AWeaponRowWithoutDefinitionIsNoWeapon) {
  XTraceCapture trace;
  RegisterWeaponDefs();
  // Three hand-made rows: the first two carry the weapon flag, but no definition has the second
  // one's name; the third is unflagged.
  EquipDef rows[] = {
      EquipDef("Beretta", 1, 1, 0, 200, 2, 11, 13, 14, nullptr, 1, 0, 0, 190, 115),
      EquipDef("Water Pistol", 2, 1, 0, 5, 1, 0, 0, 14, nullptr, 1, 0, 0, 191, 116),
      EquipDef("Cosh", 3, 0, 0, 10, 1, 0, 0, 0, nullptr, 0, 0, 0, 192, 117),
  };
  // The missing definition is traced as a warning and leaves that row's link null, so mIsWeapon is
  // false.
  LinkWeaponDefsOf(rows, 3);
  EXPECT_TRUE(rows[0].mIsWeapon());
  EXPECT_EQ(rows[1].mpoWeaponDef, nullptr);
  EXPECT_FALSE(rows[1].mIsWeapon());
  EXPECT_TRUE(trace.mContains("Water Pistol has no Weapon Definition - Game will crash if you continue!"));
  // Not flagged as a weapon: no link even though the name matches one.
  EXPECT_EQ(rows[2].mpoWeaponDef, nullptr);
}

TEST(VehicleTypes, ColumnsAndRows) {
  struct Row {
    int32_t subtype, topSpeed, step;
  };
  // Subtype 0 is a real row whose speed columns are all zero.
  for (const Row& r : {Row{1, 10113, 84}, Row{2, 8090, 29}, Row{11, 12136, 134}, Row{27, 6068, 22},
                       Row{23, 8090, 67}, Row{0, 0, 0}}) {
    const VehicleType* type = GetVehicleType(r.subtype);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->mTopSpeed(), r.topSpeed) << r.subtype;
    EXPECT_EQ(type->mSpeedStep(), r.step) << r.subtype;
  }
  EXPECT_STREQ(GetVehicleType(56)->mpcModel, "saloon");
  EXPECT_STREQ(GetVehicleType(56)->mpcColour, "PoliceNYC");
  EXPECT_FLOAT_EQ(GetVehicleType(56)->mfLength, 1.5f);
  EXPECT_FLOAT_EQ(GetVehicleType(21)->mfLength, 1.86f);
  EXPECT_TRUE(GetVehicleType(27)->mIsObsolete());
  EXPECT_FALSE(GetVehicleType(0)->mIsObsolete());
  EXPECT_EQ(GetVehicleType(64), nullptr);
  EXPECT_EQ(GetVehicleType(-1), nullptr);

  // PickReplacementVehicleType needs a game world; each of fifty draws must name an existing,
  // non-obsolete type.
  GameWorldScope scope;
  for (int32_t i = 0; i < 50; ++i) {
    const int32_t replacement = PickReplacementVehicleType();
    ASSERT_NE(GetVehicleType(replacement), nullptr);
    EXPECT_FALSE(GetVehicleType(replacement)->mIsObsolete()) << replacement;
  }
}

TEST(GateDefs, RowsAndSubtypesOutsideTheTable) {
  struct Row {
    int32_t subtype, pointerKind, equipment;
    const char* model;
  };
  // In-range rows differ in pointer kind, equipment and model. Subtypes 0, 127, -5 and 255 come
  // back as rows with 100 hit points and no pointer kind, equipment or model.
  for (const Row& r :
       {Row{3, 2, 16, nullptr}, Row{14, 2, 16, nullptr}, Row{15, 1, 68, nullptr}, Row{30, 1, 68, nullptr},
        Row{31, 0, 0, "Jail_Gate"}, Row{126, 0, 0, "Wood_Gate"}, Row{0, 0, 0, nullptr},
        Row{127, 0, 0, nullptr}, Row{-5, 0, 0, nullptr}, Row{255, 0, 0, nullptr}}) {
    // GetGateDef returns a reference, so every subtype, in range or not, yields some row.
    const GateDef& def = GetGateDef(r.subtype);
    EXPECT_EQ(def.miHitPoints, 100) << r.subtype;
    EXPECT_EQ(def.miPointerKind, r.pointerKind) << r.subtype;
    EXPECT_EQ(def.miNeededEquipment, r.equipment) << r.subtype;
    if (r.model)
      EXPECT_STREQ(def.mpcModel, r.model) << r.subtype;
    else
      EXPECT_EQ(def.mpcModel, nullptr) << r.subtype;
  }
}

}  // namespace
}  // namespace zarbo
