// The sound engine: voice ids, priorities and the allocator, voice buffers,
// streaming, settings, the driver test, the mixer and CD start-up, loading
// and freeing sounds. Every test plays through a headless device of its own
// on a virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/sound/engine/sound_core.h"
#include "platform/dialogs.h"
#include "support/sound_engine_scope.h"
#include "support/temp_dir.h"

namespace zarbo {
namespace {

// Used as a per-sound voice limit, this value never caps anything in these tests.
constexpr uint32_t kManyVoices = 0x7fffffff;

// The engine is not started by the fixture; each test or case calls mEngine.mStart itself.
class SoundEngineTest : public ::testing::Test {
 public:
  // A preloaded 16-bit mono sound of `ms` milliseconds at 22050 Hz.
  SoundEngineSound* mShort(const std::string& name, uint32_t ms = 200, int32_t maxVoices = kManyVoices) {
    // The frame count is 22050 * ms / 1000. For example, 200 ms gives 4410 frames, or 8820 bytes
    // of 16-bit mono.
    XTestWritePatternWave(mDir.mFile(name), 22050, 1, 16, 22050 * ms / 1000);
    return SoundEngineLoadSound(name.c_str(), maxVoices, 0);
  }
  static const SoundEngineVoiceView* mView(uint32_t id) {
    static std::vector<SoundEngineVoiceView> views;
    views = SoundEngineVoices();
    return SoundEngineFindVoice(views, id);
  }

  TempDir mDir;
  ContentRootScope mRoot{mDir.mPath().string()};
  SoundEngineScope mEngine{false};
};

// Every case starts the engine and shuts it down afterwards, so voice ids begin at 1 again and no
// voices carry over.
TEST_F(SoundEngineTest, VoiceAllocatorCases) {
  struct Case {
    const char* name;
    std::function<void(SoundEngineTest&)> run;
  };
  const Case cases[] = {
      {"a 17th priority-0 voice is dropped",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         // Sixteen voices fill the engine. The seventeenth still takes id 17 but never plays.
         for (int i = 0; i < 16; ++i)
           ASSERT_TRUE(SoundEngineIsVoicePlaying(SoundEnginePlaySound(sound, 0, 1, 255, 0, 0)));
         const uint32_t id = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         EXPECT_EQ(id, 17u);
         EXPECT_FALSE(SoundEngineIsVoicePlaying(id));
         EXPECT_EQ(SoundEngineVoices().size(), 16u);
       }},
      {"priority 1 preempts the last-started priority-0 voice; equals start in order",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         std::vector<uint32_t> ids;
         for (int i = 0; i < 16; ++i) ids.push_back(SoundEnginePlaySound(sound, 0, 1, 255, 0, 0));
         const uint32_t high = SoundEnginePlaySound(sound, 1, 1, 255, 0, 0);
         EXPECT_TRUE(SoundEngineIsVoicePlaying(high));
         EXPECT_FALSE(SoundEngineIsVoicePlaying(ids[15]));
         const uint32_t second = SoundEnginePlaySound(sound, 1, 1, 255, 0, 0);
         EXPECT_TRUE(SoundEngineIsVoicePlaying(second));
         EXPECT_FALSE(SoundEngineIsVoicePlaying(ids[14]));
         EXPECT_TRUE(SoundEngineIsVoicePlaying(ids[13]));
         const std::vector<SoundEngineVoiceView> voices = SoundEngineVoices();
         ASSERT_EQ(voices.size(), 16u);
         EXPECT_EQ(voices[0].id, high);
         EXPECT_EQ(voices[1].id, second);
         EXPECT_EQ(voices[2].id, ids[0]);
         EXPECT_EQ(voices[15].id, ids[13]);
       }},
      {"0xff, 0 and 0 send no setting; others are mapped",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         // The arguments after the sound are priority, loop, volume, pan and frequency. A volume
         // of 255, pan 0 and frequency 0 leave the device defaults in place.
         const uint32_t plain = SoundEnginePlaySound(sound, 0, 1, 0xff, 0, 0);
         const uint32_t set = SoundEnginePlaySound(sound, 0, 1, 128, -128, 11025);
         ASSERT_NE(mView(plain), nullptr);
         EXPECT_EQ(mView(plain)->volume, 0);
         EXPECT_EQ(mView(plain)->pan, 0);
         EXPECT_EQ(mView(plain)->frequency, 22050u);  // the sound's own rate
         ASSERT_NE(mView(set), nullptr);
         // Volume 128 maps to -4980 and pan -128 to -10000. Later, pan 127 maps to 10000 and
         // volume 0 to -10000, and frequency 11025 is passed as it stands.
         EXPECT_EQ(mView(set)->volume, -4980);
         EXPECT_EQ(mView(set)->pan, -10000);
         EXPECT_EQ(mView(set)->frequency, 11025u);
         SoundEngineSetVoicePan(set, 127);
         SoundEngineSetVoiceVolume(set, 0);
         EXPECT_EQ(mView(set)->pan, 10000);
         EXPECT_EQ(mView(set)->volume, -10000);
       }},
      {"maximum voices 1",
       [](SoundEngineTest& t) {
         // With a limit of one voice, a second play returns 0 while the first is still sounding.
         SoundEngineSound* sound = t.mShort("one.wav", 100, 1);
         const uint32_t first = SoundEnginePlaySound(sound, 1, 0, 255, 0, 0);
         EXPECT_NE(first, 0u);
         EXPECT_EQ(SoundEnginePlaySound(sound, 1, 0, 255, 0, 0), 0u);
         // 150 ms of frames carries the 100 ms sound past its end, which frees the single slot.
         t.mEngine.mFrame(150);  // the first has played to its end
         EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
         EXPECT_NE(SoundEnginePlaySound(sound, 1, 0, 255, 0, 0), 0u);
       }},
      {"stopping an unknown id still runs the update",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav", 100);
         // This first voice does not loop and ends within the 150 ms. The second loops and keeps
         // playing.
         const uint32_t id = SoundEnginePlaySound(sound, 0, 0, 255, 0, 0);
         SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         t.mEngine.clock.mAdvanceMs(150);
         // The unknown id still returns 1, because the update run inside the stop releases the
         // voice that has ended.
         EXPECT_EQ(SoundEngineStopVoice(999), 1);  // the ended voice is released by it
         EXPECT_FALSE(SoundEngineIsVoicePlaying(id));
       }},
      {"after shutdown everything answers 0",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         const uint32_t id = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         // After shutdown, every query and play answers 0 or null, and the device keeps no
         // objects.
         SoundEngineShutdown();
         SoundEngineSound dummy;
         EXPECT_FALSE(SoundEngineIsVoicePlaying(id));
         EXPECT_EQ(SoundEnginePlaySound(&dummy, 0, 1, 255, 0, 0), 0u);
         EXPECT_EQ(SoundEngineLoadSound("a.wav", 1, 0), nullptr);
         EXPECT_EQ(SoundEngineUpdate(), 0);
         EXPECT_EQ(SoundEngineStopVoice(id), 0);
         EXPECT_EQ(t.mEngine.device.mObjectCount(), 0u);
       }},
      {"ids keep counting across StopAll; a null sound is refused",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         const uint32_t first = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         const uint32_t second = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         SoundEngineStopAll();
         EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
         EXPECT_EQ(sound->voiceCount, 0);
         const uint32_t third = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
         // Ids keep counting after StopAll, so the third id is the second plus one.
         EXPECT_EQ(third, second + 1);
         EXPECT_FALSE(SoundEngineIsVoicePlaying(second));
         EXPECT_EQ(SoundEnginePlaySound(nullptr, 0, 1, 255, 0, 0), 0u);
       }},
      {"a voice the heap refuses is not queued",
       [](SoundEngineTest& t) {
         SoundEngineSound* sound = t.mShort("a.wav");
         // The heap hook refuses every allocation, so the play fails before a voice exists. The
         // hook is restored before the next play.
         XSoundEngineHooks().heapAlloc = [](size_t) -> void* { return nullptr; };
         EXPECT_EQ(SoundEnginePlaySound(sound, 0, 1, 255, 0, 0), 0u);
         XSoundEngineHooks() = XSoundEngineDefaultHooks();
         EXPECT_EQ(sound->voiceCount, 0);
         // The refused play used up no id, so the next one is still 1.
         EXPECT_EQ(SoundEnginePlaySound(sound, 0, 1, 255, 0, 0), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(mEngine.mStart());
    c.run(*this);
    SoundEngineShutdown();
  }
}

// The last argument to LoadSound is 0 for three.wav and 1 for ten.wav. Three seconds of 16-bit
// mono at 22050 Hz is 3 * 44100 = 132300 bytes, held in a static buffer.
TEST_F(SoundEngineTest, ShortSoundsGetAStaticBufferLongOnesAFiveSecondRing) {
  ASSERT_TRUE(mEngine.mStart());
  XTestWritePatternWave(mDir.mFile("three.wav"), 22050, 1, 16, 3 * 22050);
  XTestWritePatternWave(mDir.mFile("ten.wav"), 22050, 1, 16, 10 * 22050);
  SoundEngineSound* three = SoundEngineLoadSound("three.wav", 1, 0);
  SoundEngineSound* ten = SoundEngineLoadSound("ten.wav", 1, 1);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(ten, nullptr);
  const uint32_t a = SoundEnginePlaySound(three, 0, 0, 255, 0, 0);
  const uint32_t b = SoundEnginePlaySound(ten, 0, 0, 255, 0, 0);
  const SoundEngineVoiceView* staticVoice = mView(a);
  ASSERT_NE(staticVoice, nullptr);
  EXPECT_EQ(staticVoice->bufferLength, 132300u);
  EXPECT_TRUE(staticVoice->flags & XSoundBuffer_Static);
  EXPECT_FALSE(staticVoice->hasReader);
  const SoundEngineVoiceView ring = *mView(b);
  // The ring holds 5 s at 44100 bytes a second, 220500 bytes. It is refilled once 176400 bytes, 4
  // s, have played, and its read position starts 2 bytes before the end.
  EXPECT_EQ(ring.bufferLength, 220500u);
  EXPECT_FALSE(ring.flags & XSoundBuffer_Static);
  EXPECT_TRUE(ring.flags & SoundVoice_Streamed);
  EXPECT_EQ(ring.refillThreshold, 176400u);
  EXPECT_EQ(ring.readPosition, 220500u - 2);
  SoundEngineUpdate();
  // The first update fills the ring. The second finds no room, so neither cursor moves.
  SoundEngineUpdate();  // back to back: the ring is full, nothing is written
  EXPECT_EQ(mView(b)->readPosition, ring.readPosition);
  EXPECT_EQ(mView(b)->writePosition, ring.writePosition);
}

// Plays `seconds` of frames at 20 updates a second; the capture.
std::vector<int16_t> PlayFor(SoundEngineScope& engine, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) engine.mFrame(50);
  return engine.device.mCapture();
}

// Pairs of bytes are read little-endian into int16, and an odd trailing byte is dropped.
std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return out;
}

// Ten seconds of 44.1 kHz stereo is streamed. After 11 s the capture must begin with the file
// exactly and be silent after it.
TEST_F(SoundEngineTest, AStreamPlaysSampleForSampleAndEndsInSilence) {
  ASSERT_TRUE(mEngine.mStart());
  const std::vector<int16_t> file =
      Samples(XTestWritePatternWave(mDir.mFile("long.wav"), 44100, 2, 16, 10 * 44100));
  SoundEngineSound* sound = SoundEngineLoadSound("long.wav", 1, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(SoundEngineSounds()[0].preloaded);
  const uint32_t id = SoundEnginePlaySound(sound, 1, 0, 255, 0, 0);
  std::vector<int16_t> capture = PlayFor(mEngine, 11);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(id));  // playing the silence after its end
  ASSERT_GE(capture.size(), file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), capture.begin()));
  EXPECT_TRUE(
      std::all_of(capture.begin() + ptrdiff_t(file.size()), capture.end(), [](int16_t s) { return s == 0; }));
  // Two seconds more reach the refill that finds no data left. That refill releases the voice,
  // leaving only the primary buffer.
  PlayFor(mEngine, 2);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(id));   // released by the refill that found no data
  EXPECT_EQ(mEngine.device.mBufferCount(), 1u);  // the primary buffer only
}

TEST_F(SoundEngineTest, AStreamWhoseLastRefillIsLongPlaysToItsEnd) {
  // 13 s: the last refill writes almost four seconds of sound; the voice is
  // stopped only after the cursor has passed them.
  ASSERT_TRUE(mEngine.mStart());
  const std::vector<int16_t> file =
      Samples(XTestWritePatternWave(mDir.mFile("l.wav"), 22050, 1, 16, 13 * 22050));
  // The same voice-count rule holds here: the streamed sound plays with priority 1 and no loop.
  const uint32_t id = SoundEnginePlaySound(SoundEngineLoadSound("l.wav", 1, 1), 1, 0, 255, 0, 0);
  std::vector<int16_t> capture = PlayFor(mEngine, 17);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(id));
  // The mono 22050 Hz sound reaches both channels at twice the frames.
  ASSERT_GE(capture.size(), 4 * file.size());
  // Source sample k lands at output samples 4k to 4k+3 (two frames, two channels). So source
  // sample N-2 appears at output index 4N-8, and checking it proves the tail was played.
  EXPECT_NE(capture[4 * file.size() - 8], 0);
  EXPECT_EQ(capture[4 * file.size() - 8], file[file.size() - 2]);
}

TEST_F(SoundEngineTest, ALoopingStreamWrapsAndGoesOn) {
  ASSERT_TRUE(mEngine.mStart());
  const std::vector<int16_t> file =
      Samples(XTestWritePatternWave(mDir.mFile("loop.wav"), 44100, 2, 16, 6 * 44100));
  // The third argument, 1, makes the stream loop.
  const uint32_t id = SoundEnginePlaySound(SoundEngineLoadSound("loop.wav", 1, 1), 1, 1, 255, 0, 0);
  const std::vector<int16_t> capture = PlayFor(mEngine, 14);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(id));
  ASSERT_GE(capture.size(), 2 * file.size() + 44100);
  // Comparing every 997th sample against the file taken modulo its length checks two full wraps
  // plus one more second.
  for (size_t i = 0; i < 2 * file.size() + 44100; i += 997) ASSERT_EQ(capture[i], file[i % file.size()]) << i;
  // The read position stays below the file's byte length, showing that the cursor wrapped rather
  // than ran on.
  EXPECT_LT(mView(id)->readPosition, file.size() * 2);
}

// The next buffer lock reports a lost buffer. The voice must restore it and still play the file
// from its first sample.
TEST_F(SoundEngineTest, ALostBufferIsRestoredAndPlays) {
  ASSERT_TRUE(mEngine.mStart());
  const std::vector<int16_t> file = Samples(XTestWritePatternWave(mDir.mFile("s.wav"), 44100, 2, 16, 44100));
  SoundEngineSound* sound = SoundEngineLoadSound("s.wav", 1, 0);
  mEngine.device.mLoseNextLock();
  const uint32_t id = SoundEnginePlaySound(sound, 0, 0, 255, 0, 0);
  EXPECT_TRUE(SoundEngineIsVoicePlaying(id));
  const std::vector<int16_t> capture = PlayFor(mEngine, 2);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(id));
  ASSERT_GE(capture.size(), file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), capture.begin()));
}

// Only the first GUID byte is set. The driver test reads it back from config.device to tell which
// driver was chosen.
XSoundDriverEntry Driver(uint8_t n, const XSoundCaps& caps) {
  XSoundDriverEntry entry;
  entry.info.guid.bytes[0] = n;
  entry.info.description = "driver " + std::to_string(n);
  entry.info.module = "drv" + std::to_string(n) + ".drv";
  entry.caps = caps;
  return entry;
}

// The same count is given for static and streaming hardware buffers, on top of the software
// defaults.
XSoundCaps HardwareCaps(uint32_t buffers, uint32_t memory) {
  XSoundCaps caps = XSoundSoftwareCaps();
  caps.maxHwMixingStaticBuffers = buffers;
  caps.freeHwMixingStreamingBuffers = buffers;
  caps.freeHwMemBytes = memory;
  return caps;
}

// Each case gives the driver list, the voice limit it must yield, the buffer location for both
// static and streaming buffers, the chosen driver's GUID byte and the SoundCore messages logged.
// The narrow rate range of 48000 to 96000 Hz excludes 44k, 22k and 11k, so driver 1 is passed over
// for driver 2.
TEST_F(SoundEngineTest, DriverTest) {
  XSoundCaps narrow = XSoundSoftwareCaps();
  narrow.minSecondaryRate = 48000;
  narrow.maxSecondaryRate = 96000;
  struct Case {
    const char* name;
    std::vector<XSoundDriverEntry> drivers;
    int32_t limit;
    uint32_t location;
    uint8_t device;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"4 hardware buffers",
       {Driver(1, HardwareCaps(4, 0))},
       16,
       XSoundBuffer_LocSoftware,
       0,
       {"Not enough hardware buffers, using software!"}},
      {"32 buffers, no free memory", {Driver(1, HardwareCaps(32, 0))}, 16, XSoundBuffer_LocHardware, 1, {}},
      {"little memory",
       {Driver(1, HardwareCaps(32, 800000))},
       8,
       XSoundBuffer_LocHardware,
       1,
       {"Update 0.142 is less than min 0.200, reducing # of buffers"}},
      {"too little memory",
       {Driver(1, HardwareCaps(32, 100000))},
       16,
       XSoundBuffer_LocSoftware,
       0,
       {"Update 0.018 is less than min 0.200, reducing # of buffers",
        "Not enough onboard sound memory, using software!"}},
      {"no rate in range",
       {Driver(1, narrow), Driver(2, HardwareCaps(16, 0))},
       16,
       XSoundBuffer_LocHardware,
       2,
       {"Driver \"drv1.drv\" doesn't support 44k, 22k or 11k frequencies! (Min = 48000, Max = 96000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mEngine.device.mSetDrivers(c.drivers);
    XTraceCapture trace;
    SoundEngineConfig config = SoundEngineHighQualityPreset();
    EXPECT_TRUE(SoundEngineSelectDriver(config));
    EXPECT_EQ(config.voiceLimit, c.limit);
    EXPECT_EQ(config.staticLocation, c.location);
    EXPECT_EQ(config.streamingLocation, c.location);
    EXPECT_EQ(config.device.bytes[0], c.device);
    EXPECT_EQ(config.sampleRate, 44100u);
    std::vector<std::string> messages;
    for (const std::string& line : trace.mLines()) {
      const size_t from = line.find("SoundCore: ");
      const size_t to = line.rfind(", ");
      // The message is the text between "SoundCore: " and the last ", ", which drops the trailing
      // site number.
      if (from != std::string::npos) messages.push_back(line.substr(from + 11, to - from - 11));
    }
    EXPECT_EQ(messages, c.lines);
    // Selecting a driver leaves no device objects behind.
    EXPECT_EQ(mEngine.device.mObjectCount(), 0u);
  }
}

// A BadFormat failure on a hardware buffer is retried in software. The logged 8820 bytes is 200 ms
// of 16-bit mono at 22050 Hz, the default length of mShort.
TEST_F(SoundEngineTest, BadFormatOnAHardwareBufferRetriesInSoftware) {
  mEngine.device.mSetDrivers({Driver(1, HardwareCaps(32, 0))});
  ASSERT_TRUE(mEngine.mStart());
  mEngine.device.mFailHardwareBuffers(XSound_BadFormat);
  XTraceCapture trace;
  const uint32_t id = SoundEnginePlaySound(mShort("a.wav"), 0, 0, 255, 0, 0);
  ASSERT_TRUE(SoundEngineIsVoicePlaying(id));
  EXPECT_TRUE(mView(id)->flags & XSoundBuffer_LocSoftware);
  EXPECT_FALSE(mView(id)->flags & XSoundBuffer_LocHardware);
  EXPECT_TRUE(
      trace.mContains("1st allocation attempt of DS buffer failed: size = 8820 bytes, flags = 0x100E6"));
  // Any other failure ends the voice.
  mEngine.device.mFailHardwareBuffers(XSound_Failed);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(SoundEnginePlaySound(mShort("b.wav"), 0, 0, 255, 0, 0)));
}

TEST_F(SoundEngineTest, AFailedStartUpLeavesNothingAndMayBeRetried) {
  // A refusing selectDriver hook makes start-up fail. After the hook is restored, a device that
  // refuses to be created also fails it.
  XSoundEngineHooks().selectDriver = [](SoundEngineConfig&) { return false; };
  EXPECT_FALSE(mEngine.mStart());
  EXPECT_FALSE(SoundEngineIsRunning());
  XSoundEngineHooks() = XSoundEngineDefaultHooks();
  mEngine.device.mRefuseCreate(XSound_NoDriver);
  EXPECT_FALSE(mEngine.mStart());
  // A refused creation leaves no device object. The later successful start keeps exactly one, even
  // when started twice.
  EXPECT_EQ(mEngine.device.mObjectCount(), 0u);
  mEngine.device.mRefuseCreate(0);
  EXPECT_TRUE(mEngine.mStart());
  EXPECT_TRUE(mEngine.mStart());  // already running: nothing changes
  EXPECT_EQ(mEngine.device.mObjectCount(), 1u);
}

TEST_F(SoundEngineTest, MixerAndCdStartUp) {
  {
    SCOPED_TRACE("no CD volume control");
    // Without a CD volume control, start-up still succeeds. SoundMix logs two lines, the CD is
    // left closed, and SoundMixCDClose reports that there was nothing to close.
    mEngine.volume.mDropControl(XMixerLine_SrcCompactDisc);
    XTraceCapture trace;
    ASSERT_TRUE(mEngine.mStart());
    EXPECT_TRUE(XSoundMixState().mixerStarted);
    EXPECT_TRUE(XSoundMixState().waveControlFound);
    EXPECT_FALSE(XSoundMixState().cdOpen);  // no CD-audio device: start-up goes on
    std::vector<std::string> mix;
    for (const std::string& line : trace.mLines())
      if (line.find("\\SoundMix: ") != std::string::npos) mix.push_back(line.substr(line.find(": ") + 2));
    ASSERT_EQ(mix.size(), 2u);
    EXPECT_EQ(mix[0].substr(0, mix[0].rfind(", ")),
              "Source\\SoundEngine\\Private\\SoundMix: No audio controls for CD player");
    EXPECT_EQ(mix[1].substr(0, mix[1].rfind(", ")),
              "Source\\SoundEngine\\Private\\SoundMix: Could not get CD volume control");
    EXPECT_FALSE(SoundMixCDClose());  // nothing to close
    SoundEngineShutdown();
    EXPECT_FALSE(XSoundMixState().mixerStarted);
  }
  {
    SCOPED_TRACE("a failing mixer");
    // With a mixer that fails to open, start-up still succeeds and voices still play. The failure
    // is only logged, and the mixer stays unstarted.
    mEngine.volume.mFailOpen(true);
    XTraceCapture trace;
    ASSERT_TRUE(mEngine.mStart());
    EXPECT_TRUE(trace.mContains("SoundCore: SoundCore failed to initialise Mixer, "));
    EXPECT_NE(SoundEnginePlaySound(mShort("a.wav"), 0, 0, 255, 0, 0), 0u);
    EXPECT_FALSE(XSoundMixState().mixerStarted);
  }
}

TEST_F(SoundEngineTest, LoadingAndFreeing) {
  ASSERT_TRUE(mEngine.mStart());
  // A streamed sound keeps no reader: its voices open the file themselves.
  XTestWritePatternWave(mDir.mFile("moved.wav"), 22050, 1, 16, 22050);
  // The streamed load records the 44100-byte size but keeps no data. Renaming the file afterwards
  // makes the play fail, and voiceCount stays 0.
  SoundEngineSound* moved = SoundEngineLoadSound("moved.wav", 2, 1);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->data, nullptr);
  EXPECT_EQ(moved->size, 44100u);
  std::filesystem::rename(mDir.mFile("moved.wav"), mDir.mFile("gone.wav"));
  EXPECT_FALSE(SoundEngineIsVoicePlaying(SoundEnginePlaySound(moved, 0, 0, 255, 0, 0)));
  EXPECT_EQ(moved->voiceCount, 0);

  // Freeing a sound releases its voices.
  SoundEngineSound* sound = mShort("a.wav");
  const uint32_t a = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
  const uint32_t b = SoundEnginePlaySound(sound, 0, 1, 255, 0, 0);
  // Three buffers means the primary buffer plus one per voice. Freeing the sound takes the count
  // back to the primary alone.
  EXPECT_EQ(mEngine.device.mBufferCount(), 3u);
  SoundEngineFreeSound(sound);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(a));
  EXPECT_FALSE(SoundEngineIsVoicePlaying(b));
  EXPECT_EQ(mEngine.device.mBufferCount(), 1u);
  EXPECT_EQ(SoundEngineSounds().size(), 1u);

  // Missing, empty and over-long paths load nothing.
  EXPECT_EQ(SoundEngineLoadSound("missing.wav", 1, 0), nullptr);
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("empty.wav"), XTestWaveFile(XTestPcmFormat(22050, 1, 16), {})));
  EXPECT_EQ(SoundEngineLoadSound("empty.wav", 1, 0), nullptr);
  // A 260-character path is refused. The sound count stays 1, the streamed moved.wav.
  EXPECT_EQ(SoundEngineLoadSound(std::string(260, 'a').c_str(), 1, 0), nullptr);
  EXPECT_EQ(SoundEngineSounds().size(), 1u);
}

// The path of the file the next data allocation cuts short.
std::string gCutPath;
// These globals feed the hook lambda below, which is captureless and so can reach state only
// through globals.
uint32_t gCutAt = 0;

// The data is sixteen 1024-byte IMA ADPCM blocks. The cut length, the file size minus 12 KiB,
// keeps the header and about four blocks.
TEST_F(SoundEngineTest, AShortReadFailsTheLoad) {
  // Compressed data of several source blocks whose file loses its end while
  // the sound loads: the read delivers only the first blocks.
  ASSERT_TRUE(mEngine.mStart());
  const XWaveFormat ima = XTestImaAdpcmFormat(22050, 1, 1024);
  const std::vector<uint8_t> file = XTestWaveFile(ima, std::vector<uint8_t>(16 * 1024, 0x11));
  ASSERT_TRUE(XTestWriteFile(mDir.mFile("cut.wav"), file));
  gCutPath = mDir.mFile("cut.wav");
  gCutAt = uint32_t(file.size() - 12 * 1024);
  XSoundEngineHooks().heapAlloc = [](size_t bytes) -> void* {
    // Only the first allocation above 8192 bytes truncates the file, because clearing the path
    // disarms the hook. The allocation itself then proceeds normally.
    if (bytes > 8192 && !gCutPath.empty()) {
      std::filesystem::resize_file(gCutPath, gCutAt);
      gCutPath.clear();
    }
    return XSoundEngineDefaultHooks().heapAlloc(bytes);
  };
  EXPECT_EQ(SoundEngineLoadSound("cut.wav", 1, 0), nullptr);
  EXPECT_TRUE(gCutPath.empty());  // the file was cut during the load
  // The short read must fail the load and leave no sound registered.
  EXPECT_TRUE(SoundEngineSounds().empty());
}

}  // namespace
}  // namespace zarbo
