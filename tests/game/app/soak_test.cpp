// A long run of the level through the whole shell on the headless backend:
// once the level runs, its countdown is stopped so that it goes on tick after
// tick, and every 100 ms of virtual time a random hand (a fixed seed per run,
// printed, ZARBO_SOAK_SEED to choose another) orders the crew about, switches
// the sound off and on, plays the interface's samples, opens and closes the
// panels, frees objects and sets off explosions near the edges of the map.
// Each free picks a kind of object first and then one of that kind, and is
// followed by a new object of a kind the level started with, so that the
// level stays populated and frees of every kind go on for the whole run; the
// run fails when too few of the level's objects (anything but effects) are
// freed in any thousand ticks, or when, in a run of 2000 ticks or more, a
// kind is not freed at all in its second half. Then the window closes in the
// middle of the level and everything is let go. Under the sanitizers any use
// of what was freed, and the leak check at the end of the program, fail the
// run. It runs
// only when ZARBO_SOAK_TICKS sets the ticks: zarbo_soak (5000 ticks, in the
// default suite) and zarbo_soak_long (50000, under the `soak` label) run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/game_content_audio.h"
#include "game/app/game_display.h"
#include "game/app/game_entry.h"
#include "game/app/headless_input.h"
#include "game/object/object_command.h"
#include "game/objects/car.h"
#include "game/objects/object_kinds.h"
#include "game/player/player.h"
#include "game/ui/dialog_panel.h"
#include "game/ui/in_game_interface.h"
#include "platform/environment.h"
#include "support/game_scope.h"
#include "zadu/app_shell.h"

namespace zarbo {
namespace {

// The variable `name` as a number from `low` to `high` (decimal, or, where
// `hexadecimal` allows it, hexadecimal after "0x") -> true; unset or empty
// leaves `value` as it is; anything else is false with the fault in `fault`,
// naming the variable and its value.
enum class SoakDigits { Decimal, OrHexadecimal };
bool SoakNumber(const char* name, uint64_t low, uint64_t high, SoakDigits digits, uint64_t& value,
                std::string& fault) {
  const char* text = std::getenv(name);
  if (!text || !*text) return true;
  const std::string given = text;
  uint64_t read = 0;
  bool ok = false;
  if (digits == SoakDigits::OrHexadecimal && given.size() > 2 && given[0] == '0' &&
      (given[1] == 'x' || given[1] == 'X')) {
    ok = true;
    for (size_t i = 2; ok && i < given.size(); ++i) {
      const char c = given[i];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      ok = digit >= 0 && read <= (high >> 4);  // before it can pass the highest value
      read = read * 16 + uint64_t(digit);
    }
  } else {
    long number = 0;
    ok = XReadDigits(given, long(low), long(high), number);
    read = uint64_t(number);
  }
  if (ok && read >= low && read <= high) {
    value = read;
    return true;
  }
  fault = std::string(name) + "=" + XQuotedValue(given) + " is not a number from " + std::to_string(low) +
          " to " + std::to_string(high);
  return false;
}

// The shortest run whose second half is checked for frees of every kind.
constexpr int32_t kSoakTicksForEveryKind = 2000;

// The random hand on the running level.
class Chaos {
 public:
  explicit Chaos(uint32_t seed) : mRandom(seed) {}

  // One step at `tick` ticks into the run.
  void mStep(GameScope& scope, int32_t tick) {
    World& world = *scope.world;
    ObjectManager& objects = world.moObjectManager;
    if (kinds.empty()) mTakeKinds(objects);
    mKeepCrewAlive(objects);
    if (mChance(30)) mOrderCrew(world);
    if (mChance(2)) mToggleSound(scope);
    if (mChance(3)) mPlayInterfaceSample();
    if (mChance(6)) mPanels(objects);
    if (mChance(8)) mFreeSomething(world, tick);
    if (mChance(4)) mExplodeNearAnEdge(world);
  }
  int32_t frees = 0, explosions = 0, orders = 0, toggles = 0, panels = 0, samples = 0, spawns = 0;
  // The kinds (type, subtype) the level started with, which replace what is freed.
  std::vector<std::pair<int32_t, int32_t>> kinds;
  // The level's objects freed in each thousand ticks of the run, and by type
  // in its first and second half.
  std::vector<int32_t> levelFreesPerThousand;
  std::map<int32_t, int32_t> freedByType[2];
  int32_t halfTick = 0;

 private:
  bool mChance(int percent) { return mPick(100) < percent; }
  int32_t mPick(int32_t n) { return n > 0 ? static_cast<int32_t>(mRandom() % static_cast<uint32_t>(n)) : 0; }
  std::vector<Object*> mActive(ObjectManager& objects) {
    std::vector<Object*> all;
    for (Object* o = objects.mGetFirstActive(); o; o = o->mGetNextActive()) all.push_back(o);
    return all;
  }
  Object* mAnyActive(ObjectManager& objects, bool polygonalOnly = false) {
    std::vector<Object*> all = mActive(objects);
    std::erase_if(all, [&](Object* o) { return polygonalOnly && !o->mIsPolygonal(); });
    return all.empty() ? nullptr : all[static_cast<std::size_t>(mPick(static_cast<int32_t>(all.size())))];
  }
  FixedVector3 mAnyPoint() {
    return FixedVector3(XFixed(mPick(MAP_SIZE << 16)), XFixed(mPick(MAP_SIZE << 16)), XFixed(0));
  }
  // The level must go on: the crew neither dies nor is arrested.
  static void mKeepCrewAlive(ObjectManager& objects) {
    for (Object* o = objects.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType())
      if (o->hitPoints > 0) o->hitPoints = o->maxHitPoints;
  }
  void mOrderCrew(World& world) {
    for (Object* o = world.moObjectManager.mGetFirstOfType(ObjectTypeCrew); o; o = o->mGetNextOfType())
      static_cast<Crew*>(o)->muCrewFlags |= 4u;
    PlayerOrder* order = world.moPlayer.mNewOrder();
    if (!order) return;
    static constexpr int32_t kCodes[] = {ObjectCommand_Goto, ObjectCommand_Enter, ObjectCommand_Case,
                                         ObjectCommand_Attack, ObjectCommand_AttackPoint};
    order->type = 1;
    order->clickFlag = mPick(2);
    order->point = mAnyPoint();
    order->code = kCodes[mPick(5)];
    Object* target = mAnyActive(world.moObjectManager);
    order->targetType = static_cast<uint8_t>(target ? target->type : 0);
    order->targetIndex = static_cast<uint16_t>(target ? target->poolIndex : 0);
    ++orders;
  }
  void mToggleSound(GameScope& scope) {
    GameApp& app = *scope.app;
    app.miSoundFlag = app.miSoundFlag ? 0 : 1;
    app.mDisplay().mSetSound(app.miSoundFlag);
    ++toggles;
  }
  // The interface's clicks and jingles, before and after the sound switches.
  void mPlayInterfaceSample() {
    XInGameInterface().mPlaySound(mPick(4));
    ++samples;
  }
  void mPanels(ObjectManager& objects) {
    InGameInterface& ui = XInGameInterface();
    Object* target = mAnyActive(objects, true);
    ++panels;
    switch (mPick(6)) {
      case 0:
        if (target) ui.mOpenDialogPanel(DialogPanelMode_Purchase, target);
        break;
      case 1:
        if (target) ui.mOpenDialogPanel(DialogPanelMode_Recruit, target);
        break;
      case 2:
        if (target) ui.mOpenZarboPanel(target);
        break;
      case 3:
        if (target) ui.mOpenContextMenu(mPick(600), mPick(400), target);
        break;
      case 4:
        if (ui.mIsDialogPanelOpen()) ui.mCloseDialogPanel();
        ui.mCloseContextMenu();
        break;
      default:
        ui.mCloseZarboPanel();
    }
  }
  // What the chaos may free: anything but the crew and the shared weapons,
  // which the level keeps for its whole length.
  static bool mMayFree(const Object* o) {
    return o->type != ObjectTypeCrew && (o->flags & ObjectFlag_SharedEquipment) == 0;
  }
  void mTakeKinds(ObjectManager& objects) {
    std::set<std::pair<int32_t, int32_t>> seen;
    for (Object* o : mActive(objects))
      if (mMayFree(o) && o->type != ObjectTypeEffect) seen.emplace(o->type, o->subtype);
    kinds.assign(seen.begin(), seen.end());
  }
  // A type among those present, then an object of it; after a free of one of
  // the level's objects, a new one of a kind the level started with where the
  // freed one was.
  void mFreeSomething(World& world, int32_t tick) {
    ObjectManager& objects = world.moObjectManager;
    std::map<int32_t, std::vector<Object*>> byType;
    for (Object* o : mActive(objects))
      if (mMayFree(o)) byType[o->type].push_back(o);
    if (byType.empty()) return;
    auto it = byType.begin();
    std::advance(it, mPick(static_cast<int32_t>(byType.size())));
    const std::vector<Object*>& some = it->second;
    Object* victim = some[static_cast<std::size_t>(mPick(static_cast<int32_t>(some.size())))];
    const int32_t type = victim->type;
    const FixedVector3 at = victim->position;
    objects.mFreeObject(victim);
    ++frees;
    if (type == ObjectTypeEffect) return;
    const std::size_t window = static_cast<std::size_t>(tick / 1000);
    if (levelFreesPerThousand.size() <= window) levelFreesPerThousand.resize(window + 1);
    ++levelFreesPerThousand[window];
    ++freedByType[tick < halfTick ? 0 : 1][type];
    if (kinds.empty()) return;
    const auto& kind = kinds[static_cast<std::size_t>(mPick(static_cast<int32_t>(kinds.size())))];
    if (world.moMap.mSpawnObject(kind.first, kind.second, at, mPick(8), 1)) ++spawns;
  }
  void mExplodeNearAnEdge(World& world) {
    const int32_t along = mPick(MAP_SIZE << 16);
    const int32_t across = mPick(3 << 16);
    const int32_t edge = mPick(4);
    const int32_t near = edge & 1 ? (MAP_SIZE << 16) - 1 - across : across;
    const FixedVector3 at = edge & 2 ? FixedVector3(XFixed(along), XFixed(near), XFixed(0))
                                     : FixedVector3(XFixed(near), XFixed(along), XFixed(0));
    if (world.moMap.mSpawnObject(ObjectTypeEffect, Car_ExplosionSubtype, at, 0, 1)) ++explosions;
  }

  std::mt19937 mRandom;
};

// Decimal with leading zeros as written, hexadecimal only after "0x" and only
// where it is allowed (the seed, not the ticks).
TEST(SoakSetting, ReadsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    bool taken;
    uint64_t value;
    bool takenAsDecimal;
  } cases[] = {
      {"010", true, 10, true},
      {"08", true, 8, true},
      {"0x1F", true, 31, false},
      {"0XfF", true, 255, false},
      {"0x10", true, 16, false},
      {"0", true, 0, true},
      {"0xffffffff", true, 0xffffffffu, false},
      {"4294967295", true, 0xffffffffu, true},
      {"4294967296", false, 0, false},
      {"0x100000000", false, 0, false},
      {"0x", false, 0, false},
      {"-1", false, 0, false},
      {"-0", false, 0, false},
      {"+5", false, 0, false},
      {" 5", false, 0, false},
      {"5 ", false, 0, false},
      {"1e3", false, 0, false},
      {"0x1g", false, 0, false},
  };
  for (const Case& c : cases) {
    ::setenv("ZARBO_SOAK_TEST_NUMBER", c.text, 1);
    for (const SoakDigits digits : {SoakDigits::OrHexadecimal, SoakDigits::Decimal}) {
      const bool taken = digits == SoakDigits::Decimal ? c.takenAsDecimal : c.taken;
      SCOPED_TRACE(digits == SoakDigits::Decimal ? "decimal" : "or hexadecimal");
      uint64_t value = 7;
      std::string fault;
      EXPECT_EQ(SoakNumber("ZARBO_SOAK_TEST_NUMBER", 0, 0xffffffffu, digits, value, fault), taken) << c.text;
      EXPECT_EQ(value, taken ? c.value : 7) << c.text;
      EXPECT_EQ(fault.empty(), taken) << c.text;
    }
  }
  ::unsetenv("ZARBO_SOAK_TEST_NUMBER");
}

TEST(Soak, TheLevelRunsOnUnderARandomHandAndEndsCleanly) {
  uint64_t soakTicks = 0, soakSeed = 0x5eed61u;
  std::string fault;
  ASSERT_TRUE(SoakNumber("ZARBO_SOAK_TICKS", 1, 9999999, SoakDigits::Decimal, soakTicks, fault)) << fault;
  ASSERT_TRUE(SoakNumber("ZARBO_SOAK_SEED", 0, 0xffffffffu, SoakDigits::OrHexadecimal, soakSeed, fault))
      << fault;
  if (soakTicks == 0) GTEST_SKIP() << "ZARBO_SOAK_TICKS is not set";
  const int32_t ticks = int32_t(soakTicks);
  const uint32_t seed = uint32_t(soakSeed);
  std::printf("Soak: %d ticks, seed 0x%x (ZARBO_SOAK_SEED)\n", ticks, seed);
  auto chaos = std::make_shared<Chaos>(seed);
  chaos->halfTick = ticks / 2;
  GameScope game(true, false);
  // With its sounds and voice lines, so that switching the sound off and on
  // meets every holder of a sound.
  ASSERT_TRUE(WriteGameSounds(game.dir.mPath().string()));
  // New game on the title, launch on the briefing.
  ASSERT_EQ(XScriptHeadlessInput(game.backend, "1000:move:40:500,1000:click,2000:move:240:500,2000:click"), 4);
  struct Watch {
    int32_t first = -1;  // the map's tick count when the countdown was stopped
    int32_t last = 0;
    bool closed = false;
  };
  auto watch = std::make_shared<Watch>();
  GameScope* scope = &game;
  // The level draws 20 frames a second, one tick each; the run is watched
  // every 100 ms of virtual time, and a window that is still open long after
  // is closed all the same.
  const uint64_t limitMs = 3000 + uint64_t(ticks) * 100;
  for (uint64_t ms = 2500; ms <= limitMs; ms += 100) {
    game.backend.mScript.mAt(ms, [scope, watch, chaos, ticks, ms, limitMs] {
      World& world = *scope->world;
      if (watch->closed) return;
      if (watch->first < 0 && scope->app->mCurrentIndex() == GameState_InGame) {
        world.moMap.miCountdown = -1;
        watch->first = world.moMap.moTickCalls.update;
      }
      watch->last = world.moMap.moTickCalls.update;
      if (watch->first >= 0 && world.miEndCode == 0) chaos->mStep(*scope, watch->last - watch->first);
      if ((watch->first >= 0 && watch->last - watch->first >= ticks) || ms == limitMs) {
        watch->closed = true;
        scope->backend.mWindow.mPost(XMsg_Close);
      }
    });
  }
  XAppSetGameEntryPoints(XGameEntries());
  EXPECT_EQ(WinMain(1, 0, "", 1), 0);
  XAppReset();

  std::printf(
      "Soak: %d orders, %d objects freed, %d spawned, %d explosions, %d sound switches, %d interface samples, "
      "%d panel moves\n",
      chaos->orders, chaos->frees, chaos->spawns, chaos->explosions, chaos->toggles, chaos->samples,
      chaos->panels);
  for (int half = 0; half < 2; ++half) {
    std::printf("Soak: freed by type in the %s half:", half ? "second" : "first");
    for (const auto& [type, count] : chaos->freedByType[half]) std::printf(" %d:%d", type, count);
    std::printf("\n");
  }
  ASSERT_GE(watch->first, 0) << "the level never ran";
  EXPECT_GE(watch->last - watch->first, ticks);
  // The level's own objects are freed all through the run, every kind of
  // them in its second half as well.
  constexpr int32_t kMinLevelFreesPerThousandTicks = 15;
  ASSERT_FALSE(chaos->kinds.empty());
  std::vector<int32_t> perThousand = chaos->levelFreesPerThousand;
  perThousand.resize(static_cast<std::size_t>(ticks / 1000));
  for (std::size_t k = 0; k < perThousand.size(); ++k)
    EXPECT_GE(perThousand[k], kMinLevelFreesPerThousandTicks) << "ticks " << k * 1000 << " to " << (k + 1) * 1000;
  // Every kind is freed in the second half once it spans a thousand ticks
  // (a shorter run is too short a sample for each kind to come up).
  std::set<int32_t> types;
  for (const auto& kind : chaos->kinds) types.insert(kind.first);
  if (ticks - chaos->halfTick >= kSoakTicksForEveryKind / 2) {
    for (int32_t type : types) EXPECT_GT(chaos->freedByType[1][type], 0) << "type " << type;
  }
  EXPECT_EQ(game.world->miEndCode, 0);  // closed while the level ran
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_FALSE(game.world->muFlags & WorldFlag_Initialised);
}

}  // namespace
}  // namespace zarbo
