// The generated content's sounds: every effect the interface, the level and
// its objects name is there, reads through the sound readers as sound (not
// silence), and differs from the others; a voice line is written for every
// voice file name of the string files, compressed for the level's lines.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "sound_reader_fixture.h"
#include "content/game_content_audio.h"
#include "content/image_files.h"

namespace zarbo {
namespace {

class ContentSoundsTest : public SoundReaderTest {
 protected:
  // The PCM samples of a written sound, read as the game reads it.
  std::vector<int16_t> mRead(const std::string& relative, XWaveFormat* delivered = nullptr) {
    XWaveFormat format;
    std::unique_ptr<SoundReader> reader = SoundReaderOpen(relative.c_str(), format);
    if (!reader) {
      ADD_FAILURE() << relative << " does not open";
      return {};
    }
    if (delivered) *delivered = format;
    std::vector<uint8_t> bytes = mReadAll(*reader, 4096);
    if (format.bitsPerSample == 8) {
      std::vector<int16_t> widened;
      for (uint8_t b : bytes) widened.push_back(int16_t((int(b) - 128) << 8));
      return widened;
    }
    return mSamples(bytes);
  }
  static int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
  }
};

TEST_F(ContentSoundsTest, EveryNamedEffectIsThereAndSounds) {
  ASSERT_TRUE(WriteGameSounds(mDir.mPath().string()));
  const char* const named[] = {"FE.Deselect",
                               "FE.Drop",
                               "FE.Mouse.Click",
                               "FE.Select",
                               "IG.Close.Window",
                               "IG.Mouse.Click",
                               "IG.New.Message",
                               "IG.Next.Previous",
                               "IG.Level.Complete",
                               "IG.Level.Failed",
                               "IG.Alarm.Bank.01",
                               "IG.Alarm.Bank.02",
                               "Enviromental.Desert.Day",
                               "Enviromental.Desert.Night",
                               "Car.Sports.Attack",
                               "Car.Sports",
                               "Car.Sports.Decay",
                               "Weapon.Beretta",
                               "Explosion.Small.01",
                               "Explosion.Large.02"};
  std::map<std::vector<int16_t>, std::string> seen;
  for (const char* name : named) {
    SCOPED_TRACE(name);
    const std::vector<int16_t> samples = mRead(std::string("Data\\SFX\\") + name + ".wav");
    EXPECT_GT(samples.size(), 500u);
    EXPECT_GT(Peak(samples), 3000);
    const auto [at, fresh] = seen.emplace(samples, name);
    EXPECT_TRUE(fresh) << "sounds the same as " << at->second;
  }
}

TEST_F(ContentSoundsTest, VoiceLinesFollowTheStringFiles) {
  const std::filesystem::path root = mDir.mPath();
  std::filesystem::create_directories(root / "Levels" / "Desert");
  const std::string global = "[StringFilename] Crew01\n[StringText] Ready.\n";
  ASSERT_TRUE(XTestWriteFile((root / "GlobalStrings.txt").string(),
                             std::vector<uint8_t>(global.begin(), global.end())));
  const std::string level =
      "[StringLang] English\n[StringFilename] Brief01\n[StringText] Hello.\n"
      "[StringLang] German\n[StringFilename]   Brief01G \r\n[StringText] Hallo.\n[StringFilename] ..\\Evil\n";
  ASSERT_TRUE(XTestWriteFile((root / "Levels" / "Desert" / "1_Desert.txt").string(),
                             std::vector<uint8_t>(level.begin(), level.end())));
  EXPECT_EQ(GameContentVoiceNames(level), (std::vector<std::string>{"Brief01", "Brief01G", "..\\Evil"}));
  ASSERT_TRUE(WriteGameSounds(root.string()));

  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Data" / "VO"))
    written.insert(entry.path().filename().string());
  // A name that would leave the folder is not written.
  EXPECT_EQ(written, (std::set<std::string>{"Brief01.wav", "Brief01G.wav", "Crew01.wav"}));

  // The level's lines are IMA ADPCM (format tag 0x11 in the "fmt " chunk),
  // the global one PCM; each reads as a different sound.
  std::map<std::string, std::vector<int16_t>> voices;
  for (const char* name : {"Brief01", "Brief01G", "Crew01"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file =
        XTestReadFile((root / "Data" / "VO" / (std::string(name) + ".wav")).string());
    ASSERT_GT(file.size(), 22u);
    EXPECT_EQ(file[20], std::string(name) == "Crew01" ? 1 : 0x11);
    voices[name] = mRead(std::string("Data\\VO\\") + name + ".wav");
    EXPECT_GT(voices[name].size(), 10000u);
    EXPECT_GT(Peak(voices[name]), 3000);
  }
  EXPECT_NE(voices["Brief01"], voices["Brief01G"]);
  EXPECT_NE(voices["Brief01"], voices["Crew01"]);
}

// The pitch of a stretch of samples, by autocorrelation (60 to 600 Hz): the
// shortest lag near the strongest; 0 for silence.
double PitchOf(const std::vector<int16_t>& samples, size_t from, size_t length) {
  constexpr double kRate = 22050;
  if (from + length + 400 > samples.size()) return 0;
  auto correlation = [&](size_t lag) {
    double sum = 0;
    for (size_t i = from; i < from + length; ++i) sum += double(samples[i]) * samples[i + lag];
    return sum;
  };
  const double energy = correlation(0);
  if (energy < double(length) * 300.0 * 300.0) return 0;
  const size_t first = size_t(kRate / 600), last = size_t(kRate / 60);
  std::vector<double> r(last + 2, 0.0);
  double best = 0;
  for (size_t lag = first; lag <= last + 1; ++lag) best = std::max(best, r[lag] = correlation(lag));
  for (size_t lag = first + 1; lag <= last; ++lag)
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return kRate / double(lag);
  return 0;
}

// The pitches of a sound in windows of 30 ms, its silent ones left out.
std::vector<double> PitchTrack(const std::vector<int16_t>& samples) {
  std::vector<double> track;
  for (size_t at = 0; at + 1100 < samples.size(); at += 660)
    if (const double pitch = PitchOf(samples, at, 660); pitch > 0) track.push_back(pitch);
  return track;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each speaker is heard in a voice of its own, whatever its line: the police
// low, a guard apart from them, a crew voice of a woman high; and a cry when
// hurt leaps far above the speaker's talk.
TEST_F(ContentSoundsTest, VoiceLinesSoundLikeTheirSpeakers) {
  const std::filesystem::path root = mDir.mPath();
  std::string global;
  const char* const names[] = {"Police.Chase1", "Police.Patrol1", "Guard.Chase1",  "Crew1.Answer1",
                               "Crew1.Answer2", "Crew1.Hurt1",    "Crew5.Answer1", "Woman.Panic1"};
  for (const char* name : names) global += std::string("[StringFilename] ") + name + "\n[StringText] x\n";
  ASSERT_TRUE(XTestWriteFile((root / "GlobalStrings.txt").string(),
                             std::vector<uint8_t>(global.begin(), global.end())));
  ASSERT_TRUE(WriteGameSounds(root.string()));
  std::map<std::string, std::vector<double>> tracks;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::vector<int16_t> samples = mRead(std::string("Data\\VO\\") + name + ".wav");
    ASSERT_GT(samples.size(), 5000u);
    tracks[name] = PitchTrack(samples);
    ASSERT_GE(tracks[name].size(), 3u);
  }
  auto median = [&](const char* name) { return Median(tracks[name]); };
  // A speaker's voice stays its own from line to line.
  EXPECT_NEAR(median("Crew1.Answer1") / median("Crew1.Answer2"), 1.0, 0.3);
  // The police sound lower than the guards, and both lower than a woman.
  EXPECT_GT(median("Guard.Chase1"), median("Police.Chase1") * 1.15);
  EXPECT_GT(median("Crew5.Answer1"), median("Crew1.Answer1") * 1.5);
  EXPECT_GT(median("Woman.Panic1"), median("Police.Chase1") * 1.5);
  EXPECT_GT(median("Woman.Panic1"), median("Police.Patrol1") * 2);
  // Hurt, a crew member cries out far above its talk.
  const std::vector<double>& hurt = tracks["Crew1.Hurt1"];
  EXPECT_GT(*std::max_element(hurt.begin(), hurt.end()), median("Crew1.Answer1") * 1.7);
}

// The level's end sounds are tunes of about two and a half seconds (the level
// holds its end while they play, so that its caption can be read), still
// sounding near their end; the win's climbs and the loss's falls.
TEST_F(ContentSoundsTest, TheLevelsEndTunesLastAboutTwoAndAHalfSecondsAndRiseOrFall) {
  ASSERT_TRUE(WriteGameSounds(mDir.mPath().string()));
  constexpr size_t kRate = 22050;
  struct Case {
    const char* name;
    bool rises;
  };
  for (const Case& c : {Case{"IG.Level.Complete", true}, Case{"IG.Level.Failed", false}}) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> samples = mRead(std::string("Data\\SFX\\") + c.name + ".wav");
    EXPECT_GE(samples.size(), kRate * 23 / 10);
    EXPECT_LE(samples.size(), kRate * 28 / 10);
    if (samples.size() < kRate * 21 / 10) continue;
    EXPECT_GT(Peak({samples.begin() + kRate * 2, samples.begin() + kRate * 21 / 10}), 1500);
    const double first = PitchOf(samples, kRate * 6 / 100, 660);
    const double last = PitchOf(samples, kRate * 12 / 10, 660);
    ASSERT_GT(first, 0);
    ASSERT_GT(last, 0);
    if (c.rises)
      EXPECT_GT(last, first * 1.5);
    else
      EXPECT_LT(last, first / 1.5);
  }
}

}  // namespace
}  // namespace zarbo
