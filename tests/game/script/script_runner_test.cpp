/*
 * Runs small scripts built with PutScript through a ScriptKind object and checks, tick by tick,
 * which command handlers were dispatched. Each test fills script slots in a fresh world's map,
 * loads one with mRun and advances it with mTicks. It then compares the object's log, whose
 * entries hold a tick, a command code and S or P. Some tests also work the runner's frames,
 * instruction index and flags directly. Scripts must be put into the map before mRun, and objects
 * linked into the manager's active list are unlinked before they go out of scope. The last test
 * checks which codes have root start and process handlers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/script/script_commands.h"
#include "support/game_world.h"
#include "support/script_kind.h"

using namespace zarbo;

namespace {

using Entry = ScriptKind::Entry;
// S marks a start dispatch in a log entry and P a process dispatch, matching the two root handler
// queries in the last test.
constexpr bool S = true;
constexpr bool P = false;

// One table row: scripts fills the map, before may adjust the loaded object, ticks is how many
// ticks to run, log holds the expected dispatches and check runs extra assertions; null hooks are
// skipped.
struct RunnerCase {
  std::string name;
  std::function<void(Map&)> scripts;
  std::function<void(ScriptKind&)> before;  // after the script is loaded
  int32_t ticks;
  std::vector<Entry> log;
  std::function<void(ScriptKind&)> check;
};

// First row traced: tick 1 starts code 2, which finishes inside that start, so code 100 starts on
// tick 2 and ticks 3 and 4 add nothing; in the second row every tick from 2 on logs a fresh start
// of code 4 followed by its process.
TEST(ScriptRunner, Cases) {
  const std::vector<RunnerCase> cases = {
      {"a first Pause 0 completes in its start; the next command starts on the next tick",
       [](Map& m) { PutScript(m, 0, {{2, {0}}, {100, {}}}); },
       nullptr,
       4,
       {{1, 2, S}, {2, 100, S}},
       [](ScriptKind& o) { EXPECT_EQ(o.script.mGetCommand(), 0); }},
      {"a jump to its own index starts the command again on every tick",
       [](Map& m) { PutScript(m, 0, {{100, {}}, {4, {1}}}); },
       nullptr,
       4,
       {{1, 100, S}, {2, 4, S}, {2, 4, P}, {3, 4, S}, {3, 4, P}, {4, 4, S}, {4, 4, P}},
       nullptr},
      {"\"Return\" at the bottom frame completes at once",
       [](Map& m) { PutScript(m, 0, {{38, {}}, {100, {}}}); },
       nullptr,
       2,
       {{1, 38, S}, {2, 100, S}},
       [](ScriptKind& o) { EXPECT_EQ(o.script.stackIndex, 0); }},
      {"a command completed past the end at the bottom halts the script on \"Stop\"",
       [](Map& m) { PutScript(m, 0, {{100, {}}}); },
       nullptr,
       1,
       {{1, 100, S}},
       [](ScriptKind& o) {
         // Completing code 100, the last command, at the bottom frame (stackIndex 0) returns 0 and
         // sets haltedFlag.
         EXPECT_EQ(o.mAdvanceScript(1), 0);
         EXPECT_EQ(o.script.haltedFlag, 1);
         o.mTicks(2);
         // After the halt, tick 2 starts and processes code 5 and tick 3 only processes it, so
         // code 5 becomes the current command.
         EXPECT_EQ(o.log, (std::vector<Entry>{{1, 100, S}, {2, 5, S}, {2, 5, P}, {3, 5, P}}));
         // Restarting the frame keeps code 5 as its command.
         o.script.mRestartFrame();
         EXPECT_EQ(o.script.mGetCommand(), 5);
       }},
      {"operands are found across commands of mixed sizes",
       [](Map& m) {
         // Operand positions: code 19 takes indices 0 to 2, 100 none, 43 indices 3 to 11 and 2
         // index 12, so 66 reads from 13; 100 therefore reports 21, the first operand of the
         // command after it.
         PutScript(m, 0, {{19, {11, 12, 13}}, {100, {}}, {43, {21, 0, 0, 0, 0, 0, 0, 0, 0}}, {2, {31}}, {66, {}}});
         m.scripts[0].operands[13] = 41;  // "Comment": 32 bytes from 13
       },
       [](ScriptKind& o) {
         // Making each code complete at its start moves the script one command per tick, so each
         // of the five codes is logged once.
         for (int32_t code : {19, 100, 43, 2, 66}) o.mOn(code, S, ScriptKind::Complete);
       },
       5,
       {{1, 19, S}, {2, 100, S}, {3, 43, S}, {4, 2, S}, {5, 66, S}},
       [](ScriptKind& o) { EXPECT_EQ(o.firstOperands, (std::vector<int32_t>{11, 21, 21, 31, 41})); }},
      {"a resume at index 0 starts the first command again",
       [](Map& m) { PutScript(m, 0, {{81, {}}, {100, {}}}); },
       nullptr,
       1,
       {{1, 81, S}, {1, 81, P}},
       [](ScriptKind& o) {
         // A resume of one step at index 0 cannot go before the first command, so the index stays
         // 0 and the next tick starts code 81 again before processing it.
         o.script.mSetRunning(0);
         o.script.mResume(1);
         EXPECT_EQ(o.script.mGetInstructionIndex(), 0);
         o.mTicks(1);
         EXPECT_EQ(o.log.back(), (Entry{2, 81, P}));
         EXPECT_EQ(o.log[o.log.size() - 2], (Entry{2, 81, S}));
       }},
      {"codes without a handler are never dispatched",
       [](Map& m) { PutScript(m, 0, {{109, {}}, {255, {}}}); },
       nullptr,
       3,
       {},
       [](ScriptKind& o) { EXPECT_EQ(o.script.mGetInstructionIndex(), 0); }},
  };
  // Each row gets a fresh world and object; the scripts go in before mRun loads script 0, and
  // before runs between loading and the first tick.
  for (const RunnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorldScope scope(false);
    c.scripts(scope.map());
    ScriptKind o;
    o.mRun(scope.map(), 0);
    if (c.before) c.before(o);
    o.mTicks(c.ticks);
    EXPECT_EQ(o.log, c.log);
    if (c.check) c.check(o);
  }
}

TEST(ScriptRunner, ThreeNestedCallsWorkAndAFourthStopsTheScriptInsideItsFrames) {
  GameWorldScope scope(false);
  // Each script n holds code 100 and then code 36 with operands n + 1 and 0, so a call happens on
  // every second tick.
  for (int32_t n = 0; n < 4; ++n)
    PutScript(scope.map(), n, {{100, {}}, {36, {static_cast<uint8_t>(n + 1), 0}}});
  ScriptKind o;
  // cash is set before loading and offerPrice after it; both must be unchanged after the call that
  // finds no room.
  o.cash = 0x5a5a;
  o.mRun(scope.map(), 0);
  o.offerPrice = 0xa5a5a5a5;
  // Ticks 2 and 4 make the calls from scripts 0 and 1, leaving frame 2 on script 2.
  o.mTicks(4);
  EXPECT_EQ(o.script.stackIndex, 2);
  EXPECT_EQ(o.script.frames[2].script, &scope.map().scripts[2]);
  o.mTicks(2);  // script 2 calls script 3: no room
  // The failed call leaves stackIndex at 3 with no script and not running, while frames 0 to 2
  // keep their scripts and stay on index 1, the call itself.
  EXPECT_EQ(o.script.stackIndex, 3);
  EXPECT_EQ(o.script.mHasScript(), 0);
  EXPECT_EQ(o.script.mIsRunning(), 0);
  for (int32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(o.script.frames[static_cast<std::size_t>(n)].script, &scope.map().scripts[static_cast<std::size_t>(n)]);
    EXPECT_EQ(o.script.frames[static_cast<std::size_t>(n)].instructionIndex, 1);
  }
  EXPECT_EQ(o.cash, 0x5a5a);
  EXPECT_EQ(o.offerPrice, 0xa5a5a5a5);
  // Once stopped this way, further ticks dispatch nothing.
  const std::size_t logged = o.log.size();
  o.mTicks(3);
  EXPECT_EQ(o.log.size(), logged);
}

TEST(ScriptRunner, CallAndReturnContinueAfterTheCall) {
  GameWorldScope scope(false);
  // Operands 1, 1 call script 1 at its index 1, skipping its code 100, so tick 2 runs the return
  // and tick 3 runs the code 100 after the call in script 0.
  PutScript(scope.map(), 0, {{36, {1, 1}}, {100, {}}});
  PutScript(scope.map(), 1, {{100, {}}, {38, {}}});
  ScriptKind o;
  o.mRun(scope.map(), 0);
  o.mTicks(3);
  EXPECT_EQ(o.log, (std::vector<Entry>{{1, 36, S}, {2, 38, S}, {3, 100, S}}));
  EXPECT_EQ(o.script.stackIndex, 0);
}

TEST(ScriptRunner, TheMidnightRewindRestartsOnlyFlaggedFrames) {
  GameWorldScope scope;
  // Code 71's operand decides whether the daily rewind restarts the frame: script 0 passes 1,
  // script 1 passes 0.
  PutScript(scope.map(), 0, {{71, {1}}, {81, {}}});
  PutScript(scope.map(), 1, {{71, {0}}, {81, {}}});
  ScriptKind daily, once;
  daily.mRun(scope.map(), 0);
  once.mRun(scope.map(), 1);
  ObjectManager& manager = scope.objects();
  manager.active.mInsertOnList(&daily.activeLink);
  manager.active.mInsertOnList(&once.activeLink);
  daily.mTicks(3);
  once.mTicks(3);
  // After the rewind the next tick starts daily over at code 71, while once keeps processing code
  // 81.
  manager.mRewindDailyScripts();
  daily.mTicks(1);
  once.mTicks(1);
  EXPECT_EQ(daily.log.back(), (Entry{4, 71, S}));
  EXPECT_EQ(once.log.back(), (Entry{4, 81, P}));
  // Unlinking before the locals are destroyed leaves the manager's list without links to them.
  manager.active.mRemoveFromList(&daily.activeLink);
  manager.active.mRemoveFromList(&once.activeLink);
}

TEST(ScriptRunner, ResumingSkipsBackButNeverBeforeTheFirstCommand) {
  GameWorldScope scope(false);
  PutScript(scope.map(), 0, {{100, {}}, {100, {}}, {81, {}}});
  ScriptKind o;
  o.mRun(scope.map(), 0);
  // Three ticks bring the script to index 2, code 81.
  o.mTicks(3);
  ASSERT_EQ(o.script.mGetInstructionIndex(), 2);
  o.script.mSetRunning(0);
  o.script.mResume(1);  // a person: the instruction before
  EXPECT_EQ(o.script.mGetInstructionIndex(), 1);
  EXPECT_EQ(o.script.restartPendingFlag, 1);
  EXPECT_EQ(o.script.mIsRunning(), 1);
  o.script.mResume(0);  // an officer: the instruction itself
  EXPECT_EQ(o.script.mGetInstructionIndex(), 1);
  // A step back of 5 from index 1 would reach -4, so the index is held at 0.
  o.script.mResume(5);
  EXPECT_EQ(o.script.mGetInstructionIndex(), 0);
}

TEST(ScriptRunner, SetScriptContinuesInTheOtherScript) {
  GameWorldScope scope(false);
  // Code 35 with operands 1, 1 replaces the bottom frame's script with script 1 at index 1 rather
  // than pushing a frame, so stackIndex stays 0.
  PutScript(scope.map(), 0, {{35, {1, 1}}});
  PutScript(scope.map(), 1, {{100, {}}, {2, {0}}, {100, {}}});
  ScriptKind o;
  o.mRun(scope.map(), 0);
  o.mTicks(1);
  EXPECT_EQ(o.script.stackIndex, 0);
  EXPECT_EQ(o.script.frames[0].script, &scope.map().scripts[1]);
  EXPECT_EQ(o.script.mGetInstructionIndex(), 1);
  o.mTicks(2);
  // The code 2 at index 1 finishes inside its start, so code 100 follows on the next tick.
  EXPECT_EQ(o.log, (std::vector<Entry>{{1, 35, S}, {2, 2, S}, {3, 100, S}}));
}

// Codes from -1 to 256 reach past both ends of the valid range: only 1 to ScriptCommand_Last,
// other than 22, may have a start handler, and of those all but 71 also have a process handler.
TEST(ScriptRunner, EveryCodeHasTheRootHandlersItShould) {
  for (int32_t code = -1; code <= 256; ++code) {
    const bool known = code >= 1 && code <= ScriptCommand_Last && code != 22;
    EXPECT_EQ(ScriptRootHasStart(code), known) << code;
    EXPECT_EQ(ScriptRootHasProcess(code), known && code != 71) << code;
  }
}

}  // namespace
