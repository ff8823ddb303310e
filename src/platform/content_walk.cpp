/*
 * Tells whether a path, file or folder belongs to the game's content by combining a record of
 * looked-up names with a bounded walk of the content tree. NoteLookup stores each looked-up name,
 * in lower case, under its folder's device and inode. IsContent, IsContentName and IsContentFolder
 * check that record first, then call WalkContent, which visits each folder once by identity,
 * follows folder links and stops as soon as the question is answered. A walk that runs past the
 * entry budget is incomplete, and callers count that as content. XIsContentFile resolves links,
 * and only a plain file reaches IsContent.
 */
#include "platform/content_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/files.h"

namespace zarbo {

namespace file_layer {

namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// Splits at the last slash: "a" gives {".", "a"}, "/a" gives {"/", "a"}, "x/y/z" gives {"x/y",
// "z"}, and a trailing slash gives an empty name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void ForEachEntry(int dir, const std::function<bool(int, const dirent&)>& visit) {
  // Reopening "." gives fdopendir a descriptor of its own, so closedir leaves the caller's `dir`
  // open.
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

namespace {

std::mutex gLookupLock;
// Keyed by folder identity and lower-case name, so a name matches however it is spelt and
// whichever path reached the folder.
std::set<std::tuple<dev_t, ino_t, std::string>> gLookedUp;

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
  // A file with one link can only be reached through a link entry, so regular entries are stat'ed
  // only when st_nlink is above 1.
  const bool manyNames = file && file->st_nlink > 1;
  while (!pending.empty()) {
    // Taking from the back makes the walk depth-first; each pending descriptor is closed here, by
    // closedir or by the final loop.
    const auto [fd, depth] = pending.back();
    pending.pop_back();
    struct stat here;
    // A folder reached a second time through a link is closed and skipped; the root is recorded
    // like any other folder.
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
      // The budget counts entries across all folders of one walk and is read afresh each time.
      if (++walk.entries > gWalkBudget.load()) {
        walk.complete = false;
        break;
      }
      const unsigned char type = entry->d_type;
      // DT_UNKNOWN entries are stat'ed as well, and fstatat follows links, so a link is judged by
      // its target.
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
    // Ends the walk once enough is known: the file found, the budget spent, or the folder found
    // when that alone answers the caller.
    if (!walk.complete || walk.fileFound || (walk.folderFound && (folderEnough || !file))) break;
  }
  // Closes the folders left unlisted after an early stop.
  for (const auto& [fd, depth] : pending) ::close(fd);
  return walk;
}

}  // namespace

void NoteLookup(const std::string& resolved) {
  const auto [folder, name] = SplitPath(resolved);
  struct stat st;
  if (name.empty() || ::stat(folder.c_str(), &st) != 0) return;
  std::lock_guard<std::mutex> guard(gLookupLock);
  gLookedUp.emplace(st.st_dev, st.st_ino, LowerAscii(name));
}

void ForgetLookups() {
  std::lock_guard<std::mutex> guard(gLookupLock);
  gLookedUp.clear();
}

namespace {

bool LookedUp(const FileId& folder, const std::string& name) {
  std::lock_guard<std::mutex> guard(gLookupLock);
  return gLookedUp.count({folder.device, folder.inode, LowerAscii(name)}) != 0;
}

std::string ContentWords() {
  return "it is a file of the game's content in " + XContentRoot();
}

// Why a walk that stopped at its budget tells nothing of `what`.
std::string CannotBeTold(const char* what) {
  return std::string("whether ") + what + " cannot be told: the content in " + XContentRoot() +
         " holds more than " + std::to_string(gWalkBudget.load()) + " entries";
}

}  // namespace

bool IsContent(const FileId& folder, const std::string& name, const struct stat& st, bool ownName,
               std::string* why) {
  // With `ownName` a recorded lookup does not count; the file must be reached through another
  // entry.
  if (!ownName && LookedUp(folder, name)) {
    *why = ContentWords();
    return true;
  }
  const ContentWalk walk = WalkContent(&folder, &st, name, !ownName);
  // For example, with `ownName` false, a file in any content folder counts once that folder is
  // found.
  if (walk.fileFound || (walk.folderFound && !ownName)) {
    *why = ContentWords();
    return true;
  }
  if (!walk.complete) {
    *why = CannotBeTold("it is a file of the game's content");
    return true;
  }
  return false;
}

bool IsContentName(int dir, const FileId& folder, const std::string& name, std::string* why) {
  if (LookedUp(folder, name)) {
    *why = "the game reads a file of that name from its content in " + XContentRoot();
    return true;
  }
  const ContentWalk walk = WalkContent(&folder, nullptr, name, true);
  // A complete walk that never met the folder rules out a case clash; an incomplete one still
  // checks the names.
  if (walk.complete && !walk.folderFound) return false;
  const std::string lowered = LowerAscii(name);
  bool found = false;
  ForEachEntry(dir, [&](int, const dirent& entry) {
    // Matches an entry that differs only in ASCII case, such as "map.dat" for "Map.DAT"; the exact
    // same name is skipped.
    if (entry.d_name != name && LowerAscii(entry.d_name) == lowered) {
      *why = std::string("the game would read it in the place of its \"") + entry.d_name + "\" in " +
             XContentRoot();
      found = true;
    }
    return !found;
  });
  return found;
}

bool IsContentFolder(const FileId& folder, std::string* why) {
  why->clear();
  const ContentWalk walk = WalkContent(&folder, nullptr, std::string(), true);
  if (walk.folderFound) return true;
  if (!walk.complete) *why = CannotBeTold("it is inside the game's content");
  // A found folder returns true with `why` empty; an incomplete walk returns true with the reason.
  return !walk.complete;
}

}  // namespace file_layer

using namespace file_layer;

void XSetContentWalkBudget(size_t entries) {
  // Zero restores the default of 200,000.
  gWalkBudget = entries ? entries : kWalkBudget;
}

bool XIsContentFile(const std::string& path, std::string* why) {
  int error = 0;
  const std::string target = XFollowLinks(path, &error);
  if (error) return false;
  const auto [folder, name] = SplitPath(target);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  struct stat folderStat, st;
  // The last name is not followed, so a link or any entry that is not a regular file is not plain
  // and returns false.
  const bool plain = ::fstat(dir, &folderStat) == 0 &&
                     ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  ::close(dir);
  std::string reason;
  const bool content = plain && IsContent(IdOf(folderStat), name, st, false, &reason);
  if (why) *why = reason;
  return content;
}

}  // namespace zarbo
