/*
 * Checks XWindowFrame on the headless window backend: class registration, the drawing objects it
 * makes and frees, and cursor selection. TearDown resets the frame before the shell fixture's
 * teardown.
 */
#include "zadu/window_kit.h"

#include <gtest/gtest.h>

#include "support/shell_fixture.h"

using namespace zarbo;

namespace {

class WindowKit : public ShellFixture {
 protected:
  void TearDown() override {
    mFrame.mReset();
    ShellFixture::TearDown();
  }
  XWindowFrame mFrame;
};

TEST_F(WindowKit, InitRegistersTheClassAndFreeReleasesTheDrawingObjects) {
  EXPECT_EQ(mFrame.mInit("Zarbo", 77), 1);
  EXPECT_EQ(mFrame.mInstance(), 77u);
  EXPECT_EQ(mFrame.mClassName(), "Zarbo");
  EXPECT_NE(mFrame.mClassAtom(), 0);
  EXPECT_EQ(mBackend.mWindow.mRegistered, (std::vector<std::string>{"Zarbo"}));
  EXPECT_EQ(mFrame.mCursor(), XFrameCursor_Arrow);
  // Flag bit 0 is set while the 26 drawing objects are live, and freeing them clears it.
  EXPECT_EQ(mFrame.mFlags() & 1, 1u);
  EXPECT_EQ(mFrame.mLiveGdiObjects(), 26);
  EXPECT_EQ(mFrame.mPenColour(8), 0xD6E7FEu);  // (214, 231, 254)
  mFrame.mFreeGdiObjects();
  EXPECT_EQ(mFrame.mFlags() & 1, 0u);
  EXPECT_EQ(mFrame.mLiveGdiObjects(), 0);
}

TEST_F(WindowKit, RegistrationFailureReturnsZero) {
  mBackend.mWindow.mFailRegister = true;
  EXPECT_EQ(mFrame.mInit("Zarbo", 1), 0);
  EXPECT_EQ(mFrame.mFlags(), 0u);
  // A failed registration sets no flags and makes no drawing objects.
  EXPECT_EQ(mFrame.mLiveGdiObjects(), 0);
}

TEST_F(WindowKit, CursorIndexOutsideTheTableIsIgnored) {
  mFrame.mInit("Zarbo", 1);
  mFrame.mSetCursor(XFrameCursor_Cross);
  EXPECT_EQ(mFrame.mCursor(), XFrameCursor_Cross);
  // Index 0, 4, a negative index or a large one is outside the cursor table and leaves Cross in
  // place.
  for (int32_t index : {0, 4, -1, 1000}) {
    mFrame.mSetCursor(index);
    EXPECT_EQ(mFrame.mCursor(), XFrameCursor_Cross) << index;
  }
}

}  // namespace
