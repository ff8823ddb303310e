/*
 * Turns a comma-separated list of timed "<ms>:<action>" entries into actions scheduled on the
 * headless backend's script. Actions are pointer moves, mouse clicks, button presses and releases,
 * key taps by scan code, and frame saves. An "@path" item pulls in a list file, which is read,
 * stripped of "#" comments and split on whitespace. List files are allowed at the top level only.
 * The whole list is parsed first, so one bad entry leaves nothing scheduled. The run length in
 * milliseconds is parsed separately, with a default of 10000.
 */
#include "game/app/headless_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/outputs.h"
#include "zadu/mouse.h"

namespace zarbo {

namespace {

// A key is released 100 ms after its press, and a click's button 50 ms after it goes down.
constexpr uint64_t kKeyHoldMs = 100;
constexpr uint64_t kClickHoldMs = 50;
// The largest time accepted, 2147483647 ms, for entry times and the run length alike.
constexpr long kMaxMs = 0x7fffffffL;
// List files larger than 1 MiB are refused.
constexpr size_t kMaxListBytes = 1 << 20;
// The game's screen, which the pointer never leaves.
constexpr long kScreenWidth = 800;
constexpr long kScreenHeight = 600;

// The names of the frames this run saved: two entries at one time write one
// file, and it is counted once.
std::set<std::string> gFramesSaved;

// A screen coordinate: decimal digits -> true, the number to value. A "-"
// before digits that make more than 0 is a point off the screen, said as
// such; "-0" is no number.
bool ReadCoordinate(const std::string& text, long& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!XReadDigits(negative ? text.substr(1) : text, negative ? 1 : 0, kMaxMs, value)) return false;
  // A negative coordinate parses here but fails ParseAction's screen check: "move:-5:10" is
  // reported as off the screen.
  if (negative) value = -value;
  return true;
}

// "" (the left button) or ":<b>" -> true, the button to button.
bool ReadButton(const std::string& rest, int32_t& button) {
  long value = 0;
  if (rest.empty()) {
    button = 0;
    return true;
  }
  // Buttons 0 to 2 are accepted: "click:2" gives button 2, while "click:3" and "click2" are
  // refused.
  if (rest[0] != ':' || !XReadDigits(rest.substr(1), 0, 2, value)) return false;
  button = int32_t(value);
  return true;
}

bool StartsWith(const std::string& text, const char* word, std::string& rest) {
  const std::string prefix = word;
  // Text shorter than the prefix fails the compare. A match leaves the remainder in rest, so
  // "clickx" reaches ReadButton with "x" and is refused.
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  rest = text.substr(prefix.size());
  return true;
}

// One action -> "" when it is understood, otherwise what is wrong with it.
std::string ParseAction(const std::string& action, XHeadlessInputEntry& entry) {
  static const std::string notUnderstood = "is not a scan code 01..ff, move:<x>:<y>, click, press, release or frame";
  std::string rest;
  if (StartsWith(action, "move:", rest)) {
    const size_t colon = rest.find(':');
    long x = 0, y = 0;
    if (colon == std::string::npos || !ReadCoordinate(rest.substr(0, colon), x) ||
        !ReadCoordinate(rest.substr(colon + 1), y))
      return notUnderstood;
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight)
      return "moves the pointer off the 800 x 600 screen (x 0 to 799, y 0 to 599)";
    entry.kind = XHeadlessInputEntry::Move;
    entry.x = int32_t(x);
    entry.y = int32_t(y);
    return "";
  }
  if (StartsWith(action, "click", rest)) {
    entry.kind = XHeadlessInputEntry::Click;
    return ReadButton(rest, entry.button) ? "" : notUnderstood;
  }
  if (action == "frame") {
    entry.kind = XHeadlessInputEntry::Frame;
    return "";
  }
  if (StartsWith(action, "press", rest)) {
    entry.kind = XHeadlessInputEntry::Press;
    return ReadButton(rest, entry.button) ? "" : notUnderstood;
  }
  if (StartsWith(action, "release", rest)) {
    entry.kind = XHeadlessInputEntry::Release;
    return ReadButton(rest, entry.button) ? "" : notUnderstood;
  }
  // At most eight hex digits keeps the value within 32 bits, so strtoul cannot overflow. "1c"
  // gives scan 0x1c, "0001" gives 1, and "00" and "100" are refused.
  if (action.empty() || action.size() > 8) return notUnderstood;
  for (char c : action)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return notUnderstood;
  const unsigned long code = std::strtoul(action.c_str(), nullptr, 16);
  if (code == 0 || code > 0xff) return notUnderstood;
  entry.kind = XHeadlessInputEntry::Key;
  entry.scan = uint8_t(code);
  return "";
}

// The entries of a comma-separated list; `fromFile` names the file the list
// came from (no "@" items inside a file).
bool ParseList(const std::string& list, const std::string& fromFile, const XHeadlessListReader& readFile,
               std::vector<XHeadlessInputEntry>& entries, std::string& error) {
  const std::string where = fromFile.empty() ? "" : " in \"" + XPrintableName(fromFile) + "\"";
  size_t start = 0;
  // The last item ends at the list's end and sets start past it. Empty items, from ",," or a
  // trailing comma, are skipped, and an empty list gives no entries.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    if (item[0] == '@') {
      if (!fromFile.empty()) {
        error = "the list file \"" + XPrintableName(fromFile) + "\" names another list file (\"" +
                XPrintableName(item) + "\")";
        return false;
      }
      const std::string path = item.substr(1);
      std::string text, why;
      if (path.empty() || !readFile || !readFile(path, text, why)) {
        error = "the input list \"" + XPrintableName(path) + "\" cannot be read" +
                (why.empty() ? "" : " (" + XPrintable(why) + ")");
        return false;
      }
      // The file's entries are appended in place of the "@" item, so list order is kept.
      if (!ParseList(text, path, readFile, entries, error)) return false;
      continue;
    }
    // Only the first colon splits the time from the action, so "1500:move:10:20" gives time 1500
    // and action "move:10:20".
    const size_t colon = item.find(':');
    long at = 0;
    if (colon == std::string::npos || !XReadDigits(item.substr(0, colon), 0, kMaxMs, at)) {
      error = "input entry " + XQuotedValue(item) + where + " does not start with <ms>: (0 to 2147483647)";
      return false;
    }
    XHeadlessInputEntry entry;
    entry.at = uint64_t(at);
    if (const std::string fault = ParseAction(item.substr(colon + 1), entry); !fault.empty()) {
      error = "input entry " + XQuotedValue(item) + where + " " + fault;
      return false;
    }
    entries.push_back(entry);
  }
  return true;
}

// The scheduled actions hold pointers into the backend, so the backend must outlive its script.
void Schedule(HeadlessBackend& backend, const XHeadlessInputEntry& entry) {
  HeadlessScript& script = backend.mScript;
  HeadlessMouse* mouse = &backend.mMouse;
  const uint64_t at = entry.at;
  const int32_t button = entry.button;
  switch (entry.kind) {
    case XHeadlessInputEntry::Move: {
      // The shell's own pointer warp: the pointer keeps it inside the screen.
      const int32_t x = entry.x, y = entry.y;
      script.mAt(at, [x, y] { XInputSetMousePos(x, y); });
      break;
    }
    case XHeadlessInputEntry::Click:
      script.mAt(at, [mouse, button] { mouse->mSetButton(button, true); });
      // One click is two scheduled actions: the button goes down at the entry's time and up 50 ms
      // later.
      script.mAt(at + kClickHoldMs, [mouse, button] { mouse->mSetButton(button, false); });
      break;
    case XHeadlessInputEntry::Press:
    case XHeadlessInputEntry::Release: {
      const bool down = entry.kind == XHeadlessInputEntry::Press;
      script.mAt(at, [mouse, button, down] { mouse->mSetButton(button, down); });
      break;
    }
    case XHeadlessInputEntry::Frame: {
      // What the screen shows: the frame presented last, whatever the game
      // draws into its buffers meanwhile.
      HeadlessDisplay* display = &backend.mDisplay;
      // At least one presented frame is kept, so the last frame exists for the save.
      if (display->mFramesKept() == 0) display->mSetFramesKept(1);
      script.mAt(at, [display, at] {
        // The file is named from the entry's time ("frame1500.bmp"), so entries at the same
        // millisecond write one file.
        const std::string name = "frame" + std::to_string(at) + ".bmp";
        const XPresentedFrame frame = display->mLastFrame();
        if (frame.pixels.empty()) {
          XTrace("zarbo: no frame on the screen to save as %s", name.c_str());
          return;
        }
        // errno is zeroed first, so the value read after a failed save comes from that save.
        errno = 0;
        if (frame.mSave(name)) {
          gFramesSaved.insert(name);
          XTrace("zarbo: the frame on the screen saved as %s", name.c_str());
          return;
        }
        const int error = errno;
        XWarnOutputFailed({"frame", "the frame is not saved", "its pixel format cannot be saved"},
                          XResolvePath(name), error);
      });
      break;
    }
    case XHeadlessInputEntry::Key: {
      HeadlessKeyboard* keyboard = &backend.mKeyboard;
      const uint8_t scan = entry.scan;
      script.mAt(at, [keyboard, scan] { keyboard->mSetKey(scan, true); });
      // A key tap is a press at the entry's time and a release 100 ms later.
      script.mAt(at + kKeyHoldMs, [keyboard, scan] { keyboard->mSetKey(scan, false); });
      break;
    }
  }
}

}  // namespace

int32_t XHeadlessFramesSaved() {
  return int32_t(gFramesSaved.size());
}

std::string XHeadlessListFromFileText(const std::string& raw) {
  std::string list;
  list.reserve(raw.size());
  bool comment = false;
  for (char c : raw) {
    // A "#" starts a comment that runs to the end of the line. Line ends, spaces and tabs become
    // commas: "100:1c # go\n200:frame" becomes "100:1c,,200:frame", and the empty item is skipped.
    if (c == '\n' || c == '\r') comment = false;
    else if (c == '#') comment = true;
    if (comment) continue;
    list += (c == '\n' || c == '\r' || c == ' ' || c == '\t') ? ',' : c;
  }
  return list;
}

bool XReadHeadlessListFile(const std::string& path, std::string& list, std::string& why) {
  // A pipe or a device is refused at once: the run never waits on it.
  FILE* file = XOpenFileAsGiven(path, "rb");
  if (!file) {
    why = XFileFault(errno);
    return false;
  }
  std::string raw;
  char buffer[4096];
  // Reads 4096-byte chunks and stops once more than 1 MiB has been read. A read error reported by
  // ferror is kept in why. The file is closed on every path after it opens.
  while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) {
    raw.append(buffer, n);
    if (raw.size() > kMaxListBytes) {
      why = "larger than the limit of 1 MiB (1048576 bytes) for a list file";
      break;
    }
  }
  if (why.empty() && std::ferror(file)) why = std::strerror(errno);
  std::fclose(file);
  if (!why.empty()) return false;
  list = XHeadlessListFromFileText(raw);
  return true;
}

bool XParseHeadlessInput(const std::string& text, const XHeadlessListReader& readFile,
                         std::vector<XHeadlessInputEntry>& entries, std::string& error) {
  // Both outputs are cleared first. On failure the partly parsed entries are dropped, so a caller
  // never gets half a list.
  entries.clear();
  error.clear();
  if (!ParseList(text, "", readFile, entries, error)) {
    entries.clear();
    return false;
  }
  return true;
}

int32_t XScriptHeadlessInput(HeadlessBackend& backend, const char* text, std::string* error) {
  // Returns 0 for no list, -1 for a refused list (traced, and given in *error when error is
  // non-null), else the number of entries scheduled.
  if (!text) return 0;
  std::vector<XHeadlessInputEntry> entries;
  std::string fault;
  if (!XParseHeadlessInput(text, XReadHeadlessListFile, entries, fault)) {
    XTrace("zarbo: %s; the input list is refused", fault.c_str());
    if (error) *error = fault;
    return -1;
  }
  for (const XHeadlessInputEntry& entry : entries) Schedule(backend, entry);
  return int32_t(entries.size());
}

bool XParseHeadlessMs(const char* text, uint64_t& milliseconds, std::string& error) {
  // The default 10000 ms applies for a null or empty value and stays in place when the value is
  // refused. Accepted values run from 1 to 2147483647.
  milliseconds = 10000;
  if (!text || !*text) return true;
  long value = 0;
  const std::string given = text;
  if (!XReadDigits(given, 1, kMaxMs, value)) {
    error = "ZARBO_HEADLESS_MS=" + XQuotedValue(given) + " is not a whole number of milliseconds from 1 to 2147483647";
    return false;
  }
  milliseconds = uint64_t(value);
  return true;
}

}  // namespace zarbo
