#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/content_walk.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/outputs.h"

namespace zarbo {

// The settings file is text, one record a line:
//   zarbo-settings 1                              (the first line)
//   key <machine|user> "<path>"                   (the key the next values belong to)
//   value "<name>" <dword|binary|string> <hex>    (the data as hex digits, "-" when empty)
// Paths and names escape '%', '"', spaces and every byte outside printable
// ASCII as %XX, so every byte survives. Spaces and tabs before and after a
// line are not part of it (the lines may be copied indented), nor is the
// carriage return of a line ended as "\r\n"; blank lines and lines starting
// with '#' are skipped. A UTF-8 byte-order mark before the first line (some
// editors save one) is no part of the text. The last line may end where the
// file ends, without a newline, as editors save it: it is taken when it
// reads whole (see wholeAtTheEnd), as a file cut short ends so too.
namespace {

constexpr std::string_view kHeader = "zarbo-settings 1";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kRootNames[2] = {"machine", "user"};

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool validRoot(int root) {
  return root == XSettingsRoot_Machine || root == XSettingsRoot_User;
}

bool validType(uint32_t type) {
  return type == XSettingsType_Dword || type == XSettingsType_Binary || type == XSettingsType_String;
}

const char* typeName(uint32_t type) {
  switch (type) {
    case XSettingsType_Dword:
      return "dword";
    case XSettingsType_Binary:
      return "binary";
    default:
      return "string";
  }
}

constexpr char kHexDigits[] = "0123456789abcdef";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '"') {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool unquote(std::string_view field, size_t limit, std::string* out) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return false;
  field = field.substr(1, field.size() - 2);
  out->clear();
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c == '%') {
      if (i + 2 >= field.size()) return false;
      int high = hexValue(field[i + 1]), low = hexValue(field[i + 2]);
      if (high < 0 || low < 0) return false;
      out->push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '"' || static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return false;
    } else {
      out->push_back(c);
    }
    if (out->size() > limit) return false;
  }
  return true;
}

bool decodeHex(std::string_view field, std::vector<uint8_t>* out) {
  out->clear();
  if (field == "-") return true;
  if (field.empty() || field.size() % 2 != 0 || field.size() / 2 > XSettingsMaxValueSize) return false;
  out->reserve(field.size() / 2);
  for (size_t i = 0; i < field.size(); i += 2) {
    int high = hexValue(field[i]), low = hexValue(field[i + 1]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// The line without the spaces and tabs (and a carriage return) around it.
std::string_view trimBlanks(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The text without a byte-order mark before its first line.
std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Whether a value read from a last line that no newline ends is as the game
// writes it whole, so that the file was not cut inside it: a dword holds four
// bytes, a string ends with its closing zero byte ("-", no bytes, is never
// cut). A cut binary value cannot be told from a shorter one.
bool wholeAtTheEnd(uint32_t type, std::string_view field, const std::vector<uint8_t>& data) {
  if (field == "-") return true;
  if (type == XSettingsType_Dword) return data.size() == 4;
  if (type == XSettingsType_String) return !data.empty() && data.back() == 0;
  return true;
}

// Splits at single spaces into exactly `count` fields.
bool splitFields(std::string_view line, std::string_view* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    size_t space = line.find(' ');
    if (i + 1 == count) {
      if (space != std::string_view::npos) return false;
      fields[i] = line;
    } else {
      if (space == std::string_view::npos) return false;
      fields[i] = line.substr(0, space);
      line.remove_prefix(space + 1);
    }
  }
  return true;
}

}  // namespace

bool XIsSettingsText(std::string_view text, bool whole) {
  text = withoutByteOrderMark(text);
  const size_t end = text.find('\n');
  if (end == std::string_view::npos && !whole) return false;
  return trimBlanks(text.substr(0, end)) == kHeader;
}

const SettingsStore::Handle* SettingsStore::mFind(XSettingsKey key) const {
  auto found = mHandles.find(key);
  return found == mHandles.end() ? nullptr : &found->second;
}

XSettingsKey SettingsStore::mNewHandle(int root, const std::string& id) {
  while (mNextHandle == 0 || mHandles.count(mNextHandle)) ++mNextHandle;
  XSettingsKey key = mNextHandle++;
  mHandles[key] = Handle{root, id};
  return key;
}

bool SettingsStore::mJoin(const Handle& parent, std::string_view path, std::string* shown,
                          std::string* id) const {
  auto base = mKeys.find(KeyId{parent.root, parent.id});
  *shown = base == mKeys.end() ? std::string() : base->second.path;
  while (!path.empty()) {
    size_t cut = path.find('\\');
    std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    if (part.empty()) continue;
    if (part.size() > XSettingsMaxNameLength) return false;
    if (!shown->empty()) *shown += '\\';
    *shown += part;
    if (shown->size() > XSettingsMaxPathLength) return false;
  }
  *id = lowerCopy(*shown);
  return true;
}

void SettingsStore::mEnsureKey(int root, const std::string& shown, const std::string& id) {
  if (mKeys.count(KeyId{root, id})) return;
  mKeys[KeyId{root, ""}];
  for (size_t i = 0; i <= id.size(); ++i) {
    if (i == id.size() || id[i] == '\\') {
      Key& key = mKeys[KeyId{root, id.substr(0, i)}];
      if (key.path.empty()) key.path = shown.substr(0, i);
    }
  }
  mChanged = true;
}

int SettingsStore::mOpenRoot(int root, XSettingsKey* key) {
  if (!key) return XSettings_InvalidArgument;
  *key = 0;
  if (!validRoot(root)) return XSettings_InvalidArgument;
  if (!mKeys.count(KeyId{root, ""})) mKeys[KeyId{root, ""}];
  *key = mNewHandle(root, "");
  return XSettings_Ok;
}

int SettingsStore::mOpenKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) {
  if (!key) return XSettings_InvalidArgument;
  *key = 0;
  const Handle* base = mFind(parent);
  if (!base) return XSettings_InvalidHandle;
  std::string shown, id;
  if (!mJoin(*base, path, &shown, &id)) return XSettings_InvalidArgument;
  if (!mKeys.count(KeyId{base->root, id})) return XSettings_NotFound;
  *key = mNewHandle(base->root, id);
  return XSettings_Ok;
}

int SettingsStore::mCreateKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) {
  if (!key) return XSettings_InvalidArgument;
  *key = 0;
  const Handle* base = mFind(parent);
  if (!base) return XSettings_InvalidHandle;
  std::string shown, id;
  if (!mJoin(*base, path, &shown, &id)) return XSettings_InvalidArgument;
  int root = base->root;
  mEnsureKey(root, shown, id);
  *key = mNewHandle(root, id);
  return XSettings_Ok;
}

int SettingsStore::mQueryValue(XSettingsKey key, std::string_view name, uint32_t* type, void* data,
                               uint32_t* size) {
  const Handle* handle = mFind(key);
  if (!handle) return XSettings_InvalidHandle;
  if (data && !size) return XSettings_InvalidArgument;
  auto owner = mKeys.find(KeyId{handle->root, handle->id});
  if (owner == mKeys.end()) return XSettings_NotFound;
  auto found = owner->second.values.find(lowerCopy(name));
  if (found == owner->second.values.end()) return XSettings_NotFound;
  const Value& value = found->second;
  uint32_t stored = static_cast<uint32_t>(value.data.size());
  if (type) *type = value.type;
  if (!data) {
    if (size) *size = stored;
    return XSettings_Ok;
  }
  if (*size < stored) {
    *size = stored;
    return XSettings_MoreData;
  }
  if (stored) std::memcpy(data, value.data.data(), stored);
  *size = stored;
  return XSettings_Ok;
}

int SettingsStore::mSetValue(XSettingsKey key, std::string_view name, uint32_t type, const void* data,
                             uint32_t size) {
  const Handle* handle = mFind(key);
  if (!handle) return XSettings_InvalidHandle;
  if (!validType(type) || name.size() > XSettingsMaxNameLength || size > XSettingsMaxValueSize ||
      (!data && size))
    return XSettings_InvalidArgument;
  Key& owner = mKeys[KeyId{handle->root, handle->id}];
  Value& value = owner.values[lowerCopy(name)];
  if (value.name.empty()) value.name = std::string(name);
  value.type = type;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  value.data.assign(bytes, bytes + size);
  mChanged = true;
  return XSettings_Ok;
}

int SettingsStore::mFlushRoot(int root) {
  if (!validRoot(root)) return XSettings_InvalidArgument;
  if (!mChanged) return XSettings_Ok;
  if (!mSave()) return XSettings_Failed;
  mChanged = false;
  return XSettings_Ok;
}

int SettingsStore::mClose(XSettingsKey key) {
  return mHandles.erase(key) ? XSettings_Ok : XSettings_InvalidHandle;
}

std::string SettingsStore::mSerialise() const {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [id, key] : mKeys) {
    if (id.second.empty() && key.values.empty()) continue;
    text += "key ";
    text += kRootNames[id.first];
    text += ' ';
    text += quote(key.path);
    text += '\n';
    for (const auto& [lowered, value] : key.values) {
      text += "value " + quote(value.name) + ' ' + typeName(value.type) + ' ';
      if (value.data.empty()) text += '-';
      for (uint8_t byte : value.data) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 15];
      }
      text += '\n';
    }
  }
  return text;
}

// One line after the header; `root` and `keyId` name the key that values go to
// (root -1: none yet). `atTheEnd`: the line ends the file without a newline,
// and its value must read whole.
bool SettingsStore::mParseLine(std::string_view line, int* root, std::string* keyId, bool atTheEnd) {
  if (line.empty() || line.front() == '#') return true;
  std::string_view fields[4];
  if (line.substr(0, 4) == "key ") {
    if (!splitFields(line, fields, 3)) return false;
    int which = fields[1] == kRootNames[0] ? 0 : fields[1] == kRootNames[1] ? 1 : -1;
    std::string path;
    if (which < 0 || !unquote(fields[2], XSettingsMaxPathLength, &path)) return false;
    Handle rootHandle{which, ""};
    std::string shown, id;
    if (!mJoin(rootHandle, path, &shown, &id)) return false;
    mEnsureKey(which, shown, id);
    *root = which;
    *keyId = id;
    return true;
  }
  if (line.substr(0, 6) == "value ") {
    if (*root < 0 || !splitFields(line, fields, 4)) return false;
    std::string name;
    if (!unquote(fields[1], XSettingsMaxNameLength, &name)) return false;
    uint32_t type = fields[2] == "dword"    ? XSettingsType_Dword
                    : fields[2] == "binary" ? XSettingsType_Binary
                    : fields[2] == "string" ? XSettingsType_String
                                            : XSettingsType_None;
    Value value;
    if (type == XSettingsType_None || !decodeHex(fields[3], &value.data)) return false;
    if (atTheEnd && !wholeAtTheEnd(type, fields[3], value.data)) return false;
    value.name = name;
    value.type = type;
    mKeys[KeyId{*root, *keyId}].values[lowerCopy(name)] = std::move(value);
    return true;
  }
  return false;
}

bool SettingsStore::mDeserialise(std::string_view text) {
  bool changedBefore = mChanged;
  int root = -1;
  std::string keyId;
  int number = 0;
  bool sound = true;
  const bool header = XIsSettingsText(text);
  text = withoutByteOrderMark(text);
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const bool atTheEnd = end == std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(atTheEnd ? text.size() : end + 1);
    line = trimBlanks(line);
    bool ok = number == 1 ? header : mParseLine(line, &root, &keyId, atTheEnd);
    if (!ok && atTheEnd) {
      XTrace("Settings file: line %d ends the file without a newline and does not read whole; it is ignored",
             number);
      sound = false;
      break;
    }
    if (!ok) {
      XTrace("Settings file: line %d is damaged; it and the lines after it are ignored", number);
      sound = false;
      break;
    }
  }
  mChanged = changedBefore;
  return sound;
}

int HeadlessSettingsStore::mOpenRoot(int root, XSettingsKey* key) {
  if (validRoot(root) && mFail.openRoot[root]) {
    if (key) *key = 0;
    return XSettings_Failed;
  }
  return SettingsStore::mOpenRoot(root, key);
}

int HeadlessSettingsStore::mOpenKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) {
  if (mFail.openKey) {
    if (key) *key = 0;
    return XSettings_Failed;
  }
  return SettingsStore::mOpenKey(parent, path, key);
}

int HeadlessSettingsStore::mCreateKey(XSettingsKey parent, std::string_view path, XSettingsKey* key) {
  if (mFail.createKey) {
    if (key) *key = 0;
    return XSettings_Failed;
  }
  return SettingsStore::mCreateKey(parent, path, key);
}

int HeadlessSettingsStore::mSetValue(XSettingsKey key, std::string_view name, uint32_t type, const void* data,
                                     uint32_t size) {
  if (mFail.setValue) return XSettings_Failed;
  return SettingsStore::mSetValue(key, name, type, data, size);
}

int HeadlessSettingsStore::mFlushRoot(int root) {
  if (mFail.flush) return XSettings_Failed;
  return SettingsStore::mFlushRoot(root);
}

int HeadlessSettingsStore::mClose(XSettingsKey key) {
  if (mFail.close) return XSettings_Failed;
  return SettingsStore::mClose(key);
}

namespace {

constexpr const char* kNotSaved = "the settings of this run are not saved";

// The last part of a path when it names a folder (empty, "." or ".."), said
// as the path ends: "/", "." or ".."; else null.
const char* folderEnding(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (last.empty()) return "/";
  if (last == ".") return ".";
  if (last == "..") return "..";
  return nullptr;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path) : mFilePath(std::move(path)) {
  mLoad();
}

FileSettingsStore::~FileSettingsStore() {
  if (mDirty() && !mSave()) XTrace("Settings: changes could not be saved to %s", mFilePath.c_str());
}

void FileSettingsStore::mLoad() {
  mTarget = mFilePath;
  if (mFilePath.empty()) return;
  // A path whose last part is empty, "." or ".." names a folder: nothing is
  // read or made there.
  if (const char* ending = folderEnding(mFilePath)) {
    mNotWritten = "it names a folder";
    XWarn(mFilePath,
          "ends in \"%s\" and so names a folder, not a settings file; nothing is made there, the "
          "settings start from their defaults and are not saved",
          ending);
    return;
  }
  int loop = 0;
  mTarget = XFollowLinks(mFilePath, &loop);
  // Said after the file's name when the name is a link.
  const std::string through = mTarget == mFilePath ? std::string() : " (a link to " + mTarget + ")";
  if (loop) {
    mNotWritten = XFileFault(loop);
    XWarn(mFilePath, "%s%s; the settings start from their defaults and are not saved", mNotWritten.c_str(),
          through.c_str());
    return;
  }
  // Opened once, without waiting on what is there; what was opened is what
  // is checked and read.
  unsigned type = 0;
  const int fd = XOpenPlainFileAsGiven(mTarget, &type);
  if (fd < 0 && (errno == ENODEV || errno == EISDIR) && type != 0) {
    mNotWritten = XKindOfFile(type);
    XWarn(mFilePath,
          "%s is %s, not a plain file; it is left as it is, the settings start from their defaults "
          "and are not saved",
          mTarget == mFilePath ? "it" : mTarget.c_str(), mNotWritten.c_str());
    return;
  }
  if (fd < 0) {
    const int error = errno;
    // No file yet (or no folder for it): the first save makes it.
    if (error == ENOENT || error == ENOTDIR) return;
    mNotWritten = XFileFault(error);
    XWarn(mFilePath, "%s%s; the settings start from their defaults and are not saved", mNotWritten.c_str(),
          through.c_str());
    return;
  }
  struct stat st {};
  ::fstat(fd, &st);
  std::string text(XSettingsMaxFileSize, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  char extra;
  const bool more = got == text.size() && ::read(fd, &extra, 1) == 1;
  text.resize(got);
  // Only a settings file the game wrote (its whole first line says so, after
  // a byte-order mark an editor put before it, and with or without a newline
  // after it) is surely one. Anything else may be a file the game reads, or
  // another output's file, and is neither read as settings, kept as damaged,
  // nor ever replaced.
  if (!XIsSettingsText(text, !more)) {
    const int kind = XKindOfOutputFile(fd);
    std::string why;
    if (kind >= 0 && kind != XOutput_Settings) {
      mNotWritten = std::string(XOutputKindWords(static_cast<XOutputKind>(kind))) + " the game wrote";
      XWarn(mFilePath,
            "it%s is %s, not a settings file; it is left as it is, the settings start from their "
            "defaults and are not saved",
            through.c_str(), mNotWritten.c_str());
      ::close(fd);
      return;
    }
    if (XIsContentFile(mTarget, &why)) {
      mNotWritten = "a file of the game's content";
      if (why.compare(0, 3, "it ") == 0) why = "it" + through + why.substr(2);
      XWarn(mFilePath, "%s, not a settings file; the settings start from their defaults and are not saved",
            why.c_str());
      ::close(fd);
      return;
    }
  }
  mReadDevice = static_cast<uint64_t>(st.st_dev);
  mReadInode = static_cast<uint64_t>(st.st_ino);
  // Of a file larger than is read, the line the read cut is not read.
  if (more) {
    const size_t lastEnd = text.rfind('\n');
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  const bool sound = mDeserialise(text);
  if (sound && !more) {
    ::close(fd);
    mNoteRead();
    return;
  }
  // Read in part: a copy of the file as it was read is kept beside it now,
  // under the first name not taken (or the name of a copy that holds its
  // bytes already), so that the line names the copy, and the settings are
  // written anew at the end of the run whatever it changes; the save says so
  // when it is made. When no copy can be made now, the first save tries
  // again and is not made without it.
  mMarkDirty();
  mSayAnew = true;
  std::string kept;
  const bool keptNow = mKeepDamaged(fd);
  const int keepError = errno;
  ::close(fd);
  if (keptNow) {
    kept = mKeepAs.empty() ? "is gone" : "is kept as " + mKeepAs;
  } else {
    kept = std::string("cannot be kept now (") + std::strerror(keepError) +
           "); the settings are saved only once a copy of it is kept";
    mKeepPending = true;
  }
  if (more)
    XWarn(mFilePath, "is larger than %zu bytes; only its start is read, and the whole file %s",
          XSettingsMaxFileSize, kept.c_str());
  else
    XWarn(mFilePath,
          "is damaged; what follows the damage is ignored (see ZARBO_TRACE for the line), and the file "
          "as it was %s",
          kept.c_str());
}

// The name of the n-th copy of a damaged file: "<name>.damaged", then
// "<name>.damaged.<n>"; a name too long for that is cut to fit, between two
// UTF-8 characters (bytes that are no UTF-8 are cut where they fit).
std::string XDamagedCopyName(const std::string& target, int n) {
  constexpr size_t kNameMax = 255;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string suffix = n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
  if (name.size() + suffix.size() > kNameMax) {
    size_t cut = kNameMax - suffix.size();
    auto continuation = [&name](size_t at) { return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80; };
    // A character goes on past the cut: it starts at most three bytes back.
    size_t start = cut;
    while (start > 0 && cut - start < 3 && continuation(start)) --start;
    if (continuation(cut) && static_cast<unsigned char>(name[start]) >= 0xC0) cut = start;
    name.resize(cut);
  }
  return folder + name + suffix;
}

// The file read (still at its name, unchanged) is the run's settings file.
void FileSettingsStore::mNoteRead() {
  struct stat st;
  if (::lstat(mTarget.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == mReadDevice &&
      static_cast<uint64_t>(st.st_ino) == mReadInode)
    XNoteOutput(XOutput_Settings, mTarget);
}

namespace {

// Opens a plain file (no link followed, never waiting on what is there) for
// reading; -1 when there is none.
int openPlain(const std::string& path, struct stat* st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int error = 0;
  if (::fstat(fd, st) != 0)
    error = errno;
  else if (!S_ISREG(st->st_mode))
    error = ENODEV;
  if (!error) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

// Whether the plain file at `copy` (no link followed) holds the bytes of the
// opened plain file `file` (`st` its status). A second name of the file
// itself is no copy of it: what is written into the one changes the other.
bool sameBytes(int file, const struct stat& st, const std::string& copy) {
  struct stat copyStat;
  const int other = openPlain(copy, &copyStat);
  if (other < 0) return false;
  bool same =
      copyStat.st_size == st.st_size && (copyStat.st_dev != st.st_dev || copyStat.st_ino != st.st_ino);
  std::vector<char> one(64 * 1024), two(64 * 1024);
  for (off_t at = 0; same && at < st.st_size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(one.size()), st.st_size - at));
    const ssize_t got = ::pread(file, one.data(), want, at);
    same = got > 0 && ::pread(other, two.data(), static_cast<size_t>(got), at) == got &&
           std::memcmp(one.data(), two.data(), static_cast<size_t>(got)) == 0;
    at += got;
  }
  ::close(other);
  return same;
}

// The folders to make for a file in `folder`, found as the system resolves
// the path: each part is looked up in the folder the parts before it lead
// to, a link followed there and ".." taken in the folder it leads to.
struct FoldersToMake {
  std::string parent;  // the folder that is there, below which they are made: its real path
  // Each one's name, and the path up to it as given.
  std::vector<std::pair<std::string, std::string>> folders;
  std::string why;  // why none may be made; empty when they may
};

FoldersToMake foldersToMake(const std::string& folder) {
  FoldersToMake plan;
  for (size_t start = 0; start < folder.size();) {
    const size_t end = std::min(folder.find('/', start), folder.size());
    const std::string part = folder.substr(start, end - start);
    const std::string upTo = folder.substr(0, end);
    const size_t partStart = start;
    start = end + 1;
    if (part.empty()) continue;
    if (!plan.folders.empty()) {
      if (part == ".") continue;
      // The system would need the folder made only to leave it again: the
      // path names no folder there is, and nothing is made for it.
      if (part == "..") {
        plan.why = "the folder " + plan.folders.back().second +
                   " is not made: it is not there, and the path leaves it again by \"..\"";
        plan.folders.clear();
        return plan;
      }
      plan.folders.emplace_back(part, upTo);
      continue;
    }
    struct stat st;
    if (::stat(upTo.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return plan;  // no folder there: the write says what stands in its place
    }
    // A link that leads nowhere, or a part that cannot be looked at: nothing
    // is made, and the write says why.
    if (errno != ENOENT || ::lstat(upTo.c_str(), &st) == 0) return plan;
    const std::string before = partStart == 0 ? "." : folder.substr(0, partStart);
    char* real = ::realpath(before.c_str(), nullptr);
    if (!real) return plan;
    plan.parent = real;
    std::free(real);
    plan.folders.emplace_back(part, upTo);
  }
  return plan;
}

}  // namespace

bool FileSettingsStore::mKeepDamaged(int fd) {
  // A copy of the bytes as they were read, of its own (not a second name of
  // the file, which an edit in place would change too), under the first name
  // free, or the first name of a copy that holds those bytes already (one an
  // earlier run kept of the file still damaged), which is named again and not
  // made anew. Nothing that took a name meanwhile is replaced.
  struct stat st;
  int own = -1;
  if (fd < 0) {
    own = fd = openPlain(mTarget, &st);
    if (fd < 0 && errno == ENOENT) {
      XTrace("Settings: the damaged %s is gone; there is nothing to keep", mTarget.c_str());
      mKeepAs.clear();
      return true;
    }
    if (fd < 0) return false;
  } else if (::fstat(fd, &st) != 0) {
    return false;
  }
  int result = EEXIST;
  for (int n = 0; result == EEXIST && n < 1000; ++n) {
    mKeepAs = XDamagedCopyName(mTarget, n);
    // Nothing is written at a name that is taken (EEXIST at once).
    result = XWriteCopyAsGiven(mKeepAs, fd, st) ? 0 : errno;
    if (result == EEXIST && sameBytes(fd, st, mKeepAs)) result = 0;
  }
  if (own >= 0) ::close(own);
  // The damaged file, kept, is the one the settings may replace.
  if (result == 0) mNoteRead();
  errno = result;
  return result == 0;
}

// Decides on the folders the file needs in `folder` and makes them once it
// is decided that they may be: "" when they are made, or none is missing, or
// what stands in the way is left for the write to name; else why none is made.
std::string FileSettingsStore::mMakeFolders(const std::string& folder) {
  const FoldersToMake plan = foldersToMake(folder);
  if (plan.folders.empty()) return plan.why;
  const std::string& spelt = plan.folders.front().second;
  const int parent = ::open(plan.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return "the folder " + spelt + " is not made: " + std::strerror(errno);
  auto refuse = [&](const std::string& why) {
    ::close(parent);
    return "the folder " + spelt + " is not made: " + why;
  };
  // The first folder made is a name in a folder that is there; so decided,
  // the game would not read it in the place of one of its own.
  const std::string first = (plan.parent == "/" ? "" : plan.parent) + "/" + plan.folders.front().first;
  if (const std::string why = XCheckOutputAsGiven(XOutput_Settings, first); !why.empty()) return refuse(why);
  // Made in the folder decided on, each in the one made before it.
  struct stat opened, now;
  if (::fstat(parent, &opened) != 0 || ::stat(plan.parent.c_str(), &now) != 0 ||
      opened.st_dev != now.st_dev || opened.st_ino != now.st_ino)
    return refuse("the folder it goes in changed while it was decided");
  // No folder is made inside the content: the opened folder is one of the
  // content's as the game finds them (from the content root, links of
  // folders followed), or it lies below the content root's real path.
  const std::string inside = "it would be inside the game's content in " + XContentRoot();
  std::string untold;
  if (file_layer::IsContentFolder(file_layer::IdOf(opened), &untold))
    return refuse(untold.empty() ? inside : untold);
  std::error_code error;
  const std::filesystem::path content = std::filesystem::canonical(XContentRoot(), error);
  const std::filesystem::path there(plan.parent);
  if (!content.empty()) {
    const auto [end, unused] = std::mismatch(content.begin(), content.end(), there.begin(), there.end());
    (void)unused;
    if (end == content.end()) return refuse(inside);
  }
  int at = parent;
  for (const auto& [name, upTo] : plan.folders) {
    const bool made = ::mkdirat(at, name.c_str(), 0777) == 0;
    const int below = made || errno == EEXIST
                          ? ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                          : -1;
    const int fault = errno;
    if (made) ::fsync(at);
    ::close(at);
    if (below < 0) return "the folder " + upTo + " cannot be made: " + std::strerror(fault);
    at = below;
  }
  ::close(at);
  return "";
}

bool FileSettingsStore::mSave() {
  if (mFilePath.empty()) return true;
  if (!mNotWritten.empty()) {
    XTrace("Settings: %s is not written (%s)", mFilePath.c_str(), mNotWritten.c_str());
    return false;
  }
  // Said once; a later save of the run is not tried, so that nothing saved
  // is ever said to be not saved.
  auto fail = [this](const std::string& why) {
    mNotWritten = why;
    XWarnWrite("settings", mFilePath, "%s; %s", why.c_str(), kNotSaved);
    return false;
  };
  // A damaged file is kept before anything replaces it.
  if (mKeepPending) {
    if (!mKeepDamaged(-1)) return fail("the damaged file cannot be kept: " + XFileFault(errno));
    if (!mKeepAs.empty()) XTrace("Settings: the damaged %s is kept as %s", mTarget.c_str(), mKeepAs.c_str());
    mKeepPending = false;
  }
  // The folders the file needs are made only once it is decided that they
  // may be: none inside the content, nor where the file could not be written.
  int loop = 0;
  const std::string target = XFollowLinks(mFilePath, &loop);
  if (target != mFilePath && folderEnding(target))
    return fail("cannot be written: it is a link to " + target + ", which names a folder");
  const std::string folder = std::filesystem::path(target).parent_path().string();
  if (!folder.empty()) {
    if (const std::string why = mMakeFolders(folder); !why.empty()) return fail("cannot be written: " + why);
  }
  // Written beside the file and put in place, synced; what stands at the
  // name is decided at that moment (links followed then).
  const std::string text = mSerialise();
  if (!XWriteOutputAsGiven(XOutput_Settings, mFilePath, text.data(), text.size(), XOutputFlag_Lasting)) {
    // Said once, and not tried again in the run (in place or not).
    const int error = errno;
    mNotWritten = XFileFault(error);
    XWarnOutputFailed({"settings", kNotSaved}, mFilePath, error);
    return false;
  }
  mClearDirty();
  // A damaged file's line named its copy; this one says the save was made.
  if (mSayAnew) {
    mSayAnew = false;
    if (mKeepAs.empty())
      XWarnWrite("settings written anew", mFilePath, "the settings are saved anew");
    else
      XWarnWrite("settings written anew", mFilePath,
                 "the settings are saved anew; the damaged file as it was is kept as %s", mKeepAs.c_str());
  }
  return true;
}

std::string XSettingsFilePath() {
  if (const char* named = std::getenv("ZARBO_SETTINGS"); named && *named) return named;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    return std::string(config) + "/zarbo/settings.txt";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/zarbo/settings.txt";
  return std::string();
}

template <>
SettingsStore& XService<SettingsStore>::mDefault() {
  static HeadlessSettingsStore store;
  return store;
}

}  // namespace zarbo
