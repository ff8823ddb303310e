// The zarbo program: picks the platform backend and runs the shell.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/app/game_display.h"
#include "game/app/game_entry.h"
#include "game/app/headless_input.h"
#include "platform/backend.h"
#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/outputs.h"
#include "platform/settings_store.h"
#include "zadu/app_shell.h"
#ifdef ZARBO_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

using namespace zarbo;

namespace {

// A headless run has no one to close the window: it is closed after
// `milliseconds` of its virtual time (ZARBO_HEADLESS_MS, 10 seconds by default).
void XScriptHeadlessEnd(HeadlessBackend& backend, uint64_t milliseconds) {
  HeadlessWindow* window = &backend.mWindow;
  backend.mScript.mAt(milliseconds, [window] { window->mPost(XMsg_Close); });
}

// A content folder that is missing or empty is said first, in one line: the
// lines about single files that follow all come from it.
void XReportContentFolder() {
  const std::string root = XContentRoot();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(root, error);
  const char* fault = nullptr;
  if (!std::filesystem::exists(status)) fault = "the content folder does not exist";
  else if (!std::filesystem::is_directory(status)) fault = "the content folder is not a folder";
  else if (std::filesystem::directory_iterator(root, error) == std::filesystem::directory_iterator())
    fault = error ? "the content folder cannot be read" : "the content folder is empty";
  if (fault)
    XWarn(root, "%s (%s); the game runs without content", fault,
          std::getenv("ZARBO_CONTENT") && *std::getenv("ZARBO_CONTENT") ? "ZARBO_CONTENT" : "the working directory");
}

// At the end of a headless run the trace gets one line on the sound mixed
// on its virtual clock: the frames and a checksum of all of them, so two runs
// can be compared. With ZARBO_HEADLESS_AUDIO=<file> the capture (the whole
// run's sound from the moment the output opened, up to an hour) is also saved
// there as a WAVE file: the path as given, from the working directory, as
// XCheckHeadlessAudioPath tried it. -> what the run's closing line says of
// the capture ("" without one).
std::string XReportHeadlessAudio(HeadlessSoundDevice& sound) {
  XTrace("zarbo: audio capture of %llu frames, checksum %08x",
         static_cast<unsigned long long>(sound.mCapturedFrames()), sound.mCaptureChecksum());
  const char* path = std::getenv("ZARBO_HEADLESS_AUDIO");
  if (!path || !*path) return "";
  if (!sound.mSaveCapture(path)) {
    const int error = errno;
    return XWarnOutputFailed({"sound capture", "the sound capture is not saved"}, path, error)
               ? "; its sound capture (ZARBO_HEADLESS_AUDIO) may not be saved whole"
               : "; its sound capture (ZARBO_HEADLESS_AUDIO) is not saved";
  }
  return "; its sound capture (ZARBO_HEADLESS_AUDIO) holds " + sound.mKeptWords();
}

// ZARBO_HEADLESS_AUDIO is written at the end of the run, to where its links
// lead then, and decided then (XWriteOutputAsGiven); whether it can be is
// checked before the run starts as well, and the check makes nothing -> ""
// or why it cannot.
std::string XCheckHeadlessAudioPath() {
  const char* path = std::getenv("ZARBO_HEADLESS_AUDIO");
  if (!path || !*path) return "";
  const std::string refused =
      std::string("ZARBO_HEADLESS_AUDIO=\"") + XPrintableName(path) + "\" cannot be written: ";
  if (const std::string why = XCheckOutputAsGiven(XOutput_Capture, path); !why.empty())
    return refused + XPrintable(why);
  // Nor the settings file this run keeps, made yet or not.
  if (const char* settings = std::getenv("ZARBO_SETTINGS"); settings && *settings) {
    int loop = 0, error = 0;
    const std::string kept = XFollowLinks(settings, &loop);
    const std::string target = XFollowLinks(path, &error);
    struct stat one, other;
    std::error_code ignored;
    const bool sameFile = ::stat(kept.c_str(), &one) == 0 && ::stat(target.c_str(), &other) == 0 &&
                          one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    if (!loop && (sameFile || std::filesystem::weakly_canonical(kept, ignored) ==
                                  std::filesystem::weakly_canonical(target, ignored)))
      return refused + "it is the settings file (ZARBO_SETTINGS), which no capture replaces";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZARBO_HAVE_SDL
  const bool sdlAvailable = true;
#else
  const bool sdlAvailable = false;
#endif
  // The variables every run reads are checked before anything else: a value
  // that is not documented ends the run with exit status 2.
  if (const std::string refused = XCheckRunEnvironment(); !refused.empty()) {
    std::fprintf(stderr, "zarbo: %s; the run does not start\n", refused.c_str());
    return 2;
  }
  XReportContentFolder();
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
  HeadlessBackend* headlessBackend = nullptr;
  uint64_t headlessMs = 0;
  if (!backend) {
    // What a headless run is told is checked before it starts: a length or an
    // input list it cannot take ends the run with exit status 2.
    std::string error;
    if (!XParseHeadlessMs(std::getenv("ZARBO_HEADLESS_MS"), headlessMs, error)) {
      std::fprintf(stderr, "zarbo: %s; the run does not start\n", error.c_str());
      return 2;
    }
    if (error = XCheckHeadlessAudioPath(); !error.empty()) {
      std::fprintf(stderr, "zarbo: %s; the run does not start\n", error.c_str());
      return 2;
    }
    auto headless = std::make_unique<HeadlessBackend>();
    XScriptHeadlessEnd(*headless, headlessMs);
    // The run's flips keep no copy of the screen unless its input asks for one,
    // and its sound is kept only for a capture that is asked for.
    headless->mDisplay.mSetFramesKept(0);
    if (const char* audio = std::getenv("ZARBO_HEADLESS_AUDIO"); !audio || !*audio)
      headless->mSound.mSetCaptureLimit(0);
    // Keys and mouse for a headless run; the format is in headless_input.h.
    if (XScriptHeadlessInput(*headless, std::getenv("ZARBO_HEADLESS_KEYS"), &error) < 0) {
      std::fprintf(stderr, "zarbo: ZARBO_HEADLESS_KEYS: %s; the run does not start\n", error.c_str());
      return 2;
    }
    headlessBackend = headless.get();
    backend = std::move(headless);
  }
  // A headless run keeps its settings in memory, or in the file ZARBO_SETTINGS
  // names (the language, for one): read at start, written back at the end.
  std::unique_ptr<FileSettingsStore> settingsFile;
  std::optional<XServiceScope<SettingsStore>> settingsScope;
  if (const char* named = std::getenv("ZARBO_SETTINGS"); kind == XBackendKind::Headless && named && *named) {
    settingsFile = std::make_unique<FileSettingsStore>(named);
    settingsScope.emplace(settingsFile.get());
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
  if (headlessBackend) {
    const std::string capture = XReportHeadlessAudio(headlessBackend->mSound);
    // Nobody watched: the run's last line says what ran and where its
    // pictures went.
    const std::string root = XContentRoot();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::canonical(root, error);
    const std::string folder = error ? root : absolute.string();
    const uint64_t ranMs = headlessBackend->mClock.mCounter() * 1000 / headlessBackend->mClock.mRate();
    // Only what was written is counted: a picture that could not be was said.
    auto count = [](int32_t n, const char* one) {
      return n == 0 ? std::string("no ") + one + "s" : std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    std::fprintf(stderr,
                 "zarbo: headless run of %llu ms of virtual time (of ZARBO_HEADLESS_MS=%llu) on the content in %s "
                 "ended with exit status %d; it saved %s (frame<ms>.bmp) and %s (dump<n>.bmp) in that "
                 "folder%s\n",
                 static_cast<unsigned long long>(ranMs), static_cast<unsigned long long>(headlessMs),
                 XPrintableName(folder).c_str(), int(exitCode),
                 count(XHeadlessFramesSaved(), "frame").c_str(),
                 count(XScreenshotsSaved(), "screenshot").c_str(), capture.c_str());
  }
  return exitCode;
}
