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

// The length of the valid UTF-8 character at the start of `text` (2 to 4
// bytes), or 0 when it starts with no such character.
size_t Utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const auto tail = [&](size_t i, unsigned low, unsigned high) { return byte(i) >= low && byte(i) <= high; };
  const unsigned lead = byte(0);
  if (lead >= 0xc2 && lead <= 0xdf) return tail(1, 0x80, 0xbf) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const unsigned low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
    return tail(1, low, high) && tail(2, 0x80, 0xbf) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const unsigned low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
    return tail(1, low, high) && tail(2, 0x80, 0xbf) && tail(3, 0x80, 0xbf) ? 4 : 0;
  }
  return 0;
}

// Appends how one unit of `text` from `at` is shown (an escape, or a
// character as it is) and returns where the next unit starts.
size_t AppendPrintableUnit(std::string_view text, size_t at, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  const auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == '\n') {
    out += "\\n";
  } else if (c == '\r') {
    out += "\\r";
  } else if (c == '\t') {
    out += "\\t";
  } else if (c < 0x20 || c == 0x7f) {
    escape(c);
  } else if (c < 0x80) {
    out += char(c);
  } else if (const size_t length = Utf8Length(text.substr(at)); length == 0) {
    escape(c);  // not part of valid UTF-8
  } else if (c == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0) {
    escape(c);  // a C1 control
    escape(static_cast<unsigned char>(text[at + 1]));
    return at + 2;
  } else {
    out.append(text.substr(at, length));
    return at + length;
  }
  return at + 1;
}

}  // namespace

std::string XPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) at = AppendPrintableUnit(text, at, out);
  return out;
}

std::string XPrintableStart(std::string_view text, size_t bytes, bool& whole) {
  std::string out;
  std::string unit;
  for (size_t at = 0; at < text.size();) {
    unit.clear();
    const size_t next = AppendPrintableUnit(text, at, unit);
    if (out.size() + unit.size() > bytes) {
      whole = false;
      return out;
    }
    out += unit;
    at = next;
  }
  whole = true;
  return out;
}

std::string XPrintableName(std::string_view name) {
  return XPrintable(name);
}

namespace {

std::mutex gCaptureLock;
std::vector<XTraceCapture*> gCaptures;

// A printf-style message, however long, without its trailing line ends.
std::string FormatLine(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return "";
  std::string line;
  if (size_t(length) < sizeof small) {
    line.assign(small, size_t(length));
  } else {
    line.resize(size_t(length));
    std::vsnprintf(line.data(), line.size() + 1, format, args);
  }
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
  const std::string line = XPrintable(FormatLine(format, args));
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

// A warning line said once for `key` on stderr (unless the trace, which
// gets it every time, goes there).
void SayOnce(const std::string& key, const std::string& line) {
  bool first;
  {
    std::lock_guard<std::mutex> guard(gWarnLock);
    first = WarnedFiles().insert(key).second;
  }
  if (first && !traceToStderr()) std::fprintf(stderr, "%s\n", line.c_str());
  TraceWarning(line, first);
}

}  // namespace

void XWarn(const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = "zarbo: " + XPrintableName(file) + ": " + XPrintable(FormatLine(format, args));
  va_end(args);
  SayOnce(WarnKey(file), line);
}

void XWarnWrite(const char* kind, const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = "zarbo: " + XPrintableName(file) + ": " + XPrintable(FormatLine(format, args));
  va_end(args);
  // Kinds share the set with file names; the leading byte keeps them apart.
  SayOnce(std::string(1, '\x01') + kind, line);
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
