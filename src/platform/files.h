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
// when the file is read. A link is followed.
FILE* XOpenFile(std::string_view gamePath, const char* mode);
// The same for a path a user gave (a list file, a capture): taken as given,
// relative to the working directory, with no case matched and nothing said.
FILE* XOpenFileAsGiven(const std::string& path, const char* mode);
// Opens a path as given for reading, once, without waiting on what is there:
// the opened file itself is checked, so a pipe put in a file's place between
// a look and the open is refused too (ENODEV; EISDIR for a folder; `type`, when
// given, gets what was there) -> a blocking descriptor of a plain file, or -1.
int XOpenPlainFileAsGiven(const std::string& path, unsigned* type = nullptr);
// The reason of a failed open or write of these functions, for a line:
// strerror, but a link refused (ELOOP) and no plain file (ENODEV) are said
// as such.
std::string XFileFault(int error);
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

// What the game writes. Every output is written whole into a file of its
// own beside its name (made with the mode, owner and group of the file it
// replaces, an unnamed file where the file system has them, so that a kill
// leaves nothing) and put in place in one step, relative to its opened
// folder. What stands at the name is decided at that moment, and the step
// that takes the name replaces exactly what was decided on: a free name is
// taken without replacing (a link, or a rename that never replaces); a file
// is replaced by exchanging the two names and checking what came out (else
// the exchange is undone and the decision made again). An output replaces
// only a plain file of its own kind (or an empty one) that is no file of the
// game's content, never a file another output of this run wrote or took, a
// link, a folder, a pipe or a device, nor a file made read-only (EACCES,
// root too).
enum XOutputKind : int {
  XOutput_Settings = 0,  // first line "zarbo-settings 1"
  XOutput_Capture,       // a headless run's sound: a WAVE file
  XOutput_Picture,       // a screenshot or a headless run's frame: a BMP file
  XOutput_DisplayCache,  // "dxinfo.bin"
};
enum XOutputFlags : unsigned {
  XOutputFlag_NoReplace = 1,  // taken only while nothing at all is at the name (else EEXIST)
  XOutputFlag_Lasting = 2,    // the file and its folder are synced before true is returned
};

// A name the game makes in the content folder, as output `kind`: the display
// cache "dxinfo.bin" (a damaged one is replaced too), a frame, or a
// screenshot (XOutputFlag_NoReplace: it never replaces anything, and a name
// with anything at it, a link or a folder too, is taken: EEXIST). A link at
// the name is refused (ELOOP). True, or false with errno (and
// XFileFault(errno) saying why).
bool XWriteWholeFile(std::string_view gamePath, XOutputKind kind, const void* data, size_t size,
                     unsigned flags = 0);
// The first number from `first` below `end` whose name (`nameOf(number)`, a
// game path, each in one folder) has nothing standing at it, from one
// listing of that folder, the one with which a write there sweeps what killed
// writes left (the write that follows on this thread lists it no more while
// it is unchanged): a series of names costs the same however many are taken.
// `end` when every one is taken; `first` when the folder cannot be listed.
// Nothing is decided: the write at that name decides it, and a name taken
// meanwhile (XOutputFlag_NoReplace, EEXIST) sends it to the next.
int XFirstFreeName(const std::function<std::string(int)>& nameOf, int first, int end);
// Tests: how many times an output has decided what stands at its name.
uint64_t XOutputNamesDecided();
// A path a user gave (a capture, the settings), taken as given (relative to
// the working directory): a link at it is followed at the moment of the
// write, and the file it leads to replaced beside that file. There, a name
// the game reads (one it looked up this run, or one spelt otherwise than an
// entry of a content folder) and any file in a content folder but a settings
// file the game wrote are content.
bool XWriteOutputAsGiven(XOutputKind kind, const std::string& path, const void* data, size_t size,
                         unsigned flags = 0);
// The same decision without writing: "" when the output may be written at
// the path now, else why not. `ownName`: the path is the output's own name in
// the content folder (the display cache's), as XWriteWholeFile decides it.
std::string XCheckOutputAsGiven(XOutputKind kind, const std::string& path, bool ownName = false);
// The plain file at `path` (no link followed) is taken by an output of this
// run (the settings it read): no other output replaces it, and that output
// may, whatever its bytes.
void XNoteOutput(XOutputKind kind, const std::string& path);
// Whether a file's text is a settings file the game wrote: its whole first
// line is "zarbo-settings 1" (spaces or tabs around it aside).
bool XIsSettingsText(std::string_view text);
// The output kind an opened plain file is by its bytes; -1 when it is empty,
// -2 when it is of no output's kind.
int XKindOfOutputFile(int fd);
// "a settings file", "a sound capture", ...
const char* XOutputKindWords(XOutputKind kind);
// Tests: called at the moments a write may be raced, with its folder and name.
enum XOutputStage : int {
  XOutputStage_Decided = 0,         // decided; the name is taken next
  XOutputStage_TemporaryNamed = 1,  // the new file has a name beside the output's; the exchange is next
};
using XOutputHook = std::function<void(XOutputStage, const std::string& folder, const std::string& name)>;
void XSetOutputHook(XOutputHook hook);
// Whether the last output of this thread that failed had its file put in
// place all the same: its close or its folder's sync failed, so it stands at
// its name but may not be whole on disk (XFileFault says so).
bool XOutputLeftInPlace();
// Says, once per `kind` of output and run, why output `what` ("screenshot",
// "sound capture") at `file` failed: "the <what> may not be saved whole:
// <XFileFault(error)>[; <placedThen>]" when its file was left in place, else
// "cannot be written: <why>; <lost>" (`why` is XFileFault(error) unless
// given). -> whether it was left in place (XOutputLeftInPlace(), which then
// reads false until an output fails so again).
bool XWarnOutputFailed(const char* kind, const std::string& file, const char* what, int error,
                       const char* lost, const std::string& why = "", const char* placedThen = nullptr);
// Tests: the steps after a file is in place that can fail, and the error the
// next output meets at one (0: none).
enum XOutputStep : int { XOutputStep_Close = 0, XOutputStep_FolderSync = 1 };
void XSetOutputFault(XOutputStep step, int error);
// Tests: the most entries the content walk looks at (0: 200,000).
void XSetContentWalkBudget(size_t entries);
// Forgets what this run wrote and looked up (tests that start afresh).
void XForgetOutputs();
// The path with every link at its end followed (a link's relative target is
// taken from the link's folder); `error` gets ELOOP after 40 links, else 0.
std::string XFollowLinks(const std::string& path, int* error);
// Whether a path (its links followed) is a file of the game's content: a
// plain file at a name the game reads, in a folder of the content (found from
// the content root, links of folders followed), or one another entry of the
// content leads to (a hard link, a link). The walk stops after 200,000
// entries; a file it cannot tell about counts as content. `why` gets the words.
bool XIsContentFile(const std::string& path, std::string* why = nullptr);

}  // namespace zarbo
