// The map block of a level file: the chunked layout (a run of sub-chunks) and
// the older flat one, with the fix-ups that bring records of older format
// versions to today's form. Every count, index and rectangle of the file is
// bounded before it is used.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/map/map.h"
#include "platform/dialogs.h"
#include "zadu/chunk.h"
#include "zadu/storage_file.h"

namespace zarbo {

namespace {

// Sub-chunk ids of the map block. Piece fields run on from PiecePrevious: 2082 previous, 2083
// next, 2084 id, then 2085..2096 the twelve bytes in the order of the bytes[] table in
// mLoadChunked. Named-record fields run on from NamedName: 2110..2113 the four bytes, then
// 2114..2124 flag bits 0..10.
enum MapChunk : uint16_t {
  MapChunk_Kept1 = 2048,
  MapChunk_Kept2 = 2049,
  MapChunk_CellRecord = 2053,
  MapChunk_Piece = 2054,
  MapChunk_FreePieceHead = 2055,
  MapChunk_UsedPieceHead = 2056,
  MapChunk_Script = 2058,
  MapChunk_Event = 2060,
  MapChunk_NamedRecord = 2062,
  MapChunk_RequiredCount = 2063,
  MapChunk_RequiredList = 2064,
  MapChunk_OptionalCount = 2065,
  MapChunk_OptionalList = 2066,
  MapChunk_FailCount = 2067,
  MapChunk_FailList = 2068,
  MapChunk_GoalCount = 2069,
  MapChunk_StartCount = 2070,
  MapChunk_StartPosition = 2071,
  MapChunk_Countdown = 2072,
  MapChunk_StartHour = 2073,
  MapChunk_StartMinute = 2074,
  MapChunk_Handle = 2075,
  MapChunk_Text1 = 2076,
  MapChunk_Text2 = 2077,
  MapChunk_CrewStartSlots = 2078,
  MapChunk_CellEnd = 2080,
  MapChunk_PiecePrevious = 2082,
  MapChunk_PieceFlags = 2096,
  MapChunk_ScriptName = 2097,
  MapChunk_ScriptCommands = 2098,
  MapChunk_ScriptOperands = 2099,
  MapChunk_ScriptCount = 2100,
  MapChunk_EventName = 2101,
  MapChunk_EventType = 2102,
  MapChunk_EventOn = 2103,
  MapChunk_EventAutoOff = 2104,
  MapChunk_EventTrace = 2105,
  MapChunk_EventCounter = 2106,
  MapChunk_EventMessage = 2107,
  MapChunk_EventParams = 2108,
  MapChunk_EventOnce = 2127,
  MapChunk_NamedName = 2109,
  MapChunk_NamedText = 2125,
};

// Script command codes whose operands changed form between format versions.
enum FixedCommand : uint8_t {
  // mFixScript rewrites the operands of these codes for files older than format version 106.
  Command_Teleport = 14,
  Command_Message = 19,
  Command_Attack = 42,
  Command_PayNow = 43,
  Command_ThingOnMiniMap = 48,
  Command_GotoObject = 69,
};

// The largest map block read into memory; a larger one is read from the file.
constexpr uint32_t kMaxBufferedBlock = 16u << 20;

MapPiece* PieceOfIndex(Map& map, int32_t index) {
  // Any index outside 0..4095 from the file becomes null, which ends a list instead of pointing
  // outside the pool.
  return index >= 0 && index < MAP_PIECES ? map.mGetPiece(index) : nullptr;
}

int32_t ClampListCount(int32_t count) {
  return std::clamp(count, 0, MAP_LIST_LENGTH);
}

// The older handle form (pool index in the low byte, type above it) to
// (type << 10) | index, in unsigned 32-bit.
uint32_t WidenHandle(uint32_t v) {
  // Equal to ((v >> 8) << 10) | (v & 0xff). Example: 0x0305 (type 3, index 5) becomes 0x0c05,
  // which is (3 << 10) | 5.
  return (v & 0xffu) | ((v & ~0xffu) << 2);
}

void FixEvent(Event& event, uint32_t version) {
  const int32_t type = event.mGetType();
  // Before version 106, events of types 2..5 and 15..18 get the same widening of their parameter
  // as WidenHandle.
  if (version < 106 && ((type >= 2 && type <= 5) || (type >= 15 && type <= 18))) {
    const uint32_t p = static_cast<uint32_t>(event.mGetParam());
    XWriteLE32(event.params, ((p >> 8) << 10) | (p & 0xffu));
  }
  // Before version 102, message ids are remapped: a high byte of 0 gives 0x2000 | m, otherwise the
  // high byte moves up to bit 12. Example: 0x0042 becomes 0x2042, 0x0105 becomes 0x1005, and -1
  // (0xffff) becomes 0xf0ff, still negative.
  if (version < 102) {
    const uint32_t m = static_cast<uint16_t>(event.message);
    const uint32_t high = m >> 8;
    const uint32_t fixed = high == 0 ? (0x2000u | m) : ((m & 0xffu) | (high << 12));
    event.message = static_cast<int16_t>(static_cast<uint16_t>(fixed));
  }
}

// Operand byte access that never leaves the 384 bytes.
void SetOperand(Script& script, int32_t at, uint8_t value) {
  // Writes outside 0..383 are dropped, so a fix-up near the end of the operand area cannot run
  // past it.
  if (at >= 0 && at < SCRIPT_OPERAND_BYTES) script.operands[at] = value;
}

// Moves the operand bytes from `at` on k places up; what is pushed past the
// last byte is lost. The k bytes at `at` become 0.
void InsertOperandBytes(Script& script, int32_t at, int32_t k) {
  if (at < 0 || at >= SCRIPT_OPERAND_BYTES || k <= 0) return;
  // Example: at 10 with k 1 moves 373 bytes from 10..382 to 11..383. At 381 with k 4 moves nothing
  // and zeroes only 381..383.
  const int32_t keep = std::max(SCRIPT_OPERAND_BYTES - at - k, 0);
  if (keep > 0) std::memmove(script.operands + at + k, script.operands + at, static_cast<std::size_t>(keep));
  std::memset(script.operands + at, 0, static_cast<std::size_t>(std::min(k, SCRIPT_OPERAND_BYTES - at)));
}

// Rewrites the 16-bit operand at `at` as low | high << shift, kept to 16 bits.
void WidenOperandWord(Script& script, int32_t at, int32_t shift) {
  // Bytes at and at+1 form the old word, low byte first. Shift 10 widens like WidenHandle and
  // shift 12 like the message remap in FixEvent. Example: 05 03 with shift 10 becomes 05 0c.
  const uint32_t w = (static_cast<uint32_t>(script.mGetOperandByte(at)) |
                      static_cast<uint32_t>(script.mGetOperandByte(at + 1)) << shift) &
                     0xffffu;
  SetOperand(script, at, static_cast<uint8_t>(w));
  SetOperand(script, at + 1, static_cast<uint8_t>(w >> 8));
}

// Stream reads bounded by the map block, for the flat layout. After the first
// short read every further read fails, so nothing is read out of step.
class FlatReader {
 public:
  // Works on a copy of the block whose file is the given stream, which may be the memory stream
  // that mLoad opened.
  FlatReader(FILE* file, const XChunk& block) : mBlock(block) { mBlock.mpFile = file; }

  bool mBytes(void* out, uint32_t n) {
    // A read that does not return n sets mFailed for good, and any read after a failure is
    // refused.
    if (mFailed || (n > 0 && mBlock.mRead(out, n, 1) != static_cast<int32_t>(n))) mFailed = true;
    return !mFailed;
  }
  int32_t mS32() {
    // After a failure the bytes stay 0, so every later number reads as 0.
    uint8_t raw[4] = {};
    mBytes(raw, 4);
    return static_cast<int32_t>(XReadLE32(raw));
  }
  uint16_t mU16() {
    uint8_t raw[2] = {};
    mBytes(raw, 2);
    return XReadLE16(raw);
  }
  // Skips count records of size bytes (count may be large); fails when they
  // run past the block.
  void mSkip(int64_t count, int64_t size) {
    // The byte count is a 64-bit product, so a huge count from the file cannot wrap. A skip that
    // would pass the block's end fails instead of seeking.
    if (mFailed || count <= 0) return;
    const long at = std::ftell(mBlock.mpFile);
    const int64_t bytes = count * size;
    if (at < 0 || at + bytes > static_cast<int64_t>(mBlock.mu32End) ||
        std::fseek(mBlock.mpFile, static_cast<long>(at + bytes), SEEK_SET) != 0)
      mFailed = true;
  }
  bool mFailed = false;

 private:
  XChunk mBlock;
};

void TraceSkipped(const char* what, int32_t capacity) {
  XTrace("Map: more than %d %s in the level file; the rest are skipped", capacity, what);
}

}  // namespace

int32_t Map::mLoad(XFile& file, const XChunk& block) {
  // The piece lists come from the file; where it gives no list heads, the
  // heads the pool reset left stay.
  // A block of a sane size is read from memory: its many small chunks then
  // cost no file seeks.
  std::vector<uint8_t> bytes;
  // The memory stream reads straight from bytes, so it is closed before the vector goes out of
  // scope.
  FILE* memory = nullptr;
  XChunk memoryBlock;
  const XChunk* source = &block;
  FILE* stream = file.mpFile;
  // Buffering is tried only for an open stream and a block length between one chunk header and 16
  // MiB; any other block is read straight from the file.
  if (stream && block.mu32Length >= ChunkHeaderSize && block.mu32Length <= kMaxBufferedBlock) {
    // The file position is kept so that a failed buffering leaves the file where it was.
    const long resume = std::ftell(stream);
    bytes.resize(block.mu32Length);
    if (std::fseek(stream, static_cast<long>(block.mu32Start), SEEK_SET) == 0 &&
        std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size())
      memory = fmemopen(bytes.data(), bytes.size(), "rb");
    // Unbuffered: a seek on a memory stream then drops no buffer to refill.
    if (memory) std::setvbuf(memory, nullptr, _IONBF, 0);
    // The header is read again from memory. Only when it gives the block's own id does loading
    // switch to the memory copy.
    if (memory && memoryBlock.mBeginRead(memory) == block.mu16Id) {
      source = &memoryBlock;
      stream = memory;
    } else {
      std::fseek(stream, resume, SEEK_SET);
    }
  }
  // The file's chunked flag picks the layout; both layouts get the file's format version for the
  // fix-ups.
  if (file.mChunked)
    mLoadChunked(stream, file.mu32Version, *source);
  else
    mLoadFlat(stream, file.mu32Version, *source);
  if (memory) std::fclose(memory);
  // Always 1: a damaged block is traced or reported, and whatever was read stays.
  return 1;
}

void Map::mClipLoadedPiece(MapPiece& piece) {
  // A rectangle from the file never reaches past the grid.
  if (piece.x >= MAP_SIZE) piece.width = 0;
  if (piece.y >= MAP_SIZE) piece.height = 0;
  piece.width = static_cast<uint8_t>(std::min<int32_t>(piece.width, std::max(MAP_SIZE - piece.x, 0)));
  piece.height = static_cast<uint8_t>(std::min<int32_t>(piece.height, std::max(MAP_SIZE - piece.y, 0)));
  piece.record = nullptr;
}

void Map::mCheckPieceLists(int32_t loadedPieces) {
  // The lists are taken as the file links them (or as the pool reset left
  // them, where the file gives no list heads). A list is damaged when it
  // holds the empty entry 0, meets an entry twice (a cycle) or, for the free
  // list, an entry of the used list; only a damaged list is rebuilt.
  enum : uint8_t { Neither = 0, Used = 1, Free = 2 };
  std::array<uint8_t, MAP_PIECES> on{};
  // The first pass only checks. Only a list that passes is marked and has its previous links
  // rebuilt from its next order, so the file's previous links are replaced.
  auto walk = [&](MapRecordList<MapPiece>& list, uint8_t mark) {
    std::array<uint8_t, MAP_PIECES> seen{};
    for (MapPiece* p = list.head; p; p = p->next) {
      const std::size_t index = static_cast<std::size_t>(mPieceIndex(p));
      // Entry 0 must never be on a list. An entry seen twice means a cycle, and an entry already
      // marked belongs to the list walked before.
      if (index == 0 || seen[index] || on[index] != Neither) return false;
      seen[index] = 1;
    }
    MapPiece* previous = nullptr;
    for (MapPiece* p = list.head; p; p = p->next) {
      on[static_cast<std::size_t>(mPieceIndex(p))] = mark;
      p->previous = previous;
      previous = p;
    }
    return true;
  };
  // The used list goes first, so an entry on both lists counts against the free list.
  const bool usedSound = walk(usedPieces, Used);
  const bool freeSound = walk(freePieces, Free);
  if (!usedSound) {
    XContentProblem("Map: the used piece list of the level file is damaged; rebuilt in file order");
    // In file order: its head is the first piece loaded.
    usedPieces.head = nullptr;
    // Pushing from the highest entry down leaves entry 1 first: with 4 loaded pieces the list is
    // 1, 2, 3. Empty entries and those on a sound free list are left out.
    for (int32_t i = std::min(loadedPieces, MAP_PIECES) - 1; i >= 1; --i) {
      MapPiece& piece = pieces[static_cast<std::size_t>(i)];
      if (piece.type == MapPieceType_None || on[static_cast<std::size_t>(i)] == Free) continue;
      usedPieces.mPush(&piece);
      on[static_cast<std::size_t>(i)] = Used;
    }
  }
  if (!freeSound) {
    XContentProblem("Map: the free piece list of the level file is damaged; rebuilt from the unused entries");
    freePieces.head = nullptr;
    // Every entry not on the used list is reset and pushed from 1 upwards, so the highest entry
    // ends up as head and is taken first.
    for (int32_t i = 1; i < MAP_PIECES; ++i)
      if (on[static_cast<std::size_t>(i)] != Used) {
        pieces[static_cast<std::size_t>(i)] = MapPiece{};
        freePieces.mPush(&pieces[static_cast<std::size_t>(i)]);
      }
  }
  // Entry 0, which received the file's first piece record, is emptied again and stays off both
  // lists.
  pieces[0] = MapPiece{};
}

void Map::mFixScript(Script& script, uint32_t version) {
  if (script.count > SCRIPT_MAX_COMMANDS) {
    XTrace("Map: script \"%.32s\" has %d commands; only %d are kept", script.name, script.count,
           SCRIPT_MAX_COMMANDS);
    script.count = SCRIPT_MAX_COMMANDS;
  }
  // The name is forced to end within its 32 bytes.
  script.name[sizeof(script.name) - 1] = 0;
  for (int32_t i = 0; i < script.count; ++i) {
    const uint8_t code = script.commands[i];
    // Offsets are sums of the operand sizes of the commands before this one. Bytes inserted while
    // fixing one command therefore shift the operands of every later command.
    const int32_t at = script.mGetOperandOffset(i);
    // The version steps apply in order, so a version-100 file goes through all of them.
    if (version <= 100) {
      if (code == Command_Teleport || code == Command_ThingOnMiniMap) {
        SetOperand(script, at, 0);
        SetOperand(script, at + 1, 0);
      } else if (code == Command_Message) {
        // The net effect for Message is that byte at stays, at+1 becomes 2 and at+2 becomes 0, the
        // old at+1 is lost and the rest moves up by one. The version-102 step then turns byte 0x42
        // followed by 2 into the word 0x2042.
        InsertOperandBytes(script, at + 1, 1);
        SetOperand(script, at + 1, 2);
        SetOperand(script, at + 2, 0);
      } else if (code == Command_Attack) {
        for (int32_t k = 0; k < 4; ++k) SetOperand(script, at + k, 0);
      }
    }
    if (version < 102 && code == Command_Message) WidenOperandWord(script, at, 12);
    if (version < 104 && code == Command_PayNow) {
      // The net effect for PayNow before version 104 is that at+1 stays, at+2 and at+3 become 0,
      // and the old bytes from at+3 on move up by one. Before 105, four zero bytes are then
      // inserted at at+4.
      const uint8_t oldByte1 = static_cast<uint8_t>(script.mGetOperandByte(at + 1));
      InsertOperandBytes(script, at + 1, 1);
      SetOperand(script, at + 1, oldByte1);
      SetOperand(script, at + 2, 0);
      SetOperand(script, at + 3, 0);
    }
    if (version < 105 && code == Command_PayNow) InsertOperandBytes(script, at + 4, 4);
    // Before version 106, the first operand word of these commands gets the same widening as
    // handles, with shift 10.
    if (version < 106 && (code == Command_Teleport || code == Command_Attack ||
                          code == Command_ThingOnMiniMap || code == Command_GotoObject))
      WidenOperandWord(script, at, 10);
  }
}

void Map::mLoadChunked(FILE* stream, uint32_t version, const XChunk& block) {
  int32_t pieceCount = 0, scriptCount = 0, eventCount = 0, namedCount = 0, startCount = 0;
  // This flag is static, so the piece overflow is traced once per run; the other overflows use
  // traced[] and are traced once per load.
  static bool tracedPieces = false;
  bool traced[4] = {};

  // Runs fn over the sub-chunks of `parent` until `end` (or `end2`), the
  // parent's end or a damaged header.
  auto forEachSub = [stream](const XChunk& parent, uint16_t end, uint16_t end2, auto&& fn) {
    for (;;) {
      XChunk sub;
      const uint16_t id = sub.mBeginRead(stream, &parent);
      if (id == 0) return;
      if (id == end || id == end2) {
        sub.mEndRead();
        return;
      }
      fn(id, sub);
      sub.mEndRead();
    }
  };
  auto readS32 = [](XChunk& c, int32_t& v) { c.mReadS32(&v); };

  forEachSub(block, ChunkEndOfList, ChunkEndOfList, [&](uint16_t id, XChunk& chunk) {
    int32_t v = 0;
    switch (id) {
      case MapChunk_Kept1:
        readS32(chunk, miKept1);
        break;
      case MapChunk_Kept2:
        readS32(chunk, miKept2);
        break;
      case MapChunk_CellRecord:
        forEachSub(chunk, ChunkEndOfList,
                   static_cast<uint16_t>(version >= 103 ? uint16_t{MapChunk_CellEnd} : ChunkEndOfList),
                   [](uint16_t, XChunk&) {});
        break;
      case MapChunk_Piece: {
        if (pieceCount >= MAP_PIECES) {
          if (!tracedPieces) XTrace("Ran Out of MapPieices");
          tracedPieces = true;
          break;
        }
        // Entries are filled in file order from 0, so the file's previous and next indexes name
        // these same entries.
        MapPiece& piece = pieces[static_cast<std::size_t>(pieceCount++)];
        // The entry's links stay as the pool reset left them unless the
        // record gives its own: a file that writes no links keeps the reset
        // free list whole.
        MapPiece* const resetPrevious = piece.previous;
        MapPiece* const resetNext = piece.next;
        piece = MapPiece{};
        piece.previous = resetPrevious;
        piece.next = resetNext;
        forEachSub(chunk, ChunkEndOfList, ChunkEndOfList, [&](uint16_t field, XChunk& c) {
          int32_t index = -1;
          // Indexed by field - 2085: 2085 is editorByte, up to 2096 for pieceFlags.
          uint8_t* bytes[] = {&piece.editorByte,    &piece.type,        &piece.subtype, &piece.exitDirections,
                              &piece.laneDirection, &piece.editorByte2, &piece.x,       &piece.y,
                              &piece.width,         &piece.height,      &piece.zone,    &piece.pieceFlags};
          if (field == MapChunk_PiecePrevious || field == MapChunk_PiecePrevious + 1) {
            c.mReadS32(&index);
            (field == MapChunk_PiecePrevious ? piece.previous : piece.next) = PieceOfIndex(*this, index);
          } else if (field == MapChunk_PiecePrevious + 2) {
            c.mReadU16(&piece.id);
          } else if (field >= MapChunk_PiecePrevious + 3 && field <= MapChunk_PieceFlags) {
            c.mReadU8(bytes[field - (MapChunk_PiecePrevious + 3)]);
          }
        });
        // The piece is clipped to the grid once all its fields are in.
        mClipLoadedPiece(piece);
        break;
      }
      case MapChunk_FreePieceHead:
      case MapChunk_UsedPieceHead:
        readS32(chunk, v);
        (id == MapChunk_FreePieceHead ? freePieces : usedPieces).head = PieceOfIndex(*this, v);
        break;
      case MapChunk_Script: {
        if (scriptCount >= MAP_SCRIPTS) {
          if (!traced[0]) TraceSkipped("scripts", MAP_SCRIPTS);
          traced[0] = true;
          break;
        }
        Script& script = scripts[static_cast<std::size_t>(scriptCount++)];
        // Fields the chunk lacks stay empty. mFixScript then bounds the count and brings old
        // operands to the current form.
        script.mClear();
        forEachSub(chunk, ChunkEndOfList, ChunkEndOfList, [&](uint16_t field, XChunk& c) {
          if (field == MapChunk_ScriptName) c.mReadString(script.name, sizeof(script.name));
          if (field == MapChunk_ScriptCommands) c.mRead(script.commands, 1, sizeof(script.commands));
          if (field == MapChunk_ScriptOperands) c.mRead(script.operands, 1, sizeof(script.operands));
          if (field == MapChunk_ScriptCount) c.mReadU8(&script.count);
        });
        mFixScript(script, version);
        break;
      }
      case MapChunk_Event: {
        if (eventCount >= MAP_EVENTS) {
          if (!traced[1]) TraceSkipped("events", MAP_EVENTS);
          traced[1] = true;
          break;
        }
        Event& event = events[static_cast<std::size_t>(eventCount++)];
        // Each event starts empty, so the fired bit is clear and fields the chunk lacks stay 0.
        event = Event{};
        forEachSub(chunk, ChunkEndOfList, ChunkEndOfList, [&](uint16_t field, XChunk& c) {
          uint8_t b = 0;
          switch (field) {
            case MapChunk_EventName:
              c.mReadString(event.name, sizeof(event.name));
              break;
            case MapChunk_EventMessage:
              c.mReadS16(&event.message);
              break;
            case MapChunk_EventParams:
              c.mRead(event.params, 1, 4);
              break;
            default:
              // For single-byte fields only the low bits are kept: six for the type, three for the
              // counter and one for each flag. The other bits of the target byte are left alone.
              if (c.mReadU8(&b) != 1) break;
              if (field == MapChunk_EventType)
                event.typeByte = static_cast<uint8_t>((event.typeByte & 0xc0) | (b & 0x3f));
              if (field == MapChunk_EventOn)
                event.typeByte = static_cast<uint8_t>((event.typeByte & ~0x40) | ((b & 1) << 6));
              if (field == MapChunk_EventAutoOff)
                event.typeByte = static_cast<uint8_t>((event.typeByte & ~0x80) | ((b & 1) << 7));
              if (field == MapChunk_EventTrace)
                event.flagsByte = static_cast<uint8_t>((event.flagsByte & ~0x01) | (b & 1));
              if (field == MapChunk_EventCounter)
                event.flagsByte = static_cast<uint8_t>((event.flagsByte & ~0x0e) | ((b & 7) << 1));
              if (field == MapChunk_EventOnce)
                event.flagsByte = static_cast<uint8_t>((event.flagsByte & ~0x10) | ((b & 1) << 4));
              break;
          }
        });
        // The event is fixed only after all fields are in, because the widening depends on the
        // type.
        FixEvent(event, version);
        break;
      }
      case MapChunk_NamedRecord: {
        if (namedCount >= MAP_NAMED_RECORDS) {
          if (!traced[2]) TraceSkipped("named records", MAP_NAMED_RECORDS);
          traced[2] = true;
          break;
        }
        MapNamedRecord& named = namedRecords[static_cast<std::size_t>(namedCount++)];
        named = MapNamedRecord{};
        forEachSub(chunk, ChunkEndOfList, ChunkEndOfList, [&](uint16_t field, XChunk& c) {
          uint8_t b = 0;
          if (field == MapChunk_NamedName) {
            c.mRead(named.name, 1, sizeof(named.name));
            named.name[sizeof(named.name) - 1] = 0;
          } else if (field >= MapChunk_NamedName + 1 && field <= MapChunk_NamedName + 4) {
            c.mReadU8(&named.bytes[field - (MapChunk_NamedName + 1)]);
          } else if (field >= MapChunk_NamedName + 5 && field < MapChunk_NamedText) {
            // Each flag field sets one bit when bit 0 of its byte is set; for example, field 2116
            // sets bit 2.
            if (c.mReadU8(&b) == 1 && (b & 1))
              named.flags |= static_cast<uint16_t>(1u << (field - (MapChunk_NamedName + 5)));
          } else if (field == MapChunk_NamedText) {
            c.mReadString(named.text, sizeof(named.text));
          }
        });
        break;
      }
      case MapChunk_RequiredCount:
        readS32(chunk, v);
        miRequiredCount = ClampListCount(v);
        break;
      case MapChunk_OptionalCount:
        readS32(chunk, v);
        miOptionalCount = ClampListCount(v);
        break;
      case MapChunk_FailCount:
        readS32(chunk, v);
        miFailCount = ClampListCount(v);
        break;
      case MapChunk_GoalCount:
        readS32(chunk, v);
        miGoalCount = ClampListCount(v);
        break;
      case MapChunk_RequiredList:
        // Each list is up to 256 one-byte event indexes, so every entry falls within the 256
        // events.
        chunk.mRead(requiredList.data(), 1, MAP_LIST_LENGTH);
        break;
      case MapChunk_OptionalList:
        chunk.mRead(optionalList.data(), 1, MAP_LIST_LENGTH);
        break;
      case MapChunk_FailList:
        chunk.mRead(failList.data(), 1, MAP_LIST_LENGTH);
        break;
      case MapChunk_StartCount:
        // The count is stored as read; only the first 8 start-position chunks are kept.
        readS32(chunk, miStartPositionCount);
        break;
      case MapChunk_StartPosition: {
        if (startCount >= MAP_START_POSITIONS) {
          if (!traced[3]) TraceSkipped("start positions", MAP_START_POSITIONS);
          traced[3] = true;
          break;
        }
        FixedVector3& at = startPositions[static_cast<std::size_t>(startCount++)];
        // The values are raw 16.16 fixed, read as x, y, then z.
        chunk.mReadS32(&at.x.raw);
        chunk.mReadS32(&at.y.raw);
        chunk.mReadS32(&at.z.raw);
        break;
      }
      case MapChunk_Countdown:
        readS32(chunk, miCountdown);
        break;
      case MapChunk_StartHour:
        readS32(chunk, miStartHour);
        break;
      case MapChunk_StartMinute:
        readS32(chunk, miStartMinute);
        break;
      case MapChunk_Handle:
        readS32(chunk, v);
        miStoredHandle = version < 106 ? static_cast<int32_t>(WidenHandle(static_cast<uint32_t>(v))) : v;
        break;
      case MapChunk_Text1:
        chunk.mReadString(text1.data(), MAP_TEXT_LENGTH);
        break;
      case MapChunk_Text2:
        chunk.mReadString(text2.data(), MAP_TEXT_LENGTH);
        break;
      case MapChunk_CrewStartSlots:
        for (int32_t& slot : crewStartSlots) chunk.mReadS32(&slot);
        break;
      default:
        break;
    }
  });
  // The number of entries filled from the file bounds the rebuild of a damaged used list.
  mCheckPieceLists(pieceCount);
}

void Map::mLoadFlat(FILE* stream, uint32_t version, const XChunk& block) {
  // The flat layout is one fixed sequence. After the first short read every number reads as 0,
  // every skip does nothing and the record loops stop.
  FlatReader in(stream, block);
  miKept1 = in.mS32();
  miKept2 = in.mS32();
  for (int i = 0; i < 3; ++i) in.mS32();  // width, height and a value the game does not use
  for (int i = 0; i < 6; ++i) in.mS32();

  const int32_t pieceCount = in.mS32();
  // A negative count reads no pieces; a count above 4096 reads 4096 and skips the rest.
  const int32_t piecesRead = std::clamp(pieceCount, 0, MAP_PIECES);
  for (int32_t i = 0; i < piecesRead && !in.mFailed; ++i) {
    // Each record is 22 bytes: previous and next indexes (4 bytes each), the id (2), then twelve
    // single bytes.
    uint8_t raw[22];
    if (!in.mBytes(raw, sizeof(raw))) break;
    MapPiece& piece = pieces[static_cast<std::size_t>(i)];
    piece = MapPiece{};
    piece.previous = PieceOfIndex(*this, static_cast<int32_t>(XReadLE32(raw)));
    piece.next = PieceOfIndex(*this, static_cast<int32_t>(XReadLE32(raw + 4)));
    piece.id = XReadLE16(raw + 8);
    piece.editorByte = raw[10];
    piece.type = raw[11];
    piece.subtype = raw[12];
    piece.exitDirections = raw[13];
    piece.laneDirection = raw[14];
    piece.editorByte2 = raw[15];
    piece.x = raw[16];
    piece.y = raw[17];
    piece.width = raw[18];
    piece.height = raw[19];
    piece.zone = raw[20];
    piece.pieceFlags = raw[21];
    mClipLoadedPiece(piece);
  }
  if (pieceCount > MAP_PIECES) XTrace("Ran Out of MapPieices");
  // Skipping the records past the pool keeps the list heads and the sections after them in step.
  // For a count of 4096 or less, nothing is skipped.
  in.mSkip(int64_t{pieceCount} - piecesRead, 22);
  const int32_t freeHead = in.mS32();
  const int32_t usedHead = in.mS32();
  // After a failed read, the heads from the pool reset stay.
  if (!in.mFailed) {
    freePieces.head = PieceOfIndex(*this, freeHead);
    usedPieces.head = PieceOfIndex(*this, usedHead);
  }

  // A script record is 489 bytes: name 16, commands 64, operands 384, count 1 and 24 unused.
  const int32_t scriptCount = in.mS32();
  const int32_t scriptsRead = std::clamp(scriptCount, 0, MAP_SCRIPTS);
  for (int32_t i = 0; i < scriptsRead && !in.mFailed; ++i) {
    Script& script = scripts[static_cast<std::size_t>(i)];
    script.mClear();
    char name[16] = {};
    in.mBytes(name, sizeof(name));
    in.mBytes(script.commands, sizeof(script.commands));
    in.mBytes(script.operands, sizeof(script.operands));
    in.mBytes(&script.count, 1);
    in.mSkip(1, 24);
    // A script cut short is emptied, and loading stops there.
    if (in.mFailed) {
      script = Script{};
      break;
    }
    // All 16 bytes are the name: the record's own name field holds 32.
    static_assert(sizeof(script.name) > sizeof(name));
    // The 16-byte name is copied whole and ended at byte 16 of the 32-byte field.
    std::memcpy(script.name, name, sizeof(name));
    script.name[sizeof(name)] = 0;
    mFixScript(script, version);
  }
  if (scriptCount > MAP_SCRIPTS) TraceSkipped("scripts", MAP_SCRIPTS);
  in.mSkip(int64_t{scriptCount} - scriptsRead, 489);

  const int32_t eventCount = in.mS32();
  const int32_t eventsRead = std::clamp(eventCount, 0, MAP_EVENTS);
  for (int32_t i = 0; i < eventsRead && !in.mFailed; ++i) {
    // Each record is 24 bytes: name 16, type byte, flags byte, message 2 and parameters 4.
    uint8_t raw[24];
    if (!in.mBytes(raw, sizeof(raw))) break;
    Event& event = events[static_cast<std::size_t>(i)];
    event = Event{};
    std::memcpy(event.name, raw, sizeof(event.name));
    // Byte 15 is forced to 0, so a name keeps at most 15 characters.
    event.name[sizeof(event.name) - 1] = 0;
    event.typeByte = raw[16];
    // Only trace and counter (bits 0-3) are kept, so the once and fired bits start clear.
    event.flagsByte = static_cast<uint8_t>(raw[17] & 0x0f);
    event.message = static_cast<int16_t>(XReadLE16(raw + 18));
    std::memcpy(event.params, raw + 20, 4);
    FixEvent(event, version);
  }
  if (eventCount > MAP_EVENTS) TraceSkipped("events", MAP_EVENTS);
  in.mSkip(int64_t{eventCount} - eventsRead, 24);

  const int32_t namedCount = in.mS32();
  const int32_t namedRead = std::clamp(namedCount, 0, MAP_NAMED_RECORDS);
  for (int32_t i = 0; i < namedRead && !in.mFailed; ++i) {
    // Each record is 166 bytes: name 32, four bytes, flags 2 and text 128. The flags keep bits
    // 0-10.
    uint8_t raw[166];
    if (!in.mBytes(raw, sizeof(raw))) break;
    MapNamedRecord& named = namedRecords[static_cast<std::size_t>(i)];
    std::memcpy(named.name, raw, 32);
    named.name[31] = 0;
    std::memcpy(named.bytes, raw + 32, 4);
    named.flags = static_cast<uint16_t>(XReadLE16(raw + 36) & 0x7ff);
    std::memcpy(named.text, raw + 38, 128);
    named.text[127] = 0;
  }
  in.mSkip(int64_t{namedCount} - namedRead, 166);

  // Three lists of 256 bytes come first, then their three counts and the goal count, each clamped
  // to 0..256.
  in.mBytes(requiredList.data(), MAP_LIST_LENGTH);
  in.mBytes(optionalList.data(), MAP_LIST_LENGTH);
  in.mBytes(failList.data(), MAP_LIST_LENGTH);
  miRequiredCount = ClampListCount(in.mS32());
  miOptionalCount = ClampListCount(in.mS32());
  miFailCount = ClampListCount(in.mS32());
  miGoalCount = ClampListCount(in.mS32());

  in.mS32();
  // Up to 8 positions are read, each as three raw 32-bit values.
  miStartPositionCount = in.mS32();
  const int32_t startsRead = std::clamp(miStartPositionCount, 0, MAP_START_POSITIONS);
  for (int32_t i = 0; i < startsRead; ++i) {
    FixedVector3& at = startPositions[static_cast<std::size_t>(i)];
    at.x.raw = in.mS32();
    at.y.raw = in.mS32();
    at.z.raw = in.mS32();
  }
  if (miStartPositionCount > MAP_START_POSITIONS) TraceSkipped("start positions", MAP_START_POSITIONS);
  miCountdown = in.mS32();
  miStartHour = in.mS32();
  miStartMinute = in.mS32();
  in.mU16();
  // A 16-bit value is discarded, and the handle is read from a 16-bit field stored as is.
  miStoredHandle = in.mU16();
  for (int i = 0; i < 7; ++i) in.mS32();
  in.mBytes(text1.data(), MAP_TEXT_LENGTH);
  in.mBytes(text2.data(), MAP_TEXT_LENGTH);
  // The crew start slots come from the first 64 bytes of text2, as 16 little-endian 32-bit values,
  // before its last byte is zeroed.
  for (std::size_t i = 0; i < crewStartSlots.size(); ++i)
    crewStartSlots[i] =
        static_cast<int32_t>(XReadLE32(reinterpret_cast<const uint8_t*>(text2.data()) + 4 * i));
  // Both texts are forced to end within their 1024 bytes.
  text1[MAP_TEXT_LENGTH - 1] = 0;
  text2[MAP_TEXT_LENGTH - 1] = 0;
  if (in.mFailed) XTrace("Map: the level file's map block ends early");
  mCheckPieceLists(piecesRead);
}

}  // namespace zarbo
