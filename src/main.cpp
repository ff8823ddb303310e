// The zarbo program: picks the platform backend and runs the shell.
#include <cstdlib>
#include <memory>
#include <string>

#include "game/core/game_entry.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "zadu/app_shell.h"
#ifdef ZARBO_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

using namespace zarbo;

namespace {

// A headless run has no one to close the window: it is closed after
// ZARBO_HEADLESS_MS milliseconds of its virtual time (10 seconds by default).
void XScriptHeadlessEnd(HeadlessBackend& backend) {
  uint64_t milliseconds = 10000;
  if (const char* text = std::getenv("ZARBO_HEADLESS_MS")) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end && *end == '\0' && value > 0) milliseconds = value;
  }
  HeadlessWindow* window = &backend.mWindow;
  backend.mScript.mAt(milliseconds, [window] { window->mPost(XMsg_Close); });
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZARBO_HAVE_SDL
  const bool sdlAvailable = true;
#else
  const bool sdlAvailable = false;
#endif
  std::unique_ptr<Backend> backend;
  XBackendKind kind = XChooseBackend(sdlAvailable);
#ifdef ZARBO_HAVE_SDL
  if (kind == XBackendKind::Sdl) {
    auto sdl = std::make_unique<SdlBackend>();
    if (sdl->mStarted()) {
      backend = std::move(sdl);
    } else {
      XTrace("zarbo: SDL video cannot start; running headless");
      kind = XBackendKind::Headless;
    }
  }
#endif
  if (!backend) {
    auto headless = std::make_unique<HeadlessBackend>();
    XScriptHeadlessEnd(*headless);
    backend = std::move(headless);
  }
  XTrace("zarbo: %s backend, content in %s", kind == XBackendKind::Sdl ? "sdl" : "headless",
         XContentRoot().c_str());

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  XAppSetGameEntryPoints(XGameEntries());
  const XInstance instance = 1;
  int32_t exitCode = WinMain(instance, 0, commandLine.c_str(), 1);
  XAppReset();
  return exitCode;
}
