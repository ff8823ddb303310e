/*
 * Runs one platform periodic timer and, on each tick, advances a tick count, a
 * seconds-minutes-hours clock and every callback entry's own counter. One atomic busy flag guards
 * the callback list: the tick only tries it once, while the add, remove and stop calls on other
 * threads spin until they hold it. Start must run before any tick; add starts the service itself
 * at 60 when needed. Stop frees every entry but keeps the counters, which only Reset clears, so a
 * later Start keeps counting the running time.
 */
#include "zadu/timer.h"

#include <algorithm>
#include <thread>

#include "platform/dialogs.h"
#include "platform/periodic_timer.h"
#include "zadu/memory.h"

namespace zarbo {

namespace {

// All shared state of the service; running, rate, period and timer pointer are written only by
// Start, Stop and Reset, never by a tick.
struct XTimerState {
  int32_t running = 0;
  uint16_t rate = 0;
  uint32_t timerId = 0;
  uint32_t resolution = 0;
  uint32_t periodMs = 0;
  PeriodicTimer* timer = nullptr;  // the service the timer was started on
  // 0 free, 1 held; the acquire on taking and the release on freeing make list changes by one
  // holder visible to the next.
  std::atomic<int32_t> busy{0};
  XList callbacks{};
  // Written by the ticks; read from anywhere.
  std::atomic<uint32_t> tickCount{0};
  std::atomic<uint32_t> lostTicks{0};
  std::atomic<uint32_t> seconds{0};
  std::atomic<uint32_t> minutes{0};
  std::atomic<uint32_t> hours{0};
  uint16_t tickInSecond = 0;  // ticks only
  // Loaded with acquire, pairing with the release store in XTimerSetSecondlyReset, so the tick
  // sees the counter the pointer was published with.
  std::atomic<std::atomic<int32_t>*> secondlyReset{nullptr};
};

XTimerState gTimer;

// One atomic test-and-set of the busy flag.
bool XTimerTryLock() {
  // Succeeds only when the flag is 0; on failure the value written back into expected is not used.
  int32_t expected = 0;
  return gTimer.busy.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed);
}

// Spins with yields until it holds the flag, so it must not run inside a callback: the tick
// already holds the flag there and would never free it.
void XTimerLock() {
  while (!XTimerTryLock()) std::this_thread::yield();
}

void XTimerUnlock() {
  gTimer.busy.store(0, std::memory_order_release);
}

void XTimerTick(void*) {
  // A tick never waits: while another thread holds the flag the whole tick is skipped, so the
  // clock and every callback counter fall behind by each lost tick.
  if (!XTimerTryLock()) {
    gTimer.lostTicks.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  gTimer.tickCount.fetch_add(1, std::memory_order_relaxed);
  // At rate 60, the 60th tick since the last carry sets the counter back to 0 and adds one second.
  if (++gTimer.tickInSecond >= gTimer.rate) {
    gTimer.tickInSecond = 0;
    if (std::atomic<int32_t>* counter = gTimer.secondlyReset.load(std::memory_order_acquire))
      counter->store(0, std::memory_order_relaxed);
    // Only ticks write these under the flag, so a load and a store are enough; a reader that
    // crosses a carry can see the three values from different ticks.
    uint32_t s = gTimer.seconds.load(std::memory_order_relaxed) + 1;
    if (s == 60) {
      s = 0;
      uint32_t m = gTimer.minutes.load(std::memory_order_relaxed) + 1;
      if (m == 60) {
        m = 0;
        gTimer.hours.fetch_add(1, std::memory_order_relaxed);
      }
      gTimer.minutes.store(m, std::memory_order_relaxed);
    }
    gTimer.seconds.store(s, std::memory_order_relaxed);
  }
  for (XListNode* node = gTimer.callbacks.first; node; node = node->next) {
    auto* entry = static_cast<XTimerCallback*>(node);
    // With divisor 3 the entry is due on ticks 3, 6, 9 and so on; divisor 1 is every tick, and
    // divisor 0 only comes round when the 16-bit counter wraps, every 65536 ticks.
    if (++entry->counter == entry->divisor) {
      entry->counter = 0;
      // A null callback still has its counter reset; the callback's return value is ignored.
      if (entry->callback) entry->callback(entry);
    }
  }
  XTimerUnlock();
}

}  // namespace

int32_t XTimerStart(uint32_t rate, int32_t) {
  // A second start changes nothing, not even the rate.
  if (gTimer.running) return 0;
  if (rate == 0) rate = 60;
  // The tick counter within a second compares with a 16-bit rate.
  rate = std::min<uint32_t>(rate, 0xFFFF);
  gTimer.busy.store(0, std::memory_order_release);
  gTimer.rate = static_cast<uint16_t>(rate);
  gTimer.tickInSecond = 0;
  // Starts each run with an empty list; Stop has already freed the previous run's entries.
  XListInit(&gTimer.callbacks, static_cast<int32_t>(sizeof(XTimerCallback)));
  PeriodicTimer& timer = XPeriodicTimer();
  gTimer.timer = &timer;
  // The resolution is at least 1 ms and at most the platform's maximum period, and the same value
  // is handed back to mEndPeriod in Stop.
  gTimer.resolution = std::min(std::max<uint32_t>(timer.mMinPeriod(), 1), timer.mMaxPeriod());
  timer.mBeginPeriod(gTimer.resolution);
  // Above 1000 ticks per second the period would be 0 ms: one millisecond is
  // as fast as the timer goes.
  gTimer.periodMs = std::max<uint32_t>(1000 / rate, 1);
  gTimer.timerId = timer.mStart(gTimer.periodMs, XTimerTick, nullptr);
  if (gTimer.timerId == 0)
    XTrace("XTimerStart: no periodic timer at %u ms; callbacks will not run", gTimer.periodMs);
  // Marked running even when the platform timer failed, so add does not try to start again and its
  // entries are never called.
  gTimer.running = 1;
  return 0;
}

int32_t XTimerStop() {
  if (!gTimer.running) return 0;
  PeriodicTimer* timer = gTimer.timer;
  timer->mEndPeriod(gTimer.resolution);
  // Taking the flag after the stop waits for a tick that took the flag before the stop to finish
  // with the list.
  timer->mStop(gTimer.timerId);
  gTimer.timerId = 0;
  XTimerLock();
  while (XListNode* node = gTimer.callbacks.first) XListDeleteObject(static_cast<XTimerCallback*>(node));
  XTimerUnlock();
  gTimer.timer = nullptr;
  gTimer.running = 0;
  return 0;
}

XTimerCallback* XTimerAddCallback(XTimerCallbackFn callback, uint16_t divisor, int32_t) {
  if (!gTimer.running) XTimerStart(60, 0);
  XTimerLock();
  auto* entry = XListNewObject<XTimerCallback>(&gTimer.callbacks);
  if (entry) {
    entry->callback = callback;
    entry->divisor = divisor;
    entry->counter = 0;
  }
  XTimerUnlock();
  return entry;
}

void XTimerRemoveCallback(XTimerCallback* entry) {
  // Entries of any other list, and null, are ignored; the check reads the entry before the flag is
  // taken.
  if (!entry || entry->list != &gTimer.callbacks) return;
  XTimerLock();
  XListDeleteObject(entry);
  XTimerUnlock();
}

void XTimerSetSecondlyReset(std::atomic<int32_t>* counter) {
  gTimer.secondlyReset.store(counter, std::memory_order_release);
}

bool XTimerRunning() {
  return gTimer.running != 0;
}
uint32_t XTimerPeriodMs() {
  return gTimer.periodMs;
}
uint32_t XTimerTickCount() {
  return gTimer.tickCount.load(std::memory_order_relaxed);
}
uint32_t XTimerLostTicks() {
  return gTimer.lostTicks.load(std::memory_order_relaxed);
}
uint32_t XTimerSeconds() {
  return gTimer.seconds.load(std::memory_order_relaxed);
}
uint32_t XTimerMinutes() {
  return gTimer.minutes.load(std::memory_order_relaxed);
}
uint32_t XTimerHours() {
  return gTimer.hours.load(std::memory_order_relaxed);
}

// Stop frees the entries; the clock, counters and secondly-reset pointer are only zeroed here.
void XTimerReset() {
  XTimerStop();
  gTimer.rate = 0;
  gTimer.periodMs = 0;
  gTimer.resolution = 0;
  gTimer.tickInSecond = 0;
  gTimer.tickCount.store(0);
  gTimer.lostTicks.store(0);
  gTimer.seconds.store(0);
  gTimer.minutes.store(0);
  gTimer.hours.store(0);
  gTimer.secondlyReset.store(nullptr);
  gTimer.busy.store(0);
}

}  // namespace zarbo
