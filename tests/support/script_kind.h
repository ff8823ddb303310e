// Scripts built in memory and a kind of object that runs them: it logs every
// start and process operation the runner calls (tick, code, which) and can be
// told to complete or jump on a code instead of running the root handler.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "game/map/map.h"
#include "game/object/object.h"

namespace zarbo {

struct ScriptLine {
  uint8_t code;
  std::vector<uint8_t> operands;  // as many as the code takes
};

// Level script n of the map becomes the lines, in order.
inline Script& PutScript(Map& map, int32_t n, std::initializer_list<ScriptLine> lines) {
  Script& script = map.scripts[static_cast<std::size_t>(n)];
  script.mClear();
  std::size_t at = 0;
  for (const ScriptLine& line : lines) {
    script.commands[script.count++] = line.code;
    for (uint8_t byte : line.operands) script.operands[at++] = byte;
  }
  return script;
}

class ScriptKind : public Object {
 public:
  enum Action { Root, Complete, Jump, Ignore };
  struct Entry {
    int32_t tick;
    int32_t code;
    bool start;
    bool operator==(const Entry&) const = default;
  };

  ScriptKind() { mBindListNodes(this); }

  // Starts level script n of the map at instruction 0 on the next tick.
  void mRun(Map& map, int32_t n) {
    script.mReset();
    script.mCallScript(map, n);
    script.mSetRunning(1);
    script.newInstructionFlag = 1;
  }
  void mTicks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ++tick;
      mProcessScript();
    }
  }
  // What the start (or process) of a code does instead of the root handler.
  void mOn(int32_t code, bool start, Action action, int32_t jumpTo = 0) {
    actions[{code, start}] = {action, jumpTo};
  }

  void mScriptStart(int32_t code) override { mHandle(code, true); }
  void mScriptProcess(int32_t code) override { mHandle(code, false); }

  int32_t tick = 0;
  std::vector<Entry> log;
  std::vector<int32_t> firstOperands;  // operand 0 at each start
  std::map<std::pair<int32_t, bool>, std::pair<Action, int32_t>> actions;

 private:
  void mHandle(int32_t code, bool start) {
    log.push_back({tick, code, start});
    if (start) firstOperands.push_back(script.mGetOperand(0));
    auto found = actions.find({code, start});
    const Action action = found == actions.end() ? Root : found->second.first;
    switch (action) {
      case Root:
        if (start)
          Object::mScriptStart(code);
        else
          Object::mScriptProcess(code);
        break;
      case Complete:
        mAdvanceScript(1);
        break;
      case Jump:
        script.mJumpTo(found->second.second);
        mAdvanceScript(0);
        break;
      case Ignore:
        break;
    }
  }
};

}  // namespace zarbo
