// The zarbo program: picks the platform backend and runs the game.
#include <cstdio>
#include <memory>

#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#ifdef ZARBO_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

using namespace zarbo;

int main(int, char**) {
#ifdef ZARBO_HAVE_SDL
  const bool sdlAvailable = true;
#else
  const bool sdlAvailable = false;
#endif
  std::unique_ptr<Backend> backend;
  XBackendKind kind = XChooseBackend(sdlAvailable);
#ifdef ZARBO_HAVE_SDL
  if (kind == XBackendKind::Sdl) backend = std::make_unique<SdlBackend>();
#endif
  if (!backend) backend = std::make_unique<HeadlessBackend>();
  XTrace("zarbo: %s backend, content in %s", kind == XBackendKind::Sdl ? "sdl" : "headless",
         XContentRoot().c_str());
  std::fprintf(stderr, "zarbo: the game's shell is not built yet; nothing to run.\n");
  return 0;
}
