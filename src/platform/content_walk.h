// What the files service knows of the game's content, for the outputs: the
// names the game looked up to read, and the walk of the content's folders
// that tells whether a file or a folder is part of it.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

namespace zarbo {

// Whether a path (its links followed) is a file of the game's content: a
// plain file at a name the game reads, in a folder of the content (found from
// the content root, links of folders followed), or one another entry of the
// content leads to (a hard link, a link). The walk stops after 200,000
// entries; a file it cannot tell about counts as content. `why` gets the words.
bool XIsContentFile(const std::string& path, std::string* why = nullptr);

// Tests: the most entries the content walk looks at (0: 200,000).
void XSetContentWalkBudget(size_t entries);

// The file layer's own helpers (files.cpp, outputs.cpp, the settings'
// folders): no other part of the game uses them.
namespace file_layer {

// A file by its device and inode number.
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

inline FileId IdOf(const struct stat& st) {
  return FileId{st.st_dev, st.st_ino};
}

inline int64_t ModifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

inline bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file as the one looked at: an inode number freed and taken again
// meanwhile (by a link, say) is another file.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return IdOf(a) == IdOf(b) && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) && a.st_size == b.st_size &&
         ModifiedNs(a) == ModifiedNs(b);
}

// A path's folder ("." for none) and last name.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// Calls `visit` (the listed folder's descriptor, an entry) for each entry of
// the opened folder `dir` but "." and "..", until it returns false.
void ForEachEntry(int dir, const std::function<bool(int, const dirent&)>& visit);

// The names the game looked up to read this run, found or not, by folder and
// lower-case name.
void NoteLookup(const std::string& resolved);
void ForgetLookups();

// Whether the file `st` at `name` in `folder` is the game's content: a name
// the game reads, any file in a folder of the content but at the output's own
// name, or a file another entry of the content leads to. `why` gets the
// reason, or why it cannot be told (which counts as content).
bool IsContent(const FileId& folder, const std::string& name, const struct stat& st, bool ownName,
               std::string* why);

// A missing name the game would read: one it looked up, or one that would
// be found in the place of an entry of a content folder spelt otherwise.
bool IsContentName(int dir, const FileId& folder, const std::string& name, std::string* why);

// Whether `folder` is a folder of the content, as the walk finds them: the
// content root or a folder below it, links of folders followed. A walk that
// could not look at every entry counts it as one; `why` gets the words.
bool IsContentFolder(const FileId& folder, std::string* why);

}  // namespace file_layer

}  // namespace zarbo
