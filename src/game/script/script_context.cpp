/*
 * Tracks where an object is in its level scripts through a stack of three frames, each holding a
 * script, an instruction index and the byte offset of that instruction's operands. stackIndex
 * picks the current frame: mCallScript pushes, mReturn pops, and mGotoScript, mJumpTo, mAdvance
 * and mRestartFrame move within the current frame while keeping the operand offset in step with
 * the index. Every reader goes through mCurrent, so with no usable frame they give 0. haltedFlag
 * makes mGetCommand and mAdvance report 5.
 */
#include "game/script/script_context.h"

#include <algorithm>

#include "game/map/map.h"

namespace zarbo {

void ScriptContext::mReset() {
  stackIndex = -1;
  runningFlag = 0;
  haltedFlag = 0;
  restartPendingFlag = 0;
  newInstructionFlag = 0;
  frames.fill(ScriptFrame{});
}

ScriptFrame* ScriptContext::mCurrent() {
  // stackIndex -1 (empty) or 3 (after a fourth call) gives no frame, and so does a frame whose
  // script was never set.
  if (stackIndex < 0 || stackIndex > 2) return nullptr;
  ScriptFrame& frame = frames[static_cast<std::size_t>(stackIndex)];
  return frame.script ? &frame : nullptr;
}

const ScriptFrame* ScriptContext::mCurrent() const {
  return const_cast<ScriptContext*>(this)->mCurrent();
}

void ScriptContext::mCallScript(Map& map, int32_t n) {
  const Script* script = map.mGetScript(n);
  if (!script) return;
  if (stackIndex < 3) ++stackIndex;  // a fourth call leaves the stack without a frame
  if (stackIndex < 3) frames[static_cast<std::size_t>(stackIndex)] = ScriptFrame{script, 0, 0, 0};
}

void ScriptContext::mGotoScript(Map& map, int32_t n, int32_t i) {
  ScriptFrame* frame = mCurrent();
  const Script* script = map.mGetScript(n);
  if (!frame || !script) return;
  frame->script = script;
  frame->instructionIndex = static_cast<uint8_t>(i);
  // Here the offset comes from the script for the new index, whereas mJumpTo sums the operand
  // sizes itself.
  frame->operandOffset = static_cast<uint16_t>(script->mGetOperandOffset(frame->instructionIndex));
}

int32_t ScriptContext::mReturn() {
  // The bottom frame is never popped: with one frame or none, 0 is returned and the stack is left
  // as it is.
  if (stackIndex <= 0) return 0;
  --stackIndex;
  return 1;
}

int32_t ScriptContext::mAdvance() {
  if (haltedFlag) return 5;
  ScriptFrame* frame = mCurrent();
  if (!frame || frame->instructionIndex >= frame->script->count) return 0;
  // The offset grows by the operand size of the instruction being left, so it now starts at the
  // next instruction's operands.
  frame->operandOffset =
      static_cast<uint16_t>(frame->operandOffset + frame->script->mGetOperandSize(frame->instructionIndex));
  ++frame->instructionIndex;
  return 1;
}

void ScriptContext::mJumpTo(int32_t index) {
  ScriptFrame* frame = mCurrent();
  if (!frame) return;
  frame->instructionIndex = static_cast<uint8_t>(index);
  uint16_t offset = 0;
  // The operand sizes of every earlier instruction are summed; sizes 2, 0 and 4 with index 3 give
  // an offset of 6.
  for (int32_t i = 0; i < frame->instructionIndex; ++i)
    offset = static_cast<uint16_t>(offset + frame->script->mGetOperandSize(i));
  frame->operandOffset = offset;
  newInstructionFlag = 1;
}

int32_t ScriptContext::mGetCommand() const {
  if (haltedFlag) return 5;
  const ScriptFrame* frame = mCurrent();
  return frame ? frame->script->mGetCommand(frame->instructionIndex) : 0;
}

int32_t ScriptContext::mGetOperand(int32_t n) const {
  const ScriptFrame* frame = mCurrent();
  return frame ? frame->script->mGetOperandByte(frame->operandOffset + n) : 0;
}

void ScriptContext::mResume(int32_t stepsBack) {
  runningFlag = 1;
  // From instruction 5, stepsBack 2 resumes at 3 and stepsBack 9 resumes at 0.
  mJumpTo(std::max(mGetInstructionIndex() - stepsBack, 0));
  restartPendingFlag = 1;
}

int32_t ScriptContext::mGetInstructionIndex() const {
  const ScriptFrame* frame = mCurrent();
  return frame ? frame->instructionIndex : 0;
}

int32_t ScriptContext::mHasScript() const {
  return mCurrent() ? 1 : 0;
}

int32_t ScriptContext::mIsRunning() {
  // The running flag is cleared as soon as no frame is current, so it cannot report a script that
  // is gone.
  if (stackIndex < 0 || !mHasScript()) runningFlag = 0;
  return runningFlag;
}

void ScriptContext::mSetDailyRestart(int32_t value) {
  if (ScriptFrame* frame = mCurrent()) frame->dailyRestart = value;
}

int32_t ScriptContext::mGetDailyRestart() const {
  const ScriptFrame* frame = mCurrent();
  return frame ? frame->dailyRestart : 0;
}

void ScriptContext::mRestartFrame() {
  ScriptFrame* frame = mCurrent();
  if (!frame) return;
  frame->instructionIndex = 0;
  frame->operandOffset = 0;
  newInstructionFlag = 1;
}

}  // namespace zarbo
