#include "zadu/storage_file.h"

#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "zadu/chunk.h"

namespace zarbo {

namespace {

// Counts against the file being read (its reader says it in one line).
void NoteProblem(const char* problem) {
  if (XContentFile* account = XContentFile::mCurrent()) account->mNote(problem);
}

}  // namespace

int32_t XFile::mOpen(const char* path, int32_t mode, uint32_t defaultVersion) {
  if (mpFile || mpStorage || mpStream) mClose();
  mMode = mode;
  mChunked = 0;
  if (!path) return 0;
  uint8_t header[XFileHeaderSize];
  XWriteLE32(header, XFileMagic);
  XWriteLE32(header + 4, defaultVersion);

  if (mode == XFileMode_Read) {
    mpFile = XOpenFile(path, "rb");
    if (!mpFile) {
      XTrace("Storage file %s: cannot be opened", path);
      return 0;
    }
    // A file shorter than the header keeps the prepared bytes for what it
    // lacks: an empty file opens with the default version.
    std::fread(header, 1, sizeof header, mpFile);
    if (XReadLE32(header) == XFileMagic) {
      mu32Version = XReadLE32(header + 4);
      mu8Flags |= XFileFlag_Open;
      return 1;
    }
    std::fclose(mpFile);
    mpFile = nullptr;

    mpStorage = std::make_unique<CompoundFile>();
    if (!mpStorage->mOpen(path)) {
      mpStorage.reset();
      XTrace("Storage file %s: neither a storage file nor a compound file", path);
      NoteProblem("is neither a storage file nor a compound file");
      return 0;
    }
    mu8Flags |= XFileFlag_Storage;
    mpStream = std::make_unique<CompoundStream>();
    if (!mpStorage->mOpenStream(u"stream", *mpStream)) {
      mpStream.reset();
      XTrace("Storage file %s: compound file without a readable stream \"stream\"", path);
      NoteProblem("is a compound file without a readable stream \"stream\"");
      return 0;
    }
    if (mpStream->mRead(header, sizeof header) != sizeof header) {
      XTrace("Storage file %s: stream shorter than a header", path);
      NoteProblem("its stream is shorter than a header");
      return 0;
    }
    if (XReadLE32(header) == XFileMagic) {
      mu32Version = XReadLE32(header + 4);
    } else {
      mpStream->mSeek(0, CompoundStream::Begin);
      mu32Version = defaultVersion;
    }
    mu8Flags |= XFileFlag_Open;
    return 1;
  }

  if (mode == XFileMode_Write || mode == XFileMode_ReadWrite) {
    if (XFileIsReadOnly(path)) {
      // Refused before the open, so that a privileged process cannot truncate it.
      XMessageBox("ERROR - File " + std::string(path) + " is READONLY", "ERROR", XBoxIcon_Warning,
                  XBoxButtons_Ok, true);
      return 0;
    }
    mpFile = XOpenFile(path, mode == XFileMode_Write ? "wb" : "w+b");
    if (!mpFile && mode == XFileMode_ReadWrite) mpFile = XOpenFile(path, "wb");
    if (!mpFile) {
      XTrace("Storage file %s: cannot be created", path);
      return 0;
    }
    std::fwrite(header, 1, sizeof header, mpFile);
    mu32Version = defaultVersion;
    mu8Flags |= XFileFlag_Open;
    return 1;
  }
  return 0;
}

int32_t XFile::mClose() {
  if (mpFile) {
    std::fclose(mpFile);
    mpFile = nullptr;
    mpStream.reset();
    mpStorage.reset();
    mMode = 0;
    mu8Flags = 0;
    mu32Version = 0;
    mChunked = 0;
    return 1;
  }
  // A stream is released even when its header could not be read.
  mpStream.reset();
  mu8Flags &= static_cast<uint8_t>(~XFileFlag_Open);
  if (!(mu8Flags & XFileFlag_Storage)) return 0;
  mpStorage.reset();
  mu8Flags &= static_cast<uint8_t>(~XFileFlag_Storage);
  return 1;
}

int32_t XFile::mRead(void* buffer, uint32_t byteCount) {
  if (mMode == XFileMode_Write || (!buffer && byteCount)) return 0;
  if (mpFile) return std::fread(buffer, 1, byteCount, mpFile) == byteCount ? 1 : 0;
  if ((mu8Flags & (XFileFlag_Storage | XFileFlag_Open)) == (XFileFlag_Storage | XFileFlag_Open) && mpStream)
    return mpStream->mRead(buffer, byteCount) == byteCount ? 1 : 0;
  return 0;
}

int32_t XFile::mWrite(const void* buffer, uint32_t byteCount) {
  // Compound files are only opened for reading, so writes go to plain files.
  if (mMode == XFileMode_Read || !mpFile || (!buffer && byteCount)) return 0;
  return std::fwrite(buffer, 1, byteCount, mpFile) == byteCount ? 1 : 0;
}

void XFile::mSeekRelative(uint32_t offset) {
  if (mpFile)
    std::fseek(mpFile, static_cast<long>(offset), SEEK_CUR);
  else if (mpStream)
    mpStream->mSeek(offset, CompoundStream::Current);
}

void XFile::mSeek(uint32_t position) {
  if (mpFile)
    std::fseek(mpFile, static_cast<long>(position), SEEK_SET);
  else if (mpStream)
    mpStream->mSeek(position, CompoundStream::Begin);
}

int32_t XFileOpenForRead(XFile& file, const char* path, uint32_t defaultVersion) {
  file.mOpen(path, XFileMode_Read, defaultVersion);
  if (!file.mIsOpen()) return 0;
  file.mChunked = 0;
  if (file.mpFile) {
    long afterHeader = std::ftell(file.mpFile);
    XChunk marker;
    if (marker.mBeginRead(file.mpFile) == ChunkFormatMarker) {
      file.mChunked = 1;
      marker.mEndRead();
    } else {
      // The flat reader starts right after the header, also when the begin
      // stopped at the end of the file or refused what it found.
      marker.mRewind();
      if (afterHeader >= 0) std::fseek(file.mpFile, afterHeader, SEEK_SET);
    }
  }
  return 1;
}

int32_t XFileOpenForChunkedWrite(XFile& file, const char* path, uint32_t version) {
  file.mOpen(path, XFileMode_Write, version);
  if (!file.mIsOpen()) return 0;
  file.mChunked = 1;
  XChunk marker;
  marker.mBeginWrite(ChunkFormatMarker, file.mpFile);
  marker.mEndWrite();
  return 1;
}

}  // namespace zarbo
