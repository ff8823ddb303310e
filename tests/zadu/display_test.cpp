/*
 * Tests the display library on top of the device layer. XDSPInit reads driver modes into a table,
 * XDSPSetDisplayMode opens or changes a windowed or full-screen screen surface, and XDSPPresent
 * runs callback pairs around a present function. Activation changes suspend input and restore lost
 * surfaces. SetUp builds a headless window with keyboard and mouse; DeviceScope records what
 * reached the display, and HeadlessDialogs captures error boxes. A typical test opens a mode with
 * mOpen, draws or changes state, presents, and checks frames, hooks and flags. TearDown shuts the
 * library down before the window is destroyed.
 */
#include "zadu/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/headless/headless_backend.h"
#include "support/display_scope.h"
#include "support/shell_fixture.h"
#include "zadu/display_device.h"
#include "zadu/display_links.h"
#include "zadu/font.h"
#include "zadu/keyboard.h"
#include "zadu/mouse.h"
#include "zadu/primitives.h"
#include "zadu/rect_copy.h"
#include "zadu/sprite_set.h"

namespace zarbo {
namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // The framework, link record and frame counter are cleared first, so each test starts afresh,
  // and XDSPPresent's returned count begins again at 1. The window and input exist before any
  // display opens. The hook count taken last is the base that the display's own hooks are measured
  // against.
  void SetUp() override {
    XResetFramework();
    XDSPLinks() = XDSPLinkRecord{};
    XDSPLibrary().frameCounter = 0;
    XAppInitWindowHooks();
    XAppInitActivateHooks();
    XAppRegisterWindowClass(0, XAppWndProc);
    XApp().mainWindow = XAppCreateWindow(640, 480, 0, 1);
    ASSERT_NE(XApp().mainWindow, 0u);
    XInputStartKeyboard();
    XInputAcquireKeyboard();
    XInputStartMouse(0);
    XInputAcquireMouse();
    mBaseHooks = mHookCount();
  }
  void TearDown() override {
    // The display is shut down while the main window still exists.
    XDSPShutdown();
    XAppDestroyWindow(XApp().mainWindow);
    XResetFramework();
  }
  // Counts the nodes in both hook lists, so hooks the display adds or removes show up as a
  // difference from mBaseHooks.
  static int mHookCount() {
    int count = 0;
    for (XListNode* node = XApp().windowHooks.list.first; node; node = node->next) ++count;
    for (XListNode* node = XApp().activateHooks.list.first; node; node = node->next) ++count;
    return count;
  }
  // Emulation caps default to 3D and stretching; a test drops 3D to make a 3D open fail.
  void mUseModes(std::vector<XDisplayMode> modes,
                 uint32_t emulationCaps = XDisplayCaps_3D | XDisplayCaps_BltStretch) {
    XDisplayDriverInfo driver = TestDriver(1, std::move(modes));
    driver.emulationCaps = emulationCaps;
    mScope.mDisplay.mSetDrivers({driver}, {{TestDevice(true)}});
  }
  // Starts the library, picks the nearest 16-bit mode on device 0 (flags 0, so no exact match is
  // needed) and sets it. Failed EXPECTs let the call go on, so the result can be nullptr.
  XDSPSurface* mOpen(uint32_t width, uint32_t height, uint32_t flags) {
    EXPECT_EQ(XDSPInit(), 0);
    const int32_t mode = XDSPFindDeviceMode(0, width, height, 16, 0);
    EXPECT_GE(mode, 0);
    return XDSPSetDisplayMode(0, mode, flags);
  }
  // Keeps only the texts of boxes captioned "ZUD Error", in the order they were shown.
  std::vector<std::string> mErrors() {
    std::vector<std::string> texts;
    for (const XBoxRequest& box : mDialogs.mShown())
      if (box.caption == "ZUD Error") texts.push_back(box.text);
    return texts;
  }

  HeadlessBackend mBackend;
  DeviceScope mScope;
  int mBaseHooks = 0;
  HeadlessDialogs mDialogs;
  // Installs mDialogs as the Dialogs service for the fixture's lifetime. Declared after mDialogs,
  // it is constructed after it and destroyed before it.
  XServiceScope<Dialogs> mDialogScope{&mDialogs};
};

TEST_F(DisplayTest, InitTwiceChangesNothing) {
  mUseModes({{640, 480, 16}, {1024, 768, 16}, {800, 600, 32}});
  ASSERT_EQ(XDSPInit(), 0);
  const auto& table = XDSPLibrary().deviceModes;
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].hardware, 1);
  EXPECT_EQ(table[0].desktopCapable, 1);
  ASSERT_EQ(table[0].modes.size(), 3u);
  // notReady stays 1 after init until a mode is set, and a second init keeps the one-entry table.
  EXPECT_EQ(XDSPLibrary().notReady, 1);
  EXPECT_EQ(XDSPInit(), 0);
  EXPECT_EQ(XDSPLibrary().deviceModes.size(), 1u);
  // Width first, then height, then depth.
  const int32_t mode = XDSPFindDeviceMode(0, 800, 600, 16, 0);
  ASSERT_GE(mode, 0);
  // The only 800-wide mode is 32-bit, so the nearest match has 32 bits. Device 1 does not exist,
  // and an exact request for 800×600×16 finds nothing.
  EXPECT_EQ(table[0].modes[static_cast<size_t>(mode)].bits, 32u);
  EXPECT_EQ(XDSPFindDeviceMode(1, 800, 600, 16, 0), -1);
  EXPECT_EQ(XDSPFindDeviceMode(0, 800, 600, 16, 1), -1);
}

TEST_F(DisplayTest, OpensWindowedAndKeepsTheSameMode) {
  XDSPSurface* screen = mOpen(800, 600, XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen, XDSPScreen());
  EXPECT_EQ(screen->flags, static_cast<uint32_t>(XDSPSurface_Screen));
  EXPECT_EQ(screen->width, 800);
  EXPECT_EQ(screen->height, 600);
  // The screen draws straight into the device's back buffer.
  EXPECT_EQ(screen->pixelFormat, 0x42);
  EXPECT_EQ(screen->bytesPerPixel, 2);
  EXPECT_EQ(screen->ddSurface, XDSPDevice().backBuffer);
  EXPECT_EQ(XDSPLibrary().notReady, 0);
  EXPECT_EQ(XDSPLibrary().fullScreen, 0);
  // Opening adds two hooks and sizes the window's client area to the mode.
  EXPECT_EQ(mHookCount(), mBaseHooks + 2);
  EXPECT_EQ(mBackend.mWindow.mMode(XApp().mainWindow), XWindowMode_Windowed);
  EXPECT_EQ(mBackend.mWindow.mClientSize(XApp().mainWindow).width, 800);
  // Setting the current mode again returns the same screen and creates no surfaces.
  const size_t surfaces = mScope.mDisplay.mSurfaceCount();
  EXPECT_EQ(XDSPSetDisplayMode(0, XDSPLibrary().currentMode, XDSPMode_Windowed), screen);
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), surfaces);
  EXPECT_TRUE(mErrors().empty());
}

TEST_F(DisplayTest, FiveFiveFiveDisplay) {
  // With a 555 format, the screen reports pixel format 4 and colours are packed for it. A plain
  // surface created with 0 bits takes the screen's format.
  mScope.mDisplay.mSetSixteenBitFormat(XDisplayFormat555());
  XDSPSurface* screen = mOpen(640, 480, XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixelFormat, 4);
  EXPECT_EQ(XDSPMakeColour(nullptr, 255, 0, 0), 0x7C00u);
  XDSPSurface* plain = XDSPCreateSurface(4, 4, 0, XDSPCreate_PlainMemory);  // in the screen's format
  EXPECT_EQ(plain->pixelFormat, 4);
  // A half-strength fill with the screen's green appears as 0x01E0 in the 555 frame.
  EXPECT_EQ(XDSPFillRect(screen, nullptr, XDSPMakeColour(screen, 0, 255, 0), XDSPDraw_Half), 0);
  XDSPPresent(0);
  EXPECT_EQ(mScope.mDisplay.mLastFrame().mPixel(639, 479), 0x01E0u);
  EXPECT_EQ(mScope.mDisplay.mLastFrame().format, XDisplayFormat555());
}

TEST_F(DisplayTest, ModeChangeScalesViewsOfTheScreen) {
  XDSPSurface* screen = mOpen(800, 600, XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  // The switch from 800×600 to 1024×768 scales by 1.28 both ways: x 100→128, y 50→64, width
  // 400→512, height 300→384. The view also follows the new screen surface.
  XDSPSurface* view = XDSPCreateView(screen, 100, 50, 400, 300, 0);
  // Marks the pointer as shown, so the change must hide it and show it again.
  XDSPLinks().pointerShown = 1;
  const int32_t mode = XDSPFindDeviceMode(0, 1024, 768, 16, 1);
  ASSERT_EQ(XDSPSetDisplayMode(0, mode, XDSPMode_Windowed), screen);
  EXPECT_EQ(screen->width, 1024);
  EXPECT_EQ(view->x, 128);
  EXPECT_EQ(view->y, 64);
  EXPECT_EQ(view->width, 512);
  EXPECT_EQ(view->height, 384);
  EXPECT_EQ(view->ddSurface, screen->ddSurface);
  EXPECT_EQ(XDSPLinks().pointerHidden, 1);  // hidden for the change, shown again
  EXPECT_EQ(XDSPLinks().pointerShown, 1);
  EXPECT_EQ(XDSPDevice().backWidth, 1024u);
}

TEST_F(DisplayTest, FullScreenOpensFlippingAndChangesMode) {
  // Flags 0 open full screen with a flip chain, so the first present flips once.
  XDSPSurface* screen = mOpen(800, 600, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(XDSPLibrary().fullScreen, 1);
  EXPECT_EQ(mScope.mDisplay.mCurrentMode(), (XDisplayMode{800, 600, 16}));
  // XDSPPresent returns the running frame number, which is 1 for the first present after SetUp.
  EXPECT_EQ(XDSPPresent(0), 1);
  EXPECT_EQ(mScope.mDisplay.mFlipCalls(), 1);
  // With a system-memory back buffer, later presents copy: the frame count grows while flips stay
  // at 1.
  ASSERT_EQ(XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 640, 480, 16, 1), XDSPMode_SystemMemoryBack), screen);
  EXPECT_EQ(screen->width, 640);
  EXPECT_EQ(XDSPDevice().systemMemoryBack, 1);
  EXPECT_EQ(XDSPPresent(0), 2);
  EXPECT_EQ(mScope.mDisplay.mFlipCalls(), 1);  // copied, not flipped
  EXPECT_EQ(mScope.mDisplay.mFrameCount(), 2u);
}

TEST_F(DisplayTest, PresentCallsThePairsInOrder) {
  ASSERT_NE(mOpen(640, 480, XDSPMode_Windowed), nullptr);
  // Static so that the capture-free callbacks can reach it.
  static std::vector<std::string> calls;
  calls.clear();
  // The before callback receives XDSPPresent's argument.
  XDSPAddPresentCallbacks([](int32_t a) { calls.push_back("before1:" + std::to_string(a)); },
                          [](int32_t) { calls.push_back("after1"); });
  XDSPPresentPair* second = XDSPAddPresentCallbacks(nullptr, [](int32_t) { calls.push_back("after2"); });
  // Replaces the default present function; this one forwards to XDSPPresentBackBuffer.
  XDSPSetPresentFunction([](int32_t a) {
    calls.push_back("present");
    return XDSPPresentBackBuffer(a);
  });
  EXPECT_EQ(XDSPPresent(5), 1);
  // The befores run in adding order, then the present function, then the afters in adding order;
  // the second pair's null before is skipped.
  EXPECT_EQ(calls, (std::vector<std::string>{"before1:5", "present", "after1", "after2"}));
  XDSPRemovePresentCallbacks(second);
  calls.clear();
  EXPECT_EQ(XDSPPresent(0), 2);
  // Only before1, present and after1 remain.
  EXPECT_EQ(calls.size(), 3u);

  // While inactive nothing is presented and no callback runs.
  calls.clear();
  XDSPActivateApp(0);
  EXPECT_EQ(XDSPPresent(0), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mScope.mDisplay.mFrameCount(), 2u);
}

TEST_F(DisplayTest, WindowedVideoMemoryFallsBackOnce) {
  mScope.mDisplay.mSetVideoMemory(false);
  // The open succeeds without an error box. The screen keeps its VideoMemory flag while the
  // device's back buffer goes to system memory.
  XDSPSurface* screen = mOpen(640, 480, XDSPMode_Windowed | XDSPMode_VideoMemory);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(mErrors().empty());
  EXPECT_TRUE(screen->flags & XDSPSurface_VideoMemory);  // as asked for the screen
  EXPECT_TRUE(XDSPDevice().backBuffer->caps & XDisplaySurface_SystemMemory);
}

TEST_F(DisplayTest, FailuresAreReported) {
  // With stretching but no 3D emulation, a windowed 3D open fails and shows one error box.
  mUseModes(XDisplayStandardModes(), XDisplayCaps_BltStretch);  // no 3D
  EXPECT_EQ(mOpen(640, 480, XDSPMode_Windowed | XDSPMode_3D), nullptr);
  EXPECT_EQ(mErrors(), (std::vector<std::string>{"Error calling XDSPInitWindowed"}));
  EXPECT_EQ(mDialogs.mShown()[0].icon, XBoxIcon_Error);
  // 800×600×16 is made to fail when set, so full screen at that mode reports an
  // XDSPInitFullScreenMode error.
  mScope.mDisplay.mSetBrokenModes({{800, 600, 16}});
  EXPECT_EQ(XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 800, 600, 16, 1), 0), nullptr);
  EXPECT_EQ(mErrors().back(), "Error calling XDSPInitFullScreenMode");
  EXPECT_EQ(XDSPSetDisplayMode(0, 99, 0), nullptr);  // no such mode: refused quietly
  // A working windowed open in between changes nothing: full screen at the broken mode fails and
  // reports again.
  ASSERT_NE(XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 640, 480, 16, 1), XDSPMode_Windowed), nullptr);
  EXPECT_EQ(XDSPSetDisplayMode(0, XDSPFindDeviceMode(0, 800, 600, 16, 1), 0), nullptr);
  EXPECT_EQ(mErrors().back(), "Error calling XDSPInitFullScreenMode");
}

TEST_F(DisplayTest, ActivationRestoresLostSurfacesOnce) {
  XDSPSurface* screen = mOpen(640, 480, XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  static int restored = 0;
  restored = 0;
  // One display surface and one plain-memory surface count in different units (1 and 100), so the
  // total shows which callbacks ran and how often.
  XDSPSurface* off = XDSPCreateSurface(32, 32, 16, 0);
  off->restoreCallback = [](XDSPSurface*) { ++restored; };
  XDSPSurface* plain = XDSPCreateSurface(8, 8, 16, XDSPCreate_PlainMemory);
  plain->restoreCallback = [](XDSPSurface*) { restored += 100; };

  // Deactivation marks display surfaces lost, disables the keyboard and suspends the pointer.
  XDSPActivateApp(0);
  EXPECT_EQ(XDSPLibrary().inactive, 1);
  EXPECT_EQ(off->lost, 1);
  EXPECT_FALSE(XInputKeyboardEnabled());
  EXPECT_EQ(XDSPLinks().pointerSuspended, 1);
  mScope.mDisplay.mLoseAllSurfaces();  // the display lost everything meanwhile
  XDSPActivateApp(0);                  // already inactive: nothing
  EXPECT_EQ(XDSPLinks().pointerSuspended, 1);

  // Activation restores the display surfaces, re-enables the keyboard, resumes the pointer and
  // puts the mouse at 320,240, the centre of the 640×480 window.
  XDSPActivateApp(1);
  EXPECT_EQ(XDSPLibrary().inactive, 0);
  // The restored display surface's owner redraws it once; a plain-memory
  // surface's owner hears of every activation.
  EXPECT_EQ(restored, 101);
  EXPECT_FALSE(off->ddSurface->lost);
  EXPECT_FALSE(XDSPDevice().primary->lost);
  EXPECT_EQ(off->lost, 0);
  EXPECT_TRUE(XInputKeyboardEnabled());
  EXPECT_EQ(XDSPLinks().pointerSuspended, 0);
  EXPECT_EQ(XInputMouseX(), 320);
  EXPECT_EQ(XInputMouseY(), 240);
  XDSPActivateApp(1);  // not inactive: nothing
  EXPECT_EQ(restored, 101);

  // Without a loss, the display surface's callback is not called again.
  XDSPActivateApp(0);
  XDSPActivateApp(1);
  // 101 plus 100 from the plain surface alone gives 201.
  EXPECT_EQ(restored, 201);
  EXPECT_EQ(XDSPPresent(0), 1);
}

TEST_F(DisplayTest, PrimaryThatStaysLostIsTriedAgainLater) {
  ASSERT_NE(mOpen(640, 480, XDSPMode_Windowed), nullptr);
  XDSPActivateApp(0);
  mScope.mDisplay.mLoseAllSurfaces();
  // Restores keep failing, so activation stops after a bounded number of calls and marks the
  // primary restore as pending.
  mScope.mDisplay.mFailRestores(1000);
  const int before = mScope.mDisplay.mRestoreCalls();
  XDSPActivateApp(1);  // returns: the tries are bounded
  EXPECT_EQ(XDSPLibrary().primaryRestorePending, 1);
  EXPECT_LE(mScope.mDisplay.mRestoreCalls() - before, XDSPPrimaryRestoreTries + 4);
  mScope.mDisplay.mFailRestores(0);
  XDSPActivateApp(0);
  // Once restores work, the next activation retries the pending primary and clears the flag.
  XDSPActivateApp(1);
  EXPECT_EQ(XDSPLibrary().primaryRestorePending, 0);
  EXPECT_FALSE(XDSPDevice().primary->lost);
}

TEST_F(DisplayTest, WindowHookByMessage) {
  ASSERT_NE(mOpen(640, 480, 0), nullptr);  // full screen
  const XWindowHandle w = XApp().mainWindow;
  EXPECT_EQ(mBackend.mWindow.mMode(w), XWindowMode_FullScreen);
  EXPECT_EQ(XApp().displayFullScreen, 1);
  // Each case gives a message and what the hook returns in full screen. pass, given as the last
  // argument, is returned for messages the hook leaves unhandled.
  struct Case {
    uint32_t message;
    XWParam wParam;
    int32_t full;
  };
  const int32_t pass = XAppNotHandled;
  const Case cases[] = {{XMsg_Move, 0, 0},
                        {XMsg_Size, 0, 0},
                        {XMsg_Paint, 0, 0},
                        {XMsg_NcPaint, 0, 0},
                        {XMsg_EraseBackground, 0, 0xffff},
                        {XMsg_WindowPosChanging, 0, 0},
                        {XMsg_EnterSizeMove, 0, 0},
                        {XMsg_ExitSizeMove, 0, 0},
                        {XMsg_Sizing, 0, 1},
                        {XMsg_Moving, 0, 1},
                        {XMsg_Activate, 1, pass},
                        {XMsg_InitMenu, 0, pass},
                        {XMsg_MouseMove, 0, pass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(XDSPWindowHook(nullptr, w, c.message, c.wParam, 0, pass), c.full);
  }
  XDSPLibrary().fullScreen = 0;  // the same messages to a window pass
  for (const Case& c : cases) EXPECT_EQ(XDSPWindowHook(nullptr, w, c.message, c.wParam, 0, pass), pass);
  // While notReady, an activation is swallowed with 0.
  XDSPLibrary().notReady = 1;
  EXPECT_EQ(XDSPWindowHook(nullptr, w, XMsg_Activate, 1, 0, pass), 0);
  XDSPLibrary().notReady = 0;

  // Close is passed on, but it sets the application's quit flag.
  EXPECT_EQ(XDSPWindowHook(nullptr, w, XMsg_Close, 0, 0, pass), pass);
  EXPECT_EQ(XApp().quit, 1);
  // This command leaves a quit message in the queue, which is drained here to find it.
  XDSPWindowHook(nullptr, w, XMsg_Command, 0x10002, 0, pass);
  XMessage message;
  bool quit = false;
  while (XWindows().mPeekMessage(message))
    if (message.message == XMsg_Quit) quit = true;
  EXPECT_TRUE(quit);

  // The activation reaches the display through the shell's window procedure.
  EXPECT_EQ(XAppWndProc(w, XMsg_ActivateApp, 0, 0), 0);
  EXPECT_EQ(XDSPLibrary().inactive, 1);
  XAppWndProc(w, XMsg_ActivateApp, 1, 0);
  EXPECT_EQ(XDSPLibrary().inactive, 0);
}

TEST_F(DisplayTest, ShutdownReleasesEverything) {
  ASSERT_NE(mOpen(640, 480, XDSPMode_Windowed), nullptr);
  // A surface of each kind and a callback pair are left open, so shutdown must free them too.
  XDSPCreateSurface(16, 16, 16, 0);
  XDSPCreateSurface(16, 16, 16, XDSPCreate_PlainMemory);
  XDSPAddPresentCallbacks(nullptr, nullptr);
  EXPECT_EQ(XDSPShutdown(), 0);
  EXPECT_EQ(mScope.mDisplay.mSurfaceCount(), 0u);
  EXPECT_EQ(XDSPScreen(), nullptr);
  // Hooks return to the base count and the window is hidden; a second shutdown also returns 0.
  EXPECT_EQ(mHookCount(), mBaseHooks);
  EXPECT_EQ(mBackend.mWindow.mMode(XApp().mainWindow), XWindowMode_Hidden);
  EXPECT_EQ(XDSPLibrary().initialised, 0);
  EXPECT_EQ(XDSPShutdown(), 0);
  EXPECT_EQ(XDSPInit(), 0);  // starts again
}

// Text left over from a display that was shut down without it: its fonts sit
// on sprite sets that went with that display. The next start stops the text
// system, so nothing prints with a stale font or frees its set a second time.
TEST_F(DisplayTest, StartAfterAnEarlierDisplayStopsItsText) {
  ASSERT_NE(mOpen(640, 480, XDSPMode_Windowed), nullptr);
  ASSERT_EQ(XDSPInitText(1), 0);
  XDSPSpriteSet* set = XDSPCreateSpriteSet(4, 64, 0);
  ASSERT_NE(set, nullptr);
  // A font on a fresh set, marked as owning that set, becomes the default font.
  XDSPFont* font = XDSPCreateFont(set);
  ASSERT_NE(font, nullptr);
  font->flags |= XDSPFont_OwnsSet;
  ASSERT_EQ(XDSPGetDefaultFont(), font);
  ASSERT_EQ(XDSPShutdown(), 0);  // the set goes with the display; the text stays started

  ASSERT_EQ(XDSPInit(), 0);
  // The new start has stopped the text, so there is no default font and printing reports
  // XDSPText_NoMemory.
  EXPECT_FALSE(XDSPTextStarted());
  EXPECT_EQ(XDSPGetDefaultFont(), nullptr);
  EXPECT_EQ(XDSPPrintText(XDSPScreen(), nullptr, 0, 0, "x"), XDSPText_NoMemory);
  // Starting and stopping the text again touches none of the old fonts.
  ASSERT_EQ(XDSPInitText(1), 0);
  EXPECT_EQ(XDSPGetDefaultFont(), nullptr);
  XDSPShutdownText();
  EXPECT_FALSE(XDSPTextStarted());
}

// The whole way: open 800 × 600 × 16, draw primitives and copies, present,
// and read the presented frame back pixel for pixel.
TEST_F(DisplayTest, PresentedFrameIsPixelExact) {
  XDSPSurface* screen = mOpen(800, 600, XDSPMode_Windowed);
  ASSERT_NE(screen, nullptr);
  // Reference image, 800 pixels per row, built by box alongside each drawing call.
  std::vector<uint16_t> expected(800 * 600, 0);
  auto box = [&](int x, int y, int w, int h, uint16_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) expected[static_cast<size_t>(j) * 800 + static_cast<size_t>(i)] = c;
  };

  XDSPRect all{0, 0, 800, 600};
  EXPECT_EQ(XDSPFillRect(screen, &all, 0x0841, 0), 0);
  box(0, 0, 800, 600, 0x0841);
  XDSPRect panel{100, 100, 200, 50};
  EXPECT_EQ(XDSPFillRect(screen, &panel, 0xFFFF, 0), 0);
  box(100, 100, 200, 50, 0xFFFF);
  XDSPRect darker{150, 120, 20, 10};
  EXPECT_EQ(XDSPFillRect(screen, &darker, 0, XDSPDraw_Darken), 0);
  // Darkening the white panel gives 0x7BEF over that area.
  box(150, 120, 20, 10, 0x7BEF);
  // The corners are inclusive: 400..409 by 300..309 make a 10×10 outline one pixel thick.
  EXPECT_EQ(XDSPDrawRect(screen, 400, 300, 409, 309, 0xF800, 0), 0);
  box(400, 300, 10, 1, 0xF800);
  box(400, 309, 10, 1, 0xF800);
  box(400, 300, 1, 10, 0xF800);
  box(409, 300, 1, 10, 0xF800);
  // The line from 790 to 900 is clipped at the right edge, leaving 790..799, 10 pixels.
  EXPECT_EQ(XDSPDrawHLine(screen, 790, 900, 599, 0x07E0, 0), 0);
  box(790, 599, 10, 1, 0x07E0);

  // A numbered picture copied partly off the left edge, and keyed through a view.
  XDSPSurface* picture = XDSPCreateSurface(40, 30, 16, XDSPCreate_SystemMemory);
  ASSERT_EQ(XDSPLockSurface(picture), 0);
  // Pixels where x+y is a multiple of 5 are 0, and the rest get distinct values.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      reinterpret_cast<uint16_t*>(picture->pixels + y * picture->pitch)[x] =
          static_cast<uint16_t>((x + y) % 5 == 0 ? 0 : 0x1000 + x + 64 * y);
  XDSPUnlockSurface(picture);
  // Placed at x -10, the first 10 columns fall off the left edge, so picture columns 10..39 land
  // at screen x 0..29.
  EXPECT_EQ(XDSPCopyRectAt(screen, -10, 500, picture, 0, 0, 0, 0, 0), 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 10; x < 40; ++x)
      box(x - 10, 500 + y, 1, 1, static_cast<uint16_t>((x + y) % 5 == 0 ? 0 : 0x1000 + x + 64 * y));
  XDSPSurface* view = XDSPCreateView(screen, 600, 200, 100, 100, 0);
  // The keyed copy into the view at (600,200), offset by (5,6), lands at (605,206). The 0 pixels
  // are skipped and keep the 0x0841 background.
  EXPECT_EQ(XDSPCopyRectAt(view, 5, 6, picture, 0, 0, 0, 0, XDSPCopy_Key), 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x + y) % 5 != 0) box(605 + x, 206 + y, 1, 1, static_cast<uint16_t>(0x1000 + x + 64 * y));

  EXPECT_EQ(XDSPPresent(0), 1);
  const XPresentedFrame frame = mScope.mDisplay.mLastFrame();
  ASSERT_EQ(frame.width, 800u);
  ASSERT_EQ(frame.height, 600u);
  EXPECT_EQ(frame.format, XDisplayFormat565());
  // Every wrong pixel is counted, but only the first five are reported.
  int wrong = 0;
  for (uint32_t y = 0; y < 600; ++y)
    for (uint32_t x = 0; x < 800; ++x)
      if (frame.mPixel(x, y) != expected[y * 800 + x] && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << frame.mPixel(x, y) << " not "
                      << expected[y * 800 + x];
  EXPECT_EQ(wrong, 0);

  // Presenting with bit 0 clears the back buffer afterwards.
  EXPECT_EQ(XDSPPresent(1), 2);
  EXPECT_EQ(XDSPPresent(0), 3);
  // The frame after the clearing present shows 0 where the white panel was.
  EXPECT_EQ(mScope.mDisplay.mLastFrame().mPixel(100, 100), 0u);
}

}  // namespace
}  // namespace zarbo
