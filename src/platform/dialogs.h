// Message boxes and the trace sink.
#pragma once

#include <deque>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service.h"

namespace zarbo {

enum XBoxIcon { XBoxIcon_None = 0, XBoxIcon_Error = 1, XBoxIcon_Warning = 2, XBoxIcon_Information = 3, XBoxIcon_Question = 4 };
enum XBoxButtons { XBoxButtons_Ok = 0, XBoxButtons_OkCancel = 1 };
enum XBoxAnswer { XBoxAnswer_Ok = 1, XBoxAnswer_Cancel = 2 };

struct XBoxRequest {
  std::string text;
  std::string caption;
  int icon = XBoxIcon_None;
  int buttons = XBoxButtons_Ok;
  bool systemModal = false;  // no effect here; kept so tests can see what was asked
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a box and returns the button the user chose (an XBoxAnswer).
  virtual int mShow(const XBoxRequest& request) = 0;
};

// Records every box and answers from a script (OK when the script is empty).
class HeadlessDialogs final : public Dialogs {
 public:
  int mShow(const XBoxRequest& request) override;
  void mQueueAnswer(int answer);
  std::vector<XBoxRequest> mShown() const;
  void mClear();

 private:
  mutable std::mutex mLock;
  std::vector<XBoxRequest> mBoxes;
  std::deque<int> mAnswers;
};

inline Dialogs& XDialogs() { return XService<Dialogs>::mGet(); }

// Shows a message box through the dialog service.
int XMessageBox(const std::string& text, const std::string& caption, int icon = XBoxIcon_None,
                int buttons = XBoxButtons_Ok, bool systemModal = false);

// Text as a diagnostic line shows it: whatever a name or value holds, the
// line stays one line and nothing in it acts on the terminal. A newline, a
// carriage return and a tab are shown as \n, \r and \t; every other byte
// below 0x20, 0x7f, each byte of a C1 control (U+0080 to U+009F) and each
// byte that is not part of valid UTF-8 are shown as \xNN (two hex digits).
// Everything else, the backslash included, is shown as it is.
std::string XPrintable(std::string_view text);
// A file name as a diagnostic line shows it: XPrintable, whole however long
// it is, so that the line names the very file (two long paths that differ
// only in their middles are told apart).
std::string XPrintableName(std::string_view name);
// The start of XPrintable(text) that fits in `bytes`, never ending inside an
// escape or a character; `whole` tells whether all of it fitted.
std::string XPrintableStart(std::string_view text, size_t bytes, bool& whole);

// The trace function: a printf-style diagnostic line, as XPrintable shows it
// (however long, never cut). It reaches stderr only when ZARBO_TRACE is set,
// and every active XTraceCapture. Processing goes on.
void XTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A refusal or fallback for content read from outside (a damaged or missing
// file): "zarbo: <file>: <what>" on stderr whether or not ZARBO_TRACE is set,
// once per file and run, the trace on or off (later reports of the same file
// go to the trace only, as "<file>: <what> (reported before)"). The text says
// what was wrong and what the game does instead. The file is shown as
// XPrintableName shows it and the rest as XPrintable does: the line is never
// cut, so what the game does is always said.
void XWarn(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A file the game writes for the player (the settings, a screenshot, a
// captured frame, the display cache) that could not be written: the same
// "zarbo: <file>: <what>" line, said once per `kind` of file and run (a
// folder that refuses one screenshot refuses the next ones too); later lines
// of that kind go to the trace only. Other lines that are said once per run
// whatever they name go through it too ("sound": no sound device; "settings
// written anew").
void XWarnWrite(const char* kind, const std::string& file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Forgets which files and kinds were reported (tests).
void XWarnReset();

// The account of one content file while its reader reads it. Problems noted
// with XContentProblem while it is open (a refused chunk, a frame cut short)
// count against the innermost open account on this thread; when it closes, a
// file with problems gets its one XWarn line:
//   "<file>: <first problem> (and N more); <what was lost>; <instead>"
// where <instead> says what the game does instead. A reader that warns about
// the file itself (XWarn) is not repeated: the file is reported once.
class XContentFile {
 public:
  XContentFile(std::string file, std::string instead);
  ~XContentFile();
  XContentFile(const XContentFile&) = delete;
  XContentFile& operator=(const XContentFile&) = delete;
  void mNote(const std::string& problem);
  // Replaces the list of problems by one summary (a level's refused chunks).
  void mSetSummary(std::string summary);
  void mAddLoss(std::string loss);  // what was lost, after the problems
  void mSetInstead(std::string instead);
  int32_t mProblems() const { return mCount; }
  // The innermost open account on this thread; null when none.
  static XContentFile* mCurrent();

 private:
  std::string mFile;
  std::string mInstead;
  std::string mFirst;
  std::string mSummary;
  std::vector<std::string> mLosses;
  int32_t mCount = 0;
  XContentFile* mpOuter = nullptr;
};

// A problem found in content being read: traced, and counted against the
// innermost open XContentFile (which reports it when it closes).
void XContentProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects the trace lines written while it lives (tests).
class XTraceCapture {
 public:
  XTraceCapture();
  ~XTraceCapture();
  XTraceCapture(const XTraceCapture&) = delete;
  XTraceCapture& operator=(const XTraceCapture&) = delete;
  std::vector<std::string> mLines() const;
  // The lines that name a file the game cannot use ("zarbo: ...").
  std::vector<std::string> mNamedLines() const;
  bool mContains(const std::string& fragment) const;
  void mAdd(const std::string& line);

 private:
  mutable std::mutex mLock;
  std::vector<std::string> mCollected;
};

}  // namespace zarbo
