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
#include <functional>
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
// when the file is read. A link is followed. XFileFault (outputs.h) says why
// an open failed.
FILE* XOpenFile(std::string_view gamePath, const char* mode);
// The same for a path a user gave (a list file, a capture): taken as given,
// relative to the working directory, with no case matched and nothing said.
FILE* XOpenFileAsGiven(const std::string& path, const char* mode);
// Opens a path as given for reading, once, without waiting on what is there:
// the opened file itself is checked, so a pipe put in a file's place between
// a look and the open is refused too (ENODEV; EISDIR for a folder; `type`, when
// given, gets what was there) -> a blocking descriptor of a plain file, or -1.
int XOpenPlainFileAsGiven(const std::string& path, unsigned* type = nullptr);
// What is at a path when it is no plain file ("a pipe", "a folder", "a
// socket", "a device"), from its stat type bits: the words every line uses.
const char* XKindOfFile(unsigned type);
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

// The path with every link at its end followed (a link's relative target is
// taken from the link's folder); `error` gets ELOOP after 40 links, else 0.
std::string XFollowLinks(const std::string& path, int* error);

}  // namespace zarbo
