/*
 * Manages playback voices on an audio device. Initialisation loads a quality preset and lets the
 * driver-selection hook adjust it, then creates the device object and a primary buffer in that PCM
 * format, and resets the engine's voice table, lists and id counter. Each service of a voice
 * creates its device buffer on the first call: a static buffer if the whole sound fits in
 * bufferSeconds, otherwise a ring, streamed through a reader when the sound has no in-memory data.
 * Later services apply pending volume, pan and frequency and fill or refill the buffer. A voice
 * that fails or runs out is marked finished, and releasing it unlinks it from the engine, stops
 * and frees its buffer and frees its memory. Shutdown releases all voices, then the sounds, the
 * device, CD, mixer and readers, all through the shared state from XSoundEngineState.
 */
#include "game/sound/engine/sound_core.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "game/sound/engine/sound_core_log.h"
#include "game/sound/engine/sound_reader.h"

namespace zarbo {

namespace {

// Source tag passed with every report from this file.
constexpr const char* kCoreSource = "Source\\SoundEngine\\Private\\SoundCore";
// Capacity the voice table is created with at init.
constexpr size_t kVoiceTableSize = 64;
// Upper bound on the voice limit, used by the preset and by the driver test.
constexpr int32_t kMaxVoices = 16;
// Fewer usable hardware buffers than this sends the driver test to software; it is also the
// reduced count retried when the update time is too short.
constexpr int32_t kMinVoices = 8;
// Minimum update time in seconds, computed as half of free hardware memory divided by the byte
// rate of all voices.
constexpr double kMinUpdate = 0.2;
// Every voice buffer asks for frequency, pan and volume control and the position flag; a location
// flag is added per buffer.
constexpr uint32_t kBaseFlags = XSoundBuffer_CtrlFrequency | XSoundBuffer_CtrlPan | XSoundBuffer_CtrlVolume |
                                XSoundBuffer_GetCurrentPosition2;

XSoundFormat DeviceFormat(const XWaveFormat& format) {
  XSoundFormat out;
  out.formatTag = format.formatTag;
  out.channels = format.channels;
  out.samplesPerSec = format.samplesPerSec;
  out.avgBytesPerSec = format.avgBytesPerSec;
  out.blockAlign = format.blockAlign;
  out.bitsPerSample = format.bitsPerSample;
  return out;
}

// Block alignment in bytes, with 1 for a zero field so the modulo in WholeBlocks never divides by
// zero.
uint32_t BlockOf(const SoundEngineSound& sound) {
  return sound.format.blockAlign ? sound.format.blockAlign : 1;
}

// 8-bit PCM is unsigned with its midpoint at 128; wider samples are signed and silent at 0.
uint8_t SilenceOf(const SoundEngineSound& sound) {
  return sound.format.bitsPerSample == 8 ? 128 : 0;
}

// Seconds of the sound's format as whole blocks.
uint32_t WholeBlocks(float seconds, const SoundEngineSound& sound) {
  // Example: 0.3 s of 16-bit mono at 11025 Hz is 0.3 * 22050 = 6615 bytes, capped at
  // XSOUND_BUFFER_MAX_BYTES, then cut to a 2-byte block boundary, giving 6614.
  const double bytes = double(seconds) * double(sound.format.avgBytesPerSec);
  uint32_t length = bytes >= double(XSOUND_BUFFER_MAX_BYTES) ? XSOUND_BUFFER_MAX_BYTES : uint32_t(bytes);
  return length - length % BlockOf(sound);
}

bool UsesSoftware(const SoundEngineConfig& config) {
  return ((config.staticLocation | config.streamingLocation) & XSoundBuffer_LocSoftware) != 0;
}

void SetSoftware(SoundEngineConfig& config) {
  config.staticLocation = XSoundBuffer_LocSoftware;
  config.streamingLocation = XSoundBuffer_LocSoftware;
}

// Locks at `offset`; a lost buffer is restored and locked once more.
int32_t LockRestoring(XSoundBuffer* buffer, uint32_t offset, uint32_t bytes, XSoundLockRegions& regions,
                      uint32_t flags) {
  SoundDevice& device = XSoundDevice();
  int32_t result = device.mLock(buffer, offset, bytes, &regions, flags);
  // Only one restore and retry is made; a second loss is returned to the caller.
  if (result == XSound_BufferLost) {
    device.mRestore(buffer);
    result = device.mLock(buffer, offset, bytes, &regions, flags);
  }
  return result;
}

// Copies up to `count` bytes of the sound from the voice's read position,
// wrapping to the start for looping voices; the bytes copied.
uint32_t ReadSoundBytes(SoundEngineVoice& voice, uint8_t* destination, uint32_t count) {
  const SoundEngineSound& sound = *voice.sound;
  uint32_t copied = 0;
  while (copied < count) {
    // At the end of the sound a non-looping voice stops; a looping one rewinds its reader if it
    // has one and restarts at byte 0, and a failed rewind ends the copy.
    if (voice.readPosition >= sound.size) {
      if (!(voice.flags & SoundVoice_Loop)) break;
      if (voice.reader && !voice.reader->mRewind()) break;
      voice.readPosition = 0;
    }
    // A chunk never crosses the end of the sound, so each pass handles at most one wrap.
    uint32_t chunk = std::min(count - copied, sound.size - voice.readPosition);
    if (sound.data) {
      std::memcpy(destination + copied, sound.data + voice.readPosition, chunk);
    } else {
      if (!voice.reader) break;
      const int32_t read = voice.reader->mRead(destination + copied, chunk);
      // A reader error or end of data stops the copy; a short read only advances by the bytes
      // read, so readPosition counts streamed bytes against sound.size too.
      if (read <= 0) break;
      chunk = std::min(chunk, uint32_t(read));
    }
    voice.readPosition += chunk;
    copied += chunk;
  }
  return copied;
}

// Fills one locked region: up to `sound` bytes of the sound, then silence.
// The sound bytes actually written.
uint32_t FillRegion(SoundEngineVoice& voice, uint8_t* region, uint32_t bytes, uint32_t sound) {
  const uint32_t copied = ReadSoundBytes(voice, region, std::min(sound, bytes));
  // The rest of the region is overwritten with silence so nothing left from an earlier fill is
  // played.
  std::memset(region + copied, SilenceOf(*voice.sound), bytes - copied);
  return copied;
}

// Example: with 5 s buffers at 22050 bytes/s the limit is 110250 bytes, so a 50000-byte sound gets
// a 50000-byte static buffer, while a 300000-byte sound gets a 110250-byte ring with a refill
// threshold of 4 s, 88200 bytes.
bool CreateBuffer(SoundEngineVoice& voice) {
  SoundEngineState& engine = XSoundEngineState();
  SoundEngineSound& sound = *voice.sound;
  uint32_t flags = kBaseFlags;
  uint32_t length = WholeBlocks(engine.config.bufferSeconds, sound);
  if (sound.size <= length) {
    length = sound.size;
    flags |= engine.config.staticLocation | XSoundBuffer_Static;
  } else {
    voice.refillThreshold = WholeBlocks(engine.config.refillSeconds, sound);
    flags |= engine.config.streamingLocation;
  }
  XSoundBufferRequest request;
  request.flags = flags;
  request.bytes = length;
  request.format = DeviceFormat(sound.format);
  int32_t result = XSound_Ok;
  voice.buffer = XSoundDevice().mCreateBuffer(engine.device, request, &result);
  if (!voice.buffer) {
    SOUND_CORE_REPORT(kCoreSource,
                      "1st allocation attempt of DS buffer failed: size = %lu bytes, flags = 0x%X",
                      static_cast<unsigned long>(length), flags);
    // Only a bad-format or allocation failure on a hardware or deferred request is retried once in
    // software; other failures return false at once.
    if ((result == XSound_BadFormat || result == XSound_Allocated) &&
        (flags & (XSoundBuffer_LocHardware | XSoundBuffer_LocDefer))) {
      flags = (flags & ~(XSoundBuffer_LocHardware | XSoundBuffer_LocDefer)) | XSoundBuffer_LocSoftware;
      request.flags = flags;
      voice.buffer = XSoundDevice().mCreateBuffer(engine.device, request, &result);
    }
    if (!voice.buffer) return false;
  }
  voice.bufferLength = length;
  // A sound without in-memory data streams through a reader opened on its path; the format the
  // reader reports is not used.
  if (!sound.data) {
    XWaveFormat discarded;
    voice.reader = SoundReaderOpen(sound.path, discarded);
    if (!voice.reader) return false;
    voice.flags |= SoundVoice_Streamed;
  }
  // The buffer flags are merged into the voice flags, so the XSoundBuffer_Static test in
  // SoundCoreServiceVoice picks FillWhole for static buffers.
  voice.flags |= flags;
  return true;
}

// Each pending setting is sent once and reset to SOUND_ENGINE_NONE even if the device refuses it;
// all three are tried, and the result is false if any failed.
bool ApplySettings(SoundEngineVoice& voice) {
  SoundDevice& device = XSoundDevice();
  bool ok = true;
  if (voice.volume != SOUND_ENGINE_NONE) {
    ok = device.mSetVolume(voice.buffer, SoundCoreVolume(voice.volume)) == XSound_Ok && ok;
    voice.volume = SOUND_ENGINE_NONE;
  }
  if (voice.pan != SOUND_ENGINE_NONE) {
    ok = device.mSetPan(voice.buffer, SoundCorePan(voice.pan)) == XSound_Ok && ok;
    voice.pan = SOUND_ENGINE_NONE;
  }
  if (voice.frequency != SOUND_ENGINE_NONE) {
    ok = device.mSetFrequency(voice.buffer, uint32_t(voice.frequency)) == XSound_Ok && ok;
    voice.frequency = SOUND_ENGINE_NONE;
  }
  return ok;
}

// A static buffer takes the whole sound once. False when the voice is done.
bool FillWhole(SoundEngineVoice& voice) {
  SoundDevice& device = XSoundDevice();
  uint32_t status = 0;
  if (device.mGetStatus(voice.buffer, &status) != XSound_Ok) return false;
  const bool playing = (status & XSoundStatus_Playing) != 0;
  // readPosition equal to bufferLength marks a filled buffer; from then on the result only says
  // whether the device is still playing, so a one-shot voice finishes when it stops.
  if (voice.readPosition == voice.bufferLength) return playing;
  XSoundLockRegions regions;
  // Offset and size 0 with XSoundLock_EntireBuffer lock the whole buffer.
  if (LockRestoring(voice.buffer, 0, 0, regions, XSoundLock_EntireBuffer) != XSound_Ok) return false;
  FillRegion(voice, regions.first, regions.firstBytes, regions.firstBytes);
  if (regions.second) FillRegion(voice, regions.second, regions.secondBytes, regions.secondBytes);
  // A read that stopped early left silence in the rest: the buffer is filled.
  voice.readPosition = voice.bufferLength;
  if (device.mUnlock(voice.buffer, regions) != XSound_Ok) return false;
  if (!playing) {
    const uint32_t flags = (voice.flags & SoundVoice_Loop) ? uint32_t(XSoundPlay_Looping) : 0u;
    if (device.mPlay(voice.buffer, flags) != XSound_Ok) return false;
  }
  return true;
}

// A ring is refilled once the refill threshold is free. False when the voice
// is done.
bool Refill(SoundEngineVoice& voice) {
  SoundDevice& device = XSoundDevice();
  const SoundEngineSound& sound = *voice.sound;
  uint32_t status = 0;
  if (device.mGetStatus(voice.buffer, &status) != XSound_Ok) return false;
  bool playing = (status & XSoundStatus_Playing) != 0;
  uint32_t play = 0;
  uint32_t write = 0;
  if (device.mGetPositions(voice.buffer, &play, &write) != XSound_Ok) return false;

  // Free space behind the play cursor less one block; 0 when the ring is full.
  const int64_t length = voice.bufferLength;
  // Free bytes run from writePosition to one block before the play cursor. Example: length 1000,
  // block 4, write 600, play 200 gives (200 - 4 - 600) % 1000 = -404, which becomes 596; at first,
  // with both at 0, it is 996.
  int64_t free = (int64_t(play) - int64_t(BlockOf(sound)) - int64_t(voice.writePosition)) % length;
  if (free < 0) free += length;

  // The free > 0 test keeps a zero threshold from locking an empty span.
  if (free >= int64_t(voice.refillThreshold) && free > 0) {
    uint32_t data = uint32_t(free);
    uint32_t silence = 0;
    const bool loop = (voice.flags & SoundVoice_Loop) != 0;
    // Near the end of a one-shot sound only the remaining bytes are data and the rest silence.
    // Example: size 1000, read 900, free 300 gives 100 data and 200 silence.
    if (!loop && uint64_t(voice.readPosition) + uint64_t(free) > sound.size) {
      data = sound.size - std::min(voice.readPosition, sound.size);
      silence = uint32_t(free) - data;
    }
    if (data == 0) {
      // Only silence is left: stop once the cursor has passed the last sound
      // byte (what lies ahead of it is the silence already written).
      const int64_t ahead = ((int64_t(voice.writePosition) - int64_t(play)) % length + length) % length;
      if (ahead <= int64_t(voice.silenceWritten)) {
        if (playing) device.mStop(voice.buffer);
        return false;
      }
    }
    XSoundLockRegions regions;
    // The lock covers exactly the free span and comes back as two regions when it wraps past the
    // buffer end.
    if (LockRestoring(voice.buffer, voice.writePosition, data + silence, regions, 0) != XSound_Ok)
      return false;
    uint32_t left = data;
    // left holds the sound bytes still wanted, so the second region only gets what the first did
    // not take.
    left -= FillRegion(voice, regions.first, regions.firstBytes, left);
    voice.writePosition = uint32_t((voice.writePosition + regions.firstBytes) % voice.bufferLength);
    if (regions.second) {
      left -= FillRegion(voice, regions.second, regions.secondBytes, left);
      voice.writePosition = uint32_t((voice.writePosition + regions.secondBytes) % voice.bufferLength);
    }
    // Once the sound is used up, the silence bytes of this fill (region bytes minus sound bytes
    // written) add to silenceWritten for the stop test above.
    if (voice.readPosition >= sound.size && !loop)
      voice.silenceWritten += regions.firstBytes + regions.secondBytes - (data - left);
    if (device.mUnlock(voice.buffer, regions) != XSound_Ok) return false;
  }
  // A ring is always played looping, since it wraps whatever the sound's loop flag; a stopped
  // one-shot voice that has read a buffer's worth is done instead of restarted.
  if (!playing) {
    if (!(voice.flags & SoundVoice_Loop) && voice.readPosition >= voice.bufferLength) return false;
    if (device.mPlay(voice.buffer, XSoundPlay_Looping) != XSound_Ok) return false;
    playing = true;
  }
  return playing;
}

// The driver test of one driver on a copy of the configuration: true when it
// is taken (or the software fallback chosen), false to try the next driver.
bool TestDriver(const XSoundDriverInfo& driver, SoundEngineConfig& config) {
  SoundDevice& device = XSoundDevice();
  // Checks run on a copy; config only changes through take, which copies the test, or software,
  // which forces software locations and keeps the rest.
  SoundEngineConfig test = config;
  test.defaultDevice = driver.primary;
  test.device = driver.guid;
  // The primary driver is opened as the default device with a null id, others by their guid.
  XSoundObject* object = device.mCreate(driver.primary ? nullptr : &driver.guid);
  if (!object) return false;
  // Every exit releases the test object before returning.
  auto take = [&] {
    device.mRelease(object);
    config = test;
    return true;
  };
  auto software = [&] {
    device.mRelease(object);
    SetSoftware(config);
    return true;
  };
  auto next = [&] {
    device.mRelease(object);
    return false;
  };
  if (device.mSetCooperativeLevel(object, test.cooperativeLevel) != XSound_Ok) return next();
  // A configuration already using software skips every capability check.
  if (UsesSoftware(test)) {
    SetSoftware(test);
    return take();
  }
  XSoundCaps caps;
  if (device.mGetCaps(object, &caps) != XSound_Ok) return next();
  uint32_t rate = 0;
  // Picks the highest of the three rates that is not above the configured rate and lies in the
  // driver's range. Example: rate 22050 with range 8000 to 48000 gives 22050.
  for (uint32_t candidate : {44100u, 22050u, 11025u}) {
    if (candidate <= test.sampleRate && candidate >= caps.minSecondaryRate &&
        candidate <= caps.maxSecondaryRate) {
      rate = candidate;
      break;
    }
  }
  if (!rate) {
    SOUND_CORE_REPORT(kCoreSource,
                      "Driver \"%s\" doesn't support 44k, 22k or 11k frequencies! (Min = %d, Max = %d)",
                      driver.module.c_str(), int(caps.minSecondaryRate), int(caps.maxSecondaryRate));
    return next();
  }
  uint16_t bits = 0;
  if (test.bitsPerSample >= 16 && (caps.flags & XSoundCaps_Primary16Bit)) {
    bits = 16;
  } else if (test.bitsPerSample >= 8 && (caps.flags & XSoundCaps_Primary8Bit)) {
    bits = 8;
  } else {
    SOUND_CORE_REPORT(kCoreSource, "Driver \"%s\" doesn't support 16 or 8 bit buffers!",
                      driver.module.c_str());
    return next();
  }
  uint16_t channels = 0;
  if (test.channels >= 2 && (caps.flags & XSoundCaps_PrimaryStereo)) {
    channels = 2;
  } else if (test.channels >= 1 && (caps.flags & XSoundCaps_PrimaryMono)) {
    channels = 1;
  } else {
    SOUND_CORE_REPORT(kCoreSource, "Driver \"%s\" doesn't support stereo or mono buffers!",
                      driver.module.c_str());
    return next();
  }
  test.sampleRate = rate;
  test.bitsPerSample = bits;
  test.channels = channels;
  XSoundBufferRequest request;
  request.flags = XSoundBuffer_Primary;
  XSoundBuffer* primary = device.mCreateBuffer(object, request);
  if (!primary) return next();
  if (device.mSetFormat(primary, XSoundPcmFormat(channels, rate, bits)) != XSound_Ok) return next();
  // Caps are read again after the primary format is set, and the voice count uses these new
  // values.
  if (device.mGetCaps(object, &caps) != XSound_Ok) return next();

  // The voice count is the least of static hardware buffers, free streaming buffers and
  // kMaxVoices.
  int32_t n = int32_t(std::min<uint32_t>(
      {caps.maxHwMixingStaticBuffers, caps.freeHwMixingStreamingBuffers, uint32_t(kMaxVoices)}));
  if (n < kMinVoices) {
    SOUND_CORE_REPORT(kCoreSource, "Not enough hardware buffers, using software!");
    return software();
  }
  // With no free hardware memory reported, the memory check is skipped.
  if (caps.freeHwMemBytes == 0) {
    test.voiceLimit = n;
    return take();
  }
  // Example: 44100 Hz, 16-bit stereo is 176400 bytes/s; 1048576 free bytes with 16 voices give
  // 0.186 s, below 0.2, and 8 voices give 0.372 s, which is kept.
  const double bytesPerSecond = double(rate) * (bits / 8) * channels;
  double update = double(caps.freeHwMemBytes) / (n * bytesPerSecond) * 0.5;
  if (update < kMinUpdate) {
    SOUND_CORE_REPORT(kCoreSource, "Update %.3f is less than min %.3f, reducing # of buffers", update,
                      kMinUpdate);
    n = kMinVoices;
    update = double(caps.freeHwMemBytes) / (n * bytesPerSecond) * 0.5;
    if (update < kMinUpdate) {
      SOUND_CORE_REPORT(kCoreSource, "Not enough onboard sound memory, using software!");
      return software();
    }
  }
  test.voiceLimit = n;
  return take();
}

void ReleaseDevice(SoundEngineState& engine) {
  // Both handles are nulled afterwards so a later release or init does not reuse them.
  if (engine.device) XSoundDevice().mRelease(engine.device);  // takes the primary buffer along
  engine.device = nullptr;
  engine.primary = nullptr;
}

}  // namespace

// Streaming voices hold 5 s and are refilled once 4 s is free, leaving about 1 s queued.
SoundEngineConfig SoundEngineHighQualityPreset() {
  SoundEngineConfig config;
  config.sampleRate = 44100;
  config.channels = 2;
  config.bitsPerSample = 16;
  config.bufferSeconds = 5.0f;
  config.refillSeconds = 4.0f;
  config.voiceLimit = kMaxVoices;
  config.cooperativeLevel = XSoundLevel_Priority;
  config.staticLocation = XSoundBuffer_LocHardware;
  config.streamingLocation = XSoundBuffer_LocHardware;
  return config;
}

SoundEngineConfig SoundEngineLowQualityPreset() {
  SoundEngineConfig config = SoundEngineHighQualityPreset();
  config.sampleRate = 22050;
  config.bitsPerSample = 8;
  return config;
}

// Maps 0..255 linearly onto -10000..0. Example: 128 gives 5019.6 - 10000 = -4980.4, truncated to
// -4980.
int32_t SoundCoreVolume(int32_t volume) {
  volume = std::clamp(volume, 0, 255);
  return int32_t(double(volume) / 255.0 * 10000.0 - 10000.0);
}

// Maps -127..127 onto -10000..10000; 0 gives 127 / 254 * 20000 - 10000 = 0.
int32_t SoundCorePan(int32_t pan) {
  pan = std::clamp(pan, -127, 127);
  return int32_t(double(pan + 127) / 254.0 * 20000.0 - 10000.0);
}

// Drivers are tried in order until one takes the configuration or picks software; the result is
// always true, and config is unchanged if every driver is skipped.
bool SoundEngineSelectDriver(SoundEngineConfig& config) {
  for (const XSoundDriverInfo& driver : XSoundDevice().mDrivers())
    if (TestDriver(driver, config)) break;
  return true;
}

bool SoundCoreInit(XWindowHandle window, uint8_t highQuality) {
  SoundEngineState& engine = XSoundEngineState();
  engine.window = window;
  engine.highQuality = highQuality;
  if (!SoundReadersInit()) return false;
  engine.config = highQuality ? SoundEngineHighQualityPreset() : SoundEngineLowQualityPreset();
  engine.config.window = window;
  // Any failure after the readers start releases whatever device objects exist and shuts the
  // readers down.
  auto fail = [&] {
    ReleaseDevice(engine);
    SoundReadersShutdown();
    return false;
  };
  // Driver selection goes through the engine hooks and may rewrite engine.config before the device
  // is created.
  if (!XSoundEngineHooks().selectDriver(engine.config)) return fail();

  SoundDevice& device = XSoundDevice();
  engine.device = device.mCreate(engine.config.defaultDevice ? nullptr : &engine.config.device);
  if (!engine.device) return fail();
  if (device.mSetCooperativeLevel(engine.device, engine.config.cooperativeLevel) != XSound_Ok) return fail();
  XSoundBufferRequest request;
  request.flags = XSoundBuffer_Primary;
  engine.primary = device.mCreateBuffer(engine.device, request);
  if (!engine.primary) return fail();
  if (device.mSetFormat(engine.primary, XSoundPcmFormat(engine.config.channels, engine.config.sampleRate,
                                                        engine.config.bitsPerSample)) != XSound_Ok)
    return fail();

  engine.voices.mCreate(kVoiceTableSize);
  engine.playing.mClear();
  engine.nextId = 1;
  engine.sounds.mClear();
  engine.refused.clear();
  // CD and mixer failures are only reported; init still succeeds.
  if (!SoundMixCDInit()) SOUND_CORE_REPORT(kCoreSource, "SoundCore failed to initialise CD System");
  if (!SoundMixInit()) SOUND_CORE_REPORT(kCoreSource, "SoundCore failed to initialise Mixer");
  engine.finished.mClear();
  engine.pending.mClear();
  engine.running = true;
  return true;
}

void SoundCoreShutdown() {
  SoundEngineState& engine = XSoundEngineState();
  // Voices are released before sounds are freed, since each release decrements its sound's
  // voiceCount.
  SoundCoreReleaseList(engine.finished);
  SoundCoreReleaseList(engine.pending);
  SoundCoreReleaseList(engine.playing);
  engine.voices.mDestroy();
  // The loop ends only if each free removes the head record from engine.sounds.
  while (!engine.sounds.mEmpty())
    SoundManagerFreeSound(static_cast<SoundEngineSound*>(engine.sounds.mHead()->record));
  ReleaseDevice(engine);
  SoundMixCDClose();
  SoundMixShutdown();
  SoundReadersShutdown();
  engine.nextId = 1;
  engine.running = false;
}

void SoundCoreServiceVoice(SoundEngineVoice* voice) {
  if (!voice->buffer && !CreateBuffer(*voice)) {
    voice->finished = true;
    return;
  }
  if (!ApplySettings(*voice)) {
    voice->finished = true;
    return;
  }
  // Any failure, or the end of playback, marks the voice finished; it is not released here.
  const bool going = (voice->flags & XSoundBuffer_Static) ? FillWhole(*voice) : Refill(*voice);
  if (!going) voice->finished = true;
}

// The voice is unlinked from the table by id and from the playing and pending lists, its buffer
// stopped if playing and released, then destroyed in place and freed through the heapFree hook, so
// it must not be touched after this call.
void SoundCoreReleaseVoice(SoundEngineVoice* voice) {
  SoundEngineState& engine = XSoundEngineState();
  voice->reader.reset();
  engine.voices.mRemove(voice->id);
  engine.playing.mRemove(voice);
  engine.pending.mRemove(voice);
  --voice->sound->voiceCount;
  if (voice->buffer) {
    SoundDevice& device = XSoundDevice();
    uint32_t status = 0;
    if (device.mGetStatus(voice->buffer, &status) == XSound_Ok && (status & XSoundStatus_Playing))
      device.mStop(voice->buffer);
    device.mRelease(voice->buffer);
  }
  voice->~SoundEngineVoice();
  XSoundEngineHooks().heapFree(voice);
}

// The head is erased from this list before the release, so the voice is off it too; the count of
// voices released is returned, 0 for an empty list.
int32_t SoundCoreReleaseList(SoundEngineList& list) {
  int32_t released = 0;
  while (!list.mEmpty()) {
    auto* voice = static_cast<SoundEngineVoice*>(list.mHead()->record);
    list.mErase(list.mHead());
    SoundCoreReleaseVoice(voice);
    ++released;
  }
  return released;
}

}  // namespace zarbo
