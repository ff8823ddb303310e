// The zarbo program: picks the platform backend and runs the shell.
#include <cstdio>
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

// Keys for a headless run: ZARBO_HEADLESS_KEYS="1000:1c,5000:1f" presses the
// key of each scan code (hexadecimal) at that virtual millisecond and lets it
// go 100 ms later. Malformed entries are skipped with a trace.
void XScriptHeadlessKeys(HeadlessBackend& backend) {
  const char* text = std::getenv("ZARBO_HEADLESS_KEYS");
  if (!text) return;
  HeadlessKeyboard* keyboard = &backend.mKeyboard;
  std::string list = text;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    char* rest = nullptr;
    const unsigned long long at = std::strtoull(entry.c_str(), &rest, 10);
    if (!rest || *rest != ':') {
      XTrace("zarbo: key entry \"%s\" is not <ms>:<scan code>", entry.c_str());
      continue;
    }
    char* last = nullptr;
    const unsigned long code = std::strtoul(rest + 1, &last, 16);
    if (!last || *last != '\0' || code == 0 || code > 0xff) {
      XTrace("zarbo: key entry \"%s\" has no scan code 01..ff", entry.c_str());
      continue;
    }
    const uint8_t scan = static_cast<uint8_t>(code);
    backend.mScript.mAt(at, [keyboard, scan] { keyboard->mSetKey(scan, true); });
    backend.mScript.mAt(at + 100, [keyboard, scan] { keyboard->mSetKey(scan, false); });
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZARBO_HAVE_SDL
  const bool sdlAvailable = true;
#else
  const bool sdlAvailable = false;
#endif
  std::unique_ptr<Backend> backend;
  XBackendChoice choice = XChooseBackend(sdlAvailable);
  if (!choice.error.empty()) {
    std::fprintf(stderr, "zarbo: %s\n", choice.error.c_str());
    return 1;
  }
  XBackendKind kind = choice.kind;
#ifdef ZARBO_HAVE_SDL
  if (kind == XBackendKind::Sdl) {
    auto sdl = std::make_unique<SdlBackend>();
    if (sdl->mStarted()) {
      backend = std::move(sdl);
    } else if (choice.requested) {
      std::fprintf(stderr, "zarbo: ZARBO_BACKEND=sdl, but %s\n", sdl->mWhyNot().c_str());
      return 1;
    } else {
      choice.note = sdl->mWhyNot() + "; running headless";
      kind = XBackendKind::Headless;
    }
  }
#endif
  if (kind == XBackendKind::Headless && !choice.note.empty()) std::fprintf(stderr, "zarbo: %s\n", choice.note.c_str());
  if (!backend) {
    auto headless = std::make_unique<HeadlessBackend>();
    XScriptHeadlessEnd(*headless);
    XScriptHeadlessKeys(*headless);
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
