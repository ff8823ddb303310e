#include "platform/sdl/sdl_sound_device.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

constexpr int kCallbackFrames = 1024;

// Calls `body` with SDL's audio subsystem started (for the enumeration; a
// failure to start is said by the open that follows).
template <class Body>
void WithAudio(Body body) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  body();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The ALSA library, which SDL's ALSA driver uses, prints each of its errors
// on stderr by default: a machine without a sound card gets a screenful of
// them every time an output is tried. Its error handler is set to one that
// puts each distinct message into the trace, once.
std::mutex gAlsaLock;

std::set<std::string>& AlsaSaid() {
  static std::set<std::string> said;
  return said;
}

const char* (*gAlsaStrerror)(int) = nullptr;
// The library's own way to quiet a thread for a while (it does so while it
// probes for outputs that may not be there): the handler that thread has.
using AlsaLocalHandler = void (*)(const char*, int, const char*, int, const char*, va_list);
AlsaLocalHandler (*gAlsaSetLocal)(AlsaLocalHandler) = nullptr;

__attribute__((format(printf, 5, 6))) void AlsaSays(const char* file, int line, const char* function, int err,
                                                    const char* format, ...) {
  if (gAlsaSetLocal) {
    const AlsaLocalHandler local = gAlsaSetLocal(nullptr);
    gAlsaSetLocal(local);
    if (local) return;  // the library quiets this thread itself
  }
  char message[512] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  std::string text = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                     (function ? function : "?") + ") " + message;
  if (err != 0 && gAlsaStrerror) text += std::string(": ") + gAlsaStrerror(err);
  {
    std::lock_guard<std::mutex> guard(gAlsaLock);
    if (!AlsaSaid().insert(text).second) return;
  }
  XTrace("Sound: the ALSA library says: %s", text.c_str());
}

// Installs AlsaSays when the ALSA library is there (SDL links it or loads it
// by this name); without it there is nothing to quiet.
void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept for the run
    if (!library) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
    gAlsaStrerror = reinterpret_cast<const char* (*)(int)>(dlsym(library, "snd_strerror"));
    gAlsaSetLocal =
        reinterpret_cast<AlsaLocalHandler (*)(AlsaLocalHandler)>(dlsym(library, "snd_lib_error_set_local"));
    if (set) set(&AlsaSays);
  });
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

SdlSoundDevice::SdlSoundDevice() {
  QuietAlsa();
}

SdlSoundDevice::~SdlSoundDevice() {
  mReleaseAll();
}

void SdlSoundDevice::mOutputFails(const XSoundDriverInfo& driver, const std::string& why) {
  // A start tries the output several times (the engine's driver test, the
  // engine, each movie): the same failure is said once.
  if (why == mFailure) return;
  mFailure = why;
  if (driver.primary) {
    XWarnWrite("sound", "sound", "no sound device (%s); the game goes on silent", why.c_str());
  } else {
    XTrace("Sound: the output \"%s\" cannot be opened: %s", driver.description.c_str(), why.c_str());
  }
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
    mOutputFails(driver, std::string("SDL audio does not start: ") + SDL_GetError());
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
    mOutputFails(driver, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return XSound_NoDriver;
  }
  if (!mFailure.empty()) XTrace("Sound: the output opens now (%s)", SDL_GetCurrentAudioDriver());
  mFailure.clear();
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
