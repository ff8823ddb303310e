// Scripted input for a headless run (ZARBO_HEADLESS_KEYS): keys, mouse moves
// and mouse buttons at virtual times, as a comma-separated list of entries
// "<ms>:<action>", where <ms> is the virtual millisecond it happens at:
//
//   <scan>              the key of that scan code (hexadecimal, 01..ff) goes
//                       down, and up again 100 ms later
//   move:<x>:<y>        the mouse pointer goes to screen pixel (x, y), x from
//                       0 to 799 and y from 0 to 599
//   click[:<b>]         mouse button b (0 left, the default; 1 right;
//                       2 middle) goes down, and up again 50 ms later
//   press[:<b>]         mouse button b goes down (and stays down)
//   release[:<b>]       mouse button b goes up
//   frame               the frame on the screen (the one presented last) is
//                       saved as "frame<ms>.bmp" in the content folder, where
//                       the game's screenshots go (its own plain file only:
//                       never through a link in its place)
//
// For example "500:move:700:500,1000:click,2000:1f" clicks at (700, 500) at
// 1 s and presses S at 2 s. A long list is kept in a file and given as
// "@<path>": the same entries, separated by commas, spaces or line ends, with
// "#" starting a comment that runs to the end of its line. Files and entries
// may be mixed ("@keys.txt,2600:frame"): everything is taken, each entry at
// its own time. The game takes a click as a single click once the
// double-click time (100 ms) has passed after the button went up.
//
// A list is taken whole or not at all: an entry that is not understood (it is
// named, cut to its first 40 characters), a move off the screen or a file
// that cannot be read (larger than 1 MiB, or no plain file: a named pipe is
// never waited on) refuses the list (the run does not start); a file is named
// as every diagnostic line names one, its control characters escaped. Every
// number is decimal digits alone (no sign, no blanks); a path is taken as
// given, relative to the working directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarbo {

class HeadlessBackend;

// One understood entry of the list.
struct XHeadlessInputEntry {
  enum Kind { Key, Move, Click, Press, Release, Frame };
  uint64_t at = 0;
  Kind kind = Key;
  int32_t x = 0, y = 0;  // Move
  int32_t button = 0;    // Click, Press, Release
  uint8_t scan = 0;      // Key
};

// Reads the text of the list file `path` into `text` -> false when it cannot,
// with the reason in `why`.
using XHeadlessListReader = std::function<bool(const std::string& path, std::string& text, std::string& why)>;
// The reader of real files (at most 1 MiB): their text through
// XHeadlessListFromFileText.
bool XReadHeadlessListFile(const std::string& path, std::string& text, std::string& why);
// A list file's text as a list: line ends, spaces and tabs separate entries
// like commas, and "#" starts a comment that runs to the end of its line.
std::string XHeadlessListFromFileText(const std::string& raw);

// The entries of `text` (the variable's value), with "@<path>" items read
// through `readFile` -> true; false with the first fault in `error`.
bool XParseHeadlessInput(const std::string& text, const XHeadlessListReader& readFile,
                         std::vector<XHeadlessInputEntry>& entries, std::string& error);

// Schedules the entries of `text` on the backend's script -> the number of
// entries scheduled, or -1 (nothing scheduled, the fault traced and in
// `error` when given) when the list is refused.
int32_t XScriptHeadlessInput(HeadlessBackend& backend, const char* text, std::string* error = nullptr);

// How many frame files this run saved: entries at one time write one file
// ("frame<ms>.bmp", the later replacing the earlier), counted once. A frame
// that cannot be written is said on stderr (once a run) and not counted.
int32_t XHeadlessFramesSaved();

// The length of a headless run (ZARBO_HEADLESS_MS): unset or empty gives
// 10000; otherwise whole decimal milliseconds from 1 to 2147483647 -> true;
// false with the fault in `error`.
bool XParseHeadlessMs(const char* text, uint64_t& milliseconds, std::string& error);

}  // namespace zarbo
