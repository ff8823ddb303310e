/*
 * These tests cover the sound-effect table. SoundEffectGetSet maps an object type and subtype, or
 * the common row, to a SoundEffectSet. Each entry in a set is either a named effect from the sound
 * folder or a voice line keyed by a global string id. mGetSound loads an entry on first use and
 * caches it, and SoundEffectFreeAll stops all voices and drops every cached sound. The fixture
 * writes short WAVE files under a temporary content root and fills global string entries in place,
 * so lookups resolve against known files and texts.
 */
#include "game/sound/sound_effect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/game_content_audio.h"
#include "content/image_files.h"
#include "game/data/global_data.h"
#include "game/objects/object_kinds.h"
#include "support/game_world.h"
#include "support/sound_engine_scope.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

struct SoundEffectFixture : ::testing::Test {
  // A small WAVE file at a content path (slashes; folders made as needed).
  void mWrite(const std::string& path) {
    // Parent folders are created first so that nested content paths can be written. Each file
    // holds 2205 frames, a tenth of a second at 22050 Hz.
    std::filesystem::create_directories((dir.mPath() / path).parent_path());
    XTestWritePatternWave(dir.mFile(path), 22050, 1, 16, 2205);
  }
  // Global string `id` with a text and a voice file name.
  StringEntry* mString(uint16_t id, const char* text, const char* file) {
    // The global entry is overwritten in place, and snprintf truncates each text to its field. The
    // entry is returned so that tests can compare it by pointer with the text mGetSound hands
    // back.
    StringEntry* entry = scope.app.mGlobalData().mGetStringEntry(id);
    std::snprintf(entry->macText, sizeof entry->macText, "%s", text);
    std::snprintf(entry->macFileName, sizeof entry->macFileName, "%s", file);
    return entry;
  }
  // The set and entry are looked up fresh on each call. at() throws if the entry index is past the
  // end of the set.
  static SoundEffect& mEffect(int32_t type, int32_t subtype, int32_t entry) {
    SoundEffectSet* set = SoundEffectGetSet(type, subtype);
    EXPECT_NE(set, nullptr);
    return set->entries.at(static_cast<size_t>(entry));
  }
  // A null sound prints as "(none)", so a failed load shows readably in EXPECT_EQ output.
  static std::string mPath(const SoundEngineSound* sound) { return sound ? sound->path : "(none)"; }

  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  SoundEngineScope engine;
  GameWorldScope scope;
};

// The common row is passed in the type position of SoundEffectGetSet, alongside the real object
// types.
constexpr int kCommon = SoundEffectSetTable_CommonRow;

}  // namespace

// Each row below pins a single table entry. A name means an effect loaded from the sound folder; a
// string id other than SoundEffect_NoString means a voice line. A row with neither is an empty
// slot.
TEST_F(SoundEffectFixture, TheTableNamesEverySet) {
  struct Row {
    int32_t type, subtype, entry;
    const char* name;  // null: a voice line or empty
    uint16_t id;       // SoundEffect_NoString: a named effect or empty
  };
  const uint16_t none = SoundEffect_NoString;
  const Row rows[] = {
      {ObjectTypeCivilian, 3, 55, "Scream.FE.01", none},
      {ObjectTypeCivilian, 3, 58, nullptr, none},
      {ObjectTypeCivilian, 1, 63, "Scream.MA.09", none},
      {ObjectTypeCriminal, 40, 57, "Scream.FE.03", none},
      {ObjectTypeCriminal, 43, 55, "Scream.MA.01", none},
      {ObjectTypeLaw, 4, 11, nullptr, 0x2067},
      {ObjectTypeLaw, 1, 9, nullptr, 0x2065},
      {ObjectTypeLaw, 3, 10, nullptr, 0x2066},
      {ObjectTypeLaw, 5, 1, nullptr, 0x204b},
      {ObjectTypeLaw, 10, 14, nullptr, none},
      {ObjectTypeGuard, 3, 2, nullptr, 0x2069},
      {ObjectTypeCrew, 0, 1, nullptr, 0x2003},
      {ObjectTypeCrew, 7, 2, nullptr, 0x2006},
      {ObjectTypeCrew, 7, 64, nullptr, 0x201f},   // entry 14 again
      {ObjectTypeCrew, 25, 70, nullptr, 0x2137},  // entry 20 again
      {ObjectTypeCrew, 24, 38, nullptr, 0x2175},
      {ObjectTypeCrew, 25, 38, nullptr, none},
      {ObjectTypeCrew, 12, 55, nullptr, none},
      {ObjectTypeCar, 19, 2, "Car.Sports", none},
      {ObjectTypeCar, 39, 3, "Car.Bus.Decay", none},
      {ObjectTypeCar, 63, 1, "Car.Pickup.Attack", none},
      {ObjectTypeEquipment, 1, 1, "Weapon.Beretta", none},
      {ObjectTypeEquipment, 1, 2, nullptr, none},
      {ObjectTypeEquipment, 27, 1, "Equipment.IR-Goggles.Power-Up", none},
      {ObjectTypeEquipment, 27, 2, "Equipment.IR-Goggles.Hum", none},
      {ObjectTypeEquipment, 27, 3, "Equipment.IR-Goggles.Power-Up", none},
      {ObjectTypeEquipment, 68, 2, "Equipment.Crowbar.Wooden-Fence", none},
      {ObjectTypeBuilding, 18, 1, "Building.Industrial", none},
      {ObjectTypeBuilding, 51, 1, "Building.Steelworks", none},
      {ObjectTypeEffect, 12, 2, "Explosion.Large.02", none},
      {ObjectTypeDecor, 96, 2, "IG.Alarm.Bank.02", none},
      {kCommon, 1, 1, "Death.MA.01", none},
      {kCommon, 1, 7, nullptr, 0x2090},
      {kCommon, 1, 18, nullptr, 0x20cd},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << "/" << row.subtype << " entry " << row.entry);
    const SoundEffect& effect = mEffect(row.type, row.subtype, row.entry);
    EXPECT_STREQ(effect.name, row.name);
    EXPECT_EQ(effect.stringId, row.id);
    // Every checked entry, whether named, voiced or empty, carries the stream flag 1.
    EXPECT_EQ(effect.stream, 1);
  }
  // Sets of every size; entry 0 is always empty.
  const int32_t sizes[][3] = {
      {ObjectTypeCar, 1, 4},       {ObjectTypeCrew, 0, 71},    {ObjectTypeCivilian, 1, 71},
      {ObjectTypeEquipment, 1, 4}, {ObjectTypeBuilding, 1, 2}, {ObjectTypeLaw, 1, 15},
      {ObjectTypeEffect, 5, 3},    {ObjectTypeDecor, 96, 3},   {kCommon, 1, 19}};
  // mCount includes the empty entry 0. For example, Car subtype 1 has a count of 4, which means
  // its real effects are 1 to 3.
  for (const auto& size : sizes) {
    SoundEffectSet* set = SoundEffectGetSet(size[0], size[1]);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mCount(), size[2]);
    EXPECT_EQ(set->entries[0].name, nullptr);
    EXPECT_EQ(set->entries[0].stringId, SoundEffect_NoString);
  }
  // Shared sets.
  EXPECT_EQ(SoundEffectGetSet(ObjectTypeGuard, 2), SoundEffectGetSet(ObjectTypeLaw, 1));
  EXPECT_EQ(SoundEffectGetSet(ObjectTypeCriminal, 9), SoundEffectGetSet(ObjectTypeCivilian, 1));
  EXPECT_EQ(SoundEffectGetSet(ObjectTypeBuilding, 16), SoundEffectGetSet(ObjectTypeBuilding, 18));
  EXPECT_EQ(SoundEffectGetSet(ObjectTypeCrew, 21), SoundEffectGetSet(ObjectTypeCrew, 0));
  EXPECT_EQ(SoundEffectGetCommonSet(), SoundEffectGetSet(kCommon, 1));
  // No set: subtypes without sounds, and anything outside the table.
  const int32_t noSet[][2] = {{ObjectTypeCrew, 5},
                              {ObjectTypeCrew, 26},
                              {ObjectTypeCar, 5},
                              {ObjectTypeCar, 64},
                              {ObjectTypeCivilian, 0},
                              {ObjectTypeCivilian, 44},
                              {ObjectTypeLaw, 0},
                              {ObjectTypeGuard, 4},
                              {ObjectTypeDecor, 95},
                              {ObjectTypeEquipment, -1},
                              {0, 0},
                              {-1, 1},
                              {18, 1},
                              {1000, 1},
                              {kCommon, 0}};
  // Negative, zero, unknown and past-the-end keys all give null rather than a set.
  for (const auto& key : noSet)
    EXPECT_EQ(SoundEffectGetSet(key[0], key[1]), nullptr) << key[0] << "/" << key[1];
  // An object of a type or subtype from outside the table has none either.
  Object* person = scope.objects().mCreateObject(ObjectTypeCivilian, 3, CellPoint(3, 3));
  ASSERT_NE(person, nullptr);
  // An object's set is looked up from its current type and subtype, so changing the subtype
  // afterwards changes the answer.
  EXPECT_EQ(SoundEffectGetObjectSet(person), SoundEffectGetSet(ObjectTypeCivilian, 3));
  person->subtype = 9999;
  EXPECT_EQ(SoundEffectGetObjectSet(person), nullptr);
  EXPECT_EQ(SoundEffectGetObjectSet(nullptr), nullptr);
}

// The file is written with every folder and name in upper case. The loaded path still has the
// table's spelling, with backslashes.
TEST_F(SoundEffectFixture, EffectsLoadFromTheSoundFolderInAnyCase) {
  mWrite("data/sfx/WEAPON.BERETTA.wav");
  SoundEffect& beretta = mEffect(ObjectTypeEquipment, 1, 1);
  SoundEngineSound* sound = beretta.mGetSound(nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(mPath(sound), "Data\\SFX\\Weapon.Beretta.wav");
  // A voice limit of 0x7fffffff together with null data marks the sound as streamed rather than
  // preloaded.
  EXPECT_EQ(sound->maxVoices, 0x7fffffff);
  EXPECT_EQ(sound->data, nullptr);               // streamed
  EXPECT_EQ(beretta.mGetSound(nullptr), sound);  // loaded once
  // Freeing everything drops the cached sound, so the next mGetSound looks the file up again.
  SoundEffectFreeAll();

  // The "SoundDir" setting names another folder.
  std::snprintf(scope.app.macSoundDir, sizeof scope.app.macSoundDir, "%s", "Snd");
  // The file does not yet exist in the new folder, so this lookup misses. After the write below,
  // the same effect resolves there.
  EXPECT_EQ(beretta.mGetSound(nullptr), nullptr);
  mWrite("Snd/Weapon.Beretta.wav");
  EXPECT_EQ(mPath(beretta.mGetSound(nullptr)), "Snd\\Weapon.Beretta.wav");  // tried again
}

// Entry 7 of the common set is the voice line for string 0x2090. Its file comes from the Data\VO
// folder unless the VoiceOvers setting names another.
TEST_F(SoundEffectFixture, VoiceLinesLoadTheirStringsFileAndHandBackTheText) {
  SoundEffect& line = mEffect(kCommon, 1, 7);  // 0x2090
  mWrite("Data/VO/Stop01.wav");
  StringEntry* entry = mString(0x2090, "Stop right there", "Stop01");
  const StringEntry* text = nullptr;
  // The text pointer is filled in as a side effect of loading the sound.
  EXPECT_EQ(mPath(line.mGetSound(&text)), "Data\\VO\\Stop01.wav");
  EXPECT_EQ(text, entry);
  SoundEffectFreeAll();

  // The "VoiceOvers" setting names the folder.
  std::snprintf(scope.app.macVoiceOvers, sizeof scope.app.macVoiceOvers, "%s", "Voices");
  mWrite("Voices/Stop01.wav");
  EXPECT_EQ(mPath(line.mGetSound(nullptr)), "Voices\\Stop01.wav");
  SoundEffectFreeAll();

  // No file name: no sound, and still the text.
  mString(0x2090, "Stop right there", "");
  text = nullptr;
  // An empty file name loads nothing but still returns the entry, so its text can be shown without
  // a voice.
  EXPECT_EQ(line.mGetSound(&text), nullptr);
  EXPECT_EQ(text, entry);
  // No text: nothing is loaded.
  mString(0x2090, "", "Stop01");
  text = entry;
  // An empty text clears the out-pointer even though it was set beforehand.
  EXPECT_EQ(line.mGetSound(&text), nullptr);
  EXPECT_EQ(text, nullptr);
  // A string id past the table has no text either.
  SoundEffect past;
  // A string id of 0x2308 lies beyond the string table.
  past.mInitStringId(0x2308);
  EXPECT_EQ(past.mGetSound(&text), nullptr);
  EXPECT_EQ(text, nullptr);
  // A named effect has none.
  text = entry;
  // A named effect has no text, so it writes null over whatever the pointer held.
  mEffect(ObjectTypeEquipment, 1, 1).mGetSound(&text);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(SoundEngineSounds().empty());
}

// Each hostile name below (a parent step, an absolute path, a drive prefix or a separator) would
// reach one of these written files if it were simply joined to the voice folder. Both mGetSound
// and mPlayEntryVoice must refuse every one, and neither may store a voice sound on the entry.
TEST_F(SoundEffectFixture, HostileVoiceFileNamesLoadNothing) {
  // Files that each name below would reach if it were joined as it stands.
  mWrite("Data/x.wav");
  mWrite("Data/VO/a/b.wav");
  mWrite("x.wav");
  mWrite("Data/VO/C:x.wav");
  SoundEffect& line = mEffect(kCommon, 1, 8);  // 0x20c8
  GlobalData& data = scope.app.mGlobalData();
  for (const char* name : {"..\\x", "..", "a/b", "a\\b", "C:x", "\\x", "/x", "..\\..\\x"}) {
    SCOPED_TRACE(name);
    StringEntry* entry = mString(0x20c8, "Hands up", name);
    const StringEntry* text = nullptr;
    EXPECT_EQ(line.mGetSound(&text), nullptr);
    // Even when the voice is refused, the entry's text is still handed back.
    EXPECT_EQ(text, entry);
    EXPECT_EQ(data.mPlayEntryVoice(entry), 0);
    EXPECT_EQ(entry->mpoVoiceSound, nullptr);
  }
  EXPECT_TRUE(SoundEngineSounds().empty());
  // A plain name still plays.
  mWrite("Data/VO/HandsUp.wav");
  StringEntry* entry = mString(0x20c8, "Hands up", "HandsUp");
  EXPECT_NE(line.mGetSound(nullptr), nullptr);
  // A plain name is accepted, and mPlayEntryVoice reports 1.
  EXPECT_EQ(data.mPlayEntryVoice(entry), 1);
}

// The three folders are dated an hour back because a folder changed this moment is read again on
// each lookup. Once settled, a hundred misses on the same effect cost only one folder read.
TEST_F(SoundEffectFixture, AMissingEffectReadsItsFolderOnce) {
  mWrite("Data/SFX/Weapon.Beretta.wav");
  // A folder changed this very moment is read again until it has settled.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* folder : {"", "Data", "Data/SFX"})
    std::filesystem::last_write_time(dir.mPath() / folder, past);
  // Entry 1 of Equipment subtype 3 has no file yet, so each lookup misses.
  SoundEffect& hk5 = mEffect(ObjectTypeEquipment, 3, 1);
  const uint64_t before = XResolverFolderReads();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(hk5.mGetSound(nullptr), nullptr);
  EXPECT_EQ(XResolverFolderReads() - before, 1u);
  // A file that appears changes the folder, which is read again.
  mWrite("Data/SFX/weapon.hk5.WAV");
  EXPECT_NE(hk5.mGetSound(nullptr), nullptr);
}

// SoundEffectFreeAll must stop every voice, release every sound, zero each object's voice id and
// clear each entry's cached sound. In this case it returns 1.
TEST_F(SoundEffectFixture, FreeAllStopsReleasesAndLoadsAgainLater) {
  mWrite("Data/SFX/Car.Sports.wav");
  mWrite("Data/SFX/Scream.MA.01.wav");
  Object* car = scope.objects().mCreateObject(ObjectTypeCar, 1, CellPoint(30, 20));
  Object* person = scope.objects().mCreateObject(ObjectTypeCivilian, 1, CellPoint(30, 20));
  for (Object* o : {car, person}) {
    o->mActivate();
    o->mPlace(0, 1);
  }
  // Car subtype 1 reaches the set keyed by subtype 11, so entry 2 is the effect written above.
  ASSERT_EQ(car->soundSet, SoundEffectGetSet(ObjectTypeCar, 11));  // shared by nine subtypes
  ASSERT_NE(car->mPlaySound(2), 0u);
  ASSERT_NE(person->mPlaySound(55), 0u);
  EXPECT_EQ(SoundEngineSounds().size(), 2u);
  EXPECT_EQ(SoundEffectFreeAll(), 1);
  EXPECT_TRUE(SoundEngineVoices().empty());
  EXPECT_TRUE(SoundEngineSounds().empty());
  EXPECT_EQ(car->voice, 0u);
  EXPECT_EQ(person->voice, 0u);
  EXPECT_EQ(car->soundSet->entries[2].sound, nullptr);
  // The next play loads from disk again.
  EXPECT_NE(car->mPlaySound(2), 0u);
  EXPECT_EQ(SoundEngineSounds().size(), 1u);
}

// Turning the switch off after the effects are fetched still blocks both set lookups and all
// loading. No text is returned either.
TEST_F(SoundEffectFixture, SoundOffLooksUpAndLoadsNothing) {
  mWrite("Data/SFX/Weapon.Beretta.wav");
  mWrite("Data/VO/Stop01.wav");
  mString(0x2090, "Stop right there", "Stop01");
  SoundEffect& beretta = mEffect(ObjectTypeEquipment, 1, 1);
  SoundEffect& line = mEffect(kCommon, 1, 7);
  scope.app.miSoundFlag = 0;
  EXPECT_EQ(SoundEffectGetSet(ObjectTypeEquipment, 1), nullptr);
  EXPECT_EQ(SoundEffectGetCommonSet(), nullptr);
  const StringEntry* text = nullptr;
  EXPECT_EQ(beretta.mGetSound(nullptr), nullptr);
  EXPECT_EQ(line.mGetSound(&text), nullptr);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(SoundEngineSounds().empty());
}

// The generated content has a sound of its own for every effect the table
// names: the file is there, loads as a sound through the effect, and no two
// names share the same sound.
TEST_F(SoundEffectFixture, TheGeneratedContentSoundsEveryNamedEffectDistinctly) {
  // The content is generated first. The walk then covers every entry of every set in the table.
  ASSERT_TRUE(WriteGameSounds(dir.mPath().string()));
  std::map<std::vector<uint8_t>, std::string> seen;
  std::set<std::string> names;
  for (const auto& set : XSoundEffectSetTable().sets)
    for (SoundEffect& effect : set->entries) {
      // Voice lines, whose name is null, are skipped, as is any name already seen in an earlier
      // set.
      if (!effect.name || !names.insert(effect.name).second) continue;
      SCOPED_TRACE(effect.name);
      EXPECT_NE(effect.mGetSound(nullptr), nullptr);
      const std::vector<uint8_t> bytes =
          XTestReadFile(dir.mFile(std::string("Data/SFX/") + effect.name + ".wav"));
      ASSERT_GT(bytes.size(), 1000u);
      // The first 44 bytes, the length of a plain PCM WAVE header, are skipped, so only the sample
      // data is compared between names.
      const auto [at, fresh] = seen.emplace(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()), effect.name);
      EXPECT_TRUE(fresh) << "sounds the same as " << at->second;
    }
  // The walk reached every kind: cars, equipment, buildings, effects, the
  // alarm, screams and death cries.
  for (const char* name : {"Car.Bus.Decay", "Equipment.Crowbar.Wooden-Fence", "Building.Bank", "Building.Steelworks",
                           "Explosion.Large.02", "IG.Alarm.Bank.02", "Scream.FE.03", "Scream.MA.09", "Death.FE.01"})
    EXPECT_EQ(names.count(name), 1u) << name;
}
