#include "platform/sdl/sdl_sound_device.h"

#include "platform/dialogs.h"

namespace zarbo {

namespace {

constexpr int kCallbackFrames = 1024;

// Calls `body` with SDL's audio subsystem started (for the enumeration).
template <class Body>
void WithAudio(Body body) {
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!started) {
    XTrace("Sound: SDL audio does not start: %s", SDL_GetError());
    return;
  }
  body();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

XSoundGuid XSoundGuidOfName(const std::string& name) {
  // Two FNV-1a hashes of the name with different seeds fill the 16 bytes.
  XSoundGuid guid;
  uint64_t a = 0xcbf29ce484222325ull;
  uint64_t b = 0x84222325cbf29ce4ull;
  for (unsigned char c : name) {
    a = (a ^ c) * 0x100000001b3ull;
    b = (b ^ c) * 0x100000001b3ull;
  }
  for (int i = 0; i < 8; ++i) {
    guid.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
    guid.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
  }
  return guid;
}

SdlSoundDevice::~SdlSoundDevice() {
  mReleaseAll();
}

std::vector<XSoundDriverInfo> SdlSoundDevice::mDrivers() {
  std::vector<XSoundDriverInfo> drivers;
  XSoundDriverInfo primary;
  primary.primary = true;
  primary.description = "Default sound output";
  primary.module = "default";
  drivers.push_back(primary);
  WithAudio([&] {
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 0);
      if (!name) continue;
      XSoundDriverInfo info;
      info.guid = XSoundGuidOfName(name);
      info.description = name;
      info.module = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
      drivers.push_back(info);
    }
  });
  return drivers;
}

XSoundCaps SdlSoundDevice::mDriverCaps(const XSoundDriverInfo&) {
  return XSoundSoftwareCaps();
}

int32_t SdlSoundDevice::mOpenOutput(const XSoundDriverInfo& driver) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    XTrace("Sound: SDL audio does not start: %s", SDL_GetError());
    return XSound_NoDriver;
  }
  SDL_AudioSpec wanted = {};
  wanted.freq = XSOUND_OUTPUT_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = XSOUND_OUTPUT_CHANNELS;
  wanted.samples = kCallbackFrames;
  wanted.callback = &SdlSoundDevice::mCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained = {};
  const char* name = driver.primary ? nullptr : driver.description.c_str();
  // The mixer's format is what SDL gets; SDL converts for the hardware.
  mMixer.mSetChunk(kCallbackFrames);
  mDevice = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  if (mDevice == 0) {
    XTrace("Sound: no audio output: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return XSound_NoDriver;
  }
  mMixer.mSetChunk(obtained.samples);
  mSubsystem = true;
  SDL_PauseAudioDevice(mDevice, 0);
  return XSound_Ok;
}

void SdlSoundDevice::mCloseOutput() {
  if (mDevice) SDL_CloseAudioDevice(mDevice);
  mDevice = 0;
  if (mSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mSubsystem = false;
}

void SdlSoundDevice::mLockOutput() {
  if (mDevice) SDL_LockAudioDevice(mDevice);
}

void SdlSoundDevice::mUnlockOutput() {
  if (mDevice) SDL_UnlockAudioDevice(mDevice);
}

std::string SdlSoundDevice::mAudioDriver() {
  std::lock_guard<std::recursive_mutex> call(mCallMutex());
  const char* name = mDevice ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

void SdlSoundDevice::mCallback(void* user, Uint8* stream, int bytes) {
  // SDL holds the output's lock around this call.
  auto* device = static_cast<SdlSoundDevice*>(user);
  const size_t frames = static_cast<size_t>(bytes) / (2 * XSOUND_OUTPUT_CHANNELS);
  device->mMixer.mMix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace zarbo
