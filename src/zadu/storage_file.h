// Storage files: the game's versioned data files ("Globals", the level files,
// the graphics page files). A plain storage file starts with the 8-byte
// XFileHeader {0xDEADBEEF, version}; a file without it may be a compound file
// whose stream "stream" holds the data (read-only). A chunked storage file
// continues after the header with the empty ChunkFormatMarker chunk; one
// without the marker holds its owner's older flat layout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/compound_file.h"

namespace zarbo {

constexpr uint32_t XFileMagic = 0xDEADBEEF;
constexpr uint32_t XFileHeaderSize = 8;

struct XFileHeader {
  uint32_t mu32Magic;
  uint32_t mu32Version;
};

enum XFileMode : int32_t { XFileMode_Read = 0, XFileMode_Write = 1, XFileMode_ReadWrite = 2 };

enum XFileFlag : uint8_t {
  XFileFlag_Storage = 1,  // a compound storage is open
  XFileFlag_Open = 2,     // the file is open and its header handled: owners read only then
};

// Starts empty (every field zero) and closes itself when it goes out of scope,
// so owners keep it on the stack. It owns handles: never memset it.
class XFile {
 public:
  XFile() = default;
  ~XFile() { mClose(); }
  XFile(const XFile&) = delete;
  XFile& operator=(const XFile&) = delete;

  // 1 when open, 0 when not. Mode 0 reads a plain storage file (or, without
  // the header, a compound file's stream "stream"); modes 1 and 2 create or
  // truncate the file and write the header {0xDEADBEEF, defaultVersion}. A
  // read-only file is never opened for writing: a warning box says so.
  int32_t mOpen(const char* path, int32_t mode, uint32_t defaultVersion);
  // 1 when something was closed, 0 when nothing was open.
  int32_t mClose();
  // 1 when exactly byteCount bytes moved, else 0; reads refused in mode 1,
  // writes in mode 0.
  int32_t mRead(void* buffer, uint32_t byteCount);
  int32_t mWrite(const void* buffer, uint32_t byteCount);
  void mSeekRelative(uint32_t offset);  // forward from the current position
  void mSeek(uint32_t position);        // from the first byte, header included

  bool mIsOpen() const { return (mu8Flags & XFileFlag_Open) != 0; }

  std::unique_ptr<CompoundFile> mpStorage;  // compound files only
  std::unique_ptr<CompoundStream> mpStream;
  int32_t mMode = 0;
  uint8_t mu8Flags = 0;
  uint32_t mu32Version = 0;  // from the header, else the default; owners may raise it
  FILE* mpFile = nullptr;    // plain files only; chunk cursors walk it
  int32_t mChunked = 0;      // set by the owner: 1 when the file uses the chunked layout
};

// The format test of every owner that reads: opens `path` in mode 0 and, for a
// plain file, looks for the chunked layout's marker. With the marker, chunked
// = 1 and the stream stands on the first real chunk; without it the stream is
// put back right after the header for the flat reader. Returns 1 when the file
// is open (flag bit 1), else 0.
int32_t XFileOpenForRead(XFile& file, const char* path, uint32_t defaultVersion);

// The writer's counterpart: opens in mode 1, sets chunked and writes the marker.
int32_t XFileOpenForChunkedWrite(XFile& file, const char* path, uint32_t version);

}  // namespace zarbo
