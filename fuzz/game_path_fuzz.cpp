// The game-path resolver: any relative game path resolves inside the content
// folder (a ".." never climbs above it), whatever its case, separators and
// components. The content folder is a small tree made once in /tmp.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace {

constexpr const char* kFolders[] = {"/Levels", "/Levels/Desert", "/Data", "/Data/Fmv"};
constexpr const char* kFiles[] = {"/Globals", "/Levels/Desert/1_Desert.lvl", "/Data/Fmv/Intro.avi"};
std::string gRoot;

// The tree goes when the process ends.
void RemoveRoot() {
  for (const char* file : kFiles) ::unlink((gRoot + file).c_str());
  for (auto folder = std::rbegin(kFolders); folder != std::rend(kFolders); ++folder)
    ::rmdir((gRoot + *folder).c_str());
  ::rmdir(gRoot.c_str());
}

std::string MakeRoot() {
  gRoot = "/tmp/zarbo-game-path-fuzz-XXXXXX";
  if (!::mkdtemp(gRoot.data())) std::abort();
  std::atexit(RemoveRoot);
  for (const char* folder : kFolders) ::mkdir((gRoot + folder).c_str(), 0700);
  for (const char* file : kFiles)
    if (FILE* f = std::fopen((gRoot + file).c_str(), "wb")) std::fclose(f);
  zarbo::XSetContentRoot(gRoot);
  return gRoot;
}

// The folders of `path` below `root` after "." and ".." are taken as
// written -> false when a ".." climbs above root.
bool StaysInside(const std::string& root, const std::string& path) {
  if (path == root) return true;
  if (path.compare(0, root.size() + 1, root + "/") != 0) return false;
  int depth = 0;
  size_t at = root.size() + 1;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view name(path.data() + at, slash - at);
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = MakeRoot();
  if (size > 4096) return 0;
  std::string gamePath(reinterpret_cast<const char*>(data), size);
  // A NUL would end the path at the system's calls; the resolver's answer is
  // checked for the path up to it.
  gamePath.resize(gamePath.find('\0') == std::string::npos ? gamePath.size() : gamePath.find('\0'));
  const bool relative = gamePath.empty() || (gamePath[0] != '/' && gamePath[0] != '\\');
  const std::string resolved = zarbo::XResolvePath(gamePath);
  if (relative && !StaysInside(root, resolved)) {
    std::fprintf(stderr, "\"%s\" resolved to \"%s\", outside %s\n", gamePath.c_str(), resolved.c_str(), root.c_str());
    std::abort();
  }
  return 0;
}
