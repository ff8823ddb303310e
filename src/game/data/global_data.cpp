/*
 * Holds the game's global tables and its three string tables (global, level and misc), filled from
 * text files through StringTableReader, plus the voice-overs tied to numbered string entries.
 * mReset puts every table back to its empty state, with "Unused" as the text of each global and
 * misc string; each load method fills a StringTableTarget and mReadStringFile reads into it and
 * reports the gaps. Numbered ids carry their table in the bits above the low twelve (0x2000
 * global, 0x3000 level), which mGetStringEntry decodes for the text and voice calls. Each entry's
 * loaded sound and voice id stay with the entry until stopped, reloaded or released.
 */
#include "game/data/global_data.h"

#include <cstring>

#include "game/sound/engine/sound_engine.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace zarbo {

uint16_t CrewDef::mValue(int i) const {
  // i is clamped to 0..2 and read as a little-endian 16-bit value: i 1 reads bytes 10 and 11, i 5
  // is taken as 2 and reads bytes 12 and 13.
  int at = 8 + (i < 0 ? 0 : i > 2 ? 2 : i) * 2;
  return static_cast<uint16_t>(mau8Data[at] | (mau8Data[at + 1] << 8));
}

std::string_view CrewDef::mText(int at, int size) const {
  const char* text = reinterpret_cast<const char*>(mau8Data + at);
  // The text ends at its first NUL or after `size` bytes, whichever comes first.
  return std::string_view(text, strnlen(text, static_cast<std::size_t>(size)));
}

GlobalData::GlobalData() {
  mReset();
}

void GlobalData::mReset() {
  muFlags = 0;
  std::memset(maiValues, 0, sizeof maiValues);
  for (auto& record : macGlobalStrings) {
    std::memset(record, 0, sizeof record);
    // "Unused" is the marker that mNoteUnfilled and ReadsAsName look for.
    std::strcpy(record, "Unused");
  }
  for (auto& key : maoKeyDefs) key = GlobalKeyDef{};
  for (auto& lock : maoLocks) lock = GlobalLock{};
  for (auto& brush : maoBrushes) brush = GlobalBrush{};
  for (auto& crew : maoCrewDefs) crew = CrewDef{};
  std::memset(mai16Values, 0, sizeof mai16Values);
  for (auto& entry : maoGlobalEntries) entry.mReset();
  for (auto& entry : maoLevelEntries) entry.mReset();
  // Misc entries only get their text reset here, not the rest of the entry.
  for (auto& entry : maoMiscEntries) std::strcpy(entry.macText, "Unused");
}

// --- string tables ---

bool GlobalData::mReadStringFile(const char* path, const StringTableTarget& target, bool quietWhenMissing) {
  FILE* file = XOpenFile(path, "r");
  if (!file) {
    // With quietWhenMissing a missing file returns false silently, so the caller can try another
    // file.
    if (!quietWhenMissing) XWarn(path, "cannot be opened; its texts show as \"Unused\"");
    return false;
  }
  StringTableReader reader(target, miLanguage);
  {
    XContentFile account(path, "those lines are skipped");
    reader.mReadFile(file);
    reader.mFinish();
    // Gaps are noted only when the file gave at least one text; a file with none gets its own
    // warning after it is closed.
    if (reader.mTextsTaken() > 0) mNoteUnfilled(account, target);
  }
  std::fclose(file);
  if (reader.mTextsTaken() == 0)
    XWarn(path, "holds no texts in the current language; they show as \"Unused\"");
  // True once the file opened, even if it held no texts.
  return true;
}

void GlobalData::mNoteUnfilled(XContentFile& account, const StringTableTarget& target) const {
  // Misc strings: every name is the game's; numbered strings: the entries the
  // game itself reads by number.
  int32_t unfilled = 0, of = 0;
  std::string first;
  if (target.misc) {
    of = target.miscCount;
    for (int32_t i = 0; i < target.miscCount; ++i)
      if (std::strcmp(target.misc[i].macText, "Unused") == 0 && unfilled++ == 0) first = gMiscStringNames[i];
  } else {
    // Only the strings listed in maUsedStrings are counted, each only when its id falls in this
    // table's range: for the level table id 0x3005 checks entry 5.
    const uint32_t base = target.numbered == maoGlobalEntries ? 0x2000u : 0x3000u;
    for (uint32_t id : maUsedStrings) {
      if (id < base || id >= base + static_cast<uint32_t>(target.numberedCount)) continue;
      ++of;
      if (std::strcmp(target.numbered[id - base].macText, "Unused") == 0 && unfilled++ == 0)
        first = std::to_string(id - base);
    }
  }
  if (unfilled == 0) return;
  const char* language = StringLanguageName(miLanguage);
  const std::string loss =
      target.misc ? std::to_string(unfilled) + " of its " + std::to_string(of) + " names have no " + language +
                        " text (the first \"" + first + "\")"
                  : std::to_string(unfilled) + " of the " + std::to_string(of) +
                        " texts the game reads by number have no " + language + " text (the first number " +
                        first + ")";
  // With no problems so far the gap becomes the account's note, with the "Unused" outcome as what
  // happens instead; otherwise it is added as one more loss.
  if (account.mProblems() == 0) {
    account.mNote(loss);
    account.mSetInstead("those texts show as \"Unused\"");
  } else {
    account.mAddLoss(loss);
  }
}

void GlobalData::mResetEntries(StringEntry* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // The voice is stopped and its sound freed before the reset, so the entry does not lose its
    // handles while they are in use.
    mStopEntryVoice(&entries[i]);
    entries[i].mReset();
  }
}

namespace {

// True when a misc text would show the player its name rather than words: it
// was never given ("Unused"), or it is a name run together from several words
// or with a number ("RecommendedTeam", "Level02Name") standing as its own text.
bool ReadsAsName(const char* name, const char* text) {
  if (std::strcmp(text, "Unused") == 0) return true;
  if (std::strcmp(name, text) != 0) return false;
  // Looks for a lowercase letter followed by a capital, or a letter followed by a digit:
  // "RecommendedTeam" matches at "dT", "Level02Name" at "l0", and "Title" matches nowhere.
  for (const char* c = name; c[0] && c[1]; ++c) {
    const bool lower = c[0] >= 'a' && c[0] <= 'z';
    const bool letter = lower || (c[0] >= 'A' && c[0] <= 'Z');
    if ((lower && c[1] >= 'A' && c[1] <= 'Z') || (letter && c[1] >= '0' && c[1] <= '9')) return true;
  }
  return false;
}

}  // namespace

void GlobalData::mLoadMiscStrings(const char* path) {
  StringTableTarget target;
  target.misc = maoMiscEntries;
  target.miscCount = MiscString_Amount;
  target.errorCaption = "ToolTip Error";
  if (!mReadStringFile(path, target)) return;
  // The table's gaps, traced so that a content set can be checked for them.
  int32_t named = 0;
  const char* first = nullptr;
  // Counts each misc text that still reads as its name and keeps the first name for the trace.
  for (int32_t i = 0; i < MiscString_Amount; ++i)
    if (ReadsAsName(gMiscStringNames[i], maoMiscEntries[i].macText)) {
      if (!first) first = gMiscStringNames[i];
      ++named;
    }
  if (named > 0) XTrace("%s: %d texts read as their names, the first \"%s\"", path, named, first);
}

void GlobalData::mLoadGlobalStrings(const char* path) {
  // The old entries are cleared first so a shorter new file leaves no texts from the previous one.
  mResetEntries(maoGlobalEntries, GlobalStringTable_Amount);
  StringTableTarget target;
  target.numbered = maoGlobalEntries;
  target.numberedCount = GlobalStringTable_Amount;
  target.errorCaption = "Global String Error";
  mReadStringFile(path, target);
}

std::string GlobalData::mLevelStringsPath(std::string_view levelPath) {
  // Cut at the first ".lvl" (the whole path when there is none) and given ".txt": "maps/a.lvl"
  // gives "maps/a.txt", "" gives ".txt".
  std::size_t at = levelPath.find(".lvl");
  std::string path(levelPath.substr(0, at));
  return path + ".txt";
}

void GlobalData::mLoadLevelStrings(const char* levelPath) {
  mResetEntries(maoLevelEntries, LevelStringTable_Amount);
  StringTableTarget target;
  target.numbered = maoLevelEntries;
  target.numberedCount = LevelStringTable_Amount;
  target.errorCaption = "Level String Error";
  // A level without a string file of its own takes the default one.
  if (!mReadStringFile(mLevelStringsPath(levelPath ? levelPath : "").c_str(), target, true))
    mReadStringFile("LevelDefault.txt", target);
}

int32_t GlobalData::mGetStringTableSize(int32_t table) {
  switch (table) {
    case StringTable_GlobalRecords:
      return GlobalStringAmount;
    case StringTable_Global:
      return GlobalStringTable_Amount;
    case StringTable_Level:
      return LevelStringTable_Amount;
    case StringTable_Misc:
      return MiscString_Amount;
    default:
      // An unknown table has size 0.
      return 0;
  }
}

StringEntry* GlobalData::mGetStringEntry(uint32_t id) {
  // The bits above the low twelve pick the table and the low twelve the index: 0x2005 is global
  // entry 5; an index past the table's size or any other table gives null.
  uint32_t n = id & 0xfff;
  switch (id & ~0xfffu) {
    case 0x2000:
      return n < GlobalStringTable_Amount ? &maoGlobalEntries[n] : nullptr;
    case 0x3000:
      return n < LevelStringTable_Amount ? &maoLevelEntries[n] : nullptr;
    default:
      return nullptr;
  }
}

const char* GlobalData::mGetStringText(uint32_t id) const {
  // The lookup only finds the entry; nothing is changed through it.
  const StringEntry* entry = const_cast<GlobalData*>(this)->mGetStringEntry(id);
  return entry ? entry->mGetText() : nullptr;
}

const char* GlobalData::mGetMiscText(int32_t index) const {
  return index >= 0 && index < MiscString_Amount ? maoMiscEntries[index].mGetText() : nullptr;
}

int32_t GlobalData::mConcatStringGroup(char* buffer, std::size_t capacity, int32_t table,
                                       int32_t group) const {
  // The buffer is emptied first, so an unknown table or an empty group leaves "".
  if (buffer && capacity > 0) buffer[0] = '\0';
  const StringEntry* entries = nullptr;
  int32_t count = 0;
  if (table == StringTable_Global) {
    entries = maoGlobalEntries;
    count = GlobalStringTable_Amount;
  } else if (table == StringTable_Level) {
    entries = maoLevelEntries;
    count = LevelStringTable_Amount;
  } else {
    return -1;
  }
  int32_t first = -1;
  std::size_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i].miGroup != group) continue;
    if (first < 0) first = i;
    // Without a buffer the loop still finds the group's first index.
    if (!buffer || capacity == 0) continue;
    const char* text = entries[i].mGetText();
    // Texts join in index order and are cut to capacity-1 characters in all: capacity 8 with "abc"
    // and "defgh" gives "abcdefg". used never passes capacity-1, so the subtraction cannot wrap.
    std::size_t n = std::min(std::strlen(text), capacity - 1 - used);
    std::memcpy(buffer + used, text, n);
    used += n;
    buffer[used] = '\0';
  }
  // The index of the group's first entry, or -1 when no entry has that group.
  return first;
}

// --- voice-overs ---

int32_t GlobalData::mPlayStringVoice(uint32_t id) {
  StringEntry* entry = mGetStringEntry(id);
  return entry ? mPlayEntryVoice(entry) : 0;
}

int32_t GlobalData::mStopStringVoice(uint32_t id) {
  StringEntry* entry = mGetStringEntry(id);
  return entry ? mStopEntryVoice(entry) : 0;
}

int32_t GlobalData::mPlayEntryVoice(StringEntry* entry) {
  // Without a running engine (no sound device, said where it failed) no
  // voice plays, and no file is at fault.
  if (!mbSoundOn || !entry || !SoundEngineIsRunning()) return 0;
  // Playing again restarts: the running voice is stopped and the old sound freed before the file
  // is loaded anew.
  if (mIsEntryVoicePlaying(entry)) {
    SoundEngineStopVoice(entry->muVoiceId);
    entry->muVoiceId = 0;
  }
  if (entry->mpoVoiceSound) {
    SoundEngineFreeSound(entry->mpoVoiceSound);
    entry->mpoVoiceSound = nullptr;
    entry->muVoiceId = 0;
  }
  // The name comes from the string file: it must stay inside the voice folder.
  if (!XIsPlainFileName({entry->macFileName, strnlen(entry->macFileName, sizeof entry->macFileName)}))
    return 0;
  // An empty voice folder setting falls back to "Data\VO"; the file is <folder>\<name>.wav.
  std::string folder = msVoiceOverDir.empty() ? "Data\\VO" : msVoiceOverDir;
  std::string path = folder + "\\" + entry->macFileName + ".wav";
  entry->mpoVoiceSound = SoundEngineLoadSound(path.c_str(), 1, 1);
  if (!entry->mpoVoiceSound) {
    XTrace("Voice-over %s cannot be loaded", path.c_str());
    return 0;
  }
  // The voice id is kept so that mStopEntryVoice and mIsEntryVoicePlaying can find the voice
  // later.
  entry->muVoiceId = SoundEnginePlaySound(entry->mpoVoiceSound, 1, 0, 255, 0, 0);
  XTrace("Voice-over %s plays", path.c_str());
  return 1;
}

bool GlobalData::mIsEntryVoicePlaying(const StringEntry* entry) const {
  // Playing only when the entry has both a sound and a non-zero voice id and the engine reports
  // that voice as playing.
  return entry && entry->mpoVoiceSound && entry->muVoiceId != 0 &&
         SoundEngineIsVoicePlaying(entry->muVoiceId);
}

void GlobalData::mReleaseVoices() {
  // Unlike mStopEntryVoice, this does not check mbSoundOn, so the handles of the global and level
  // entries are released either way.
  auto release = [](StringEntry& entry) {
    if (entry.muVoiceId) SoundEngineStopVoice(entry.muVoiceId);
    entry.muVoiceId = 0;
    if (entry.mpoVoiceSound) SoundEngineFreeSound(entry.mpoVoiceSound);
    entry.mpoVoiceSound = nullptr;
  };
  for (StringEntry& entry : maoGlobalEntries) release(entry);
  for (StringEntry& entry : maoLevelEntries) release(entry);
}

int32_t GlobalData::mStopEntryVoice(StringEntry* entry) {
  // With sound off or no entry nothing is touched, and 1 is still returned.
  if (!mbSoundOn || !entry) return 1;
  if (entry->muVoiceId != 0) {
    SoundEngineStopVoice(entry->muVoiceId);
    entry->muVoiceId = 0;
  }
  if (entry->mpoVoiceSound) {
    SoundEngineFreeSound(entry->mpoVoiceSound);
    entry->mpoVoiceSound = nullptr;
  }
  return 1;
}

// --- global data other parts read ---

const char* GlobalData::mGetGlobalString(int32_t n) const {
  // Each getter below gives nullptr (or 0 for the shorts) for an index outside its table.
  return n >= 0 && n < GlobalStringAmount ? macGlobalStrings[n] : nullptr;
}
const GlobalKeyDef* GlobalData::mGetKeyDef(int32_t subtype) const {
  return subtype >= 0 && subtype < ObjectSubType_EquipmentEnd ? &maoKeyDefs[subtype] : nullptr;
}
const GlobalLock* GlobalData::mGetLock(int32_t index) const {
  return index >= 0 && index < GlobalLock_Amount ? &maoLocks[index] : nullptr;
}
const CrewDef* GlobalData::mGetCrewDef(int32_t crewType) const {
  return crewType >= 0 && crewType < CrewType_Amount ? &maoCrewDefs[crewType] : nullptr;
}
int16_t GlobalData::mGetGlobalShort(int32_t n) const {
  return n >= 0 && n < GlobalShort_Amount ? mai16Values[n] : 0;
}

}  // namespace zarbo
