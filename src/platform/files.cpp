#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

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

// The entry of `folder` whose name matches `name` ignoring case; `name` itself
// when it exists as given or nothing matches.
std::string matchComponent(const std::string& folder, const std::string& name) {
  std::string direct = folder;
  if (!direct.empty() && direct.back() != '/') direct.push_back('/');
  direct.append(name);
  if (name == "." || name == ".." || exists(direct)) return name;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    if (sameIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string XContentRoot() {
  std::lock_guard<std::mutex> guard(gRootLock);
  if (!gRoot.empty()) return gRoot;
  if (const char* env = std::getenv("ZARBO_CONTENT"); env && *env) return env;
  return ".";
}

void XSetContentRoot(const std::string& root) {
  std::lock_guard<std::mutex> guard(gRootLock);
  gRoot = root;
}

std::string XResolvePath(std::string_view gamePath) {
  std::string path(gamePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string result;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    result.assign(1, '/');
    pos = 1;
  } else {
    result = XContentRoot();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
  }
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (name.empty()) continue;
    std::string matched = matchComponent(result, name);
    if (!result.empty() && result.back() != '/') result.push_back('/');
    result.append(matched);
  }
  return result;
}

FILE* XOpenFile(std::string_view gamePath, const char* mode) {
  return std::fopen(XResolvePath(gamePath).c_str(), mode);
}

bool XFileExists(std::string_view gamePath) { return exists(XResolvePath(gamePath)); }

bool XFileIsReadOnly(std::string_view gamePath) {
  std::string path = XResolvePath(gamePath);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool XDeleteFile(std::string_view gamePath) { return ::unlink(XResolvePath(gamePath).c_str()) == 0; }

int64_t XFileSize(std::string_view gamePath) {
  FILE* file = XOpenFile(gamePath, "rb");
  if (!file) return -1;
  int64_t size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  return size;
}

}  // namespace zarbo
