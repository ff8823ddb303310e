// The global data file "Globals": a storage file whose body is a chunk list
// or, in old files, a flat run of fixed-size blocks.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/data/global_data.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

namespace {

enum GlobalsChunk : uint16_t {
  GlobalsChunk_Version = 1062,
  GlobalsChunk_Values = 1025,
  GlobalsChunk_String = 1026,
  GlobalsChunk_Key = 1027,
  GlobalsChunk_Lock = 1028,
  GlobalsChunk_Crew = 1029,
  GlobalsChunk_Brush = 1030,
  GlobalsChunk_Shorts = 1031,
  GlobalsChunk_StringText = 1049,
  GlobalsChunk_KeyFirst = 1050,
  GlobalsChunk_KeyValue = 1051,
  GlobalsChunk_LockName = 1052,
  GlobalsChunk_LockValue16 = 1053,
  GlobalsChunk_LockClass = 1054,
  GlobalsChunk_LockValue8 = 1055,
  GlobalsChunk_LockLevel = 1056,
  GlobalsChunk_CrewFirst = 1032,
  GlobalsChunk_CrewLast = 1048,
  GlobalsChunk_BrushValue = 1056,  // 1056..1059
  GlobalsChunk_BrushName = 1060,
  GlobalsChunk_BrushText = 1061,
};

// The version the writer stamps into chunk 1062. mReadGlobalsChunks compares the version it has
// read against 100 to decide whether a surplus string record is warned about.
constexpr uint32_t GlobalsWriteVersion = 100;
// Bytes per language in a flat string record. The record holds one such text for each language,
// and only the slice for the current language is kept.
constexpr int FlatLanguageText = 32;

// Each call reports the problem twice: once to the content account and once as a message box
// titled "Warning". A file with many surplus records therefore raises one box per record.
void Warn(const char* text) {
  XContentProblem("%s", text);
  XMessageBox(text, "Warning");
}

// Crew definition sub-chunks: where each one's payload goes in the 64 bytes.
struct CrewField {
  uint16_t id;
  uint8_t at;
  uint8_t size;  // bytes, or the string buffer for texts
  bool text;
};
// The writer emits the crew sub-chunks in this order, and the reader maps each id back to its
// place in mau8Data. Text offsets 19, 35 and 51 with sizes 16, 16 and 12 match CrewDef's
// FirstNameAt, SurnameAt and NicknameAt, so moving one means moving the other. No numeric field is
// wider than 2 bytes, which is the size of ReadCrewRecord's scratch buffer.
constexpr CrewField kCrewFields[] = {
    {1032, 0, 2, false},  {1034, 2, 2, false},  {1036, 4, 2, false},  {1037, 6, 2, false},
    {1038, 8, 2, false},  {1039, 10, 2, false}, {1040, 12, 2, false}, {1041, 14, 1, false},
    {1042, 15, 1, false}, {1043, 16, 1, false}, {1044, 17, 1, false}, {1045, 18, 1, false},
    {1046, 19, 16, true}, {1047, 35, 16, true}, {1048, 51, 12, true},
};

// This is a linear search over the table. An id inside 1032..1048 that has no entry, such as 1033,
// gets null, and its payload is skipped.
const CrewField* FindCrewField(uint16_t id) {
  for (const CrewField& field : kCrewFields)
    if (field.id == id) return &field;
  return nullptr;
}

// A text of a fixed field, cut so that it fits the field with its NUL.
std::string FieldText(const char* text, std::size_t size) {
  // The copy stops at the first NUL or after size - 1 bytes, whichever comes first. For example,
  // an unterminated 16-byte name becomes 15 characters, so the written chunk reads back into a
  // 16-byte buffer with room for its NUL.
  return std::string(text, strnlen(text, size - 1));
}

void ReadStringRecord(XChunk& parent, FILE* file, char* record) {
  XChunk sub;
  bool first = true;
  // Sub-chunks are consumed while their id is GlobalsChunk_StringText, and only the first one is
  // copied into the record. The first other id, or 0 at the end of the parent, ends the loop, and
  // the mEndRead after the loop closes that sub-chunk too.
  while (sub.mBeginRead(file, &parent) == GlobalsChunk_StringText) {
    if (first) {
      sub.mReadString(record, GlobalString_RecordSize);
      first = false;
    }
    sub.mEndRead();
  }
  sub.mEndRead();
}

// Sub-chunks may come in any order. A field whose sub-chunk is absent keeps the value it had
// before the call.
void ReadKeyRecord(XChunk& parent, FILE* file, GlobalKeyDef& key) {
  XChunk sub;
  for (;;) {
    uint16_t id = sub.mBeginRead(file, &parent);
    if (id == GlobalsChunk_KeyFirst) {
      sub.mReadU8(&key.mu8First);
    } else if (id == GlobalsChunk_KeyValue) {
      sub.mReadU16(&key.mu16Value);
    } else {
      break;
    }
    sub.mEndRead();
  }
  sub.mEndRead();
}

void ReadLockRecord(XChunk& parent, FILE* file, GlobalLock& lock) {
  XChunk sub;
  for (;;) {
    uint16_t id = sub.mBeginRead(file, &parent);
    if (id == GlobalsChunk_LockName) {
      sub.mReadS16(&lock.mi16Name);
    } else if (id == GlobalsChunk_LockValue16) {
      sub.mReadU16(&lock.mu16Value);
    } else if (id == GlobalsChunk_LockClass) {
      uint8_t lockClass;
      // The class is stored as one byte and is applied only when the read returns 1. A chunk too
      // short for it therefore leaves miClass unchanged.
      if (sub.mReadU8(&lockClass) == 1) lock.miClass = lockClass;
    } else if (id == GlobalsChunk_LockValue8) {
      sub.mReadU8(&lock.mu8Value);
    } else if (id == GlobalsChunk_LockLevel) {
      sub.mReadU8(&lock.mu8RequiredLevel);
    } else {
      break;
    }
    sub.mEndRead();
  }
  sub.mEndRead();
}

void ReadCrewRecord(XChunk& parent, FILE* file, CrewDef& crew) {
  XChunk sub;
  for (;;) {
    uint16_t id = sub.mBeginRead(file, &parent);
    // Any id outside 1032..1048 ends the record. An id inside that range with no table entry is
    // skipped without ending it.
    if (id < GlobalsChunk_CrewFirst || id > GlobalsChunk_CrewLast) break;
    if (const CrewField* field = FindCrewField(id)) {
      uint8_t* at = crew.mau8Data + field->at;
      if (field->text) {
        sub.mReadString(reinterpret_cast<char*>(at), field->size);
      } else {
        uint8_t bytes[2];
        // The bytes land in a scratch buffer and are copied in only when all 1 or 2 of them
        // arrived, so a short sub-chunk leaves the old bytes. They are copied raw, so the 16-bit
        // values keep the file's byte order.
        if (sub.mRead(bytes, field->size, 1) == field->size) std::memcpy(at, bytes, field->size);
      }
    }
    sub.mEndRead();
  }
  sub.mEndRead();
}

void ReadBrushRecord(XChunk& parent, FILE* file, GlobalBrush& brush) {
  XChunk sub;
  for (;;) {
    uint16_t id = sub.mBeginRead(file, &parent);
    // Four consecutive ids select the four values. For example, GlobalsChunk_BrushValue + 2 writes
    // mau8Values[2].
    if (id >= GlobalsChunk_BrushValue && id < GlobalsChunk_BrushValue + 4) {
      sub.mReadU8(&brush.mau8Values[id - GlobalsChunk_BrushValue]);
    } else if (id == GlobalsChunk_BrushName) {
      sub.mReadString(brush.macName, sizeof brush.macName);
    } else if (id == GlobalsChunk_BrushText) {
      sub.mReadString(brush.macText, sizeof brush.macText);
    } else {
      break;
    }
    sub.mEndRead();
  }
  sub.mEndRead();
}

}  // namespace

// Each record kind has its own counter, so records fill their array in file order from slot 0.
// Slots beyond the last record read keep their earlier contents. The loop ends when mBeginRead
// returns 0.
void GlobalData::mReadGlobalsChunks(FILE* file, uint32_t& version) {
  int32_t strings = 0, keys = 0, locks = 0, crews = 0, brushes = 0;
  XChunk chunk;
  while (uint16_t id = chunk.mBeginRead(file)) {
    switch (id) {
      case ChunkFormatMarker:
        break;
      case GlobalsChunk_Version:
        // version is updated in place, so a version chunk changes how every later string overflow
        // in the same list is treated.
        chunk.mReadU32(&version);
        break;
      case GlobalsChunk_Values:
        // Exactly GlobalValue_Amount 32-bit values are read, whatever the chunk's length.
        for (int32_t& value : maiValues) chunk.mReadS32(&value);
        break;
      case GlobalsChunk_String:
        // A surplus string record warns only while the version is above 100; at 100 or below it is
        // dropped silently. Files the writer produced carry 100.
        if (strings < GlobalStringAmount) {
          ReadStringRecord(chunk, file, macGlobalStrings[strings++]);
        } else if (version > 100) {
          Warn("Overflow iNoStrings > GlobalStringAmount");
        }
        break;
      case GlobalsChunk_Key:
        if (keys < ObjectSubType_EquipmentEnd) {
          ReadKeyRecord(chunk, file, maoKeyDefs[keys++]);
        } else {
          Warn("Overflow iNoKeys > ObjectSubType_EquipmentEnd");
        }
        break;
      case GlobalsChunk_Lock:
        if (locks < GlobalLock_Amount) {
          ReadLockRecord(chunk, file, maoLocks[locks++]);
        } else {
          Warn("Overflow iNoLocks > GlobalLock_Amount");
        }
        break;
      case GlobalsChunk_Crew:
        if (crews < CrewType_Amount) {
          ReadCrewRecord(chunk, file, maoCrewDefs[crews++]);
        } else {
          Warn("Overflow iNoCrewDef > CrewType_Amount");
        }
        break;
      case GlobalsChunk_Brush:
        if (brushes < GlobalBrush_Amount) {
          ReadBrushRecord(chunk, file, maoBrushes[brushes++]);
        } else {
          Warn("Overflow iNoBrushes > GlobalBrush_Amount");
        }
        break;
      case GlobalsChunk_Shorts:
        for (int16_t& value : mai16Values) chunk.mReadS16(&value);
        break;
      default:
        Warn("Unrecognised Global Chunk found. Skipping");
        break;
    }
    // Every chunk is closed here, including unknown and surplus ones, so the next mBeginRead
    // starts at the following chunk.
    chunk.mEndRead();
  }
}

// The blocks come in a fixed order: values, string records, key definitions, crew definitions, 32
// brushes and shorts; locks are not in this layout. The first failed read returns at once, and
// every later table keeps its previous contents.
void GlobalData::mReadGlobalsFlat(BlockReader read, void* context) {
  uint8_t values[GlobalValue_Amount * 4];
  if (!read(context, values, sizeof values)) return;
  for (int i = 0; i < GlobalValue_Amount; ++i) maiValues[i] = static_cast<int32_t>(XReadLE32(values + i * 4));

  // A language outside the table falls back to slot 0, so the slice offset stays inside texts.
  const int32_t language = miLanguage >= 0 && miLanguage < StringLanguage_Amount ? miLanguage : 0;
  for (auto& record : macGlobalStrings) {
    uint8_t texts[StringLanguage_Amount * FlatLanguageText];
    if (!read(context, texts, sizeof texts)) return;
    // The slice for language n starts at n * 32; for language 2 that is bytes 64..95 of the block.
    // The NUL written after it ends a text that fills all 32 bytes, and it fits because a record
    // is 256 bytes.
    std::memcpy(record, texts + language * FlatLanguageText, FlatLanguageText);
    record[FlatLanguageText] = '\0';
  }
  for (GlobalKeyDef& key : maoKeyDefs) {
    // Each key block is 3 bytes: the first byte, then a little-endian 16-bit value with no padding
    // between them.
    uint8_t bytes[3];
    if (!read(context, bytes, sizeof bytes)) return;
    key.mu8First = bytes[0];
    key.mu16Value = XReadLE16(bytes + 1);
  }
  for (CrewDef& crew : maoCrewDefs)
    if (!read(context, crew.mau8Data, sizeof crew.mau8Data)) return;
  // Flat files hold only the first 32 of the 64 brush slots; slots 32..63 are not touched.
  constexpr int FlatBrushes = 32;
  for (int i = 0; i < FlatBrushes; ++i) {
    // Each brush block is 148 bytes: 4 values, a 16-byte name at offset 4 and a 128-byte text at
    // offset 20. The last byte of the name and of the text is forced to NUL.
    uint8_t bytes[4 + 16 + 128];
    if (!read(context, bytes, sizeof bytes)) return;
    GlobalBrush& brush = maoBrushes[i];
    std::memcpy(brush.mau8Values, bytes, 4);
    std::memcpy(brush.macName, bytes + 4, sizeof brush.macName);
    std::memcpy(brush.macText, bytes + 20, sizeof brush.macText);
    brush.macName[sizeof brush.macName - 1] = '\0';
    brush.macText[sizeof brush.macText - 1] = '\0';
  }
  uint8_t shorts[GlobalShort_Amount * 2];
  if (!read(context, shorts, sizeof shorts)) return;
  for (int i = 0; i < GlobalShort_Amount; ++i)
    mai16Values[i] = static_cast<int16_t>(XReadLE16(shorts + i * 2));
}

namespace {

// These helpers each write one complete sub-chunk into whatever chunk is currently open on file.
void WriteU8Chunk(uint16_t id, uint8_t value, FILE* file) {
  XChunk chunk;
  chunk.mBeginWrite(id, file);
  chunk.mWriteU8(value);
  chunk.mEndWrite();
}

void WriteU16Chunk(uint16_t id, uint16_t value, FILE* file) {
  XChunk chunk;
  chunk.mBeginWrite(id, file);
  chunk.mWriteU16(value);
  chunk.mEndWrite();
}

void WriteTextChunk(uint16_t id, const char* text, std::size_t size, FILE* file) {
  XChunk chunk;
  chunk.mBeginWrite(id, file);
  chunk.mWriteString(FieldText(text, size).c_str());
  chunk.mEndWrite();
}

}  // namespace

// Every slot of every table is written, not only the filled ones, so a reload fills each array in
// full from slot 0. The version chunk comes before the strings, so the reader knows the version
// before any string overflow is checked.
void GlobalData::mWriteGlobalsChunks(FILE* file, bool withMarker) const {
  XChunk chunk;
  if (withMarker) {
    chunk.mBeginWrite(ChunkFormatMarker, file);
    chunk.mEndWrite();
  }
  chunk.mBeginWrite(GlobalsChunk_Version, file);
  chunk.mWriteU32(GlobalsWriteVersion);
  chunk.mEndWrite();
  chunk.mBeginWrite(GlobalsChunk_Values, file);
  for (int32_t value : maiValues) chunk.mWriteS32(value);
  chunk.mEndWrite();
  for (const auto& record : macGlobalStrings) {
    chunk.mBeginWrite(GlobalsChunk_String, file);
    WriteTextChunk(GlobalsChunk_StringText, record, GlobalString_RecordSize, file);
    chunk.mEndWrite();
  }
  for (const GlobalKeyDef& key : maoKeyDefs) {
    chunk.mBeginWrite(GlobalsChunk_Key, file);
    WriteU8Chunk(GlobalsChunk_KeyFirst, key.mu8First, file);
    WriteU16Chunk(GlobalsChunk_KeyValue, key.mu16Value, file);
    chunk.mEndWrite();
  }
  for (const GlobalLock& lock : maoLocks) {
    chunk.mBeginWrite(GlobalsChunk_Lock, file);
    // The signed name index is written as its 16-bit pattern. A name of -1 becomes 0xFFFF, and
    // ReadLockRecord's signed read turns it back into -1.
    WriteU16Chunk(GlobalsChunk_LockName, static_cast<uint16_t>(lock.mi16Name), file);
    WriteU16Chunk(GlobalsChunk_LockValue16, lock.mu16Value, file);
    // Only the low byte of the class is written, so a class above 255 does not read back the same.
    WriteU8Chunk(GlobalsChunk_LockClass, static_cast<uint8_t>(lock.miClass), file);
    WriteU8Chunk(GlobalsChunk_LockLevel, lock.mu8RequiredLevel, file);
    WriteU8Chunk(GlobalsChunk_LockValue8, lock.mu8Value, file);
    chunk.mEndWrite();
  }
  for (const CrewDef& crew : maoCrewDefs) {
    chunk.mBeginWrite(GlobalsChunk_Crew, file);
    for (const CrewField& field : kCrewFields) {
      const uint8_t* at = crew.mau8Data + field.at;
      if (field.text) {
        WriteTextChunk(field.id, reinterpret_cast<const char*>(at), field.size, file);
      } else {
        XChunk sub;
        sub.mBeginWrite(field.id, file);
        // The numeric crew bytes are written raw, exactly as ReadCrewRecord copies them back.
        sub.mWrite(at, field.size, 1);
        sub.mEndWrite();
      }
    }
    chunk.mEndWrite();
  }
  for (const GlobalBrush& brush : maoBrushes) {
    chunk.mBeginWrite(GlobalsChunk_Brush, file);
    for (int i = 0; i < 4; ++i) WriteU8Chunk(GlobalsChunk_BrushValue + i, brush.mau8Values[i], file);
    WriteTextChunk(GlobalsChunk_BrushName, brush.macName, sizeof brush.macName, file);
    WriteTextChunk(GlobalsChunk_BrushText, brush.macText, sizeof brush.macText, file);
    chunk.mEndWrite();
  }
  chunk.mBeginWrite(GlobalsChunk_Shorts, file);
  for (int16_t value : mai16Values) chunk.mWriteS16(value);
  chunk.mEndWrite();
}

}  // namespace zarbo

// --- the file ---

namespace zarbo {

namespace {

// Adapter that lets mReadGlobalsFlat read from an XFile passed as context. A block counts as read
// only when mRead returns 1. Otherwise a content problem is noted and false stops the flat reader.
bool ReadFileBlock(void* context, void* buffer, uint32_t size) {
  if (static_cast<XFile*>(context)->mRead(buffer, size) == 1) return true;
  XContentProblem("the file ends inside its records");
  return false;
}

}  // namespace

int32_t GlobalData::mLoad(const char* path) {
  // An earlier successful load short-circuits here, so records are never read twice into the same
  // tables.
  if (mIsLoaded()) return 1;
  XFile file;
  // The game goes on without the file's records, as the original does; the
  // user is told why keys, locks and crew are missing.
  const int64_t size = XFileSize(path ? path : "");
  // A negative size means the file could not be measured. A size no larger than the header means
  // there are no records. Both warn, and neither opens the file.
  if (size < 0)
    XWarn(path ? path : "Globals", "cannot be opened; the game goes on without its keys, locks, crew and brushes");
  else if (size <= int64_t(XFileHeaderSize))
    XWarn(path, "is too short (%lld bytes) to hold any records; the game goes on without its keys, locks, crew "
          "and brushes", (long long)size);
  if (size > int64_t(XFileHeaderSize)) {
    XContentFile account(path, "the game goes on with the records it could read");
    if (XFileOpenForRead(file, path, 0)) {
      // The open decides between the chunk list and the flat layout. The chunked path passes the
      // header's version by reference, so a version chunk can overwrite it.
      if (file.mChunked) {
        mReadGlobalsChunks(file.mpFile, file.mu32Version);
      } else {
        mReadGlobalsFlat(ReadFileBlock, &file);
      }
      file.mClose();
    } else {
      account.mSetInstead("the game goes on without its keys, locks, crew and brushes");
    }
  }
  // The flag is set whether or not any record was read. mIsLoaded is therefore 1 after every call,
  // and both text tables are loaded in every case.
  muFlags |= 1;
  mLoadMiscStrings("MiscStrings.txt");
  mLoadGlobalStrings("GlobalStrings.txt");
  return mIsLoaded();
}

int32_t GlobalData::mUnload(int32_t save) {
  // The data is written out only when it is loaded and save is nonzero. The tables themselves are
  // left as they are; only the flag is cleared. The result is 1 whenever the data ends up
  // unloaded, including when it was never loaded.
  if (mIsLoaded()) {
    if (save) mSave("Globals");
    muFlags &= ~1u;
  }
  return mIsLoaded() ? 0 : 1;
}

int32_t GlobalData::mWrite(const char* path) {
  // Unloaded data is never written, so a file is not replaced with tables that were never read.
  if (!mIsLoaded()) return 0;
  XFile file;
  if (!XFileOpenForChunkedWrite(file, path, GlobalsWriteVersion)) return 0;
  // false: no marker chunk is written; the chunk list starts with the version chunk.
  mWriteGlobalsChunks(file.mpFile, false);
  file.mClose();
  return 1;
}

// Backups rotate before the new write. Globals9 is deleted, 8 becomes 9 and so on down to 1
// becoming 2, and then the current file becomes Globals1. Rename failures are ignored, so a
// missing backup only leaves a gap in the numbering.
int32_t GlobalData::mSave(const char* path) {
  std::string base = path;
  XDeleteFile(base + "9");
  for (int n = 8; n >= 1; --n)
    std::rename(XResolvePath(base + std::to_string(n)).c_str(),
                XResolvePath(base + std::to_string(n + 1)).c_str());
  std::rename(XResolvePath(base).c_str(), XResolvePath(base + "1").c_str());
  return mWrite(path);
}

}  // namespace zarbo
