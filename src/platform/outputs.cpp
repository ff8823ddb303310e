#include "platform/outputs.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/content_walk.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/settings_store.h"

namespace zarbo {

using namespace file_layer;

namespace {

// The files this run's outputs wrote or took, by identity, with their size
// and time of change (an inode number freed and used again is not taken for
// one of them).
struct OutputFile {
  XOutputKind kind;
  int64_t size;
  int64_t modified;
};
std::mutex gOutputLock;
std::unordered_map<FileId, OutputFile, FileIdHash> gOutputs;
std::shared_ptr<XOutputHook> gOutputHook;
thread_local std::string tOutputWhy;   // why the last output of this thread was refused
thread_local int tOutputWhyError = 0;  // the errno those words stand for
// The last output of this thread failed once its file was in place (its close
// or its folder's sync): tOutputWhy says which.
thread_local bool tOutputPlaced = false;
// Tests: the error the next output's close or folder sync gets (0: none).
std::atomic<int> gFaultClose{0}, gFaultFolderSync{0};
// Tests: false makes every new file under a temporary name from the start.
std::atomic<bool> gUnnamedFiles{true};

void NoteWritten(XOutputKind kind, const struct stat& st) {
  std::lock_guard<std::mutex> guard(gOutputLock);
  gOutputs[IdOf(st)] = OutputFile{kind, st.st_size, ModifiedNs(st)};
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

// ---- What stands at an output's name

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
  if (XIsSettingsText(text, static_cast<uint64_t>(got) == size)) return XOutput_Settings;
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

constexpr const char* kLinkWords = "it is a link, and no file is written through a link";

// The words for an errno that has none of an output's own: a link at an
// output's name is refused with words of its own (kLinkWords), so any other
// ELOOP is a path whose links lead round and round, at a folder of it or at
// the name that was to be followed.
std::string FaultWords(int error) {
  if (error == ELOOP) return "the links on its path go round in a loop";
  if (error == ENODEV) return "it is not a plain file";
  return std::strerror(error);
}

void CallHook(XOutputStage stage, const std::string& folder, const std::string& name) {
  std::shared_ptr<XOutputHook> hook;
  {
    std::lock_guard<std::mutex> guard(gOutputLock);
    hook = gOutputHook;
  }
  if (hook && *hook) (*hook)(stage, folder, name);
}

// How many times what stands at a name may change between a look and the
// open that reads it, or between a decision and the step that takes the
// name, before the output gives up.
constexpr int kTries = 4;

// Decides, now, whether output `kind` may be written at `name` in the opened
// folder `dir` (`folderName` for the test hook).
Verdict Decide(XOutputKind kind, unsigned flags, int dir, const std::string& folderName,
               const std::string& name, bool ownName) {
  gNamesDecided.fetch_add(1, std::memory_order_relaxed);
  struct stat folderStat;
  if (::fstat(dir, &folderStat) != 0) return Refuse(errno);
  const FileId folder = IdOf(folderStat);
  // What stands at the name is looked at, then opened to be read; when the
  // file opened is not the one looked at (another was put there between the
  // two), it is looked at again.
  struct stat st;
  bool ours = false;         // a file this run's output of this kind wrote or took
  int found = kKindUnknown;  // else its kind (a file that cannot be read is told by nothing)
  for (int look = 0;; ++look) {
    if (look == kTries) return Refuse(EAGAIN, "it kept changing while the game looked at it");
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Refuse(errno);
      std::string why;
      if (!ownName && IsContentName(dir, folder, name, &why)) return Refuse(EPERM, why);
      return Verdict{};
    }
    // A name that is not free, whatever stands there, is taken for a new name.
    if (flags & XOutputFlag_NoReplace) return Refuse(EEXIST);
    if (S_ISLNK(st.st_mode)) return Refuse(ELOOP, kLinkWords);
    if (S_ISDIR(st.st_mode)) return Refuse(EISDIR);
    if (!S_ISREG(st.st_mode)) return Refuse(ENODEV);
    {
      std::lock_guard<std::mutex> guard(gOutputLock);
      auto known = gOutputs.find(IdOf(st));
      ours = known != gOutputs.end() && known->second.size == st.st_size &&
             known->second.modified == ModifiedNs(st);
      if (ours && known->second.kind != kind)
        return Refuse(EPERM, std::string("it is ") + XOutputKindWords(known->second.kind) +
                                 " of this run, which no " + "other output replaces");
    }
    if (ours) break;
    CallHook(XOutputStage_Looked, folderName, name);
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Gone, or a link or no plain file in its place: looked at again.
    if (fd < 0 && (errno == ENOENT || errno == ELOOP || errno == ENXIO)) continue;
    if (fd < 0) break;
    struct stat opened;
    const bool same = ::fstat(fd, &opened) == 0 && SameFile(opened, st);
    if (same) found = KindOfOpened(fd, static_cast<uint64_t>(opened.st_size));
    ::close(fd);
    if (same) break;
  }
  if (!ours) {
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
  Verdict verdict;
  verdict.present = true;
  verdict.st = st;
  return verdict;
}

// ---- Temporary names and the sweep of what killed writes left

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
  if (!names && known && swept.set && swept.folder == IdOf(folder) && SameTime(swept.changed, folder.st_mtim))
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

// ---- The write

// Gives the file the owner, group and mode of the file `model` (the one it
// replaces, or copies), before a byte of it is written; the owner only where
// the process may.
void TakeOwnerAndMode(int fd, const struct stat& model) {
  if (model.st_uid != ::geteuid() || model.st_gid != ::getegid())
    if (::fchown(fd, model.st_uid, model.st_gid) != 0)
      (void)!::fchown(fd, static_cast<uid_t>(-1), model.st_gid);
  ::fchmod(fd, model.st_mode & 07777);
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

// One output's write: the output is written whole beside its name and put in
// place, what stands at the name decided at each step. Nothing is taken
// without replacing (a link or a no-replace rename), and a file is replaced
// by exchanging the two names and checking that what came out is the file
// decided on (else the exchange is undone and the decision made again).
class OutputWrite {
 public:
  OutputWrite(XOutputKind kind, unsigned flags, const std::string& path, bool ownName)
      : mKind(kind), mFlags(flags), mOwnName(ownName) {
    std::tie(mFolder, mName) = SplitPath(path);
  }
  ~OutputWrite() {
    const int error = errno;
    mRelease();
    errno = error;
  }
  OutputWrite(const OutputWrite&) = delete;
  OutputWrite& operator=(const OutputWrite&) = delete;

  // A new file that replaces nothing takes the mode, owner and group of
  // `like` (a copy of it) rather than the defaults.
  void mLike(const struct stat& like) { mpLike = &like; }

  // Writes the new file's bytes into its descriptor -> 0 or an errno.
  using Fill = std::function<int(int fd)>;

  bool mRun(const Fill& fill) {
    tOutputWhy.clear();
    tOutputPlaced = false;
    return mOpenFolder() && mDecide() && mMakeFile() && mFill(fill) && mPutInPlace() && mFinish();
  }

 private:
  // The output's folder, opened once: every step is taken relative to it.
  bool mOpenFolder() {
    if (mName.empty() || mName == "." || mName == "..") return mFail(EISDIR);
    mDir = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mDir < 0) return mFail(errno);
    SweepLeftovers(mDir);
    return true;
  }

  bool mDecide() {
    mVerdict = Decide(mKind, mFlags, mDir, mFolder, mName, mOwnName);
    return mVerdict.error ? mFail(mVerdict.error, mVerdict.why) : true;
  }

  // The new file, unnamed where the file system has them, else under a
  // temporary name beside the output's; with the mode of the file it replaces
  // (or of the one it copies).
  bool mMakeFile() {
    const mode_t mode = mModel() ? (mModel()->st_mode & 0777) : 0666;
    if (gUnnamedFiles.load()) mFd = ::openat(mDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    mUnnamed = mFd >= 0;
    for (int attempt = 0; mFd < 0 && attempt < 100; ++attempt) {
      mTemporary = TemporaryName();
      mFd = ::openat(mDir, mTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (mFd < 0) {
        const int error = errno;
        mTemporary.clear();
        if (error != EEXIST) return mFail(error);
      }
    }
    return mFd < 0 ? mFail(EEXIST) : true;
  }

  // Owner and mode first, then every byte; synced when it must last.
  bool mFill(const Fill& fill) {
    if (mModel()) TakeOwnerAndMode(mFd, *mModel());
    if (const int error = fill(mFd)) return mFail(error);
    if ((mFlags & XOutputFlag_Lasting) && ::fsync(mFd) != 0) return mFail(errno);
    return true;
  }

  // Decided again before every attempt but the first; a few changes of what
  // stands at the name are lived with, then the write gives up.
  bool mPutInPlace() {
    for (int attempt = 0;; ++attempt) {
      if (attempt > 0) {
        if (!mDecide()) return false;
        if (mVerdict.present) TakeOwnerAndMode(mFd, mVerdict.st);
      }
      if (attempt == kTries) return mFail(EAGAIN, "it kept changing while it was written");
      CallHook(XOutputStage_Decided, mFolder, mName);
      const Step step = mVerdict.present ? mReplace() : mTakeFreeName();
      if (step == Step::Failed) return false;
      if (step == Step::Done) break;
    }
    // A second name an earlier attempt gave the unnamed file.
    if (!mTemporary.empty()) ::unlinkat(mDir, mTemporary.c_str(), 0);
    mTemporary.clear();
    return true;
  }

  enum class Step { Done, Again, Failed };

  // A free name is taken without replacing anything that came meanwhile.
  Step mTakeFreeName() {
    int error = 0;
    if (mUnnamed) {
      error = LinkUnnamed(mFd, mDir, mName);
    } else if (::renameat2(mDir, mTemporary.c_str(), mDir, mName.c_str(), RENAME_NOREPLACE) == 0) {
      mTemporary.clear();
    } else if (Unsupported(errno)) {
      error = ::linkat(mDir, mTemporary.c_str(), mDir, mName.c_str(), 0) == 0 ? 0 : errno;
      if (error == 0) {
        ::unlinkat(mDir, mTemporary.c_str(), 0);
        mTemporary.clear();
      }
    } else {
      error = errno;
    }
    if (error == 0) return Step::Done;
    if (error == EEXIST) return Step::Again;  // something came: decided again
    mFail(error);
    return Step::Failed;
  }

  // The file decided on is exchanged with ours; what came out is checked.
  Step mReplace() {
    if (mTemporary.empty() && !mNameUnnamed()) return Step::Failed;
    CallHook(XOutputStage_TemporaryNamed, mFolder, mName);
    if (::renameat2(mDir, mTemporary.c_str(), mDir, mName.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat out;
      if (::fstatat(mDir, mTemporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(out, mVerdict.st)) {
        ::unlinkat(mDir, mTemporary.c_str(), 0);  // the file replaced
        mTemporary.clear();
        return Step::Done;
      }
      // Something else had taken the name: it gets it back, and ours keeps
      // its temporary name for the next try (an unnamed file that was named
      // once cannot be named again once that name is gone).
      if (::renameat2(mDir, mTemporary.c_str(), mDir, mName.c_str(), RENAME_EXCHANGE) != 0) {
        const int error = errno;
        mTemporary.clear();  // what is there now is not ours to remove
        mFail(error);
        return Step::Failed;
      }
      return Step::Again;
    }
    if (errno == ENOENT) return Step::Again;  // the file went: decided again
    if (!Unsupported(errno)) {
      mFail(errno);
      return Step::Failed;
    }
    // No exchange on this file system: the rename follows the last look.
    struct stat now;
    if (::fstatat(mDir, mName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(now, mVerdict.st))
      return Step::Again;
    if (::renameat(mDir, mTemporary.c_str(), mDir, mName.c_str()) != 0) {
      mFail(errno);
      return Step::Failed;
    }
    mTemporary.clear();
    return Step::Done;
  }

  // An exchange needs two names: the unnamed file gets a temporary one, and
  // from then on it is a named file like one made under that name.
  bool mNameUnnamed() {
    for (int tries = 0; mTemporary.empty() && tries < 100; ++tries) {
      mTemporary = TemporaryName();
      const int error = LinkUnnamed(mFd, mDir, mTemporary);
      if (error == 0) {
        mUnnamed = false;
        return true;
      }
      mTemporary.clear();
      if (error != EEXIST) return mFail(error);
    }
    return mTemporary.empty() ? mFail(EEXIST) : true;
  }

  // The file stands at its name now: it is known as this run's, and a close
  // or a folder sync that fails means its bytes or its name may not be on
  // disk whole, so the write failed all the same.
  bool mFinish() {
    struct stat written;
    if (::fstat(mFd, &written) == 0) NoteWritten(mKind, written);
    int error = ::close(std::exchange(mFd, -1)) == 0 ? 0 : errno;
    if (const int fault = gFaultClose.exchange(0)) error = fault;
    const char* step = "closing it";
    if (!error && (mFlags & XOutputFlag_Lasting)) {
      error = ::fsync(mDir) == 0 ? 0 : errno;
      if (const int fault = gFaultFolderSync.exchange(0)) error = fault;
      step = "syncing its folder";
    }
    if (!error) return true;
    tOutputPlaced = true;
    tOutputWhyError = error;
    tOutputWhy = std::string(step) + " failed (" + std::strerror(error) +
                 ") once it was in place: it may not be whole on disk";
    errno = error;
    return false;
  }

  // The file whose mode, owner and group the new one takes: the one it
  // replaces, else the one it copies; none for a new file of its own.
  const struct stat* mModel() const { return mVerdict.present ? &mVerdict.st : mpLike; }

  // Leaves nothing of ours but a file put in place; errno and the words of
  // the failure are kept for XFileFault.
  bool mFail(int error, const std::string& why = "") {
    mRelease();
    tOutputWhy = why;
    tOutputWhyError = error;
    errno = error;
    return false;
  }

  void mRelease() {
    if (!mTemporary.empty()) ::unlinkat(mDir, mTemporary.c_str(), 0);
    mTemporary.clear();
    if (mFd >= 0) ::close(std::exchange(mFd, -1));
    if (mDir >= 0) ::close(std::exchange(mDir, -1));
  }

  const XOutputKind mKind;
  const unsigned mFlags;
  const bool mOwnName;
  const struct stat* mpLike = nullptr;
  std::string mFolder, mName;
  int mDir = -1;
  int mFd = -1;
  bool mUnnamed = false;
  std::string mTemporary;  // the name our file has beside the output's, while it has one
  Verdict mVerdict;
};

bool WriteOutput(XOutputKind kind, unsigned flags, const std::string& path, bool ownName,
                 std::span<const XOutputPiece> pieces) {
  OutputWrite write(kind, flags, path, ownName);
  return write.mRun([pieces](int fd) {
    for (const XOutputPiece& piece : pieces)
      if (!WriteAll(fd, piece.data, piece.size)) return errno;
    return 0;
  });
}

}  // namespace

std::string XFileFault(int error) {
  // The words of this thread's last output that failed, for its own error.
  if (!tOutputWhy.empty() && (error == tOutputWhyError || tOutputPlaced)) return tOutputWhy;
  return FaultWords(error);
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
  const XOutputPiece whole{data, size};
  return WriteOutput(kind, flags, (folder == "/" ? "" : folder) + "/" + name, true, {&whole, 1});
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
  const XOutputPiece whole{data, size};
  return XWriteOutputAsGiven(kind, path, {&whole, 1}, flags);
}

bool XWriteOutputAsGiven(XOutputKind kind, const std::string& path, std::span<const XOutputPiece> pieces,
                         unsigned flags) {
  tOutputWhy.clear();
  tOutputPlaced = false;
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) {
    errno = error;
    return false;
  }
  return WriteOutput(kind, flags, target, false, pieces);
}

bool XWriteCopyAsGiven(const std::string& path, int source, const struct stat& like) {
  OutputWrite write(XOutput_Settings, XOutputFlag_NoReplace | XOutputFlag_Lasting, path, false);
  write.mLike(like);
  return write.mRun([source, &like](int fd) {
    std::vector<char> buffer(64 * 1024);
    for (off_t at = 0; at < like.st_size;) {
      const size_t want = static_cast<size_t>(std::min<off_t>(off_t(buffer.size()), like.st_size - at));
      const ssize_t got = ::pread(source, buffer.data(), want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return errno;
      if (got == 0) break;  // the source is shorter now: the copy holds what there is
      if (!WriteAll(fd, buffer.data(), size_t(got))) return errno;
      at += got;
    }
    return 0;
  });
}

std::string XCheckOutputAsGiven(XOutputKind kind, const std::string& path, bool ownName) {
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) return FaultWords(error);
  const auto [folder, name] = SplitPath(target);
  if (name.empty()) return std::strerror(EISDIR);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return FaultWords(errno);
  const Verdict verdict = Decide(kind, 0, dir, folder, name, ownName);
  // The output is made beside its name: the folder must take a new file.
  const bool writable = ::faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0;
  const int folderError = errno;
  ::close(dir);
  if (verdict.error) return verdict.why.empty() ? FaultWords(verdict.error) : verdict.why;
  if (!writable) return FaultWords(folderError);
  return "";
}

void XNoteOutput(XOutputKind kind, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  NoteWritten(kind, st);
}

int XKindOfOutputFile(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -2;
  return KindOfOpened(fd, static_cast<uint64_t>(st.st_size));
}

void XSetOutputUnnamedFiles(bool use) {
  gUnnamedFiles = use;
}

void XSetOutputHook(XOutputHook hook) {
  std::lock_guard<std::mutex> guard(gOutputLock);
  gOutputHook = hook ? std::make_shared<XOutputHook>(std::move(hook)) : nullptr;
}

bool XOutputLeftInPlace() {
  return tOutputPlaced;
}

bool XWarnOutputFailed(const XOutputWords& words, const std::string& file, int error) {
  // Taken as it is said: a later failure that never reached a write is not
  // read as one left in place.
  if (tOutputPlaced) {
    XWarnWrite(words.what, file, "the %s may not be saved whole: %s%s%s", words.what,
               XFileFault(error).c_str(), words.placedThen ? "; " : "",
               words.placedThen ? words.placedThen : "");
    tOutputPlaced = false;
    return true;
  }
  const std::string why = error == 0 && words.unexplained ? words.unexplained : XFileFault(error);
  XWarnWrite(words.what, file, "cannot be written: %s; %s", why.c_str(), words.lost);
  return false;
}

void XSetOutputFault(XOutputStep step, int error) {
  (step == XOutputStep_Close ? gFaultClose : gFaultFolderSync).store(error);
}

void XForgetOutputs() {
  {
    std::lock_guard<std::mutex> guard(gOutputLock);
    gOutputs.clear();
  }
  ForgetLookups();
}

}  // namespace zarbo
