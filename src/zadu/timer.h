// The multimedia timer service: one periodic timer (60 ticks per second
// unless asked otherwise) on whose ticks other modules hang callbacks, each
// called every n-th tick on the timer's own thread.
//
// A tick and a change of the callback list never overlap: both take the busy
// flag with one atomic test-and-set. A tick that finds it taken is lost; the
// main thread waits for it. Callbacks run with the flag taken, so a callback
// must not add or remove entries.
#pragma once

#include <atomic>
#include <cstdint>

#include "zadu/list.h"

namespace zarbo {

struct XTimerCallback;
using XTimerCallbackFn = int32_t (*)(XTimerCallback* entry);

struct XTimerCallback : XListNode {
  XTimerCallbackFn callback;  // called on the timer thread; null is skipped
  uint16_t divisor;           // due every divisor ticks
  uint16_t counter;           // ticks since it was last due
};

// Starts the service at rate ticks per second (0 means 60) -> 0. Nothing when
// it runs already. The flag plays no part.
int32_t XTimerStart(uint32_t rate, int32_t flag);
// Stops the timer and frees every entry -> 0. When it returns, no callback
// runs and none will.
int32_t XTimerStop();
// Adds an entry at the end of the list (starting the service at 60 first
// when it is not running) -> the entry. The flag plays no part.
XTimerCallback* XTimerAddCallback(XTimerCallbackFn callback, uint16_t divisor, int32_t flag);
void XTimerRemoveCallback(XTimerCallback* entry);

// A counter that the timer sets back to 0 once per second of ticks (the
// display's frame counter); null for none.
void XTimerSetSecondlyReset(std::atomic<int32_t>* counter);

bool XTimerRunning();
uint32_t XTimerPeriodMs();   // the period asked of the platform timer
uint32_t XTimerTickCount();  // ticks run since the start
uint32_t XTimerLostTicks();  // ticks skipped because the list was busy
// Running time counted by the ticks.
uint32_t XTimerSeconds();
uint32_t XTimerMinutes();
uint32_t XTimerHours();

// Stops the service and forgets everything (tests).
void XTimerReset();

}  // namespace zarbo
