#include "platform/dialogs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <set>

#include "platform/environment.h"
#include "platform/files.h"

namespace zarbo {

int HeadlessDialogs::mShow(const XBoxRequest& request) {
  std::lock_guard<std::mutex> guard(mLock);
  mBoxes.push_back(request);
  if (mAnswers.empty()) return XBoxAnswer_Ok;
  int answer = mAnswers.front();
  mAnswers.pop_front();
  return answer;
}

void HeadlessDialogs::mQueueAnswer(int answer) {
  std::lock_guard<std::mutex> guard(mLock);
  mAnswers.push_back(answer);
}

std::vector<XBoxRequest> HeadlessDialogs::mShown() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mBoxes;
}

void HeadlessDialogs::mClear() {
  std::lock_guard<std::mutex> guard(mLock);
  mBoxes.clear();
  mAnswers.clear();
}

template <>
Dialogs& XService<Dialogs>::mDefault() {
  static HeadlessDialogs dialogs;
  return dialogs;
}

int XMessageBox(const std::string& text, const std::string& caption, int icon, int buttons, bool systemModal) {
  XBoxRequest request;
  request.text = text;
  request.caption = caption;
  request.icon = icon;
  request.buttons = buttons;
  request.systemModal = systemModal;
  return XDialogs().mShow(request);
}

namespace {

std::mutex gCaptureLock;
std::vector<XTraceCapture*> gCaptures;

// One line of a printf-style message, without its trailing line ends.
std::string FormatLine(const char* format, va_list args) {
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  std::string line(buffer);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

bool traceToStderr() {
  // Only ZARBO_TRACE=1 turns it on (the program refuses other values).
  static const bool enabled = XParseTraceSetting(std::getenv("ZARBO_TRACE")) == XTraceSetting::On;
  return enabled;
}

}  // namespace

void XTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = FormatLine(format, args);
  va_end(args);
  if (traceToStderr()) std::fprintf(stderr, "%s\n", line.c_str());
  std::lock_guard<std::mutex> guard(gCaptureLock);
  for (XTraceCapture* capture : gCaptures) capture->mAdd(line);
}

namespace {

std::mutex gWarnLock;
std::set<std::string>& WarnedFiles() {
  static std::set<std::string> files;
  return files;
}

// A file is reported once however its name is spelt: the key is the path it
// resolves to, in lower case (the game matches names without regard to case).
std::string WarnKey(const std::string& file) {
  std::string key = XResolvePath(file);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}

}  // namespace

namespace {

// The trace's copy of a warning line: a later report of the same file is
// traced without its "zarbo:" head, so that line is said once per file and
// run with the trace on too.
void TraceWarning(const std::string& line, bool first) {
  if (first)
    XTrace("%s", line.c_str());
  else
    XTrace("%s (reported before)", line.c_str() + std::strlen("zarbo: "));
}

}  // namespace

void XWarn(const std::string& file, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string line = "zarbo: " + file + ": " + buffer;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  bool first;
  {
    std::lock_guard<std::mutex> guard(gWarnLock);
    first = WarnedFiles().insert(WarnKey(file)).second;
  }
  // With the trace on, the trace line below is the one that reaches stderr.
  if (first && !traceToStderr()) std::fprintf(stderr, "%s\n", line.c_str());
  TraceWarning(line, first);
}

void XWarnWrite(const char* kind, const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = "zarbo: " + file + ": " + FormatLine(format, args);
  va_end(args);
  bool first;
  {
    std::lock_guard<std::mutex> guard(gWarnLock);
    // Kinds share the set with file names; the leading byte keeps them apart.
    first = WarnedFiles().insert(std::string(1, '\x01') + kind).second;
  }
  if (first && !traceToStderr()) std::fprintf(stderr, "%s\n", line.c_str());
  TraceWarning(line, first);
}

void XWarnReset() {
  std::lock_guard<std::mutex> guard(gWarnLock);
  WarnedFiles().clear();
}

namespace {
thread_local XContentFile* tInnermost = nullptr;
}  // namespace

XContentFile::XContentFile(std::string file, std::string instead)
    : mFile(std::move(file)), mInstead(std::move(instead)), mpOuter(tInnermost) {
  tInnermost = this;
}

XContentFile::~XContentFile() {
  tInnermost = mpOuter;
  if (mCount == 0) return;
  std::string line = mSummary.empty() ? mFirst : mSummary;
  if (mSummary.empty() && mCount > 1) line += " (and " + std::to_string(mCount - 1) + " more)";
  for (const std::string& loss : mLosses) line += "; " + loss;
  if (!mInstead.empty()) line += "; " + mInstead;
  XWarn(mFile, "%s", line.c_str());
}

void XContentFile::mNote(const std::string& problem) {
  if (mCount++ == 0) mFirst = problem;
}

void XContentFile::mSetSummary(std::string summary) {
  mSummary = std::move(summary);
  if (mCount == 0) mCount = 1;
}

void XContentFile::mAddLoss(std::string loss) {
  mLosses.push_back(std::move(loss));
}

void XContentFile::mSetInstead(std::string instead) {
  mInstead = std::move(instead);
}

XContentFile* XContentFile::mCurrent() {
  return tInnermost;
}

void XContentProblem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = FormatLine(format, args);
  va_end(args);
  XTrace("%s", line.c_str());
  if (tInnermost) tInnermost->mNote(line);
}

XTraceCapture::XTraceCapture() {
  std::lock_guard<std::mutex> guard(gCaptureLock);
  gCaptures.push_back(this);
}

XTraceCapture::~XTraceCapture() {
  std::lock_guard<std::mutex> guard(gCaptureLock);
  gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

void XTraceCapture::mAdd(const std::string& line) {
  std::lock_guard<std::mutex> guard(mLock);
  mCollected.push_back(line);
}

std::vector<std::string> XTraceCapture::mLines() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mCollected;
}

std::vector<std::string> XTraceCapture::mNamedLines() const {
  std::vector<std::string> named;
  for (const std::string& line : mLines())
    if (line.rfind("zarbo: ", 0) == 0) named.push_back(line);
  return named;
}

bool XTraceCapture::mContains(const std::string& fragment) const {
  std::lock_guard<std::mutex> guard(mLock);
  for (const auto& line : mCollected)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace zarbo
