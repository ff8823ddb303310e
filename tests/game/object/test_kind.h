// A kind of object for tests: it counts its updates and draw submissions and
// runs a test's behaviour on update.
#pragma once

#include <functional>

#include "game/object/object.h"

namespace zarbo {

class TestKind : public Object {
 public:
  TestKind() { mBindListNodes(this); }
  void mUpdate() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void mSubmitDraw() override { ++draws; }

  int updates = 0;
  int draws = 0;
  std::function<void(TestKind&)> onUpdate;
};

}  // namespace zarbo
