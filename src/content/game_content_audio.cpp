#include "content/game_content_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "content/audio_reference.h"
#include "content/image_files.h"
#include "content/movie_writer.h"
#include "content/wave_writer.h"

namespace zarbo {

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono sound under construction, as floating-point samples in -1..1.
struct Synth {
  std::vector<double> samples;

  explicit Synth(uint32_t milliseconds) : samples(size_t(kRate) * milliseconds / 1000, 0.0) {}

  size_t mAt(uint32_t milliseconds) const {
    return std::min(samples.size(), size_t(kRate) * milliseconds / 1000);
  }

  // A sweep from `fromHz` to `toHz` between two times, with `harmonics`
  // overtones at falling strength, faded in and out over 5 ms (decaying
  // towards its end when `decay`).
  void mSweep(uint32_t startMs, uint32_t endMs, double fromHz, double toHz, double level, int harmonics = 0,
              bool decay = false) {
    const size_t first = mAt(startMs);
    const size_t last = mAt(endMs);
    if (last <= first) return;
    const double length = double(last - first);
    const double fade = kRate * 0.005;
    double phase = 0;
    for (size_t i = first; i < last; ++i) {
      const double t = double(i - first) / length;
      const double hz = fromHz + (toHz - fromHz) * t;
      phase += 2 * kPi * hz / kRate;
      double value = 0;
      for (int h = 0; h <= harmonics; ++h) value += std::sin(phase * (h + 1)) / (h + 1);
      double envelope = std::min({1.0, double(i - first) / fade, double(last - i) / fade});
      if (decay) envelope *= 1.0 - t;
      samples[i] += level * envelope * value;
    }
  }
  // A burst of noise from an integer generator seeded by `seed`, smoothed
  // by a one-pole filter (`smooth` 0: raw; near 1: a low rumble), falling off
  // exponentially with the given time constant (0: steady).
  void mNoise(uint32_t startMs, uint32_t endMs, uint32_t seed, double level, double smooth, double decayMs) {
    const size_t first = mAt(startMs);
    const size_t last = mAt(endMs);
    double filtered = 0;
    // The filter narrows the noise; this brings it back to the raw noise's strength, halved.
    const double gain = 0.5 * std::sqrt((1 + smooth) / (1 - smooth));
    const double fade = kRate * 0.005;
    for (size_t i = first; i < last; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double raw = double(int32_t(seed >> 16) - 32768) / 32768.0;
      filtered = smooth * filtered + (1 - smooth) * raw;
      double envelope = std::min({1.0, double(i - first) / fade, double(last - i) / fade});
      if (decayMs > 0) envelope *= std::exp(-double(i - first) / (kRate * decayMs / 1000.0));
      samples[i] += level * envelope * filtered * gain;
    }
  }
  // Multiplies the whole sound by 1 - depth * (1 - cos) / 2 at `hz`.
  void mTremolo(double hz, double depth) {
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] *= 1 - depth * (1 - std::cos(2 * kPi * hz * double(i) / kRate)) / 2;
  }

  std::vector<int16_t> mPcm16() const {
    std::vector<int16_t> out;
    out.reserve(samples.size());
    for (double s : samples) out.push_back(int16_t(std::lrint(std::clamp(s, -1.0, 1.0) * 30000.0)));
    return out;
  }
};

std::vector<uint8_t> Pcm16Wave(const Synth& synth) {
  return XTestWaveFile(XTestPcmFormat(kRate, 1, 16), XTestPcm16Bytes(synth.mPcm16()));
}

std::vector<uint8_t> Pcm8Wave(const Synth& synth) {
  std::vector<uint8_t> bytes;
  for (int16_t s : synth.mPcm16()) bytes.push_back(uint8_t((s >> 8) + 128));
  return XTestWaveFile(XTestPcmFormat(kRate, 1, 8), bytes);
}

// IMA ADPCM in 512-byte blocks, with the "fact" chunk giving the sample count.
std::vector<uint8_t> ImaWave(const Synth& synth) {
  constexpr uint16_t kBlock = 512;
  const std::vector<int16_t> pcm = synth.mPcm16();
  const uint32_t count = uint32_t(pcm.size());
  std::vector<uint8_t> fact = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16),
                               uint8_t(count >> 24)};
  return XTestRiffFile({XTestFmtChunk(XTestImaAdpcmFormat(kRate, 1, kBlock)),
                        XTestRiffChunk{"fact", fact, {}}, XTestDataChunk(XTestImaEncode(pcm, kBlock, 1))});
}

// A number from a name, the same on every run (FNV-1a).
uint32_t NameHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Interface sounds: short clicks, chirps and jingles.
Synth Click(double hz) {
  Synth s(40);
  s.mSweep(0, 40, hz, hz * 0.8, 0.5, 1, true);
  return s;
}
Synth Chirp(uint32_t ms, double fromHz, double toHz) {
  Synth s(ms);
  s.mSweep(0, ms, fromHz, toHz, 0.5, 1);
  return s;
}
Synth Notes(std::initializer_list<double> notes, uint32_t noteMs) {
  Synth s(uint32_t(notes.size()) * noteMs);
  uint32_t at = 0;
  for (double hz : notes) {
    s.mSweep(at, at + noteMs - 10, hz, hz, 0.4, 2);
    at += noteMs;
  }
  return s;
}
// A tune: each note {start, length, Hz} struck softly (a 20 ms rise) and
// ringing away (its strength falling by half every `halfLifeMs`, then a 40 ms
// fade), a few overtones giving it the sound of a struck string.
struct TuneNote {
  uint32_t atMs;
  uint32_t ms;
  double hz;
};
Synth Tune(std::initializer_list<TuneNote> notes, double halfLifeMs) {
  uint32_t total = 0;
  for (const TuneNote& note : notes) total = std::max(total, note.atMs + note.ms);
  Synth s(total);
  for (const TuneNote& note : notes) {
    const size_t first = s.mAt(note.atMs);
    const size_t last = s.mAt(note.atMs + note.ms);
    const double rise = kRate * 0.020, fade = kRate * 0.040;
    for (size_t i = first; i < last; ++i) {
      const double t = double(i - first) / kRate;
      const double phase = 2 * kPi * note.hz * t;
      const double value = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
      const double envelope = std::min({1.0, double(i - first) / rise, double(last - i) / fade}) *
                              std::exp2(-t * 1000.0 / halfLifeMs);
      s.samples[i] += 0.4 * envelope * value;
    }
  }
  return s;
}
// The level's end, about two and a half seconds: a win climbs a major chord
// to its octave and rings there; a loss steps down a minor one and sinks to
// a long low note.
Synth LevelCompleteTune() {
  return Tune({{0, 260, 262}, {220, 260, 330}, {440, 260, 392}, {660, 1840, 523}}, 700);
}
Synth LevelFailedTune() {
  return Tune({{0, 330, 392}, {300, 330, 311}, {600, 330, 262}, {900, 1600, 196}}, 650);
}
Synth Siren(double lowHz, double highHz) {
  Synth s(600);
  s.mSweep(0, 300, lowHz, highHz, 0.4, 1);
  s.mSweep(300, 600, highHz, lowHz, 0.4, 1);
  return s;
}
// A shot: a sharp noise burst over a short low thump.
Synth Shot(uint32_t seed, uint32_t ms, double smooth) {
  Synth s(ms);
  s.mNoise(0, ms, seed, 0.8, smooth, ms / 4.0);
  s.mSweep(0, ms / 2, 140, 60, 0.4, 0, true);
  return s;
}
// An explosion: a long low rumble with a crack at its start.
Synth Explosion(uint32_t seed, uint32_t ms) {
  Synth s(ms);
  s.mNoise(0, 60, seed + 1, 0.6, 0.2, 30);
  s.mNoise(0, ms, seed, 0.9, 0.93, ms / 3.0);
  return s;
}
// A car: the engine's hum rising when it starts ("<car>.Attack"), steady
// while it runs ("<car>", a second that loops), falling away ("<car>.Decay").
Synth Engine(double fromHz, double toHz, uint32_t ms, bool decay) {
  Synth s(ms);
  s.mSweep(0, ms, fromHz, toHz, 0.45, 4, decay);
  s.mNoise(0, ms, 99, 0.08, 0.7, 0);
  return s;
}
// The desert by day: wind (smoothed noise swelling twice over the two-second
// loop), below the voices; by night a quieter wind under a cricket's chirps.
Synth Ambience(bool night) {
  Synth s(2000);
  s.mNoise(0, 2000, night ? 31u : 17u, night ? 0.12 : 0.2, 0.96, 0);
  s.mTremolo(1.0, 0.6);
  if (night)
    for (uint32_t at = 100; at < 2000; at += 400)
      for (uint32_t pulse = 0; pulse < 3; ++pulse)
        s.mSweep(at + pulse * 40, at + pulse * 40 + 25, 4200, 4300, 0.15);
  return s;
}
// A voice: its pitch and how many overtones colour it (a low, full voice for
// the police, a rounder one for a guard, the five crew voices apart, a high
// one for a woman), from the start of a voice file's name, "<speaker>.".
struct Voice {
  const char* speaker;
  double pitch;
  int harmonics;
};
constexpr Voice kVoices[] = {
    {"Police", 100, 7}, {"Guard", 130, 3},    {"Trooper", 90, 8}, {"Agent", 115, 5},
    {"Crew1", 120, 5},  {"Crew2", 190, 4},    {"Crew3", 95, 6},   {"Crew4", 150, 5},
    {"Crew5", 235, 3},  {"Passerby", 140, 4}, {"Woman", 250, 3},
};

// A voice line, spoken in the voice its file's name starts with, as its
// reason has it said: a cry when hurt (a sharp rise and a shaking fall), a
// long falling groan when badly hurt or falling, shouts (short, loud,
// rising syllables) to stop someone, at an alarm and in panic, and plain
// talk (a few even syllables) for the rest. A name of no known speaker is
// talk at a pitch drawn from the name.
Synth VoiceLine(const std::string& name) {
  uint32_t hash = NameHash(name);
  double pitch = 110 + double((hash >> 4) % 120);
  int harmonics = 5;
  for (const Voice& voice : kVoices)
    if (name.rfind(std::string(voice.speaker) + ".", 0) == 0) {
      pitch = voice.pitch;
      harmonics = voice.harmonics;
    }
  const std::string reason =
      name.substr(name.find('.') == std::string::npos ? name.size() : name.find('.') + 1);
  auto is = [&reason](const char* kind) { return reason.rfind(kind, 0) == 0; };
  if (is("Hurt") || is("Hit")) {
    Synth s(500);
    s.mSweep(20, 140, pitch * 1.3, pitch * 2.2, 0.45, harmonics);
    s.mSweep(140, 480, pitch * 2.2, pitch * 0.9, 0.4, harmonics, true);
    s.mTremolo(18, 0.5);
    return s;
  }
  if (is("BadlyHurt") || is("Dying")) {
    Synth s(1100);
    s.mSweep(30, 1050, pitch * 1.4, pitch * 0.6, 0.4, harmonics, true);
    s.mNoise(30, 1050, hash, 0.06, 0.8, 600);
    s.mTremolo(7, 0.6);
    return s;
  }
  const bool shout = is("Chase") || is("Surround") || is("Alarm") || is("Panic") || is("Found");
  const uint32_t syllables = shout ? 2 + hash % 2 : 3 + hash % 4;
  const uint32_t step = shout ? 110 : 150, length = shout ? 95 : 120;
  Synth s(syllables * step + 100);
  for (uint32_t k = 0; k < syllables; ++k) {
    hash = hash * 1664525u + 1013904223u;
    const double start = pitch * (shout ? 1.4 : 0.85 + double((hash >> 20) % 40) / 100.0);
    const double end = shout ? start * 1.25 : start * (0.9 + double((hash >> 12) % 25) / 100.0);
    const uint32_t at = 50 + k * step;
    s.mSweep(at, at + length, start, end, shout ? 0.5 : 0.35, harmonics);
  }
  return s;
}

// Lock work: a pick's tumbler clicks (short bright ticks at an uneven pace),
// then a drill that bites twice (a whine rising under grinding noise), then
// the bolt giving (a low knock).
Synth LockWork() {
  Synth s(2400);
  const uint32_t ticks[] = {0, 110, 190, 330, 400, 520, 610, 740};
  for (uint32_t at : ticks) {
    s.mNoise(at, at + 18, 200 + at, 0.7, 0.0, 4);
    s.mSweep(at, at + 18, 3400, 3100, 0.35, 0, true);
  }
  for (uint32_t bite = 0; bite < 2; ++bite) {
    const uint32_t at = 900 + bite * 600;
    s.mSweep(at, at + 500, 520, 880, 0.35, 3);
    s.mNoise(at, at + 500, 300 + bite, 0.3, 0.5, 0);
  }
  s.mSweep(2150, 2350, 110, 70, 0.6, 1, true);
  return s;
}
// A building heard from inside: a hum at its own pitch with a few events of
// its own (ticks, chimes or knocks), drawn from its name.
Synth Interior(const std::string& name) {
  uint32_t hash = NameHash(name);
  Synth s(900);
  const double hum = 70 + double(hash % 90);
  s.mSweep(0, 900, hum, hum, 0.25, 3);
  for (uint32_t k = 0; k < 3; ++k) {
    hash = hash * 1664525u + 1013904223u;
    const uint32_t at = 100 + k * 250 + (hash >> 24) % 60;
    const double hz = 400 + double((hash >> 8) % 1600);
    s.mSweep(at, at + 120, hz, hz * (0.8 + double((hash >> 4) % 40) / 100.0), 0.35, 1, true);
  }
  return s;
}
// A person's scream: a high glide with a fast vibrato, pitch and length
// drawn from the name; a death cry falls away at its end.
Synth Cry(const std::string& name, bool female, bool death) {
  const uint32_t hash = NameHash(name);
  const uint32_t ms = 450 + hash % 300;
  const double base = (female ? 620 : 330) + double((hash >> 8) % 120);
  Synth s(ms);
  s.mSweep(0, ms, base * 1.3, death ? base * 0.5 : base, 0.45, 3, death);
  s.mTremolo(9 + double((hash >> 16) % 5), 0.5);
  return s;
}
// A puff of gas: hissing noise swelling and dying away.
Synth Hiss(uint32_t seed, uint32_t ms, double smooth) {
  Synth s(ms);
  s.mNoise(0, ms, seed, 0.6, smooth, ms / 2.0);
  return s;
}

struct Effect {
  std::string name;
  Synth synth;
  bool eightBit = false;
};

std::vector<Effect> Effects() {
  std::vector<Effect> effects = {
      {"FE.Mouse.Click", Click(1800), true},
      {"FE.Select", Chirp(120, 600, 1200)},
      {"FE.Deselect", Chirp(120, 1200, 600)},
      {"FE.Drop", Chirp(90, 220, 110)},
      {"IG.Mouse.Click", Click(2400), true},
      {"IG.Next.Previous", Chirp(60, 900, 1400)},
      {"IG.Close.Window", Chirp(100, 800, 400)},
      {"IG.New.Message", Notes({880, 1320}, 90)},
      {"IG.Level.Complete", LevelCompleteTune()},
      {"IG.Level.Failed", LevelFailedTune()},
      {"IG.Alarm.Bank.01", Siren(700, 1100)},
      {"IG.Alarm.Bank.02", Siren(900, 1300)},
      {"Enviromental.Desert.Day", Ambience(false)},
      {"Enviromental.Desert.Night", Ambience(true)},
      {"Building.Bank", LockWork()},
      {"Weapon.Beretta", Shot(1, 150, 0.1)},
      {"Weapon.Desert-Eagle", Shot(2, 220, 0.2)},
      {"Weapon.HK5", Shot(3, 90, 0.05)},
      {"Weapon.Shotgun", Shot(4, 300, 0.4)},
      {"Weapon.M60", Shot(5, 80, 0.0)},
      {"Weapon.Cosh", Chirp(80, 180, 90)},
      {"Weapon.Taser", Chirp(250, 3000, 2500)},
      {"Weapon.Rocket-Launcher", Shot(6, 600, 0.85)},
      {"Weapon.Proximity-Mine", Notes({2093, 0, 2093}, 70)},
      {"Weapon.Stun-Gas", Hiss(7, 500, 0.3)},
      {"Weapon.CS-Gas", Hiss(8, 700, 0.6)},
      {"Equipment.IR-Goggles.Power-Up", Chirp(300, 300, 2400)},
      {"Equipment.IR-Goggles.Hum", Chirp(400, 120, 125)},
      {"Equipment.Metal-Detector", Notes({1760, 1975, 1760}, 80)},
      {"Equipment.Camera", Shot(9, 60, 0.0)},
      {"Equipment.Crowbar.Wire-Fence", Chirp(200, 2600, 1900)},
      {"Equipment.Crowbar.Wooden-Fence", Shot(10, 250, 0.9)},
      {"Explosion.Small.01", Explosion(11, 500)},
      {"Explosion.Small.02", Explosion(12, 450)},
      {"Explosion.Medium.01", Explosion(13, 800)},
      {"Explosion.Medium.02", Explosion(14, 750)},
      {"Explosion.Large.01", Explosion(15, 1200)},
      {"Explosion.Large.02", Explosion(16, 1100)},
  };
  // Every car kind gets its three sounds, each kind at its own pitch.
  const char* const cars[] = {"Sports", "Taxi",  "Van",  "Beetle",           "Pickup",
                              "Truck",  "Bus",   "SWAT", "Construction-Gear"};
  for (size_t k = 0; k < std::size(cars); ++k) {
    const double hz = 55.0 * (1 + double(k) / 4);
    const std::string car = std::string("Car.") + cars[k];
    effects.push_back({car + ".Attack", Engine(hz / 2, hz, 500, false)});
    effects.push_back({car, Engine(hz, hz, 1000, false)});
    effects.push_back({car + ".Decay", Engine(hz, hz / 3, 600, true)});
  }
  // The buildings' own sounds (the bank's is its lock work, above).
  const char* const buildings[] = {"Police-Station", "Convenience-Store", "Gun-Shop", "Bar", "Diner",
                                   "Residential-Block", "Motel", "Industrial", "Research-Lab", "Airport",
                                   "Hospital", "Gas-Station", "Scrapyard", "Casino", "Bus-Station",
                                   "Fast-Food", "Rundown-Tenement", "Science-Lab", "SecurityHQ",
                                   "Steelworks"};
  for (const char* building : buildings) {
    const std::string name = std::string("Building.") + building;
    effects.push_back({name, Interior(name)});
  }
  // People's screams and death cries, women's higher.
  for (int n = 1; n <= 9; ++n) {
    const std::string number = std::string(n < 10 ? "0" : "") + std::to_string(n);
    effects.push_back({"Scream.MA." + number, Cry("Scream.MA." + number, false, false)});
    if (n <= 3) {
      effects.push_back({"Scream.FE." + number, Cry("Scream.FE." + number, true, false)});
      effects.push_back({"Death.MA." + number, Cry("Death.MA." + number, false, true)});
      effects.push_back({"Death.FE." + number, Cry("Death.FE." + number, true, true)});
    }
  }
  return effects;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  return XTestWriteFile(path.string(), bytes);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> GameContentVoiceNames(const std::string& stringFileText) {
  std::vector<std::string> names;
  std::istringstream lines(stringFileText);
  std::string line;
  const std::string tag = "[StringFilename]";
  while (std::getline(lines, line)) {
    const size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    std::string value = line.substr(at + tag.size());
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t\r");
    if (first == std::string::npos) continue;
    names.push_back(value.substr(first, last - first + 1));
  }
  return names;
}

bool WriteGameSounds(const std::string& folder) {
  const std::filesystem::path root = folder;
  const std::filesystem::path sfx = root / "Data" / "SFX";
  const std::filesystem::path vo = root / "Data" / "VO";
  std::error_code error;
  std::filesystem::create_directories(sfx, error);
  std::filesystem::create_directories(vo, error);

  bool ok = true;
  for (const Effect& effect : Effects())
    ok &= WriteBytes(sfx / (effect.name + ".wav"),
                     effect.eightBit ? Pcm8Wave(effect.synth) : Pcm16Wave(effect.synth));

  // The voice lines the string files name, in a fixed order; a name given by
  // a level's strings is written compressed.
  std::vector<std::filesystem::path> stringFiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") stringFiles.push_back(entry.path());
  std::sort(stringFiles.begin(), stringFiles.end());
  std::set<std::string> compressed;
  std::set<std::string> plain;
  for (const auto& path : stringFiles) {
    const bool level = path.lexically_relative(root).string().rfind("Levels", 0) == 0;
    for (const std::string& name : GameContentVoiceNames(ReadText(path)))
      if (name.find_first_of("/\\") == std::string::npos && name != "." && name != "..")
        (level ? compressed : plain).insert(name);
  }
  for (const std::string& name : compressed) ok &= WriteBytes(vo / (name + ".wav"), ImaWave(VoiceLine(name)));
  // The people's lines are many and short: 8-bit PCM keeps them small.
  for (const std::string& name : plain)
    if (!compressed.count(name)) ok &= WriteBytes(vo / (name + ".wav"), Pcm8Wave(VoiceLine(name)));
  return ok;
}

std::string WriteGameMovies(const std::string& folder) {
  const std::filesystem::path fmv = std::filesystem::path(folder) / "Data" / "Fmv";
  std::error_code error;
  std::filesystem::create_directories(fmv, error);
  // Each movie cycles through its own four colours, 50 frames at 25 a second.
  struct Movie {
    const char* name;
    std::array<std::array<uint8_t, 3>, 4> colours;
    uint32_t toneHz;
  };
  const Movie movies[] = {
      {"intro.mpg", {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}}}, 440},
      {"outro.mpg", {{{40, 200, 200}, {200, 40, 200}, {120, 120, 120}, {240, 160, 40}}}, 330},
      {"intro.ger.mpg", {{{16, 16, 16}, {232, 32, 32}, {240, 200, 16}, {232, 32, 32}}}, 660},
      {"outro.ger.mpg", {{{240, 200, 16}, {16, 16, 16}, {232, 32, 32}, {16, 16, 16}}}, 550},
  };
  for (const Movie& kind : movies) {
    TestMovie movie;
    movie.width = 320;
    movie.height = 240;
    movie.toneHz = kind.toneHz;
    for (uint32_t frame = 0; frame < 50; ++frame) movie.frames.push_back(kind.colours[frame / 13 % 4]);
    const std::string failed = WriteTestMovie((fmv / kind.name).string(), movie);
    if (!failed.empty()) return std::string(kind.name) + ": " + failed;
  }
  return {};
}

bool WriteGameAudioContent(const std::string& folder) {
  bool ok = WriteGameSounds(folder);
  const std::string failed = WriteGameMovies(folder);
  if (!failed.empty()) std::fprintf(stderr, "movies: %s\n", failed.c_str());
  return ok && failed.empty();
}

}  // namespace zarbo
