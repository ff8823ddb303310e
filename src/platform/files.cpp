#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dialogs.h"

namespace zarbo {

namespace {

std::mutex gRootLock;
std::string gRoot;  // empty: the default

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Folder listings by path, each with the folder's change time when it was
// read: a folder that has not changed is not read again. Change times are as
// coarse as the file system's clock, so a listing read within a moment of its
// folder's last change may miss a file made in the same tick: such a listing
// is read again until the folder has been still for a while.
constexpr time_t kSettledSeconds = 2;
struct FolderListing {
  struct timespec changed {};
  bool settled = false;
  std::vector<std::string> names;
};
std::mutex gListingLock;
std::unordered_map<std::string, FolderListing> gListings;
uint64_t gFolderReads = 0;

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entry of `folder` whose name matches `name` ignoring case; `name` itself
// when it exists as given or nothing matches.
std::string matchComponent(const std::string& folder, const std::string& name) {
  std::string direct = folder;
  if (!direct.empty() && direct.back() != '/') direct.push_back('/');
  direct.append(name);
  if (name == "." || name == ".." || exists(direct)) return name;
  const std::string dirPath = folder.empty() ? "." : folder;
  struct stat st;
  if (::stat(dirPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return name;
  std::lock_guard<std::mutex> guard(gListingLock);
  FolderListing& listing = gListings[dirPath];
  if (listing.names.empty() || !listing.settled || !sameTime(listing.changed, st.st_mtim)) {
    listing.names.clear();
    listing.changed = st.st_mtim;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    listing.settled = now.tv_sec - st.st_mtim.tv_sec > kSettledSeconds;
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir) {
      gListings.erase(dirPath);
      return name;
    }
    ++gFolderReads;
    while (dirent* entry = ::readdir(dir)) listing.names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  for (const std::string& entry : listing.names)
    if (sameIgnoringCase(entry, name)) return entry;
  return name;
}

}  // namespace

std::string XContentRoot() {
  std::lock_guard<std::mutex> guard(gRootLock);
  if (!gRoot.empty()) return gRoot;
  if (const char* env = std::getenv("ZARBO_CONTENT"); env && *env) return env;
  return ".";
}

void XSetContentRoot(const std::string& root) {
  {
    std::lock_guard<std::mutex> guard(gRootLock);
    gRoot = root;
  }
  std::lock_guard<std::mutex> guard(gListingLock);
  gListings.clear();
}

bool XIsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

uint64_t XResolverFolderReads() {
  std::lock_guard<std::mutex> guard(gListingLock);
  return gFolderReads;
}

std::string XResolvePath(std::string_view gamePath) {
  std::string path(gamePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string result;
  size_t pos = 0;
  const bool absolute = !path.empty() && path[0] == '/';
  if (absolute) {
    result.assign(1, '/');
    pos = 1;
  } else {
    result = XContentRoot();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
  }
  // A relative path stays inside the content root: a ".." that would climb
  // above it is dropped.
  int depth = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (name.empty()) continue;
    if (!absolute && name != ".") {
      if (name == "..") {
        if (depth == 0) continue;
        --depth;
      } else {
        ++depth;
      }
    }
    std::string matched = matchComponent(result, name);
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result.append(matched);
  }
  return result;
}

namespace {

// open(2) flags for an fopen mode.
int OpenFlags(const char* mode) {
  const bool both = mode && std::strchr(mode, '+');
  switch (mode ? mode[0] : 'r') {
    case 'w':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return both ? O_RDWR : O_RDONLY;
  }
}

// Opens the path on this machine without ever waiting: a pipe, a device or a
// socket is refused at once (errno ENODEV), a folder too (EISDIR), and a link
// when `followLink` is false (ELOOP); `type` gets what was there (0 when
// nothing could be told) -> the descriptor, blocking again, or -1.
int OpenPlainFile(const std::string& path, int flags, bool followLink, mode_t& type) {
  type = 0;
  struct stat st;
  // What is plainly no file is not even opened (a device may act on an open).
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0 && !S_ISREG(st.st_mode) &&
      !S_ISLNK(st.st_mode)) {
    type = st.st_mode & S_IFMT;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return -1;
  }
  // Whatever took its place since is told by the open itself.
  const int fd =
      ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW), 0666);
  if (fd < 0) {
    const int error = errno;
    // A pipe nobody reads refuses a writer with ENXIO: it is no file either.
    if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      type = st.st_mode & S_IFMT;
      errno = ENODEV;
      return -1;
    }
    if (error == EISDIR) type = S_IFDIR;
    errno = error;
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  type = st.st_mode & S_IFMT;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

FILE* OpenStream(const std::string& path, const char* mode, bool followLink, mode_t& type) {
  const int fd = OpenPlainFile(path, OpenFlags(mode), followLink, type);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, mode);
  if (!file) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

bool DeletePartial(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* cursor = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, cursor, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    cursor += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct FileIdHash {
  size_t operator()(const FileId& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 1000003u ^
                                 static_cast<uint64_t>(id.device));
  }
};

FileId IdOf(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino};
}

int64_t ModifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The same file as the one looked at: an inode number freed and taken again
// meanwhile (by a link, say) is another file.
bool SameFile(const struct stat& a, const struct stat& b) {
  return IdOf(a) == IdOf(b) && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) && a.st_size == b.st_size &&
         ModifiedNs(a) == ModifiedNs(b);
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// What this run knows about its files: the names the game looked up to read
// (by folder and lower-case name, found or not), and the files its outputs
// wrote or took, by identity.
std::mutex gOutputLock;
std::set<std::tuple<dev_t, ino_t, std::string>> gLookedUp;
// A file an output wrote, known by its identity, size and time of change (an
// inode number freed and used again is not taken for it).
struct OutputFile {
  XOutputKind kind;
  int64_t size;
  int64_t modified;
};
std::unordered_map<FileId, OutputFile, FileIdHash> gOutputs;
std::shared_ptr<XOutputHook> gOutputHook;
thread_local std::string tOutputWhy;  // why the last output of this thread was refused
// The last output of this thread failed once its file was in place (its close
// or its folder's sync): tOutputWhy says which.
thread_local bool tOutputPlaced = false;
// Tests: the error the next output's close or folder sync gets (0: none).
std::atomic<int> gFaultClose{0}, gFaultFolderSync{0};

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void NoteLookup(const std::string& resolved) {
  const auto [folder, name] = SplitPath(resolved);
  struct stat st;
  if (name.empty() || ::stat(folder.c_str(), &st) != 0) return;
  std::lock_guard<std::mutex> guard(gOutputLock);
  gLookedUp.emplace(st.st_dev, st.st_ino, LowerAscii(name));
}

bool LookedUp(const FileId& folder, const std::string& name) {
  std::lock_guard<std::mutex> guard(gOutputLock);
  return gLookedUp.count({folder.device, folder.inode, LowerAscii(name)}) != 0;
}

// Calls `visit` (the listed folder's descriptor, an entry) for each entry of
// the opened folder `dir` but "." and "..", until it returns false.
void ForEachEntry(int dir, const std::function<bool(int, const dirent&)>& visit) {
  const int again = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (again < 0) return;
  DIR* listing = ::fdopendir(again);
  if (!listing) {
    ::close(again);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!visit(::dirfd(listing), *entry)) break;
  }
  ::closedir(listing);
}

// The walk of the content tree: every folder below the root once (by
// identity), folder links followed, no deeper than kWalkDepth and no more
// than kWalkBudget entries in all. A file with one name is looked for among
// links only (no other entry can be it), so a plain tree is read with
// readdir alone.
constexpr size_t kWalkBudget = 200000;
constexpr int kWalkDepth = 32;
std::atomic<size_t> gWalkBudget{kWalkBudget};
struct ContentWalk {
  bool complete = true;      // every entry was looked at
  bool folderFound = false;  // `folder` is a folder of the content
  bool fileFound = false;    // another entry of the content leads to `file`
  size_t entries = 0;
};

ContentWalk WalkContent(const FileId* folder, const struct stat* file, const std::string& ownName,
                        bool folderEnough) {
  ContentWalk walk;
  const int root = ::open(XContentRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return walk;
  std::unordered_set<FileId, FileIdHash> seen;
  std::vector<std::pair<int, int>> pending{{root, 0}};
  const bool manyNames = file && file->st_nlink > 1;
  while (!pending.empty()) {
    const auto [fd, depth] = pending.back();
    pending.pop_back();
    struct stat here;
    if (::fstat(fd, &here) != 0 || !seen.insert(IdOf(here)).second) {
      ::close(fd);
      continue;
    }
    const bool isFolder = folder && IdOf(here) == *folder;
    walk.folderFound = walk.folderFound || isFolder;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
      ::close(fd);
      continue;
    }
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (++walk.entries > gWalkBudget.load()) {
        walk.complete = false;
        break;
      }
      const unsigned char type = entry->d_type;
      if (type == DT_REG && !manyNames) continue;
      if (type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) continue;
      struct stat st;
      if (::fstatat(::dirfd(listing), entry->d_name, &st, 0) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        // The output's own entry is not another name of it.
        const bool itself = isFolder && name == ownName && type != DT_LNK;
        if (file && !itself && IdOf(st) == IdOf(*file)) walk.fileFound = true;
      } else if (S_ISDIR(st.st_mode) && depth < kWalkDepth && !seen.count(IdOf(st))) {
        const int below = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (below >= 0) pending.emplace_back(below, depth + 1);
      }
      if (walk.fileFound) break;
    }
    ::closedir(listing);
    if (!walk.complete || walk.fileFound || (walk.folderFound && (folderEnough || !file))) break;
  }
  for (const auto& [fd, depth] : pending) ::close(fd);
  return walk;
}

}  // namespace

const char* XOutputKindWords(XOutputKind kind) {
  switch (kind) {
    case XOutput_Settings:
      return "a settings file";
    case XOutput_Capture:
      return "a sound capture";
    case XOutput_Picture:
      return "a frame or screenshot";
    case XOutput_DisplayCache:
      return "the display cache";
  }
  return "an output";
}

namespace {

uint32_t Le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Whether the opened file is laid out as the display cache: its counts
// account for its size exactly.
bool LaidOutAsDisplayCache(int fd, uint64_t size) {
  uint8_t word[4];
  auto at = [&](uint64_t offset, uint32_t* value) {
    if (offset + 4 > size || ::pread(fd, word, 4, static_cast<off_t>(offset)) != 4) return false;
    *value = Le32(word);
    return true;
  };
  uint32_t drivers = 0, devices = 0, modes = 0;
  if (!at(0, &drivers) || drivers > 64) return false;
  uint64_t offset = 4 + uint64_t(drivers) * 16;
  if (!at(offset, &devices) || devices > 256) return false;
  offset += 4;
  for (uint32_t i = 0; i < devices; ++i) {
    if (!at(offset, &modes) || modes > 1024) return false;
    offset += 4 + uint64_t(modes) * 24;
  }
  return offset == size;
}

constexpr int kKindEmpty = -1;
constexpr int kKindUnknown = -2;

// The kind of output an opened plain file is, from its bytes: kKindEmpty,
// kKindUnknown or an XOutputKind.
int KindOfOpened(int fd, uint64_t size) {
  if (size == 0) return kKindEmpty;
  uint8_t head[64] = {};
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got <= 0) return kKindUnknown;
  const std::string_view text(reinterpret_cast<const char*>(head), static_cast<size_t>(got));
  if (XIsSettingsText(text)) return XOutput_Settings;
  if (got >= 12 && text.substr(0, 4) == "RIFF" && text.substr(8, 4) == "WAVE" &&
      Le32(head + 4) + 8ull == size)
    return XOutput_Capture;
  if (got >= 6 && text.substr(0, 2) == "BM" && Le32(head + 2) == size) return XOutput_Picture;
  if (LaidOutAsDisplayCache(fd, size)) return XOutput_DisplayCache;
  return kKindUnknown;
}

std::atomic<uint64_t> gNamesDecided{0};

// What an output finds at its name, and whether it may take it.
struct Verdict {
  int error = 0;  // 0: it may; else an errno, with `why` when no errno says it
  std::string why;
  bool present = false;  // a plain file is there, to be replaced
  struct stat st {};
};

Verdict Refuse(int error, std::string why = {}) {
  Verdict verdict;
  verdict.error = error;
  verdict.why = std::move(why);
  return verdict;
}

std::string ContentWords() {
  return "it is a file of the game's content in " + XContentRoot();
}

// Whether the file `st` at `name` in `folder` is the game's content: a name
// the game reads, any file in a folder of the content but at the output's own
// name, or a file another entry of the content leads to. `why` gets the
// reason, or why it cannot be told.
bool IsContent(const FileId& folder, const std::string& name, const struct stat& st, bool ownName,
               std::string* why) {
  if (!ownName && LookedUp(folder, name)) {
    *why = ContentWords();
    return true;
  }
  const ContentWalk walk = WalkContent(&folder, &st, name, !ownName);
  if (walk.fileFound || (walk.folderFound && !ownName)) {
    *why = ContentWords();
    return true;
  }
  if (!walk.complete) {
    *why = "whether it is a file of the game's content cannot be told: the content in " + XContentRoot() +
           " holds more than " + std::to_string(gWalkBudget.load()) + " entries";
    return true;
  }
  return false;
}

// A missing name the game would read: one it looked up, or one that would
// be found in the place of an entry of a content folder spelt otherwise.
bool IsContentName(int dir, const FileId& folder, const std::string& name, std::string* why) {
  if (LookedUp(folder, name)) {
    *why = "the game reads a file of that name from its content in " + XContentRoot();
    return true;
  }
  const ContentWalk walk = WalkContent(&folder, nullptr, name, true);
  if (walk.complete && !walk.folderFound) return false;
  const std::string lowered = LowerAscii(name);
  bool found = false;
  ForEachEntry(dir, [&](int, const dirent& entry) {
    if (entry.d_name != name && LowerAscii(entry.d_name) == lowered) {
      *why = std::string("the game would read it in the place of its \"") + entry.d_name + "\" in " +
             XContentRoot();
      found = true;
    }
    return !found;
  });
  return found;
}

// Decides, now, whether output `kind` may be written at `name` in the opened
// folder `dir`.
Verdict Decide(XOutputKind kind, unsigned flags, int dir, const std::string& name, bool ownName) {
  gNamesDecided.fetch_add(1, std::memory_order_relaxed);
  struct stat folderStat;
  if (::fstat(dir, &folderStat) != 0) return Refuse(errno);
  const FileId folder = IdOf(folderStat);
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return Refuse(errno);
    std::string why;
    if (!ownName && IsContentName(dir, folder, name, &why)) return Refuse(EPERM, why);
    return Verdict{};
  }
  // A name that is not free, whatever stands there, is taken for a new name.
  if (flags & XOutputFlag_NoReplace) return Refuse(EEXIST);
  if (S_ISLNK(st.st_mode)) return Refuse(ELOOP);
  if (S_ISDIR(st.st_mode)) return Refuse(EISDIR);
  if (!S_ISREG(st.st_mode)) return Refuse(ENODEV);
  Verdict verdict;
  verdict.present = true;
  verdict.st = st;
  bool ours = false;
  {
    std::lock_guard<std::mutex> guard(gOutputLock);
    auto known = gOutputs.find(IdOf(st));
    if (known != gOutputs.end() && known->second.size == st.st_size &&
        known->second.modified == ModifiedNs(st)) {
      if (known->second.kind != kind)
        return Refuse(EPERM, std::string("it is ") + XOutputKindWords(known->second.kind) +
                                 " of this run, which no " + "other output replaces");
      ours = true;
    }
  }
  if (!ours) {
    int found = kKindUnknown;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat opened;
      if (::fstat(fd, &opened) == 0 && SameFile(opened, st)) found = KindOfOpened(fd, opened.st_size);
      ::close(fd);
    }
    if (found >= 0 && found != kind)
      return Refuse(EPERM, std::string("it is ") + XOutputKindWords(static_cast<XOutputKind>(found)) +
                               " the game wrote, which no other output replaces");
    // A settings file the game wrote is the player's wherever it is kept.
    std::string why;
    if (!(kind == XOutput_Settings && found == XOutput_Settings) &&
        IsContent(folder, name, st, ownName, &why))
      return Refuse(EPERM, why);
    // Only a file of its own kind (or an empty one) is replaced; a damaged
    // display cache at its own name too.
    const bool damagedCache = kind == XOutput_DisplayCache && ownName && found == kKindUnknown;
    if (found != kind && found != kKindEmpty && !damagedCache)
      return Refuse(
          EPERM, std::string("it is not ") + XOutputKindWords(kind) + " the game wrote; it is left as it is");
  }
  // A file made read-only is left as it is, whoever runs the game.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Refuse(EACCES);
  if (::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) return Refuse(errno);
  return verdict;
}

void CallHook(XOutputStage stage, const std::string& folder, const std::string& name) {
  std::shared_ptr<XOutputHook> hook;
  {
    std::lock_guard<std::mutex> guard(gOutputLock);
    hook = gOutputHook;
  }
  if (hook && *hook) (*hook)(stage, folder, name);
}

// The temporary names of writes: ".zarbo-<pid>-<random>.tmp", short enough to
// fit wherever the output's own name fits.
std::string TemporaryName() {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    random = static_cast<uint64_t>(::clock()) ^ reinterpret_cast<uintptr_t>(&random);
  char name[64];
  std::snprintf(name, sizeof name, ".zarbo-%d-%016llx.tmp", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(random));
  return name;
}

// The writer's process id in a name TemporaryName() makes (".zarbo-<pid>-"
// and 16 lower-case hex digits, then ".tmp"), or 0 for any other name: a
// player's file that only looks like one is none of the game's.
long TemporaryWriter(std::string_view name) {
  constexpr std::string_view kHead = ".zarbo-", kTail = ".tmp";
  constexpr size_t kRandomDigits = 16;
  if (name.size() <= kHead.size() + kRandomDigits + kTail.size() + 1 ||
      name.substr(0, kHead.size()) != kHead || name.substr(name.size() - kTail.size()) != kTail)
    return 0;
  const std::string_view pid =
      name.substr(kHead.size(), name.size() - kHead.size() - kTail.size() - kRandomDigits - 1);
  const std::string_view random = name.substr(name.size() - kTail.size() - kRandomDigits, kRandomDigits);
  if (name[kHead.size() + pid.size()] != '-' || pid.size() > 10 || pid[0] == '0') return 0;
  long value = 0;
  for (char c : pid) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return 0;
  for (char c : random)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  return value;
}

// The folder this thread last swept for XFirstFreeName, as it was then.
struct SweptFolder {
  bool set = false;
  FileId folder;
  struct timespec changed {};
};
thread_local SweptFolder tSwept;

// Removes what a killed write left in the folder: a temporary file the game
// names (nothing else) whose writer is gone, or that is older than a minute
// (no write takes that long between naming its file and renaming it).
// `names`, when given, gets every name the folder holds after the sweep, from
// the same listing. A folder this thread swept for XFirstFreeName, and that
// has not changed since, is not listed again by the write that follows.
void SweepLeftovers(int dir, std::unordered_set<std::string>* names = nullptr) {
  struct stat folder;
  const bool known = ::fstat(dir, &folder) == 0;
  const SweptFolder swept = std::exchange(tSwept, SweptFolder{});
  if (!names && known && swept.set && swept.folder == IdOf(folder) && sameTime(swept.changed, folder.st_mtim))
    return;
  std::vector<std::string> gone;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ForEachEntry(dir, [&](int listed, const dirent& entry) {
    if (names) names->emplace(entry.d_name);
    const long pid = TemporaryWriter(entry.d_name);
    if (pid <= 0) return true;
    struct stat st;
    if (::fstatat(listed, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return true;
    const bool writerGone = pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (writerGone || now.tv_sec - st.st_ctim.tv_sec > 60) gone.emplace_back(entry.d_name);
    return true;
  });
  for (const std::string& name : gone)
    if (::unlinkat(dir, name.c_str(), 0) == 0 && names) names->erase(name);
  if (names && ::fstat(dir, &folder) == 0) tSwept = SweptFolder{true, IdOf(folder), folder.st_mtim};
}

// Gives the file the owner, group and mode of the file it replaces, before
// a byte of it is written; the owner only where the process may.
void TakeOwnerAndMode(int fd, const Verdict& verdict) {
  if (!verdict.present) return;
  if (verdict.st.st_uid != ::geteuid() || verdict.st.st_gid != ::getegid())
    if (::fchown(fd, verdict.st.st_uid, verdict.st.st_gid) != 0)
      (void)!::fchown(fd, static_cast<uid_t>(-1), verdict.st.st_gid);
  ::fchmod(fd, verdict.st.st_mode & 07777);
}

bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Names an unnamed file (O_TMPFILE) `name` in `dir`; never replaces.
int LinkUnnamed(int fd, int dir, const std::string& name) {
  if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// Writes the output whole beside its name and puts it in place, deciding at
// each step what stands at the name: nothing is taken without replacing
// (link or no-replace rename), and a file is replaced by exchanging the two
// names and checking that what came out is the file decided on (else the
// exchange is undone and the decision made again).
bool WriteOutput(XOutputKind kind, unsigned flags, const std::string& path, bool ownName, const void* data,
                 size_t size) {
  tOutputWhy.clear();
  tOutputPlaced = false;
  const auto [folder, name] = SplitPath(path);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  std::string temporary;  // the name our file has beside the output's, while it has one
  int fd = -1;
  bool unnamed = false;
  auto fail = [&](int error, const std::string& why) {
    if (!temporary.empty()) ::unlinkat(dir, temporary.c_str(), 0);
    if (fd >= 0) ::close(fd);
    ::close(dir);
    tOutputWhy = why;
    errno = error;
    return false;
  };
  SweepLeftovers(dir);
  Verdict verdict = Decide(kind, flags, dir, name, ownName);
  if (verdict.error) return fail(verdict.error, verdict.why);
  const mode_t mode = verdict.present ? (verdict.st.st_mode & 0777) : 0666;
  fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  unnamed = fd >= 0;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryName();
    fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      const int error = errno;
      temporary.clear();
      if (error != EEXIST) return fail(error, "");
    }
  }
  if (fd < 0) return fail(EEXIST, "");
  TakeOwnerAndMode(fd, verdict);
  if (!WriteAll(fd, data, size)) return fail(errno, "");
  if ((flags & XOutputFlag_Lasting) && ::fsync(fd) != 0) return fail(errno, "");
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      verdict = Decide(kind, flags, dir, name, ownName);
      if (verdict.error) return fail(verdict.error, verdict.why);
      TakeOwnerAndMode(fd, verdict);
    }
    if (attempt == 4) return fail(EAGAIN, "it kept changing while it was written");
    CallHook(XOutputStage_Decided, folder, name);
    if (!verdict.present) {
      int error = 0;
      if (unnamed) {
        error = LinkUnnamed(fd, dir, name);
      } else if (::renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
        temporary.clear();
      } else if (Unsupported(errno)) {
        error = ::linkat(dir, temporary.c_str(), dir, name.c_str(), 0) == 0 ? 0 : errno;
        if (error == 0) {
          ::unlinkat(dir, temporary.c_str(), 0);
          temporary.clear();
        }
      } else {
        error = errno;
      }
      if (error == 0) break;
      if (error == EEXIST) continue;  // something came: decided again
      return fail(error, "");
    }
    if (temporary.empty()) {
      for (int tries = 0; temporary.empty() && tries < 100; ++tries) {
        temporary = TemporaryName();
        const int error = LinkUnnamed(fd, dir, temporary);
        if (error == 0) break;
        temporary.clear();
        if (error != EEXIST) return fail(error, "");
      }
      if (temporary.empty()) return fail(EEXIST, "");
    }
    CallHook(XOutputStage_TemporaryNamed, folder, name);
    if (::renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat out;
      if (::fstatat(dir, temporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(out, verdict.st)) {
        ::unlinkat(dir, temporary.c_str(), 0);  // the file replaced
        temporary.clear();
        break;
      }
      // Something else had taken the name: it gets it back.
      if (::renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0) {
        temporary.clear();  // what is there now is not ours to remove
        return fail(errno, "");
      }
      if (unnamed) {
        ::unlinkat(dir, temporary.c_str(), 0);
        temporary.clear();
      }
      continue;
    }
    if (errno == ENOENT) continue;  // the file went: decided again
    if (!Unsupported(errno)) return fail(errno, "");
    // No exchange on this file system: the rename follows the last look.
    struct stat now;
    if (::fstatat(dir, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, verdict.st)) continue;
    if (::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) return fail(errno, "");
    temporary.clear();
    break;
  }
  // A second name an earlier attempt gave the unnamed file.
  if (!temporary.empty()) ::unlinkat(dir, temporary.c_str(), 0);
  struct stat written;
  if (::fstat(fd, &written) == 0) {
    std::lock_guard<std::mutex> guard(gOutputLock);
    gOutputs[IdOf(written)] = OutputFile{kind, written.st_size, ModifiedNs(written)};
  }
  // The file stands at its name now; a close or a folder sync that fails
  // means its bytes or its name may not be on disk whole: the write failed.
  int error = ::close(fd) == 0 ? 0 : errno;
  if (const int fault = gFaultClose.exchange(0)) error = fault;
  const char* step = "closing it";
  if (!error && (flags & XOutputFlag_Lasting)) {
    error = ::fsync(dir) == 0 ? 0 : errno;
    if (const int fault = gFaultFolderSync.exchange(0)) error = fault;
    step = "syncing its folder";
  }
  ::close(dir);
  if (error) {
    tOutputPlaced = true;
    tOutputWhy = std::string(step) + " failed (" + std::strerror(error) +
                 ") once it was in place: it may not be whole on disk";
    errno = error;
    return false;
  }
  return true;
}
}  // namespace

FILE* XOpenFile(std::string_view gamePath, const char* mode) {
  const std::string path = XResolvePath(gamePath);
  if (!mode || mode[0] == 'r') NoteLookup(path);
  mode_t type = 0;
  FILE* file = OpenStream(path, mode, true, type);
  // A folder opens for reading but reads as nothing, and a pipe or a device
  // would hold the game up: said once, and refused.
  if (!file && mode && mode[0] == 'r' && (errno == EISDIR || errno == ENODEV)) {
    const int error = errno;
    if (error == EISDIR)
      XWarn(std::string(gamePath), "a folder is there, not a file; the game goes on as if it were missing");
    else
      XWarn(std::string(gamePath), "%s is there, not a file; the game goes on as if it were missing",
            XKindOfFile(type));
    errno = error;
  }
  return file;
}

FILE* XOpenFileAsGiven(const std::string& path, const char* mode) {
  mode_t type = 0;
  return OpenStream(path, mode, true, type);
}

int XOpenPlainFileAsGiven(const std::string& path, unsigned* type) {
  mode_t kind = 0;
  const int fd = OpenPlainFile(path, O_RDONLY, true, kind);
  if (type) *type = kind;
  return fd;
}

const char* XKindOfFile(unsigned type) {
  switch (type & S_IFMT) {
    case S_IFIFO:
      return "a pipe";
    case S_IFSOCK:
      return "a socket";
    case S_IFDIR:
      return "a folder";
    case S_IFLNK:
      return "a link";
    default:
      return "a device";
  }
}

std::string XFileFault(int error) {
  if (!tOutputWhy.empty() && (error == EPERM || error == EAGAIN || tOutputPlaced)) return tOutputWhy;
  if (error == ELOOP) return "it is a link, and no file is written through a link";
  if (error == ENODEV) return "it is not a plain file";
  return std::strerror(error);
}

bool XFileExists(std::string_view gamePath) {
  const std::string path = XResolvePath(gamePath);
  NoteLookup(path);
  return exists(path);
}

bool XFileIsReadOnly(std::string_view gamePath) {
  std::string path = XResolvePath(gamePath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool XDeleteFile(std::string_view gamePath) {
  return ::unlink(XResolvePath(gamePath).c_str()) == 0;
}

bool XDeletePartialFile(std::string_view gamePath) {
  return DeletePartial(XResolvePath(gamePath));
}

namespace {

// The folder of a game path as the game finds it (only the folders are looked
// up: the output's own folder is not listed for it), and its name as given.
std::pair<std::string, std::string> OutputFolderAndName(std::string_view gamePath) {
  std::string given(gamePath);
  for (char& c : given)
    if (c == '\\') c = '/';
  const size_t slash = given.rfind('/');
  if (slash == std::string::npos) return {XResolvePath(""), given};
  return {XResolvePath(given.substr(0, slash == 0 ? 1 : slash)), given.substr(slash + 1)};
}

}  // namespace

bool XWriteWholeFile(std::string_view gamePath, XOutputKind kind, const void* data, size_t size,
                     unsigned flags) {
  // The folder as the game finds it; the name as the game gives it.
  const auto [folder, name] = OutputFolderAndName(gamePath);
  return WriteOutput(kind, flags, (folder == "/" ? "" : folder) + "/" + name, true, data, size);
}

int XFirstFreeName(const std::function<std::string(int)>& nameOf, int first, int end) {
  if (first >= end) return end;
  const std::string folder = OutputFolderAndName(nameOf(first)).first;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return first;  // the write decides, and says why it cannot
  // The one listing the write would make to sweep the folder gives the names.
  std::unordered_set<std::string> taken;
  SweepLeftovers(dir, &taken);
  ::close(dir);
  for (int number = first; number < end; ++number) {
    const std::string name = nameOf(number);
    const size_t slash = name.find_last_of("\\/");
    if (!taken.count(slash == std::string::npos ? name : name.substr(slash + 1))) return number;
  }
  return end;
}

uint64_t XOutputNamesDecided() {
  return gNamesDecided.load(std::memory_order_relaxed);
}

bool XWriteOutputAsGiven(XOutputKind kind, const std::string& path, const void* data, size_t size,
                         unsigned flags) {
  tOutputWhy.clear();
  tOutputPlaced = false;
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) {
    errno = error;
    return false;
  }
  return WriteOutput(kind, flags, target, false, data, size);
}

std::string XCheckOutputAsGiven(XOutputKind kind, const std::string& path, bool ownName) {
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) return std::strerror(error);
  const auto [folder, name] = SplitPath(target);
  if (name.empty()) return std::strerror(EISDIR);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::strerror(errno);
  const Verdict verdict = Decide(kind, 0, dir, name, ownName);
  // The output is made beside its name: the folder must take a new file.
  const bool writable = ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0;
  const int folderError = errno;
  ::close(dir);
  if (verdict.error) return verdict.why.empty() ? XFileFault(verdict.error) : verdict.why;
  if (!writable) return std::strerror(folderError);
  return "";
}

void XNoteOutput(XOutputKind kind, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::lock_guard<std::mutex> guard(gOutputLock);
  gOutputs[IdOf(st)] = OutputFile{kind, st.st_size, ModifiedNs(st)};
}

bool XIsSettingsText(std::string_view text) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view line = text.substr(0, end);
  // Spaces, tabs and a carriage return around the line are not part of it.
  const size_t first = line.find_first_not_of(" \t\r");
  return first != std::string_view::npos &&
         line.substr(first, line.find_last_not_of(" \t\r") - first + 1) == "zarbo-settings 1";
}

int XKindOfOutputFile(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -2;
  return KindOfOpened(fd, static_cast<uint64_t>(st.st_size));
}

void XSetOutputHook(XOutputHook hook) {
  std::lock_guard<std::mutex> guard(gOutputLock);
  gOutputHook = hook ? std::make_shared<XOutputHook>(std::move(hook)) : nullptr;
}

bool XOutputLeftInPlace() {
  return tOutputPlaced;
}

bool XWarnOutputFailed(const char* kind, const std::string& file, const char* what, int error,
                       const char* lost, const std::string& why, const char* placedThen) {
  // Taken as it is said: a later failure that never reached a write is not
  // read as one left in place.
  if (tOutputPlaced) {
    XWarnWrite(kind, file, "the %s may not be saved whole: %s%s%s", what, XFileFault(error).c_str(),
               placedThen ? "; " : "", placedThen ? placedThen : "");
    tOutputPlaced = false;
    return true;
  }
  XWarnWrite(kind, file, "cannot be written: %s; %s", why.empty() ? XFileFault(error).c_str() : why.c_str(),
             lost);
  return false;
}

void XSetOutputFault(XOutputStep step, int error) {
  (step == XOutputStep_Close ? gFaultClose : gFaultFolderSync).store(error);
}

void XSetContentWalkBudget(size_t entries) {
  gWalkBudget = entries ? entries : kWalkBudget;
}

void XForgetOutputs() {
  std::lock_guard<std::mutex> guard(gOutputLock);
  gOutputs.clear();
  gLookedUp.clear();
}

std::string XFollowLinks(const std::string& path, int* error) {
  std::filesystem::path current(path);
  *error = 0;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code code;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, code)) || code)
      return current.string();
    std::filesystem::path target = std::filesystem::read_symlink(current, code);
    if (code) return current.string();
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  *error = ELOOP;
  return current.string();
}

bool XIsContentFile(const std::string& path, std::string* why) {
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) return false;
  const auto [folder, name] = SplitPath(target);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  struct stat folderStat, st;
  const bool plain = ::fstat(dir, &folderStat) == 0 &&
                     ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  ::close(dir);
  std::string reason;
  const bool content = plain && IsContent(IdOf(folderStat), name, st, false, &reason);
  if (why) *why = reason;
  return content;
}

int64_t XFileSize(std::string_view gamePath) {
  FILE* file = XOpenFile(gamePath, "rb");
  if (!file) return -1;
  int64_t size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  return size;
}

}  // namespace zarbo
