#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>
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

FILE* XOpenFile(std::string_view gamePath, const char* mode) {
  const std::string path = XResolvePath(gamePath);
  // A folder opens for reading but reads as nothing: said once, and refused.
  struct stat st;
  if (mode && mode[0] == 'r' && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    XWarn(std::string(gamePath), "a folder is there, not a file; the game goes on as if it were missing");
    errno = EISDIR;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

bool XFileExists(std::string_view gamePath) {
  return exists(XResolvePath(gamePath));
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
  const std::string path = XResolvePath(gamePath);
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0;
}

bool XWriteWholeFile(std::string_view gamePath, const void* data, size_t size) {
  FILE* file = XOpenFile(gamePath, "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  int error = written ? 0 : errno;
  const bool closed = std::fclose(file) == 0;
  if (!closed && !error) error = errno;
  if (written && closed) return true;
  XDeletePartialFile(gamePath);
  errno = error ? error : EIO;
  return false;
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
