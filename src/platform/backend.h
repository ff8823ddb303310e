// A backend owns one instance of every platform service and installs them for
// its lifetime. `zarbo` picks one from ZARBO_BACKEND ("sdl" or "headless");
// without it, sdl when a display is available, else headless.
#pragma once

#include <memory>
#include <string>

namespace zarbo {

enum class XBackendKind { Headless, Sdl };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual XBackendKind mKind() const = 0;
};

struct XBackendChoice {
  XBackendKind kind = XBackendKind::Headless;
  bool requested = false;  // named by ZARBO_BACKEND: if it cannot start, the run ends
  std::string error;       // a requested backend that cannot be had: why (the run ends)
  std::string note;        // why the choice fell on headless, for stderr
};

// The kind named by ZARBO_BACKEND, or the one that suits this machine.
// `sdlAvailable` says whether the SDL backend was built.
XBackendChoice XChooseBackend(bool sdlAvailable);

}  // namespace zarbo
