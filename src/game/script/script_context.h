// An object's position in its level scripts: three call frames and the flags
// the per-tick runner reads.
#pragma once

#include <array>
#include <cstdint>

namespace zarbo {

struct Script;
class Map;

struct ScriptFrame {
  const Script* script = nullptr;
  uint8_t instructionIndex = 0;
  uint16_t operandOffset = 0;
  int32_t dailyRestart = 0;
};

class ScriptContext {
 public:
  // Empty stack, every flag 0, all three frames emptied.
  void mReset();
  // Pushes level script n of the map; nothing when it does not exist.
  void mCallScript(Map& map, int32_t n);
  // Replaces the current frame's script by level script n at instruction i
  // (its daily restart flag kept); nothing when script n does not exist.
  void mGotoScript(Map& map, int32_t n, int32_t i);
  int32_t mReturn();
  // 5 while halted, 0 past the end of the script, else 1 (moved on).
  int32_t mAdvance();
  void mJumpTo(int32_t index);
  int32_t mGetCommand() const;
  // Operand byte n of the current command; 0 without a current frame or
  // outside the script's operand area.
  int32_t mGetOperand(int32_t n) const;
  // Takes an interrupted script up again: running, positioned stepsBack
  // instructions before the current one (never before the first) and
  // flagged to start that command again on the next tick.
  void mResume(int32_t stepsBack);
  int32_t mGetInstructionIndex() const;
  int32_t mHasScript() const;
  void mSetRunning(int32_t running) { runningFlag = running; }
  int32_t mIsRunning();
  void mSetDailyRestart(int32_t value);
  int32_t mGetDailyRestart() const;
  void mRestartFrame();

  std::array<ScriptFrame, 3> frames;
  int8_t stackIndex = -1;
  int32_t runningFlag = 0;
  int32_t haltedFlag = 0;
  int32_t restartPendingFlag = 0;
  int32_t newInstructionFlag = 0;

 private:
  ScriptFrame* mCurrent();
  const ScriptFrame* mCurrent() const;
};

}  // namespace zarbo
