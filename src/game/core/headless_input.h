// Scripted input for a headless run (ZARBO_HEADLESS_KEYS): keys, mouse moves
// and mouse buttons at virtual times, as a comma-separated list of entries
// "<ms>:<action>", where <ms> is the virtual millisecond it happens at:
//
//   <scan>              the key of that scan code (hexadecimal, 01..ff) goes
//                       down, and up again 100 ms later
//   move:<x>:<y>        the mouse pointer goes to screen pixel (x, y)
//   click[:<b>]         mouse button b (0 left, the default; 1 right;
//                       2 middle) goes down, and up again 50 ms later
//   press[:<b>]         mouse button b goes down (and stays down)
//   release[:<b>]       mouse button b goes up
//   frame               the frame on the screen (the one presented last) is
//                       saved as "frame<ms>.bmp" in the content folder, where
//                       the game's screenshots go
//
// For example "500:move:700:500,1000:click,2000:1f" clicks at (700, 500) at
// 1 s and presses S at 2 s. A long list is kept in a file and given as
// "@<path>": the same entries, separated by commas, spaces or line ends, with
// "#" starting a comment that runs to the end of its line. The game takes a click as a single click once the
// double-click time (100 ms) has passed after the button went up.
#pragma once

#include <cstdint>

namespace zarbo {

class HeadlessBackend;

// Schedules the entries of `text` on the backend's script; malformed entries
// are skipped with a trace -> the number of entries scheduled.
int32_t XScriptHeadlessInput(HeadlessBackend& backend, const char* text);

}  // namespace zarbo
