#include "platform/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/dialogs.h"

namespace zarbo {

XBackendKind XChooseBackend(bool sdlAvailable) {
  const char* wanted = std::getenv("ZARBO_BACKEND");
  if (wanted && std::strcmp(wanted, "headless") == 0) return XBackendKind::Headless;
  if (wanted && std::strcmp(wanted, "sdl") == 0) {
    if (sdlAvailable) return XBackendKind::Sdl;
    XTrace("ZARBO_BACKEND=sdl, but this build has no SDL backend; running headless");
    return XBackendKind::Headless;
  }
  if (wanted && *wanted) XTrace("ZARBO_BACKEND=%s is not a backend; choosing one", wanted);
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool hasDisplay = (display && *display) || (wayland && *wayland);
  return sdlAvailable && hasDisplay ? XBackendKind::Sdl : XBackendKind::Headless;
}

}  // namespace zarbo
