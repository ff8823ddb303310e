// The settings service: a small tree of keys holding typed values, with two
// roots (the machine's and the user's). Keys are named by paths whose parts
// are separated by backslashes and compared ignoring case; so are value names.
//
// SettingsStore keeps everything in memory. HeadlessSettingsStore adds
// failures that tests can switch on; FileSettingsStore loads a text file at
// start and writes it back, atomically, when flushed with changes pending.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/service.h"

namespace zarbo {

// A handle to an opened key or root; 0 is never handed out.
using XSettingsKey = uint32_t;

enum XSettingsRoot : int { XSettingsRoot_Machine = 0, XSettingsRoot_User = 1 };

enum XSettingsType : uint32_t {
  XSettingsType_None = 0,
  XSettingsType_Dword = 1,
  XSettingsType_Binary = 2,
  XSettingsType_String = 3,
};

enum XSettingsResult : int {
  XSettings_Ok = 0,
  XSettings_NotFound = 1,         // no such key or value
  XSettings_MoreData = 2,         // the value is larger than the buffer; size holds what it needs
  XSettings_InvalidHandle = 3,    // the handle is not open
  XSettings_InvalidArgument = 4,  // bad root or type, name or path too long, value too large
  XSettings_Failed = 5,           // the backing file could not be written, or an injected failure
};

// Limits that also bound what a settings file may hold.
constexpr uint32_t XSettingsMaxValueSize = 64 * 1024;
constexpr size_t XSettingsMaxNameLength = 255;
constexpr size_t XSettingsMaxPathLength = 1024;
constexpr size_t XSettingsMaxFileSize = 4 * 1024 * 1024;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Opens a root (an XSettingsRoot).
  virtual int mOpenRoot(int root, XSettingsKey* key);
  // Opens the key at `path` below `parent` when it exists; an empty path opens `parent` again.
  virtual int mOpenKey(XSettingsKey parent, std::string_view path, XSettingsKey* key);
  // Opens the key at `path` below `parent`, creating it and the keys above it as needed.
  virtual int mCreateKey(XSettingsKey parent, std::string_view path, XSettingsKey* key);
  // Reads a value. `type` (optional) receives the stored type. `size` holds the
  // buffer's size and receives the stored size; with `data` null only the size
  // and type are reported. A buffer smaller than the value gives
  // XSettings_MoreData and leaves the buffer untouched.
  virtual int mQueryValue(XSettingsKey key, std::string_view name, uint32_t* type, void* data,
                          uint32_t* size);
  virtual int mSetValue(XSettingsKey key, std::string_view name, uint32_t type, const void* data,
                        uint32_t size);
  // Makes the root's changes lasting.
  virtual int mFlushRoot(int root);
  virtual int mClose(XSettingsKey key);

  // The whole tree as text, and back. Reading takes lines as long as they are
  // sound and stops at the first that is not, with a trace line; it returns
  // whether the whole text was sound. Lines may end in "\r\n", a byte-order
  // mark may come first, and the last line may end without a newline when it
  // reads whole (a dword of four bytes, a string with its closing zero byte).
  std::string mSerialise() const;
  bool mDeserialise(std::string_view text);

  size_t mOpenHandles() const { return mHandles.size(); }

 protected:
  // Writes the tree where it lasts; the base class keeps it in memory only.
  virtual bool mSave() { return true; }
  bool mDirty() const { return mChanged; }
  void mClearDirty() { mChanged = false; }
  void mMarkDirty() { mChanged = true; }

 private:
  struct Value {
    std::string name;
    uint32_t type = XSettingsType_None;
    std::vector<uint8_t> data;
  };
  struct Key {
    std::string path;                     // as first given, parts joined by '\'
    std::map<std::string, Value> values;  // by lower-case name
  };
  struct Handle {
    int root;
    std::string id;  // lower-case path
  };
  using KeyId = std::pair<int, std::string>;

  const Handle* mFind(XSettingsKey key) const;
  XSettingsKey mNewHandle(int root, const std::string& id);
  // Joins `parent`'s path and `path`; false when a part or the whole is too long.
  bool mJoin(const Handle& parent, std::string_view path, std::string* shown, std::string* id) const;
  void mEnsureKey(int root, const std::string& shown, const std::string& id);
  bool mParseLine(std::string_view line, int* root, std::string* keyId, bool atTheEnd);

  std::map<KeyId, Key> mKeys;
  std::map<XSettingsKey, Handle> mHandles;
  XSettingsKey mNextHandle = 1;
  bool mChanged = false;
};

// Failures that tests switch on; each makes the matching call fail.
struct XSettingsFailures {
  bool openRoot[2] = {false, false};
  bool openKey = false;
  bool createKey = false;
  bool setValue = false;
  bool flush = false;
  bool close = false;
};

class HeadlessSettingsStore final : public SettingsStore {
 public:
  int mOpenRoot(int root, XSettingsKey* key) override;
  int mOpenKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) override;
  int mCreateKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) override;
  int mSetValue(XSettingsKey key, std::string_view name, uint32_t type, const void* data,
                uint32_t size) override;
  int mFlushRoot(int root) override;
  int mClose(XSettingsKey key) override;

  XSettingsFailures mFail;
};

// Backed by a text file: loaded when made, and written when a root is
// flushed with changes pending, and on destruction, whole into a new file
// beside it that is synced and put in place (XWriteOutputAsGiven as the
// settings: made with the file's permissions, owner and group, and a hard
// link to it keeps the old text). An empty path keeps everything in memory.
//
// Nothing the player keeps is replaced by less: a path that is a link is
// followed, at the moment of the write, and its target replaced (the new file
// goes beside the target); a file that could not be read whole is kept beside
// it as "<name>.damaged" (or "<name>.damaged.<n>" when that is taken by other
// bytes: a copy that holds the file's bytes already is named again, not made
// anew; a long name is cut to fit) when it is read: a copy of its bytes that
// is a file of its own (no edit of the file changes it), made whole beside
// that name and given it without replacing anything. The line that reports it
// names that copy, and the settings are written anew at the end of the run, a
// second line saying so when they are (a copy that cannot be made then is
// tried again before the first save). The file is opened once, without
// waiting on what is there: a path that ends in "/" (or names a folder
// otherwise), that names something other than a plain file, a file that
// cannot be read, another output's file or a file of the game's content (one
// that is not a settings file the game wrote) is never written. What stands
// at the name when the settings are saved is decided then: only the file
// read, or a settings file the game wrote, is replaced; the folders it needs,
// found as the system resolves the path (links followed, ".." taken in the
// folder it follows), are made only after that is decided, none inside the
// content, and none only for the path to leave it again by "..". A save
// that fails says so once on stderr, and no later save of the run is tried.
class FileSettingsStore final : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path);
  ~FileSettingsStore() override;
  const std::string& mPath() const { return mFilePath; }
  // Where saves go: the path with its links followed.
  const std::string& mWritePath() const { return mTarget; }

 protected:
  bool mSave() override;

 private:
  void mLoad();
  // Keeps a copy of the bytes of the damaged file (`fd`, opened when it was
  // read; -1: `mTarget` as it is now) under the first free XDamagedCopyName
  // (or the first that holds its bytes already), named in `mKeepAs`; false
  // with errno set when no copy could be made.
  bool mKeepDamaged(int fd);
  void mNoteRead();
  // Makes the folders `folder` needs, as the system resolves it, once it is
  // decided that they may be made; "" when they are (or need not be), else
  // why none is made.
  std::string mMakeFolders(const std::string& folder);
  std::string mFilePath;
  std::string mTarget;
  std::string mKeepAs;        // the name of the damaged file's copy; empty when none
  bool mKeepPending = false;  // a damaged file waits to be kept before the first save
  bool mSayAnew = false;      // a damaged file was read: its first save is said
  std::string mNotWritten;    // why the file is never written; empty when it may be
  uint64_t mReadDevice = 0;   // the file read, which the settings may replace
  uint64_t mReadInode = 0;
};

// The name of the n-th copy kept of a damaged settings file at `target`:
// "<name>.damaged", then "<name>.damaged.<n>" (n from 1); the name is cut, at
// a UTF-8 character's start, so that the copy's name fits where a name may be
// 255 bytes.
std::string XDamagedCopyName(const std::string& target, int n);

// Whether `text`, the bytes a file starts with (`whole`: all of them), opens
// as a settings file: its first line, after a UTF-8 byte-order mark or not,
// is "zarbo-settings 1" whole (spaces, tabs and a carriage return around it
// aside), ended by a newline or, in a whole file, by the file's end. The
// store reads a file so, and an output replaces one so as a settings file.
bool XIsSettingsText(std::string_view text, bool whole = true);

// Where the settings file lives: ZARBO_SETTINGS when set, else
// "$XDG_CONFIG_HOME/zarbo/settings.txt", else "$HOME/.config/zarbo/settings.txt";
// empty when none of them is known.
std::string XSettingsFilePath();

inline SettingsStore& XSettings() {
  return XService<SettingsStore>::mGet();
}

}  // namespace zarbo
