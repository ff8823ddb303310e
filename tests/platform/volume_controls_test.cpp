/*
 * Tests the volume controls through the headless backend. A helper walks each destination and its
 * sources, as the sound engine does, to find a line's volume control id. The first test checks
 * that values stored through a control are kept, and that out-of-range values and a bad device,
 * handle, line or control return their error codes. The second uses the headless object's hooks to
 * drop one line's control and to refuse opens. It then confirms that the lookup yields 0 and that
 * a refused open zeroes the handle.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/headless/headless_volume_controls.h"

using namespace zarbo;

namespace {

// Looks up the volume control of a source of the speakers destination, the
// way the sound engine does at start-up; 0 when there is none.
uint32_t FindVolume(VolumeControls& controls, XMixerHandle handle, uint32_t component) {
  XMixerCaps caps;
  // Caps are always read for device 0, whatever the handle refers to.
  EXPECT_EQ(controls.mGetCaps(0, &caps), XMixer_Ok);
  for (uint32_t d = 0; d < caps.destinations; ++d) {
    XMixerLineInfo destination;
    EXPECT_EQ(controls.mGetDestination(handle, d, &destination), XMixer_Ok);
    if (destination.componentType != XMixerLine_DstSpeakers) continue;
    for (uint32_t s = 0; s < destination.sources; ++s) {
      XMixerLineInfo source;
      EXPECT_EQ(controls.mGetSource(handle, d, s, &source), XMixer_Ok);
      // A source of the wrong kind, or with no controls, is skipped. A source whose volume lookup
      // fails also falls through, so 0 means no match anywhere.
      if (source.componentType != component || source.controls == 0) continue;
      XMixerControlInfo control;
      if (controls.mGetControlByType(handle, source.lineId, XMixerControl_Volume, &control) == XMixer_Ok) {
        return control.controlId;
      }
    }
  }
  return 0;
}

TEST(VolumeControls, SpeakersCarryWaveAndCdVolumesWhoseValuesAreKept) {
  HeadlessBackend backend;
  VolumeControls& controls = XVolumeControls();
  // While the backend lives, the global accessor returns the backend's own member.
  ASSERT_EQ(&controls, &backend.mVolume);
  EXPECT_EQ(controls.mDeviceCount(), 1u);
  XMixerCaps caps;
  EXPECT_EQ(controls.mGetCaps(1, &caps), XMixer_BadDevice);
  XMixerHandle handle = 0;
  ASSERT_EQ(controls.mOpen(0, &handle), XMixer_Ok);
  uint32_t wave = FindVolume(controls, handle, XMixerLine_SrcWaveOut);
  uint32_t cd = FindVolume(controls, handle, XMixerLine_SrcCompactDisc);
  ASSERT_NE(wave, 0u);
  ASSERT_NE(cd, 0u);
  EXPECT_NE(wave, cd);
  uint32_t value = 0;
  EXPECT_EQ(controls.mSetValue(handle, wave, 1234), XMixer_Ok);
  // 0x10000 is refused as above the maximum, while 1234 is accepted and read back unchanged.
  EXPECT_EQ(controls.mSetValue(handle, cd, 0x10000), XMixer_InvalidParam);  // above the maximum
  EXPECT_EQ(controls.mGetValue(handle, wave, &value), XMixer_Ok);
  EXPECT_EQ(value, 1234u);
  EXPECT_EQ(controls.mGetValue(handle, 77, &value), XMixer_InvalidControl);
  XMixerLineInfo line;
  EXPECT_EQ(controls.mGetSource(handle, 0, 2, &line), XMixer_InvalidLine);
  EXPECT_EQ(controls.mGetDestination(handle, 1, &line), XMixer_InvalidLine);
  EXPECT_EQ(controls.mClose(handle), XMixer_Ok);
  // After close the handle is dead for reads, and a second close fails too.
  EXPECT_EQ(controls.mGetValue(handle, wave, &value), XMixer_InvalidHandle);
  EXPECT_EQ(controls.mClose(handle), XMixer_InvalidHandle);
  EXPECT_EQ(controls.mCdDeviceCount(), 0u);
  EXPECT_EQ(controls.mCdOpen(0), XMixer_NoDevice);
}

TEST(VolumeControls, HeadlessCanDropAControlOrFailTheOpen) {
  HeadlessVolumeControls controls;
  controls.mDropControl(XMixerLine_SrcCompactDisc);
  XMixerHandle handle = 0;
  ASSERT_EQ(controls.mOpen(0, &handle), XMixer_Ok);
  EXPECT_NE(FindVolume(controls, handle, XMixerLine_SrcWaveOut), 0u);
  EXPECT_EQ(FindVolume(controls, handle, XMixerLine_SrcCompactDisc), 0u);
  XMixerLineInfo source;
  // Source 1 is still listed after its control is dropped; only its volume control lookup fails.
  ASSERT_EQ(controls.mGetSource(handle, 0, 1, &source), XMixer_Ok);
  XMixerControlInfo control;
  EXPECT_EQ(controls.mGetControlByType(handle, source.lineId, XMixerControl_Volume, &control),
            XMixer_InvalidControl);
  controls.mFailOpen(true);
  XMixerHandle refused = 7;
  EXPECT_EQ(controls.mOpen(0, &refused), XMixer_BadDevice);
  // A refused open writes 0 over the caller's handle, here replacing 7.
  EXPECT_EQ(refused, 0u);
  controls.mFailOpen(false);
  EXPECT_EQ(controls.mOpen(0, &refused), XMixer_Ok);
}

}  // namespace
