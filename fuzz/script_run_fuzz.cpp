// A level script run by a scripted object for 300 ticks: the input is the
// script's command count, its 64 command codes and 384 operand bytes, then
// the numbers of the events that are on. The script stands in level scripts
// 0, 1 and 2, so that it can call itself three levels deep. The world's pools
// are built once and emptied before every input; the player answers any
// question now and then.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/ui/control_panel.h"
#include "game/ui/dialog_panel.h"
#include "support/game_world.h"
#include "support/script_kind.h"

using namespace zarbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameWorldScope> scope = std::make_unique<GameWorldScope>();
  constexpr size_t kScriptBytes = 1 + SCRIPT_MAX_COMMANDS + SCRIPT_OPERAND_BYTES;
  scope->objects().mFreeAllObjects();
  scope->objects().selected = nullptr;
  Map& map = scope->map();
  map.mResetPools();
  for (Script& script : map.scripts) script.mClear();
  for (Event& event : map.events) event = Event{};
  World& world = *scope->world;
  world.miTicksPerMinute = 2;
  world.moPlayer.miCash = 0;
  world.miHours = 12;
  world.miMinutes = 0;
  scope->app.miPause = 0;
  world.moPlayer.mClearLevelState();  // frees the posted messages
  scope->interface.mpDialogPanel->mReset();
  scope->interface.mpControlPanel->mReset();

  Script script;
  uint8_t bytes[kScriptBytes] = {};
  std::memcpy(bytes, data, std::min(size, kScriptBytes));
  script.count = static_cast<uint8_t>(std::min<int32_t>(bytes[0], SCRIPT_MAX_COMMANDS));
  std::memcpy(script.commands, bytes + 1, SCRIPT_MAX_COMMANDS);
  std::memcpy(script.operands, bytes + 1 + SCRIPT_MAX_COMMANDS, SCRIPT_OPERAND_BYTES);
  for (int32_t n = 0; n < 3; ++n) map.scripts[static_cast<size_t>(n)] = script;
  for (size_t i = kScriptBytes; i < size && i < kScriptBytes + 16; ++i) map.mGetEvent(data[i]).typeByte |= 0x40;

  ScriptKind object;
  object.position = FixedVector3(XFixed(64 << 16), XFixed(64 << 16), XFixed(0));
  object.mRun(map, 0);
  for (int32_t tick = 0; tick < 300; ++tick) {
    if (tick % 7 == 6) object.mSetDialogAnswer((tick >> 3) & 1);
    if (tick % 50 == 49 && ++world.miMinutes == 60) world.miMinutes = 0;
    object.mTicks(1);
  }
  object.mSetContainer(nullptr);
  return 0;
}
