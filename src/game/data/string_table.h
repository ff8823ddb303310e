// The game's string tables: plain text files in a small tagged format, in six
// languages, read into fixed tables of entries.
//
//   [StringLang] German
//   [StringName] LOADING          (misc strings: the entry to fill)
//   [StringGroup] 3               (numbered strings: group of the next text)
//   [StringFilename] Bank01       (numbered strings: its voice-over file)
//   [StringText] Text with \n line breaks
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zarbo {

struct SoundEngineSound;

enum StringLanguage {
  StringLanguage_English = 0,
  StringLanguage_American = 1,
  StringLanguage_German = 2,
  StringLanguage_French = 3,
  StringLanguage_Spanish = 4,
  StringLanguage_Italian = 5,
  StringLanguage_Amount = 6,
};

constexpr int STRING_TEXT_SIZE = 256;
constexpr int STRING_FILENAME_SIZE = 64;
constexpr int STRING_LINE_SIZE = 1024;  // a line is read in pieces of at most 1023 characters

// A global or level string: text, group and voice-over.
struct StringEntry {
 public:
  virtual ~StringEntry() = default;
  virtual const char* mGetText() const { return macText; }
  void mReset();

  char macText[STRING_TEXT_SIZE] = "Unused";
  int32_t miGroup = -1;
  char macFileName[STRING_FILENAME_SIZE] = "";
  SoundEngineSound* mpoVoiceSound = nullptr;
  uint32_t muVoiceId = 0;
};

// A misc string: a text addressed by name.
class MiscStringEntry {
 public:
  virtual ~MiscStringEntry() = default;
  virtual const char* mGetText() const { return macText; }

  char macText[STRING_TEXT_SIZE] = "Unused";
};

constexpr int MiscString_Amount = 407;
// The names "[StringName]" lines are matched against; index = misc entry.
extern const char* const gMiscStringNames[MiscString_Amount];

// The language index of a name (any case), -1 when it is not one.
int StringLanguageIndex(std::string_view name);
// The name of a language index (0 to 5).
const char* StringLanguageName(int language);
// Index of a misc string name (any case), -1 when unknown.
int MiscStringIndex(std::string_view name);

// What one string file fills: either numbered entries (global and level
// strings) or named misc entries.
struct StringTableTarget {
  StringEntry* numbered = nullptr;
  int32_t numberedCount = 0;
  MiscStringEntry* misc = nullptr;
  int32_t miscCount = 0;
  const char* errorCaption = "";  // caption of the message boxes
};

// Reads one string file line by line. Lines are handed in as the C library
// reads them (pieces of at most 1023 characters), each piece taken as a line;
// the reader keeps the current language, misc entry and per-language text
// counters.
class StringTableReader {
 public:
  StringTableReader(const StringTableTarget& target, int32_t currentLanguage);
  // One piece of `length` bytes (NUL bytes among them), with a NUL after it.
  void mHandleLine(char* line, std::size_t length);
  // Every line of an open file; the last line needs no line end.
  void mReadFile(FILE* file);
  // The same over bytes in memory.
  void mReadBuffer(const uint8_t* data, std::size_t size);
  // Texts taken so far for the current language.
  int32_t mTextsTaken() const { return miTextsTaken; }
  // After the last line: notes a table that ends inside a line or an entry,
  // or whose languages do not hold as many texts as each other, and gives
  // the open XContentFile account what was lost and what the game does
  // instead. Lines that are no string-table line, or that hold two run
  // together, are noted as they come.
  void mFinish();

 private:
  StringEntry* mCounterEntry(int32_t language) const;
  void mNoteLine(const char* what, const char* line);
  // An entry header still waiting for its text is noted as textless.
  void mCloseEntry();
  // A header line opens an entry (the one before it closed).
  void mEntryHeader();
  // Texts of a language: numbered entries counted, or misc names given.
  int32_t mTexts(int32_t language) const;

  StringTableTarget mTarget;
  int32_t miCurrentLanguage;
  int32_t miLanguage = StringLanguage_English;
  int32_t miMiscEntry = 0;
  int32_t maiCounters[StringLanguage_Amount] = {};
  int32_t miTextsTaken = 0;
  // The account of the file's shape.
  int32_t miLine = 0;              // the line being read, from 1
  bool mbMidLine = false;          // the last piece handed in had no line end
  bool mbLongLineNoted = false;    // the line being read was noted as over-long
  bool mbNulNoted = false;         // the line being read was noted as holding a NUL byte
  int32_t miNulLines = 0;          // lines noted as holding a NUL byte
  int32_t miHeaderLine = 0;        // an entry header still waiting for its text (its line)
  uint32_t muLanguagesSeen = 1u << StringLanguage_English;
  std::vector<std::bitset<MiscString_Amount>> maMiscGiven =
      std::vector<std::bitset<MiscString_Amount>>(StringLanguage_Amount);
};

// Converts backslash-n to CR LF and two backslashes to one, in place.
void StringTableConvertEscapes(char* text);

}  // namespace zarbo
