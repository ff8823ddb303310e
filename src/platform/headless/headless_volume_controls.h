// The headless volume controls: the same mixer as everywhere, with failures
// that tests can inject.
#pragma once

#include "platform/volume_controls.h"

namespace zarbo {

class HeadlessVolumeControls final : public VolumeControls {
 public:
  // The source lines of this component type lose their volume control.
  void mDropControl(uint32_t componentType) { mDropControls(componentType); }
  // Opening the mixer fails (true) or works again.
  void mFailOpen(bool fail) { mFailOpens(fail); }
};

}  // namespace zarbo
