// GlobalData: the data every level shares. The global string records, key and
// lock definitions, crew definitions, the editor's brushes and a few numbers
// come from the file "Globals"; the three string tables from their text files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/string_table.h"

namespace zarbo {

class XContentFile;
class XFile;

constexpr int GlobalStringAmount = 1024;
constexpr int GlobalString_RecordSize = 256;
constexpr int ObjectSubType_EquipmentEnd = 77;
constexpr int GlobalLock_Amount = 256;
constexpr int GlobalBrush_Amount = 64;
constexpr int CrewType_Amount = 30;
constexpr int GlobalValue_Amount = 7;
constexpr int GlobalShort_Amount = 16;
constexpr int GlobalStringTable_Amount = 512;
constexpr int LevelStringTable_Amount = 256;

struct GlobalKeyDef {
  uint8_t mu8First = 255;
  uint16_t mu16Value = 0;
};

struct GlobalLock {
  int32_t miClass = 0;           // skill needed: 0 Weapons, 1 Electronics, 2 and 3 Locks, 4 none
  uint8_t mu8RequiredLevel = 0;  // required skill level
  uint16_t mu16Value = 0;
  uint8_t mu8Value = 0;
  int16_t mi16Name = -1;  // index into the global string records, -1 for none
};

struct GlobalBrush {
  uint8_t mau8Values[4] = {};
  char macName[16] = {};
  char macText[128] = {};
};

// A crew definition as the recruit slots copy it: 64 bytes.
struct CrewDef {
  enum Skill { Skill_Weapons = 0, Skill_Locks = 1, Skill_Electronics = 2, Skill_Stealth = 3 };
  static constexpr int FirstNameAt = 19, SurnameAt = 35, NicknameAt = 51;

  uint8_t mSkillLevel(int skill) const { return mau8Data[(skill & 3) * 2]; }
  uint16_t mValue(int i) const;  // the three 16-bit values at bytes 8, 10, 12
  uint8_t mSpritePage() const { return mau8Data[14]; }
  std::string_view mFirstName() const { return mText(FirstNameAt, 16); }
  std::string_view mSurname() const { return mText(SurnameAt, 16); }
  std::string_view mNickname() const { return mText(NicknameAt, 12); }
  std::string_view mText(int at, int size) const;

  uint8_t mau8Data[64] = {};
};

// The string tables a StringId names: its top digit.
enum StringTable {
  StringTable_GlobalRecords = 0,
  StringTable_Global = 2,
  StringTable_Level = 3,
  StringTable_Misc = 4
};

class GlobalData {
 public:
  GlobalData();
  // Back to the values at program start (tables, flags, settings kept).
  void mReset();

  // What the application decides: the language of the texts, the sound
  // switch, and the voice-over folder setting (empty: "Data\VO").
  void mSetLanguage(int32_t language) { miLanguage = language; }
  int32_t mLanguage() const { return miLanguage; }
  void mSetSoundSwitch(bool on) { mbSoundOn = on; }
  void mSetVoiceOverDir(std::string folder) { msVoiceOverDir = std::move(folder); }

  // Loading and saving "Globals".
  int32_t mLoad(const char* path = "Globals");
  int32_t mUnload(int32_t save);
  int32_t mIsLoaded() const { return muFlags & 1; }
  int32_t mSave(const char* path);
  int32_t mWrite(const char* path);
  // The two bodies of the file: the chunk list from the stream's position to
  // its end (version: the file's version, which chunk 1062 replaces), and the
  // flat layout of older files through a reader of whole blocks.
  void mReadGlobalsChunks(FILE* file, uint32_t& version);
  using BlockReader = bool (*)(void* context, void* buffer, uint32_t size);
  void mReadGlobalsFlat(BlockReader read, void* context);
  // The chunk list as the writer lays it out, marker first.
  void mWriteGlobalsChunks(FILE* file, bool withMarker = true) const;

  // String tables.
  // The StringIds of the global and level entries the game itself reads by
  // number (voice lines, its own messages): a table that leaves any of them
  // without a text is named with the count, as is a misc table that leaves
  // any name without one.
  void mSetUsedStrings(std::vector<uint32_t> ids) { maUsedStrings = std::move(ids); }
  void mLoadMiscStrings(const char* path);
  void mLoadGlobalStrings(const char* path = "GlobalStrings.txt");
  void mLoadLevelStrings(const char* levelPath);
  static std::string mLevelStringsPath(std::string_view levelPath);
  static int32_t mGetStringTableSize(int32_t table);
  const char* mGetStringText(uint32_t id) const;
  StringEntry* mGetStringEntry(uint32_t id);
  // Joins the texts of one group into buffer (capacity bytes with the NUL),
  // cut at the capacity; returns the first entry of the group or -1.
  int32_t mConcatStringGroup(char* buffer, std::size_t capacity, int32_t table, int32_t group) const;
  const char* mGetMiscText(int32_t index) const;

  // Voice-overs.
  int32_t mPlayStringVoice(uint32_t id);
  int32_t mStopStringVoice(uint32_t id);
  int32_t mPlayEntryVoice(StringEntry* entry);
  bool mIsEntryVoicePlaying(const StringEntry* entry) const;
  int32_t mStopEntryVoice(StringEntry* entry);
  // Stops and frees every entry's voice sound (the sound engine is stopping).
  void mReleaseVoices();

  // Global data the other parts read.
  const char* mGetGlobalString(int32_t n) const;
  const GlobalKeyDef* mGetKeyDef(int32_t subtype) const;
  const GlobalLock* mGetLock(int32_t index) const;
  const CrewDef* mGetCrewDef(int32_t crewType) const;
  int16_t mGetGlobalShort(int32_t n) const;

  // The tables themselves.
  uint32_t muFlags = 0;
  int32_t maiValues[GlobalValue_Amount] = {};
  char macGlobalStrings[GlobalStringAmount][GlobalString_RecordSize];
  GlobalKeyDef maoKeyDefs[ObjectSubType_EquipmentEnd];
  GlobalLock maoLocks[GlobalLock_Amount];
  GlobalBrush maoBrushes[GlobalBrush_Amount];
  CrewDef maoCrewDefs[CrewType_Amount];
  int16_t mai16Values[GlobalShort_Amount] = {};
  StringEntry maoGlobalEntries[GlobalStringTable_Amount];
  StringEntry maoLevelEntries[LevelStringTable_Amount];
  MiscStringEntry maoMiscEntries[MiscString_Amount];

 private:
  void mResetEntries(StringEntry* entries, int32_t count);
  // Reads a string file into the target; false when it does not open (said on
  // stderr unless quietWhenMissing).
  bool mReadStringFile(const char* path, const StringTableTarget& target, bool quietWhenMissing = false);
  // Adds the entries the game uses that the file left without a text to its account.
  void mNoteUnfilled(XContentFile& account, const StringTableTarget& target) const;

  int32_t miLanguage = StringLanguage_English;
  bool mbSoundOn = true;
  std::string msVoiceOverDir;
  std::vector<uint32_t> maUsedStrings;
};

}  // namespace zarbo
