#include "game/objects/effect.h"

namespace zarbo {

int32_t Effect::mIsTargetable() {
  return 0;
}

}  // namespace zarbo
