// The files service: the content root and the path resolver.
//
// The game names its files the Windows way ("Levels\Desert\1_Desert.lvl"),
// with backslashes and in any case. Every such path goes through
// XResolvePath: backslashes become slashes, each component is matched
// case-insensitively against its folder, and relative paths start at the
// content root.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zarbo {

// The folder relative paths start from: ZARBO_CONTENT when set, else the
// working directory. Tests may set another.
std::string XContentRoot();
void XSetContentRoot(const std::string& root);  // empty: back to the default

// The path on this machine for a game path. A component that does not exist
// (a file about to be written) is kept as given. A relative path never leaves
// the content root: a ".." above it is dropped.
std::string XResolvePath(std::string_view gamePath);

// True for a name that stays inside the folder it is joined to: not empty,
// no "\" or "/", no drive (":"), not "." or "..".
bool XIsPlainFileName(std::string_view name);

// How many folders the resolver has listed so far. Listings are kept (and
// read again only when a folder changes or the content root is set), so a
// missing file looked up again costs no directory read.
uint64_t XResolverFolderReads();

// fopen on the resolved path, never waiting on what is there: a pipe, a
// device or a socket is refused at once (null, errno ENODEV), and so is a
// folder where a file is read (errno EISDIR); either is named on stderr once
// when the file is read. A link is followed.
FILE* XOpenFile(std::string_view gamePath, const char* mode);
// The same for a path a user gave (a list file, a capture): taken as given,
// relative to the working directory, with no case matched and nothing said.
FILE* XOpenFileAsGiven(const std::string& path, const char* mode);
// The reason of a failed open or write of these functions, for a line:
// strerror, but a link refused (ELOOP) and no plain file (ENODEV) are said
// as such.
std::string XFileFault(int error);
bool XFileExists(std::string_view gamePath);
// The file's size in bytes; -1 when it cannot be opened.
int64_t XFileSize(std::string_view gamePath);
// True when the file exists and cannot be written.
bool XFileIsReadOnly(std::string_view gamePath);
bool XDeleteFile(std::string_view gamePath);
// Removes what a failed write left at the path, when that is a plain file:
// never a link, a folder or a device (a write to "/dev/full" fails, and the
// device stays).
bool XDeletePartialFile(std::string_view gamePath);
// Writes `size` bytes as the whole file -> true; false with errno holding the
// file's fault, and no part of the file left behind (XDeletePartialFile).
// Only a plain file is written, and never through a link (ELOOP): a name
// the game makes in the content folder writes that file and nothing else.
bool XWriteWholeFile(std::string_view gamePath, const void* data, size_t size);
// The same for a path a user gave, taken as given (relative to the working
// directory); a link to a plain file is followed.
bool XWriteWholeFileAsGiven(const std::string& path, const void* data, size_t size);

}  // namespace zarbo
