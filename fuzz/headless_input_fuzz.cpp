// The headless input list: the variable's text up to the first NUL byte, and
// what follows it as the text of every "@<path>" file it names. Whatever is
// taken holds only understood entries, and written out again it reads back
// to the same entries; a refused list always says why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/app/headless_input.h"

namespace {

using zarbo::XHeadlessInputEntry;

// Writes an entry back in list form: the tick, a colon, then the kind's part. A key is its scan
// code as two lowercase hex digits, so scan 0x2a after tick 5 gives "5:2a". Click, press and
// release end with ":" and the button.
std::string Written(const XHeadlessInputEntry& entry) {
  std::string text = std::to_string(entry.at) + ":";
  const std::string button = ":" + std::to_string(entry.button);
  switch (entry.kind) {
    case XHeadlessInputEntry::Key: {
      static const char* digits = "0123456789abcdef";
      text += digits[entry.scan >> 4];
      text += digits[entry.scan & 15];
      break;
    }
    case XHeadlessInputEntry::Move:
      text += "move:" + std::to_string(entry.x) + ":" + std::to_string(entry.y);
      break;
    case XHeadlessInputEntry::Click:
      text += "click" + button;
      break;
    case XHeadlessInputEntry::Press:
      text += "press" + button;
      break;
    case XHeadlessInputEntry::Release:
      text += "release" + button;
      break;
    case XHeadlessInputEntry::Frame:
      text += "frame";
      break;
  }
  return text;
}

// Every field is compared whatever the kind, so the reread entry must also match in fields its
// kind leaves unused.
bool Same(const XHeadlessInputEntry& a, const XHeadlessInputEntry& b) {
  return a.at == b.at && a.kind == b.kind && a.x == b.x && a.y == b.y && a.button == b.button && a.scan == b.scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // With no NUL byte, split is npos, so the whole input is the text and the file text stays empty.
  const size_t split = input.find('\0');
  const std::string text = input.substr(0, split);
  const std::string file = split == std::string::npos ? "" : input.substr(split + 1);
  // The path "missing" fails with a reason; any other path gets the same file text.
  auto readFile = [&file](const std::string& path, std::string& out, std::string& why) {
    if (path == "missing") {
      why = "no such file";
      return false;
    }
    out = zarbo::XHeadlessListFromFileText(file);
    return true;
  };
  std::vector<XHeadlessInputEntry> entries;
  std::string error;
  if (!zarbo::XParseHeadlessInput(text, readFile, entries, error)) {
    // A refusal must bring a message and leave no entries.
    if (error.empty() || !entries.empty()) std::abort();
    return 0;
  }
  std::string again;
  for (const XHeadlessInputEntry& entry : entries) {
    if (entry.at > 0x7fffffffu || entry.button < 0 || entry.button > 2 || entry.x < 0 || entry.x > 799 ||
        entry.y < 0 || entry.y > 599 || (entry.kind == XHeadlessInputEntry::Key && entry.scan == 0))
      std::abort();
    // Each entry is followed by a comma, so the second parse must accept a trailing one.
    again += Written(entry) + ",";
  }
  std::vector<XHeadlessInputEntry> reread;
  // The written text must parse to the same number of entries, each equal in order.
  if (!zarbo::XParseHeadlessInput(again, readFile, reread, error) || reread.size() != entries.size()) std::abort();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!Same(entries[i], reread[i])) std::abort();
  return 0;
}
