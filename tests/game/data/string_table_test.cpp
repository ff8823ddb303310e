/*
 * Tests the string tables of GlobalData: reading the tagged text files, lookups by id into the
 * global (0x2000) and level (0x3000) tables and into the misc table by index, level string file
 * names and their fallback, voice-over playback through the sound engine, and the lines that name
 * a damaged table. Each test writes its files into a temporary content root, runs with its own
 * sound engine scope, and sends dialog boxes to a HeadlessDialogs. A table is loaded by writing
 * its text and then calling the matching mLoad method; each load replaces the table, and it drops
 * the voice sounds the previous table had loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "game/data/global_data.h"
#include "game/sound/engine/sound_engine.h"
#include "platform/dialogs.h"
#include "support/sound_engine_scope.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode writes line ends exactly as given, so the CR LF and missing-end cases reach the
  // reader unchanged.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class StringTableTest : public ::testing::Test {
 protected:
  // A one-second voice-over.
  void WriteVoice(const std::string& path) { XTestWritePatternWave(dir.mFile(path), 22050, 1, 16, 22050); }
  // Loaded counts the sounds the engine holds; Playing counts its voices.
  static size_t Loaded() { return SoundEngineSounds().size(); }
  static size_t Playing() { return SoundEngineVoices().size(); }

  void ReadGlobal(const std::string& text) {
    WriteText(dir.mFile("GlobalStrings.txt"), text);
    data->mLoadGlobalStrings("GlobalStrings.txt");
  }
  // Global table entry n has the id 0x2000 + n.
  std::string Global(int n) const { return data->mGetStringText(0x2000 + n); }

  TempDir dir;
  ContentRootScope root{dir.mPath().string()};
  SoundEngineScope engine;
  HeadlessDialogs dialogs;
  XServiceScope<Dialogs> dialogScope{&dialogs};
  std::unique_ptr<GlobalData> data = std::make_unique<GlobalData>();
};

}  // namespace

// Only texts in the current language are read and numbered, so Eins, Zwei and Drei become entries
// 0 to 2, and the English text after them is skipped. The group 7 and file name given before the
// German line do not reach Eins; "-4x" reads as -4.
TEST_F(StringTableTest, KeepsOnlyTheCurrentLanguageNumberedPerLanguage) {
  data->mSetLanguage(StringLanguage_German);
  ReadGlobal(
      "# comment\n; another\n\n"
      "[StringGroup] 7\n[StringFilename] EngVoice\n[StringText] One\n[StringText] Two\n[StringText] Three\n"
      "[StringLang] German\n[StringText] Eins\n[StringGroup] -4x\n[StringFilename] Zwei01\n"
      "[StringText] Zwei\n[StringText] Drei\n[StringLang] English\n[StringText] Four\n");
  EXPECT_EQ(Global(0), "Eins");
  EXPECT_EQ(Global(1), "Zwei");
  EXPECT_EQ(Global(2), "Drei");
  EXPECT_EQ(Global(3), "Unused");
  EXPECT_EQ(data->maoGlobalEntries[0].miGroup, -1);
  EXPECT_STREQ(data->maoGlobalEntries[0].macFileName, "");
  EXPECT_EQ(data->maoGlobalEntries[1].miGroup, -4);
  EXPECT_STREQ(data->maoGlobalEntries[1].macFileName, "Zwei01");
  EXPECT_TRUE(dialogs.mShown().empty());
}

TEST_F(StringTableTest, ConvertsEscapesLeftToRight) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\nb", "a\r\nb"}, {"a\\\\nb", "a\\nb"}, {"a\\b", "a\\b"}, {"end\\", "end\\"}, {"\\\\\\n", "\\\r\n"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.in);
    StringTableConvertEscapes(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
  // The CR of the line end is dropped, and the \n escape supplies CR LF inside the text.
  ReadGlobal("[StringText] Line one\\nLine two\r\n");
  EXPECT_EQ(Global(0), "Line one\r\nLine two");
}

TEST_F(StringTableTest, TagsInAnyCaseAndLastLineWithoutEnd) {
  // Tags match in any case, spaces after a tag are skipped, a number may follow its tag directly,
  // and a last line without a line end is still read.
  ReadGlobal("[stringtext]   word\n[STRINGGROUP]12\n[sTrInGtExT]last");
  EXPECT_EQ(Global(0), "word");
  EXPECT_EQ(Global(1), "last");
  EXPECT_EQ(data->maoGlobalEntries[1].miGroup, 12);
}

TEST_F(StringTableTest, UnknownLanguageIsReportedAndKeepsTheLanguage) {
  // The unknown language shows one box and leaves the language unchanged, so the next text is
  // still read as English.
  ReadGlobal("[StringLang] Klingon\n[StringText] Still English\n");
  EXPECT_EQ(Global(0), "Still English");
  auto shown = dialogs.mShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Unknown Language Option");
  EXPECT_EQ(shown[0].caption, "Global String Error");
}

// The global table holds 512 entries: of 600 texts, entries 0 to 511 are kept, and the 88 after
// them are dropped together with their group and file name.
TEST_F(StringTableTest, TextsPastTheTableAreDroppedWithTheirGroupAndFileName) {
  std::string text;
  for (int i = 0; i < 600; ++i)
    text += "[StringGroup] " + std::to_string(i) + "\n[StringFilename] V" + std::to_string(i) +
            "\n[StringText] T" + std::to_string(i) + "\n";
  ReadGlobal(text);
  EXPECT_EQ(Global(511), "T511");
  EXPECT_EQ(data->maoGlobalEntries[511].miGroup, 511);
  EXPECT_STREQ(data->maoGlobalEntries[511].macFileName, "V511");
  EXPECT_EQ(data->mGetStringText(0x2000 + 512), nullptr);
  // The level table lies behind the global one; nothing of the overflow reaches it.
  EXPECT_STREQ(data->maoLevelEntries[0].macText, "Unused");
  EXPECT_EQ(data->maoLevelEntries[0].miGroup, -1);
  EXPECT_STREQ(data->maoLevelEntries[0].macFileName, "");
}

TEST_F(StringTableTest, LongLinesAreCutAndReadInPieces) {
  // Texts keep at most 255 characters and file names at most 63. The 1100-character line is read
  // in pieces, and the rest of it does not start with a tag, so "b" is still entry 1.
  std::string longText(1100, 'x');
  ReadGlobal("[StringText] " + longText + "\n[StringFilename] " + std::string(100, 'f') +
             "\n[StringText] b\n");
  EXPECT_EQ(Global(0), std::string(255, 'x'));
  EXPECT_EQ(Global(1), "b");
  EXPECT_EQ(std::string(data->maoGlobalEntries[1].macFileName), std::string(63, 'f'));

  // A line of 1,500 characters whose second piece of 1023 begins with a tag:
  // that piece makes its entry, and the texts after it keep their numbers.
  const std::string first = "[StringText] " + std::string(1023 - 13, 'x');
  const std::string second = "[StringText] second " + std::string(1500 - 1023 - 20, 'y');
  // Warnings are reset before the trace is captured, and again at the end so the following tests
  // start the same way.
  XWarnReset();
  XTraceCapture trace;
  ReadGlobal("[StringText] zero\n" + first + second + "\n[StringText] after\n");
  EXPECT_EQ(Global(0), "zero");
  EXPECT_EQ(Global(1), std::string(255, 'x'));
  EXPECT_EQ(Global(2), ("second " + std::string(1500 - 1023 - 20, 'y')).substr(0, 255));
  EXPECT_EQ(Global(3), "after");
  EXPECT_TRUE(trace.mContains("zarbo: GlobalStrings.txt: line 2 is longer than 1023 characters; its pieces are "
                              "read as lines"));
  XWarnReset();
}

TEST_F(StringTableTest, LookupsByIdAndTableSizes) {
  ReadGlobal("[StringText] g0\n");
  EXPECT_STREQ(data->mGetStringText(0x2000), "g0");
  EXPECT_STREQ(data->mGetStringText(0x3000 + 255), "Unused");
  // Ids below 0x2000, past either table's size, at 0x4000 and above, or with bits above 0xffff set
  // all return null.
  for (uint32_t id : {0u, 0x1fffu, 0x2000u + 600, 0x3000u + 256, 0x4000u, 0x10000u + 0x2000})
    EXPECT_EQ(data->mGetStringText(id), nullptr) << std::hex << id;
  // Table sizes are 1024, 0, 512, 256 and 407 for tables 0 to 4; the global and level lookups
  // above agree with 512 and 256.
  EXPECT_EQ(GlobalData::mGetStringTableSize(0), 1024);
  EXPECT_EQ(GlobalData::mGetStringTableSize(1), 0);
  EXPECT_EQ(GlobalData::mGetStringTableSize(2), 512);
  EXPECT_EQ(GlobalData::mGetStringTableSize(3), 256);
  EXPECT_EQ(GlobalData::mGetStringTableSize(4), 407);
}

TEST_F(StringTableTest, ConcatStringGroupCutsAtTheCapacity) {
  ReadGlobal(
      "[StringText] zero\n[StringGroup] 5\n[StringText] Hello, \n[StringText] other\n"
      "[StringGroup] 5\n[StringText] world\n");
  char buffer[32] = "junk";
  // Group 5 is joined in table order, skipping "other": "Hello, " + "world" gives 12 characters,
  // which fit in 32.
  EXPECT_EQ(data->mConcatStringGroup(buffer, sizeof buffer, StringTable_Global, 5), 1);
  EXPECT_STREQ(buffer, "Hello, world");
  char small[9];
  std::memset(small, '#', sizeof small);
  // With a capacity of 8, at most 7 characters and the terminator are written, and small[8] keeps
  // its '#'.
  EXPECT_EQ(data->mConcatStringGroup(small, 8, StringTable_Global, 5), 1);
  EXPECT_STREQ(small, "Hello, ");
  EXPECT_EQ(small[8], '#');
  // A group with no text returns -1 and leaves the buffer empty; the misc table has no group 5, so
  // it gives the same result.
  EXPECT_EQ(data->mConcatStringGroup(buffer, sizeof buffer, StringTable_Global, 9), -1);
  EXPECT_STREQ(buffer, "");
  std::snprintf(buffer, sizeof buffer, "junk");
  EXPECT_EQ(data->mConcatStringGroup(buffer, sizeof buffer, StringTable_Misc, 5), -1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(StringTableTest, MiscStringsByName) {
  WriteText(dir.mFile("MiscStrings.txt"),
            "[StringText] first\n[StringName] loading\n[StringLang] French\n[StringText] CHARGEMENT\n"
            "[StringLang] English\n[StringText] LOADING\n[StringName] NoSuchName\n[StringText] again\n"
            "[StringGroup] 3\n");
  // The first text, which has no name, goes to entry 0. The unknown name shows one box, yet its
  // text still lands at 401; 407 is one past the misc table.
  data->mLoadMiscStrings("MiscStrings.txt");
  EXPECT_STREQ(data->mGetMiscText(0), "first");
  EXPECT_STREQ(data->mGetMiscText(401), "again");
  EXPECT_EQ(data->mGetMiscText(407), nullptr);
  auto shown = dialogs.mShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Unknown StringName");
  EXPECT_EQ(shown[0].caption, "ToolTip Error");
}

// Names the table leaves without a text, or gives themselves as their text
// when they are run-together words or carry a number, are traced in one line
// with the first of them; words that are their own name are not.
TEST_F(StringTableTest, MiscTextsThatReadAsTheirNamesAreTraced) {
  std::string all;
  // Every name gets the text "<name> text", so no entry reads as its name until a case adds one
  // more entry after it.
  for (int i = 0; i < MiscString_Amount; ++i)
    all += std::string("[StringName] ") + gMiscStringNames[i] + "\n[StringText] " + gMiscStringNames[i] +
           " text\n";
  struct Case {
    const char* name;
    const char* text;
    const char* traced;  // null: nothing traced
  } cases[] = {
      {"RecommendedTeam", "RecommendedTeam",
       "MiscStrings.txt: 1 texts read as their names, the first \"RecommendedTeam\""},
      {"Level02Name", "Level02Name", "the first \"Level02Name\""},
      {"Skills", "Skills", nullptr},
      {"LEVEL COMPLETE", "LEVEL COMPLETE", nullptr},
      {"RecommendedTeam", "Best team: 2", nullptr},
  };
  for (const Case& c : cases) {
    WriteText(dir.mFile("MiscStrings.txt"),
              all + "[StringName] " + c.name + "\n[StringText] " + c.text + "\n");
    XTraceCapture trace;
    data->mLoadMiscStrings("MiscStrings.txt");
    EXPECT_EQ(trace.mContains("read as their names"), c.traced != nullptr) << c.name;
    if (c.traced) {
      EXPECT_TRUE(trace.mContains(c.traced)) << c.name;
    }
  }
  // Entries the file does not give keep "Unused".
  data->mReset();
  // After mReset only Skills is given, and it is its own name, so the other 406 of the 407 names
  // are traced as left without a text.
  WriteText(dir.mFile("MiscStrings.txt"), "[StringName] Skills\n[StringText] Skills\n");
  XTraceCapture trace;
  data->mLoadMiscStrings("MiscStrings.txt");
  EXPECT_TRUE(trace.mContains("406 texts read as their names, the first \"NotAvailableAbbreviation\""));
}

TEST_F(StringTableTest, LevelStringsFileNameAndFallback) {
  struct Case {
    const char* level;
    const char* strings;
  } cases[] = {
      {"Levels\\Desert\\1_Desert.lvl", "Levels\\Desert\\1_Desert.txt"},
      {"a.lvl.bak", "a.txt"},
      {"A.LVL", "A.LVL.txt"},
      {"Levels\\Desert\\1_Desert_Briefing", "Levels\\Desert\\1_Desert_Briefing.txt"},
  };
  // The first ".lvl", with whatever follows it, is replaced by ".txt"; the match is
  // case-sensitive, so "A.LVL" and a name without ".lvl" just get ".txt" appended.
  for (const Case& c : cases) EXPECT_EQ(GlobalData::mLevelStringsPath(c.level), c.strings) << c.level;

  std::filesystem::create_directories(dir.mPath() / "levels" / "desert");
  WriteText(dir.mFile("levels/desert/1_desert.txt"), "[StringFilename] own\n[StringText] own text\n");
  WriteText(dir.mFile("LevelDefault.txt"), "[StringText] default text\n");
  // The file on disk is lower case and uses slashes, yet it is found from the backslashed,
  // mixed-case level name.
  data->mLoadLevelStrings("Levels\\Desert\\1_Desert.lvl");
  EXPECT_STREQ(data->mGetStringText(0x3000), "own text");
  // With no file of its own, the level takes LevelDefault.txt; with neither file, entry 0 is
  // "Unused" and no box is shown.
  data->mLoadLevelStrings("Levels\\Desert\\2_Desert.lvl");
  EXPECT_STREQ(data->mGetStringText(0x3000), "default text");
  // The previous level's voice file name does not carry over.
  EXPECT_STREQ(data->maoLevelEntries[0].macFileName, "");
  std::filesystem::remove(dir.mFile("LevelDefault.txt"));
  data->mLoadLevelStrings("Levels\\Desert\\2_Desert.lvl");
  EXPECT_STREQ(data->mGetStringText(0x3000), "Unused");
  EXPECT_TRUE(dialogs.mShown().empty());
}

TEST_F(StringTableTest, VoiceOverPlaysThroughTheSoundEngine) {
  std::filesystem::create_directories(dir.mPath() / "Data" / "VO");
  WriteVoice("Data/VO/Hello.wav");
  ReadGlobal(
      "[StringFilename] Hello\n[StringText] hello\n[StringText] silent\n[StringFilename] Gone\n"
      "[StringText] missing\n");
  StringEntry* entry = data->mGetStringEntry(0x2000);
  ASSERT_NE(entry, nullptr);

  EXPECT_EQ(data->mPlayStringVoice(0x2000), 1);
  // The voice id is kept, so the test can check that a replay starts a new voice and stops this
  // one.
  uint32_t first = entry->muVoiceId;
  EXPECT_TRUE(data->mIsEntryVoicePlaying(entry));
  {
    const std::vector<SoundEngineSoundView> sounds = SoundEngineSounds();
    ASSERT_EQ(sounds.size(), 1u);
    // The path is the default voice folder, the file name and ".wav", joined with backslashes.
    EXPECT_EQ(sounds[0].path, "Data\\VO\\Hello.wav");
    EXPECT_EQ(sounds[0].maxVoices, 1);
    EXPECT_FALSE(sounds[0].preloaded);  // streamed
    const std::vector<SoundEngineVoiceView> voices = SoundEngineVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].id, first);
    EXPECT_EQ(voices[0].priority, 1);
    EXPECT_FALSE(voices[0].flags & SoundVoice_Loop);
    EXPECT_EQ(voices[0].volume, 0);
    EXPECT_EQ(voices[0].pan, 0);
  }

  // Playing again replaces the voice, so one voice and one loaded sound remain.
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 1);
  EXPECT_NE(entry->muVoiceId, first);
  EXPECT_FALSE(SoundEngineIsVoicePlaying(first));
  EXPECT_EQ(Playing(), 1u);
  EXPECT_EQ(Loaded(), 1u);

  // A file name is not carried over to the next text, so "silent" has none.
  EXPECT_EQ(data->mPlayStringVoice(0x2001), 0);  // no file name
  EXPECT_EQ(data->mPlayStringVoice(0x2002), 0);  // file does not load
  EXPECT_EQ(data->mPlayStringVoice(0x2000 + 600), 0);

  // Reloading the table releases the voice.
  ReadGlobal("[StringText] again\n");
  EXPECT_EQ(Loaded(), 0u);
  EXPECT_EQ(entry->mpoVoiceSound, nullptr);

  // With the sound switch off nothing plays and nothing is loaded.
  data->mSetSoundSwitch(false);
  ReadGlobal("[StringFilename] Hello\n[StringText] hello\n");
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 0);
  EXPECT_EQ(Loaded(), 0u);
}

// Without a sound device the engine does not run: a voice-over whose file is
// there and whole is not played, and the trace does not blame its file.
TEST_F(StringTableTest, WithoutASoundDeviceNoVoiceFileIsBlamed) {
  std::filesystem::create_directories(dir.mPath() / "Data" / "VO");
  WriteVoice("Data/VO/Hello.wav");
  ReadGlobal("[StringFilename] Hello\n[StringText] hello\n");
  // The engine is shut down and device creation is refused, so mStart fails.
  SoundEngineShutdown();
  engine.device.mRefuseCreate(XSound_NoDriver);
  ASSERT_FALSE(engine.mStart());
  XTraceCapture trace;
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 0);
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 0);
  EXPECT_FALSE(trace.mContains("Hello.wav")) << "the voice's file is named for a missing sound device";
  EXPECT_FALSE(trace.mContains("cannot be loaded"));
  // With the device back the same file plays.
  engine.device.mRefuseCreate(XSound_Ok);
  ASSERT_TRUE(engine.mStart());
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 1);
  EXPECT_TRUE(trace.mContains("Voice-over Data\\VO\\Hello.wav plays"));
}

TEST_F(StringTableTest, VoiceFolderSetting) {
  std::filesystem::create_directories(dir.mPath() / "Speech");
  WriteVoice("Speech/Hi.wav");
  // The voice folder setting replaces the default folder, and stopping the voice frees both the
  // voice and its sound.
  data->mSetVoiceOverDir("Speech");
  ReadGlobal("[StringFilename] Hi\n[StringText] hi\n");
  EXPECT_EQ(data->mPlayStringVoice(0x2000), 1);
  EXPECT_EQ(data->mStopStringVoice(0x2000), 1);
  EXPECT_EQ(Playing(), 0u);
  EXPECT_EQ(Loaded(), 0u);
}

// A damaged table is named once, with what the player's language lost; a
// whole one, with or without a line end after its last line, is not.
TEST_F(StringTableTest, DamagedTablesAreNamedWithWhatWasLost) {
  const std::string whole =
      "[StringLang] English\n[StringGroup] 1\n[StringFilename] One\n[StringText] One\n[StringText] Two\n"
      "[StringText] Three\n[StringText] Four\n"
      "[StringLang] German\n[StringGroup] 1\n[StringFilename] Eins\n[StringText] Eins\n[StringText] Zwei\n"
      "[StringText] Drei\n[StringText] Vier\n";
  auto cut = [&](size_t percent) { return whole.substr(0, whole.size() * percent / 100); };
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    int32_t language;
    const char* line;  // the line on stderr, after "zarbo: GlobalStrings.txt: "; empty: none
  };
  const Case cases[] = {
      {"whole", whole, StringLanguage_German, ""},
      {"no line end after the last line", whole.substr(0, whole.size() - 1), StringLanguage_English,
       "it ends inside line 14, with no line end; the German texts after the 4 read may be lost; the English "
       "texts are read whole"},
      {"cut at 10 %", cut(10), StringLanguage_English,
       "line 2 is no string table line (\"[Str\") (and 1 more); it holds no English texts; the texts it lacks "
       "show as \"Unused\""},
      {"cut at 10 %, German", cut(10), StringLanguage_German,
       "line 2 is no string table line (\"[Str\") (and 1 more); it holds no German texts; the texts it lacks show "
       "as \"Unused\""},
      // Cut where the English half ends: a table of one language.
      {"cut at 50 %", cut(50), StringLanguage_German,
       "holds no texts in the current language; they show as \"Unused\""},
      {"cut at 90 %", cut(90), StringLanguage_German,
       "line 13 is no string table line (\"[StringTex\") (and 1 more); 2 of 4 German texts are missing; the texts "
       "it lacks show as \"Unused\""},
      {"cut at 90 %, English", cut(90), StringLanguage_English,
       "line 13 is no string table line (\"[StringTex\") (and 1 more); 2 of 4 German texts are missing; the "
       "English texts are read whole"},
      {"broken tag", replaced("[StringText] Zwei", "[Strin\xb8Text] Zwei"), StringLanguage_German,
       "line 12 is no string table line (\"[Strin?Text] Zwei\"); 1 of 4 German texts are missing; the texts it "
       "lacks show as \"Unused\""},
      {"lines run together", replaced("Zwei\n", "Zwei\xf5"), StringLanguage_German,
       "line 12 holds two lines run together (\"[StringText] Zwei?[Strin...\"); 1 of 4 German texts are missing; "
       "the texts it lacks show as \"Unused\""},
      {"entry without its text", whole + "[StringGroup] 2\n", StringLanguage_German,
       "it ends after line 15, before that entry's text; the German texts after the 4 read may be lost; the texts "
       "it lacks show as \"Unused\""},
      {"a language short", replaced("[StringText] Vier\n", ""), StringLanguage_German,
       "1 of 4 German texts are missing; the texts it lacks show as \"Unused\""},
      // Lines hold up to 1023 characters, their line end not counted.
      {"a line of 1023 characters", replaced("[StringText] Four", "[StringText] " + std::string(1010, 'x')),
       StringLanguage_English, ""},
      {"a line of 1022 characters and CR LF",
       replaced("[StringText] Four\n", "[StringText] " + std::string(1009, 'x') + "\r\n"),
       StringLanguage_English, ""},
      {"a line of 1023 characters and CR LF",
       replaced("[StringText] Four\n", "[StringText] " + std::string(1010, 'x') + "\r\n"),
       StringLanguage_English, ""},
      {"a line of 1024 characters", replaced("[StringText] Four", "[StringText] " + std::string(1011, 'x')),
       StringLanguage_English,
       "line 7 is longer than 1023 characters; its pieces are read as lines; those lines are skipped"},
      {"a NUL byte", replaced("[StringText] Two", std::string("[StringText] Tw\0o", 17)),
       StringLanguage_English, "a NUL byte in line 5; a line is read up to its NUL byte"},
      {"NUL bytes in two lines",
       replaced("Vier", std::string("V\0ier", 6)).replace(whole.find("Two") + 1, 1, 1, '\0'),
       StringLanguage_English, "a NUL byte in line 5 (and 1 more); a line is read up to its NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XWarnReset();
    data->mSetLanguage(c.language);
    XTraceCapture trace;
    ReadGlobal(c.text);
    // The first line naming the file is the one on stderr; later ones reach the trace only.
    std::string named;
    for (const std::string& line : trace.mLines())
      if (named.empty() && line.rfind("zarbo: ", 0) == 0) named = line;
    EXPECT_EQ(named, *c.line ? std::string("zarbo: GlobalStrings.txt: ") + c.line : "");
  }
  XWarnReset();
}

// A misc table that reads cleanly but stops at a line end is named when it
// leaves any of the misc names without a text. (A global table is measured
// against the entries the game itself reads by number: the game's start
// shows it.)
TEST_F(StringTableTest, MiscTablesThatLeaveNamesUnfilledAreNamed) {
  // 407 names make 814 lines, two per name.
  std::string misc;
  for (int i = 0; i < MiscString_Amount; ++i)
    misc += std::string("[StringName] ") + gMiscStringNames[i] + "\n[StringText] text " + std::to_string(i) + "\n";
  // Keeps the first count lines together with their line ends. 160 lines give 80 names, leaving
  // 327 without a text; 813 lines leave the last name without its text.
  auto lines = [](const std::string& text, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* line;  // the line on stderr, after "zarbo: MiscStrings.txt: "; empty: none
  };
  const Case cases[] = {
      {"misc whole", misc, ""},
      {"misc cut at a line end", lines(misc, 160),
       "327 of its 407 names have no English text (the first \"Derelict Building\"); those texts show as "
       "\"Unused\""},
      {"misc cut before its text", lines(misc, 813),
       "it ends after line 813, before that entry's text; the English texts after the 406 read may be lost; 1 of "
       "its 407 names have no English text (the first \"OUT OF STOCK\"); the texts it lacks show as \"Unused\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XWarnReset();
    data->mReset();
    WriteText(dir.mFile("MiscStrings.txt"), c.text);
    XTraceCapture trace;
    data->mLoadMiscStrings("MiscStrings.txt");
    // Exactly one line must name the file, or none at all when the table is whole.
    const std::vector<std::string> named = trace.mNamedLines();
    if (*c.line) {
      ASSERT_EQ(named.size(), 1u);
      EXPECT_EQ(named[0], std::string("zarbo: MiscStrings.txt: ") + c.line);
    } else {
      EXPECT_TRUE(named.empty()) << named.front();
    }
  }
  XWarnReset();
}

// A misc table is measured by the names each language gives a text.
TEST_F(StringTableTest, DamagedMiscTablesAreNamedWithWhatWasLost) {
  const std::string whole =
      "[StringLang] English\n[StringName] Skills\n[StringText] Skills\n[StringName] Weapons\n[StringText] Weapons\n"
      "[StringLang] German\n[StringName] Skills\n[StringText] Faehigkeiten\n[StringName] Weapons\n"
      "[StringText] Waffen\n";
  struct Case {
    const char* name;
    std::string text;
    const char* line;  // the line on stderr, after "zarbo: MiscStrings.txt: "; empty: none
  };
  const Case cases[] = {
      {"whole", whole, ""},
      {"cut in the German half", whole.substr(0, whole.size() - 30),
       "line 9 is no string table line (\"[StringName\") (and 1 more); 1 of 2 German texts are missing; 1 of its "
       "407 names have no German text (the first \"Weapons\"); the texts it lacks show as \"Unused\""},
      // Its text goes to the entry named before it.
      {"a broken name", whole.substr(0, 130) + "x" + whole.substr(131),
       "line 7 is no string table line (\"[Stringxame] Skills\"); 1 of 2 German texts are missing; 1 of its 407 "
       "names have no German text (the first \"Skills\"); the texts it lacks show as \"Unused\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XWarnReset();
    data->mReset();
    // The names this table does not hold are given already.
    for (int i = 0; i < MiscString_Amount; ++i)
      if (i != MiscStringIndex("Skills") && i != MiscStringIndex("Weapons"))
        std::strcpy(data->maoMiscEntries[i].macText, "given");
    data->mSetLanguage(StringLanguage_German);
    WriteText(dir.mFile("MiscStrings.txt"), c.text);
    XTraceCapture trace;
    data->mLoadMiscStrings("MiscStrings.txt");
    std::string named;
    for (const std::string& line : trace.mLines())
      if (named.empty() && line.rfind("zarbo: ", 0) == 0) named = line;
    EXPECT_EQ(named, *c.line ? std::string("zarbo: MiscStrings.txt: ") + c.line : "");
  }
  XWarnReset();
}
