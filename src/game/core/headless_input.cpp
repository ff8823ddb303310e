/*
 * Turns a scripted input list into timed actions on a HeadlessBackend's script: the list is split
 * at commas, each entry read as "<ms>:<action>" and scheduled as one or two callbacks that set a
 * key, a mouse button or the pointer, or save the displayed frame. A list starting with "@" is
 * first read from that file, where spaces, tabs and line ends become commas and "#" comments are
 * dropped. Entries that do not parse are traced and skipped while the rest are still scheduled,
 * and the count of scheduled entries is returned.
 */
#include "game/core/headless_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialogs.h"
#include "platform/headless/headless_backend.h"
#include "zadu/mouse.h"

namespace zarbo {

namespace {

constexpr uint64_t kKeyHoldMs = 100;
constexpr uint64_t kClickHoldMs = 50;
// Bound on move coordinates in either direction; the warp itself keeps the pointer on the screen.
constexpr long kMaxCoordinate = 100000;

// A whole decimal number in [low, high] -> true, the number to value.
bool ReadNumber(const std::string& text, long low, long high, long& value) {
  // strtol must consume the whole string (end at the terminator), so "12x" is refused; an empty
  // string is refused before the call.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' && value >= low && value <= high;
}

// "" (the left button) or ":<b>" -> true, the button to button.
bool ReadButton(const std::string& rest, int& button) {
  long value = 0;
  if (rest.empty()) {
    button = 0;
    return true;
  }
  // Anything other than an empty rest must be ":" followed by 0, 1 or 2; "click:3" or "clickx" is
  // refused.
  if (rest[0] != ':' || !ReadNumber(rest.substr(1), 0, 2, value)) return false;
  button = int(value);
  return true;
}

// On a match, rest gets what follows the prefix (empty for an exact match); on no match rest is
// left unchanged.
bool StartsWith(const std::string& text, const char* word, std::string& rest) {
  const std::string prefix = word;
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  rest = text.substr(prefix.size());
  return true;
}

// One action at `at` -> false when the action is not understood.
bool ScheduleAction(HeadlessBackend& backend, uint64_t at, const std::string& action) {
  HeadlessScript& script = backend.mScript;
  HeadlessMouse* mouse = &backend.mMouse;
  std::string rest;
  int button = 0;
  // The move is split at its first colon: "move:700:500" gives x 700 and y 500, and a second colon
  // in y's part makes y fail to read.
  if (StartsWith(action, "move:", rest)) {
    const size_t colon = rest.find(':');
    long x = 0, y = 0;
    if (colon == std::string::npos ||
        !ReadNumber(rest.substr(0, colon), -kMaxCoordinate, kMaxCoordinate, x) ||
        !ReadNumber(rest.substr(colon + 1), -kMaxCoordinate, kMaxCoordinate, y))
      return false;
    // The shell's own pointer warp: the pointer keeps it inside the screen.
    script.mAt(at, [x, y] { XInputSetMousePos(int32_t(x), int32_t(y)); });
    return true;
  }
  // A click becomes two callbacks: down at `at`, up 50 ms later (1000 gives down at 1000 and up at
  // 1050).
  if (StartsWith(action, "click", rest)) {
    if (!ReadButton(rest, button)) return false;
    script.mAt(at, [mouse, button] { mouse->mSetButton(button, true); });
    script.mAt(at + kClickHoldMs, [mouse, button] { mouse->mSetButton(button, false); });
    return true;
  }
  if (action == "frame") {
    // What the screen shows: the frame presented last, whatever the game
    // draws into its buffers meanwhile.
    HeadlessDisplay* display = &backend.mDisplay;
    // The display is made to keep at least one presented frame so mLastFrame has something to
    // return when the callback runs.
    if (display->mFramesKept() == 0) display->mSetFramesKept(1);
    // The file name uses the entry's own time, so two frame entries at one time write the same
    // file.
    script.mAt(at, [display, at] {
      const std::string name = "frame" + std::to_string(at) + ".bmp";
      const XPresentedFrame frame = display->mLastFrame();
      if (frame.pixels.empty() || !frame.mSave(name)) XTrace("zarbo: no frame on the screen to save as %s", name.c_str());
      else XTrace("zarbo: the frame on the screen saved as %s", name.c_str());
    });
    return true;
  }
  if (StartsWith(action, "press", rest) || StartsWith(action, "release", rest)) {
    if (!ReadButton(rest, button)) return false;
    // The two words start with different letters, so the first letter picks down for press and up
    // for release.
    const bool down = action[0] == 'p';
    script.mAt(at, [mouse, button, down] { mouse->mSetButton(button, down); });
    return true;
  }
  char* last = nullptr;
  // Anything that is no other action is taken as a hexadecimal scan code: "1f" gives 0x1f, down at
  // `at` and up 100 ms later; 0, values above 0xff and trailing characters are refused.
  const unsigned long code = std::strtoul(action.c_str(), &last, 16);
  if (action.empty() || !last || *last != '\0' || code == 0 || code > 0xff) return false;
  HeadlessKeyboard* keyboard = &backend.mKeyboard;
  const auto scan = static_cast<uint8_t>(code);
  script.mAt(at, [keyboard, scan] { keyboard->mSetKey(scan, true); });
  script.mAt(at + kKeyHoldMs, [keyboard, scan] { keyboard->mSetKey(scan, false); });
  return true;
}

// The list held by the file `path`: its lines' entries, with "#" starting a
// comment to the line's end -> false when the file cannot be read or is
// larger than a list could sensibly be.
bool ReadListFile(const std::string& path, std::string& list) {
  // 1 << 20 bytes (1048576); one more byte read refuses the file.
  constexpr long kMaxListBytes = 1 << 20;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool comment = false;
  long size = 0;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (++size > kMaxListBytes) {
      std::fclose(file);
      return false;
    }
    // A line end ends a comment and a "#" starts one; the "#" itself is dropped because the check
    // comes before the append.
    if (c == '\n' || c == '\r') comment = false;
    else if (c == '#') comment = true;
    if (comment) continue;
    // Spaces, tabs and both line-end characters become commas, so "500:1f 600:1e" reads like
    // "500:1f,600:1e".
    list += (c == '\n' || c == '\r' || c == ' ' || c == '\t') ? ',' : char(c);
  }
  // A read error found after the loop refuses the list even though text was gathered.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

int32_t XScriptHeadlessInput(HeadlessBackend& backend, const char* text) {
  // No variable set means no scripted input and a count of 0.
  if (!text) return 0;
  std::string list;
  if (text[0] == '@') {
    if (!ReadListFile(text + 1, list)) {
      XTrace("zarbo: the input list \"%s\" cannot be read; no scripted input", text + 1);
      return 0;
    }
  } else {
    list = text;
  }
  int32_t scheduled = 0;
  size_t start = 0;
  // The <= lets the text after the last comma (or the whole list without commas) be read as an
  // entry; an empty entry from ",," or a trailing comma is skipped.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    // Splits at the first colon only, so "500:move:700:500" gives time 500 and action
    // "move:700:500".
    const size_t colon = entry.find(':');
    long at = 0;
    // The time must be decimal in 0..0x7fffffff; a bad entry is traced and skipped without
    // stopping the rest of the list.
    if (colon == std::string::npos || !ReadNumber(entry.substr(0, colon), 0, 0x7fffffffL, at)) {
      XTrace("zarbo: input entry \"%s\" does not start with <ms>:", entry.c_str());
      continue;
    }
    if (!ScheduleAction(backend, uint64_t(at), entry.substr(colon + 1))) {
      XTrace("zarbo: input entry \"%s\" is not a scan code 01..ff, move:<x>:<y>, click, press, release or frame",
             entry.c_str());
      continue;
    }
    ++scheduled;
  }
  // For "500:move:700:500,1000:click,2000:1f" this returns 3, with five callbacks on the script.
  return scheduled;
}

}  // namespace zarbo
