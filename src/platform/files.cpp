#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/content_walk.h"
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
  if (listing.names.empty() || !listing.settled || !file_layer::SameTime(listing.changed, st.st_mtim)) {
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

}  // namespace

FILE* XOpenFile(std::string_view gamePath, const char* mode) {
  const std::string path = XResolvePath(gamePath);
  if (!mode || mode[0] == 'r') file_layer::NoteLookup(path);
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

bool XFileExists(std::string_view gamePath) {
  const std::string path = XResolvePath(gamePath);
  file_layer::NoteLookup(path);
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

int64_t XFileSize(std::string_view gamePath) {
  FILE* file = XOpenFile(gamePath, "rb");
  if (!file) return -1;
  int64_t size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  return size;
}

}  // namespace zarbo
