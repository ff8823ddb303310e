/*
 * Finds the mixer's volume controls for CD audio and wave output, and keeps a flag for an open CD
 * device, all in the file-level gMix state that XSoundMixState exposes. Init opens mixer 0 and
 * walks the source lines of its speaker destinations until both controls are found or the lines
 * run out. It reports each control it could not find to the trace. Shutdown closes the mixer. The
 * CD functions open a device by ordinal and track whether one is open.
 */
#include "game/sound/engine/sound_core.h"
#include "game/sound/engine/sound_core_log.h"
#include "platform/volume_controls.h"

namespace zarbo {

namespace {

constexpr const char* kMixSource = "Source\\SoundEngine\\Private\\SoundMix";

SoundMixState gMix;

// Looks for the volume control of one source line; `found` is set on success.
void FindSourceControl(XMixerHandle mixer, const XMixerLineInfo& line, bool& found, const char* noControls,
                       const char* noVolume) {
  if (line.controls == 0) {
    SOUND_CORE_REPORT(kMixSource, "%s", noControls);
    return;
  }
  // Only the report and the found flag come out of this; the control itself is not kept.
  XMixerControlInfo control;
  if (XVolumeControls().mGetControlByType(mixer, line.lineId, XMixerControl_Volume, &control) != XMixer_Ok) {
    SOUND_CORE_REPORT(kMixSource, "%s", noVolume);
    return;
  }
  found = true;
}

}  // namespace

const SoundMixState& XSoundMixState() {
  return gMix;
}

bool SoundMixInit() {
  // A second init returns false rather than true and leaves the open mixer as it is.
  if (gMix.mixerStarted) return false;
  VolumeControls& controls = XVolumeControls();
  XMixerCaps caps;
  if (controls.mGetCaps(0, &caps) != XMixer_Ok) return false;
  XMixerHandle mixer = 0;
  if (controls.mOpen(0, &mixer) != XMixer_Ok) return false;
  gMix.waveControlFound = false;
  gMix.cdControlFound = false;
  // Both loops stop as soon as both controls are found.
  auto missing = [] { return !gMix.waveControlFound || !gMix.cdControlFound; };
  for (uint32_t d = 0; d < caps.destinations && missing(); ++d) {
    XMixerLineInfo destination;
    if (controls.mGetDestination(mixer, d, &destination) != XMixer_Ok) {
      // Any failed query closes the mixer and fails init with mixerStarted still false.
      controls.mClose(mixer);
      return false;
    }
    if (destination.componentType != XMixerLine_DstSpeakers) continue;
    for (uint32_t s = 0; s < destination.sources && missing(); ++s) {
      XMixerLineInfo source;
      if (controls.mGetSource(mixer, d, s, &source) != XMixer_Ok) {
        controls.mClose(mixer);
        return false;
      }
      if (source.componentType == XMixerLine_SrcCompactDisc && !gMix.cdControlFound)
        FindSourceControl(mixer, source, gMix.cdControlFound, "No audio controls for CD player",
                          "No volume control for CD player");
      if (source.componentType == XMixerLine_SrcWaveOut && !gMix.waveControlFound)
        FindSourceControl(mixer, source, gMix.waveControlFound, "No audio controls for WaveOut",
                          "No volume control for WaveOut");
    }
  }
  // A missing control is reported, but init still succeeds.
  if (!gMix.cdControlFound) SOUND_CORE_REPORT(kMixSource, "Could not get CD volume control");
  if (!gMix.waveControlFound) SOUND_CORE_REPORT(kMixSource, "Could not get Wave Output volume control");
  gMix.mixer = mixer;
  gMix.mixerStarted = true;
  return true;
}

void SoundMixShutdown() {
  if (!gMix.mixerStarted) return;
  XVolumeControls().mClose(gMix.mixer);
  gMix.mixer = 0;
  gMix.mixerStarted = false;
}

bool SoundMixCDInit() {
  // Called while a device is open, it only clears the flag and returns false.
  if (gMix.cdOpen) {
    gMix.cdOpen = false;
    return false;
  }
  VolumeControls& controls = XVolumeControls();
  const uint32_t count = controls.mCdDeviceCount();
  // Takes the first ordinal that opens; true is returned even when none opens, so cdOpen tells the
  // outcome.
  for (uint32_t ordinal = 0; ordinal < count && !gMix.cdOpen; ++ordinal) {
    if (controls.mCdOpen(ordinal) == XMixer_Ok) {
      gMix.cdDevice = ordinal;
      gMix.cdOpen = true;
    }
  }
  return true;
}

bool SoundMixCDStop() {
  return gMix.cdOpen;
}

bool SoundMixCDClose() {
  // False when nothing is open; otherwise the flag and the ordinal are reset.
  if (!gMix.cdOpen) return false;
  SoundMixCDStop();
  gMix.cdOpen = false;
  gMix.cdDevice = 0;
  return true;
}

}  // namespace zarbo
