// What the game writes: its outputs (the settings, the sound capture, the
// screenshots and frames, the display cache), each decided when it is
// written and put in place whole. The names it reads are in files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

struct stat;

namespace zarbo {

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

// Bytes written one after another into one output, as they lie in memory.
struct XOutputPiece {
  const void* data;
  size_t size;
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
// The same for an output made of pieces, which are written as they are:
// nothing is copied on the way.
bool XWriteOutputAsGiven(XOutputKind kind, const std::string& path, std::span<const XOutputPiece> pieces,
                         unsigned flags = 0);
// A copy the game keeps of a file it read (damaged settings): the first
// `like.st_size` bytes of the opened file `source` (fewer when it has become
// shorter), at `path` taken as given (no link followed at its name), made
// whole beside it, synced, with the mode, owner and group of `like` (the
// source's status; the owner where the process may), and named without
// replacing anything; from then on a settings file of this run's, which no
// other output replaces. False with errno: EEXIST when anything stands at the
// name, EPERM for a name the game reads.
bool XWriteCopyAsGiven(const std::string& path, int source, const struct stat& like);
// The same decision without writing: "" when the output may be written at
// the path now, else why not. `ownName`: the path is the output's own name in
// the content folder (the display cache's), as XWriteWholeFile decides it.
std::string XCheckOutputAsGiven(XOutputKind kind, const std::string& path, bool ownName = false);
// The plain file at `path` (no link followed) is taken by an output of this
// run (the settings it read): no other output replaces it, and that output
// may, whatever its bytes.
void XNoteOutput(XOutputKind kind, const std::string& path);
// The output kind an opened plain file is by its bytes; -1 when it is empty,
// -2 when it is of no output's kind.
int XKindOfOutputFile(int fd);
// "a settings file", "a sound capture", ...
const char* XOutputKindWords(XOutputKind kind);
// Tests: called at the moments a write may be raced, with its folder and name.
enum XOutputStage : int {
  XOutputStage_Decided = 0,         // decided; the name is taken next
  XOutputStage_TemporaryNamed = 1,  // the new file has a name beside the output's; the exchange is next
  XOutputStage_Looked = 2,          // a plain file was seen at the name; it is opened to be read next
};
using XOutputHook = std::function<void(XOutputStage, const std::string& folder, const std::string& name)>;
void XSetOutputHook(XOutputHook hook);
// Tests: whether new files are made unnamed where the file system has them
// (true, the default) or under a temporary name from the start.
void XSetOutputUnnamedFiles(bool use);
// The reason of a failed open or write, for a line: strerror, but a link
// refused at an output's name, links that go round in a loop (ELOOP both),
// no plain file (ENODEV) and an output's own refusal (EPERM, EAGAIN, or a
// failure once in place) are said as such.
std::string XFileFault(int error);
// Whether the last output of this thread that failed had its file put in
// place all the same: its close or its folder's sync failed, so it stands at
// its name but may not be whole on disk (XFileFault says so).
bool XOutputLeftInPlace();
// How a failed output is named in its line.
struct XOutputWords {
  const char* what;                   // "screenshot", "sound capture": said once per run
  const char* lost;                   // "the screenshot is not saved"
  const char* unexplained = nullptr;  // why, when the failure left no errno ("the screen cannot be read")
  const char* placedThen = nullptr;   // what follows when the file was left in place
};
// Says, once per output and run, why output `words.what` at `file` failed
// with `error`: "the <what> may not be saved whole: <XFileFault(error)>[;
// <placedThen>]" when its file was left in place, else "cannot be written:
// <why>; <lost>" (`why` is XFileFault(error), or `unexplained` for an error
// of 0). -> whether it was left in place (XOutputLeftInPlace(), which then
// reads false until an output fails so again).
bool XWarnOutputFailed(const XOutputWords& words, const std::string& file, int error);
// Tests: the steps after a file is in place that can fail, and the error the
// next output meets at one (0: none).
enum XOutputStep : int { XOutputStep_Close = 0, XOutputStep_FolderSync = 1 };
void XSetOutputFault(XOutputStep step, int error);
// Forgets what this run wrote and looked up (tests that start afresh).
void XForgetOutputs();

}  // namespace zarbo
