/*
 * Decides which backend a run uses. A ZARBO_BACKEND value of "sdl" or "headless" wins and is
 * marked as requested, so main ends the run if that backend cannot start; any other non-empty
 * value is an error, and sdl is chosen only when it was built and a display variable is set.
 */
#include "platform/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/environment.h"

namespace zarbo {

XBackendChoice XChooseBackend(bool sdlAvailable) {
  XBackendChoice choice;
  const char* wanted = std::getenv("ZARBO_BACKEND");
  if (wanted && std::strcmp(wanted, "headless") == 0) {
    choice.requested = true;
    return choice;
  }
  if (wanted && std::strcmp(wanted, "sdl") == 0) {
    choice.requested = true;
    if (sdlAvailable)
      choice.kind = XBackendKind::Sdl;
    else
      choice.error = "ZARBO_BACKEND=sdl, but this build has no SDL backend (SDL2 was not found when it was built)";
    return choice;
  }
  // An empty ZARBO_BACKEND is treated as unset and falls through to the automatic choice.
  if (wanted && *wanted) {
    choice.requested = true;
    choice.error = "ZARBO_BACKEND=" + XQuotedValue(wanted) + " is not a backend (\"sdl\" or \"headless\")";
    return choice;
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty DISPLAY or WAYLAND_DISPLAY counts as absent.
  const bool hasDisplay = (display && *display) || (wayland && *wayland);
  if (!sdlAvailable)
    choice.note = "this build has no SDL backend; running headless";
  else if (!hasDisplay)
    choice.note = "no display (DISPLAY and WAYLAND_DISPLAY are not set); running headless";
  else
    choice.kind = XBackendKind::Sdl;
  return choice;
}

}  // namespace zarbo
